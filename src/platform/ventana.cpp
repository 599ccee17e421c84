#include "platform/ventana.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
// A desktop that may draw OpenGL with the processor: its probe runs apart.
#if defined(__unix__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__) && !defined(__APPLE__)
#define QUIMBALA_SONDA_APARTE 1
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace plataforma {

namespace {

// Whether the renderer is OpenGL rasterised by the processor: Mesa's
// llvmpipe or softpipe, as on a machine without a graphics driver. A
// browser's WebGL is always left alone.
bool openGlEnLaCpu(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    (void)renderer;
    return false;
#else
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using LeeCadena = const unsigned char* (*)(unsigned);
    auto glGetString = reinterpret_cast<LeeCadena>(SDL_GL_GetProcAddress("glGetString"));
    if (!glGetString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* nombre = reinterpret_cast<const char*>(glGetString(kGlRenderer));
    if (!nombre) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(nombre, cpu)) return true;
    return false;
#endif
}

// How the window is to be drawn: with the renderer the system offers, checked
// for OpenGL drawn by the processor, or straight away with our own software
// path, where the system is known to have no graphics driver.
enum class Dibujo { Acelerado, Programa };

#ifdef QUIMBALA_SONDA_APARTE

// Whether the process may reach a graphics processor at all: a DRM render
// node (every Mesa and open driver), NVIDIA's own devices, or WSL's. Without
// one, OpenGL can only be Mesa drawing on the processor, and finding that
// out would load Mesa and LLVM into the game for good. Elsewhere than Linux
// the devices are named otherwise: there the probe decides.
bool hayGrafica() {
#ifdef __linux__
    namespace fs = std::filesystem;
    auto usable = [](const fs::path& p) { return ::access(p.c_str(), R_OK | W_OK) == 0; };
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0 && usable(e.path())) return true;
    return usable("/dev/nvidiactl") || usable("/dev/dxg");
#else
    return true;
#endif
}

// Left in the app's folder once a start found the graphics processor
// drawing: later starts create the accelerated renderer at once, still
// checked, and drop the note if it turns out drawn by the processor.
std::string notaAcelerado() {
    char* p = SDL_GetPrefPath("Yarvel Games", "quimbala");
    if (!p) return {};
    std::string r = std::string(p) + "dibujo_acelerado";
    SDL_free(p);
    return r;
}

// The probe in a child process of its own, so that whatever OpenGL loads
// (Mesa, LLVM, their threads) goes when it ends: 'c' OpenGL on the
// processor, 'g' a renderer of the graphics processor, 'n' none at all.
class SondaAparte {
public:
    SondaAparte() {
        int tubo[2];
        if (::pipe(tubo) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(tubo[0]);
            sondea(tubo[1]);
        }
        ::close(tubo[1]);
        if (pid_ < 0) {
            ::close(tubo[0]);
            return;
        }
        fd_ = tubo[0];
    }
    ~SondaAparte() { termina(); }
    SondaAparte(const SondaAparte&) = delete;
    SondaAparte& operator=(const SondaAparte&) = delete;

    // The verdict; nothing if the child could not say within the time (a
    // driver that hangs or crashes).
    std::optional<char> veredicto() {
        if (fd_ < 0) return std::nullopt;
        pollfd p{fd_, POLLIN, 0};
        char c = 0;
        const bool dicho = ::poll(&p, 1, kPacienciaMs) == 1 && ::read(fd_, &c, 1) == 1;
        termina();
        if (!dicho || (c != 'c' && c != 'g' && c != 'n')) return std::nullopt;
        return c;
    }

private:
    // A first OpenGL start may compile its shaders: time enough for that.
    static constexpr int kPacienciaMs = 4000;

    [[noreturn]] static void sondea(int fd) {
        char r = '?';
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* w = SDL_CreateWindow("", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
            SDL_Renderer* rr = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
            if (w) r = !rr ? 'n' : openGlEnLaCpu(rr) ? 'c' : 'g';
        }
        (void)!::write(fd, &r, 1);
        // Nothing of the parent's to flush or tear down.
        ::_exit(0);
    }

    void termina() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (pid_ <= 0) return;
        int estado = 0;
        if (::waitpid(pid_, &estado, WNOHANG) == 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &estado, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
};

#endif

// Decides how to draw, before any OpenGL is loaded here. The probe starts
// as soon as it is made and is asked for its verdict once the window is
// open, so that both take the same time.
class Eleccion {
public:
    Eleccion() {
#ifdef QUIMBALA_SONDA_APARTE
        // The player, or a test, asked for a renderer by name: as asked.
        if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return;
        // The tests' drivers in memory, which no window is opened on.
        const char* video = SDL_GetHint(SDL_HINT_VIDEODRIVER);
        if (video && (SDL_strcasestr(video, "offscreen") || SDL_strcasestr(video, "dummy"))) return;
        if (!hayGrafica()) {
            directo_ = Dibujo::Programa;
            return;
        }
        nota_ = notaAcelerado();
        std::error_code ec;
        if (!nota_.empty() && std::filesystem::exists(nota_, ec)) return;
        sonda_.emplace();
#endif
    }

    Dibujo dibujo() {
        if (directo_) return *directo_;
#ifdef QUIMBALA_SONDA_APARTE
        if (!sonda_) return Dibujo::Acelerado;
        std::optional<char> v = sonda_->veredicto();
        sonda_.reset();
        // No verdict: the renderer offered, checked here as it always was.
        if (!v || *v == 'g') return Dibujo::Acelerado;
        return Dibujo::Programa;
#else
        return Dibujo::Acelerado;
#endif
    }

    // What the accelerated renderer turned out to be, for later starts.
    void acelerado(bool enLaCpu) {
#ifdef QUIMBALA_SONDA_APARTE
        if (nota_.empty()) return;
        std::error_code ec;
        if (enLaCpu) {
            std::filesystem::remove(nota_, ec);
        } else if (!std::filesystem::exists(nota_, ec)) {
            if (SDL_RWops* f = SDL_RWFromFile(nota_.c_str(), "wb")) SDL_RWclose(f);
        }
#else
        (void)enLaCpu;
#endif
    }

private:
    std::optional<Dibujo> directo_;
#ifdef QUIMBALA_SONDA_APARTE
    std::string nota_;
    std::optional<SondaAparte> sonda_;
#endif
};

// The window's renderer as chosen; null if none could be made.
SDL_Renderer* creaRenderer(SDL_Window* ventana, Eleccion& eleccion) {
    SDL_Renderer* r = nullptr;
    if (eleccion.dibujo() == Dibujo::Acelerado) {
        r = SDL_CreateRenderer(ventana, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (r) {
            const bool enLaCpu = openGlEnLaCpu(r);
            eleccion.acelerado(enLaCpu);
            if (!enLaCpu || SDL_GetHint(SDL_HINT_RENDER_DRIVER)) return r;
            // OpenGL drawn by the processor (no graphics driver) repaints
            // every pixel of every frame on every core; our own software
            // path keeps what does not move and costs a fraction of it.
            SDL_DestroyRenderer(r);
        }
    }
    // The window then shows a plain memory picture, not one more OpenGL
    // texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(ventana, -1, SDL_RENDERER_SOFTWARE);
}

// Where a finger that has lifted goes, so that no button keeps its hover look
// on a screen that has no hover.
constexpr stage::Punto kFuera{-1000, -1000};

// Time a look at the events or a drawn frame leaves for rasterising the
// pictures a new scene will show: well inside a frame at 30 a second.
constexpr double kPreparacionMs = 6;

// A game under way keeps the screen awake for this long after the last touch
// or key: a phone left on the machine still goes dark in the end.
constexpr Uint64 kDespiertaMs = 5 * 60 * 1000;

bool esMovil() {
    const char* p = SDL_GetPlatform();
    return std::strcmp(p, "Android") == 0 || std::strcmp(p, "iOS") == 0;
}

// Without a display SDL falls back on a driver that draws into memory, and
// the game would play on where nobody can see it. Those are for the tests,
// which ask for them by name.
bool pantallaDeVerdad() {
    const char* actual = SDL_GetCurrentVideoDriver();
    if (!actual || (std::strcmp(actual, "offscreen") != 0 && std::strcmp(actual, "dummy") != 0))
        return true;
    const char* pedido = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return pedido && SDL_strcasestr(pedido, actual);
}

// 1100 x 800 if it fits in 80 % of the desktop; otherwise the largest window
// of the stage's shape that does.
SDL_Point tamanoEscritorio() {
    SDL_Point t{1100, 800};
    SDL_Rect util;
    if (SDL_GetDisplayUsableBounds(0, &util) != 0 || util.w <= 0 || util.h <= 0) return t;
    double cabe = std::min(0.8 * util.w / t.x, 0.8 * util.h / t.y);
    if (cabe < 1) t = {int(t.x * cabe), int(t.y * cabe)};
    return t;
}

}  // namespace

struct Ventana::Impl {
    Uint64 ultimoPresentado = 0;
    SDL_Window* ventana = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Pintor> pintor;
    std::string dirAssets;
    bool movil = false;

    // The one pointer followed: the mouse while its button is down, or the
    // first finger down until it lifts.
    bool ratonPulsado = false;
    bool hayDedo = false;
    SDL_FingerID dedo = 0;

    // Background notices may come from another thread (Android's), so the
    // delivery and its flag are guarded.
    std::recursive_mutex avisando;
    AvisosApp* avisos = nullptr;
    bool activa = true;        // the last notice delivered
    bool activaPedida = true;  // the last one that came, delivered or not
    std::atomic<bool> termina{false};
    // Minimised, or the app in the background: nobody sees a frame, and a
    // phone may have taken the drawing surface away.
    std::atomic<bool> oculta{false};

    // What the last frame presented showed: a frame of the same stage with
    // the same count of changes, at the same size, would be the same picture.
    const stage::Escenario* ultimoEscenario = nullptr;
    uint64_t ultimosCambios = 0;
    int ultimoAncho = 0, ultimoAlto = 0;
    bool repinta = true;  // the system lost or uncovered what was shown
    double msDibujo = 0;  // what drawing the last frame presented took

    // Whether the screen may sleep, as last told to the system: unset until
    // the game has been asked.
    std::optional<bool> puedeDormir;
    Uint64 ultimaEntrada = SDL_GetTicks64();  // the last touch, click or key

    void avisa(bool activar) {
        std::lock_guard<std::recursive_mutex> g(avisando);
        activaPedida = activar;
        if (!avisos || activar == activa) return;
        activa = activar;
        const auto& f = activar ? avisos->alActivar : avisos->alDesactivar;
        if (f) f();
    }

    static int SDLCALL filtro(void* datos, SDL_Event* e) {
        auto* yo = static_cast<Impl*>(datos);
        switch (e->type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
                yo->oculta = true;
                yo->avisa(false);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                yo->oculta = false;
                yo->avisa(true);
                break;
            case SDL_APP_TERMINATING: yo->termina = true; break;
            default: break;
        }
        return 1;
    }

    // Output pixels to stage units, through the letterbox.
    stage::Punto aEscenario(double px, double py) const {
        Pintor::Encaje e = pintor->encaje();
        return {(px - e.x0) / e.escala, (py - e.y0) / e.escala};
    }

    stage::Punto delRaton(int x, int y) const {
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(ventana, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // On a HiDPI screen the window counts points and the output pixels.
        return aEscenario(x * double(ow) / std::max(ww, 1), y * double(oh) / std::max(wh, 1));
    }

    stage::Punto delDedo(float fx, float fy) const {
        int ow = 1, oh = 1;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        return aEscenario(fx * double(ow), fy * double(oh));
    }

    void raton(const SDL_Event& e, stage::Escenario& esc) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    hayDedo || ratonPulsado)
                    return;
                ratonPulsado = true;
                esc.toque(stage::FaseToque::Baja, delRaton(e.button.x, e.button.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                    !ratonPulsado)
                    return;
                ratonPulsado = false;
                esc.toque(stage::FaseToque::Sube, delRaton(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || hayDedo) return;
                esc.toque(stage::FaseToque::Mueve, delRaton(e.motion.x, e.motion.y));
                break;
        }
    }

    void toqueDedo(const SDL_Event& e, stage::Escenario& esc) {
        // A mouse posing as a finger is already handled as the mouse, and a
        // trackpad's fingers are not on the screen at all.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
        SDL_TouchDeviceType tipo = SDL_GetTouchDeviceType(e.tfinger.touchId);
        if (tipo == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE ||
            tipo == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE)
            return;
        stage::Punto p = delDedo(e.tfinger.x, e.tfinger.y);
        switch (e.type) {
            case SDL_FINGERDOWN:
                if (hayDedo || ratonPulsado) return;
                hayDedo = true;
                dedo = e.tfinger.fingerId;
                esc.toque(stage::FaseToque::Baja, p);
                break;
            case SDL_FINGERMOTION:
                if (hayDedo && e.tfinger.fingerId == dedo) esc.toque(stage::FaseToque::Mueve, p);
                break;
            case SDL_FINGERUP:
                if (!hayDedo || e.tfinger.fingerId != dedo) return;
                hayDedo = false;
                esc.toque(stage::FaseToque::Sube, p);
                esc.toque(stage::FaseToque::Mueve, kFuera);
                break;
        }
    }

    void evento(const SDL_WindowEvent& w, stage::Escenario& esc) {
        switch (w.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST: avisa(false); break;
            case SDL_WINDOWEVENT_MINIMIZED:
                oculta = true;
                avisa(false);
                break;
            // A browser's page hidden (another tab, the phone locked, the
            // browser in the background) comes as the window hidden.
            case SDL_WINDOWEVENT_HIDDEN:
                oculta = true;
                avisa(false);
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
                oculta = false;
                avisa(true);
                break;
            case SDL_WINDOWEVENT_SHOWN:
                oculta = false;
                repinta = true;
                avisa(true);
                break;
            // Back on screen however the system brings it back.
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_MAXIMIZED:
                oculta = false;
                repinta = true;
                break;
            case SDL_WINDOWEVENT_LEAVE:
                if (!ratonPulsado && !hayDedo) esc.toque(stage::FaseToque::Mueve, kFuera);
                break;
            default: break;
        }
    }

    void alternaPantallaCompleta() {
        bool completa = SDL_GetWindowFlags(ventana) & SDL_WINDOW_FULLSCREEN;
        SDL_SetWindowFullscreen(ventana, completa ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // False when the app is to end.
    bool tecla(const SDL_KeyboardEvent& k, AvisosApp& avisos) {
        if (k.repeat) return true;  // a key held down is one press
        switch (k.keysym.sym) {
            case SDLK_F11:
                if (!movil) alternaPantallaCompleta();
                return true;
            case SDLK_AC_BACK:
                if (!avisos.alVolver || !avisos.alVolver()) return false;
                // What the game changed came outside the stage's own events,
                // which count the changes to draw.
                repinta = true;
                return true;
            default: return true;
        }
    }

    // Nothing changes what is shown before the stage's next step, an event
    // or a timer: sleep until that step (a tick between two steps is drawn
    // at the next one, within a frame), but no longer than a frame at 60 a
    // second, so that a touch still answers at once. SDL's own wait for
    // events is not used: it leaves a mark in the queue that ends the next
    // look at the events before the events that came meanwhile. A browser
    // keeps its short nap, which is also how often the page gets its turn.
    static void reposa(const stage::Escenario& e) {
#ifdef __EMSCRIPTEN__
        (void)e;
        SDL_Delay(5);
        return;
#endif
        constexpr int64_t kTopeMs = 16;
        const int64_t siguienteUs = (e.pasosDados() + 1) * 1000000 / stage::kCuadrosPorSegundo;
        SDL_Delay(Uint32(std::clamp<int64_t>((siguienteUs - e.tiempoUs()) / 1000, 1, kTopeMs)));
    }

    // The screen stays awake while a game is under way and the player is
    // there; on the menu, or left alone, the system may let it sleep.
    void ajustaPantalla(AvisosApp& avisos) {
        if (!avisos.jugando) return;
        const bool despierta =
            avisos.jugando() && SDL_GetTicks64() - ultimaEntrada < kDespiertaMs;
        if (puedeDormir == !despierta) return;
        puedeDormir = !despierta;
        if (despierta)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
};

namespace {

// The maker's bag, as the window's icon on a desktop.
void ponIcono(SDL_Window* ventana, const std::string& dirAssets) {
    SDL_RWops* rw = SDL_RWFromFile((dirAssets + "imagenes/fig10.svg").c_str(), "rb");
    if (!rw) return;
    if (SDL_Surface* icono = IMG_LoadSizedSVG_RW(rw, 64, 64)) {
        SDL_SetWindowIcon(ventana, icono);
        SDL_FreeSurface(icono);
    }
    SDL_RWclose(rw);
}

}  // namespace

Ventana::Ventana(const std::string& titulo, std::string dirAssets)
    : impl_(std::make_unique<Impl>()) {
    Impl& v = *impl_;
    v.movil = esMovil();
    if (v.movil) {
        SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
        // Back reaches the game as a key, which goes one step back and only
        // on the menu ends the app, rather than Android closing it at once.
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    }
    Eleccion eleccion;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw SinVentana(std::string("no hay vídeo: ") + SDL_GetError());
    if (!pantallaDeVerdad()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SinVentana("no hay ninguna pantalla en la que abrirla (ni X11 ni Wayland)");
    }

    Uint32 banderas = SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Point t{1100, 800};
    if (v.movil)
        banderas |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    else {
        banderas |= SDL_WINDOW_RESIZABLE;
        t = tamanoEscritorio();
    }
    v.ventana = SDL_CreateWindow(titulo.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                 t.x, t.y, banderas);
    if (!v.ventana) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SinVentana(std::string("no se pudo abrir la ventana: ") + SDL_GetError());
    }
    v.renderer = creaRenderer(v.ventana, eleccion);
    if (!v.renderer) {
        std::string error = SDL_GetError();
        SDL_DestroyWindow(v.ventana);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw SinVentana("no hay con qué dibujar: " + error);
    }
    v.dirAssets = std::move(dirAssets);
    ponIcono(v.ventana, v.dirAssets);
    v.pintor = std::make_unique<Pintor>(v.renderer, v.dirAssets);
    SDL_SetEventFilter(&Impl::filtro, &v);
}

Ventana::~Ventana() {
    Impl& v = *impl_;
    SDL_SetEventFilter(nullptr, nullptr);
    v.pintor.reset();
    SDL_DestroyRenderer(v.renderer);
    SDL_DestroyWindow(v.ventana);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Ventana::atiende(stage::Escenario& escenario, AvisosApp& avisos) {
    Impl& v = *impl_;
    {
        std::lock_guard<std::recursive_mutex> g(v.avisando);
        v.avisos = &avisos;
    }
    // A notice that came before anyone was listening.
    v.avisa(v.activaPedida);

    bool sigue = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEMOTION:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_KEYDOWN: v.ultimaEntrada = SDL_GetTicks64(); break;
            default: break;
        }
        switch (e.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING: sigue = false; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: v.raton(e, escenario); break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: v.toqueDedo(e, escenario); break;
            case SDL_WINDOWEVENT: v.evento(e.window, escenario); break;
            case SDL_RENDER_DEVICE_RESET:
            case SDL_RENDER_TARGETS_RESET:
                // Every texture went with the device, or at least what was
                // drawn into the still layers: start the caches afresh.
                v.pintor = std::make_unique<Pintor>(v.renderer, v.dirAssets);
                v.repinta = true;
                break;
            case SDL_APP_LOWMEMORY: v.pintor->olvidaCaches(); break;
            // A phone gives the surface back blank, and a machine at rest
            // would change nothing to have it drawn again.
            case SDL_APP_DIDENTERFOREGROUND: v.repinta = true; break;
            case SDL_KEYDOWN:
                if (!v.tecla(e.key, avisos)) sigue = false;
                break;
            default: break;
        }
    }
    v.ajustaPantalla(avisos);
    return sigue && !v.termina;
}

bool Ventana::presenta(const stage::Escenario& escenario) {
    Impl& v = *impl_;
    if (v.oculta) {
        SDL_Delay(50);  // nothing to show: let the device rest between looks at the events
        return false;
    }
    int ancho = 0, alto = 0;
    SDL_GetRendererOutputSize(v.renderer, &ancho, &alto);
    if (!v.repinta && &escenario == v.ultimoEscenario && escenario.cambios() == v.ultimosCambios &&
        ancho == v.ultimoAncho && alto == v.ultimoAlto) {
        // The same picture: nothing to draw until something changes, time
        // for the pictures the scene will show.
        v.pintor->adelanta(escenario, kPreparacionMs);
        v.reposa(escenario);
        return false;
    }
    v.repinta = false;
    v.ultimoEscenario = &escenario;
    v.ultimosCambios = escenario.cambios();
    v.ultimoAncho = ancho;
    v.ultimoAlto = alto;
    const Uint64 t0 = SDL_GetPerformanceCounter();
    impl_->pintor->pinta(escenario);
    // The renderer's queued work is done here, so that the time counted is
    // the frame's and not the present's wait for the display.
    SDL_RenderFlush(impl_->renderer);
    v.msDibujo =
        double(SDL_GetPerformanceCounter() - t0) * 1000 / double(SDL_GetPerformanceFrequency());
    SDL_RenderPresent(impl_->renderer);
    impl_->pintor->adelanta(escenario, kPreparacionMs);
    // Without the display's refresh to wait on, pace to about 60 frames a
    // second rather than spin: a phone's battery and a laptop's fan notice.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(impl_->renderer, &info) == 0 &&
        !(info.flags & SDL_RENDERER_PRESENTVSYNC)) {
        Uint64& ultimo = impl_->ultimoPresentado;
        const Uint64 ahora = SDL_GetTicks64();
        if (ahora - ultimo < 16) SDL_Delay(Uint32(16 - (ahora - ultimo)));
        ultimo = SDL_GetTicks64();
    }
    return true;
}

double Ventana::msUltimoDibujo() const { return impl_->msDibujo; }

// In a browser the page (web/pagina.html) keeps SDL's storage directory in
// the browser's storage: it loads it before the game starts and copies it
// back after saves; these ask it, and do nothing on a page without it.
std::string directorioPrivado() {
#ifdef __EMSCRIPTEN__
    if (EM_ASM_INT({ return Module.partidaNoCargada ? 1 : 0; })) return {};
#endif
    char* p = SDL_GetPrefPath("Yarvel Games", "quimbala");
    if (!p) return {};
    std::string r(p);
    SDL_free(p);
    return r;
}

void guardadoHecho() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module.guardaPartida) Module.guardaPartida(); });
#endif
}

bool guardadoPerdido() {
#ifdef __EMSCRIPTEN__
    return EM_ASM_INT({ return Module.partidaPerdida && Module.partidaPerdida() ? 1 : 0; }) != 0;
#else
    return false;
#endif
}

std::string directorioAssets() {
    // Android has no base path: there the assets are the package's own, read
    // by SDL through paths relative to them.
    char* p = SDL_GetBasePath();
    if (!p) return {};
    const std::string base(p);
    SDL_free(p);
    std::error_code ec;
    if (std::filesystem::is_directory(base + "assets", ec)) return base + "assets/";
    const std::string instalados = base + "../share/quimbala/";
    if (std::filesystem::is_directory(instalados, ec)) return instalados;
    // Neither: the build tree's place, named in what fails to load.
    return base + "assets/";
}

int64_t relojDelSistema() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t relojMonotono() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace plataforma
