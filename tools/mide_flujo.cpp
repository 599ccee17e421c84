/*
 * Plays one scripted session of the game, with queued random draws and simulated touches, and
 * times the frames of chosen moments on a software renderer. One session and one painter serve the
 * whole run, so what an early moment makes the painter prepare can make a later one cheaper, and
 * the order of the acts is part of the measurement. An act queues its draws, touches an element
 * and steps frames until a condition holds. While a moment is open its frames go into its record;
 * between moments they are drawn but not recorded.
 */
#include "mide_flujo.hpp"

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"
#include "platform/pintor.hpp"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>

namespace fs = std::filesystem;

namespace mide {

namespace {

using Reloj = std::chrono::steady_clock;

// Fractional milliseconds: a span of 250 microseconds gives 0.25, not 0.
double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The draws of the spins the flow plays, the hot symbol first.
constexpr std::initializer_list<double> kSinPremio = {0.1,   0.838,  0.0105, 0.0357, 0.586,
                                                      0.0693, 0.1954, 0.292,  0.418,  0.0105};
// Differs from kSinPremio in the third draw alone, 0.999 in place of 0.0105.
constexpr std::initializer_list<double> kConBolsa = {0.1,   0.838,  0.999, 0.0357, 0.586,
                                                     0.0693, 0.1954, 0.292, 0.418,  0.0105};
// Of the nine draws after the hot symbol, the first, fourth and seventh are 0.838; corre then
// waits for btncobrar.
constexpr std::initializer_list<double> kEscalera = {0.1,   0.838,  0.0105, 0.0357, 0.838,
                                                     0.0693, 0.1954, 0.838,  0.292,  0.418};

// One object is one run: corre starts the session and leaves it in the memory game, so it is
// called once per object.
class Flujo {
public:
    Flujo(const std::string& assets, int w, int h, bool detalle)
        : detalle_(detalle), dir_(fs::temp_directory_path() / ("quimbala-mide-flujo-" + std::to_string(getpid()))),
          reloj_(1766458800000),
          azar_(1) {
        // The process id keeps simultaneous runs apart, but ids are reused, so whatever an earlier
        // process left under this name is cleared before the session opens it.
        fs::remove_all(dir_);
        // The renderer draws straight into this surface's pixels, so no window is needed. The
        // painter is given both.
        superficie_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ren_ = SDL_CreateSoftwareRenderer(superficie_);
        // Queued before the session exists, so that these six come ahead of any draw that corre
        // adds.
        for (int i = 0; i < 6; ++i) azar_.encola(0.5);  // every machine cold
        sesion_ = std::make_unique<driver::Sesion>(dir_.string(), audio_, reloj_, azar_, &reloj_);
        pintor_ = std::make_unique<plataforma::Pintor>(ren_, assets, superficie_);
    }
    ~Flujo() {
        // The order matters: the painter goes before the renderer it was built on, the renderer
        // before the surface it draws into, and the data folder only once the session using it is
        // gone.
        pintor_.reset();
        sesion_.reset();
        SDL_DestroyRenderer(ren_);
        SDL_FreeSurface(superficie_);
        fs::remove_all(dir_);
    }

    std::vector<Momento> corre() {
        sesion_->arranca();
        cuadros(5 * stage::kCuadrosPorSegundo);  // the intro, into the menu
        // The menu at rest, drawn only when something on it changed, as the
        // window does: its cost a second is what idle CPU the menu takes.
        cuadros(stage::kCuadrosPorSegundo);  // the menu comes in
        // Only frames that changed something are recorded, so the count can be well under three
        // seconds' worth, and the moment passes whatever that count is.
        mide("menú en reposo, los cuadros que cambian", [&] {
            for (int i = 0; i < 3 * stage::kCuadrosPorSegundo; ++i) cuadroSiCambia();
            return true;
        });
        toca("btnJugar");
        cuadros(stage::kCuadrosPorSegundo);
        toca("btnmaquina1");
        // A touch goes through the stage like a finger, so a START pressed while BloqueoBotones
        // still covers the machine would be lost.
        hastaLista();
        // A player looks at the machine a moment before the first START.
        cuadros(2 * stage::kCuadrosPorSegundo);

        giro("giro sin premio (START y hasta el reposo)", kSinPremio);
        granPremio("primer premio grande (START al fin del especial)");
        // A win's highlights go on until the next spin; this one puts them out, so the second win
        // starts from a state like the first's.
        giro("otro giro sin premio", kSinPremio);
        granPremio("otro premio grande");

        mide("escalera: START y su apertura", [&] {
            encola(kEscalera);
            toca("BottonStart");
            // The comma expression adds 20 frames of the opening to the moment, and only if the
            // button appeared; otherwise the act is false at once.
            return hasta([&] { return seVe("btncobrar"); }) && (cuadros(20), true);
        });
        // Collecting happens outside the moment, so its frames are drawn but not recorded.
        toca("btncobrar");
        hastaLista();

        mide("enlace: START con una bolsa, hasta su botón", [&] {
            encola(kConBolsa);
            toca("BottonStart");
            return hasta([&] { return seVe("btn_enlacejuegos"); });
        });
        mide("banco: la entrada hasta las batidoras", [&] {
            // This draw goes in ahead of the press, and the six for what follows after it. With
            // 0.7 the act expects banquero1; the later link queues 0.3 and expects
            // btn_juegobotellas.
            encola({0.7});
            toca("btn_enlacejuegos");
            encola({0.2, 0.1, 0.2, 0.9, 0.7, 0.9});
            return hasta([&] { return seVe("banquero1"); }) && (cuadros(15), true);
        });
        mide("banco: batidora elegida y su pago", [&] {
            toca("banquero1");
            return hastaLista();
        });

        // Needs its own ending, because this spin is followed up to the link button and not to
        // rest.
        giro("giro con bolsa, hasta su botón", kConBolsa,
             [&] { return seVe("btn_enlacejuegos"); });
        mide("botellas: la entrada y el primer ciclo", [&] {
            encola({0.3});
            toca("btn_enlacejuegos");
            return hasta([&] { return seVe("btn_juegobotellas"); });
        });
        mide("botellas: la parada y el pago", [&] {
            toca("btn_juegobotellas");
            return hastaLista();
        });

        mide("instrucciones: la hoja y su ayuda, abiertas", [&] {
            toca("btnVerInstrucciones");
            cuadros(stage::kCuadrosPorSegundo);
            toca("instrucciones");
            cuadros(stage::kCuadrosPorSegundo);
            return seVe("cerrarinstruciones");
        });
        toca("cerrarinstruciones");
        hastaLista();

        // Out of credits, from the machine to the menu and the memory game.
        raiz().usoBD.guardaCreditos(500);
        toca("btnsalir");
        toca("botonVuelveMenu");
        cuadros(stage::kCuadrosPorSegundo);
        toca("btnRecuperaCreditos");
        cuadros(stage::kCuadrosPorSegundo);
        mide("memoria: una secuencia mostrada", [&] {
            encola({0.05, 0.5, 0.95});
            toca("btnStartJuegoRecuperacion");
            // Five seconds are recorded whatever happens; the result only tells that the game is
            // still in the RecuperaCreditos scene at the end.
            return cuadros(5 * stage::kCuadrosPorSegundo), raiz().escenaActual() == "RecuperaCreditos";
        });
        return momentos_;
    }

private:
    RaizJuego& raiz() { return sesion_->raiz(); }
    stage::Escenario& escena() { return sesion_->escenario(); }
    bool seVe(const char* n) { return raiz().elemento(n).visibleEnPantalla(); }

    // All acts share one queue. Draws that an act leaves untaken stay in front of the next act's
    // and shift its results, so a list has to match what its act consumes.
    void encola(std::initializer_list<double> u) {
        for (double v : u) azar_.encola(v);
    }

    // A finger down and up at the element's centre.
    void toca(const char* nombre) {
        // Corners 0 and 2 are opposite, so their midpoint is the centre: (100, 40) and (180, 100)
        // give (140, 70).
        const auto q = escena().esquinas(raiz().elemento(nombre));
        const stage::Punto c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
        escena().toque(stage::FaseToque::Baja, c);
        escena().toque(stage::FaseToque::Sube, c);
    }

    // One frame as the window makes it: step, draw, present; then the time
    // a frame leaves over, given to the painter and not counted.
    void cuadro() {
        costes_.clear();
        // Draw costs are collected only for a recorded frame with detalle on. The painter is
        // detached again before adelanta, so work done ahead is not charged to this frame.
        pintor_->anotaCostes(detalle_ && midiendo_ ? &costes_ : nullptr);
        const auto t0 = Reloj::now();
        escena().avanzaCuadros(1);
        const auto t1 = Reloj::now();
        pintor_->pinta(escena());
        const auto t2 = Reloj::now();
        SDL_RenderPresent(ren_);
        const auto t3 = Reloj::now();
        pintor_->anotaCostes(nullptr);
        const double t = ms(t3 - t0);
        if (midiendo_) {
            // Must come before guardaSiPeor, which takes the last entry as the frame it is
            // judging.
            midiendo_->cuadros.push_back(t);
            if (detalle_) guardaSiPeor(ms(t1 - t0), ms(t3 - t2));
        }
        pintor_->adelanta(escena(), 6);
    }
    // Keeps the three dearest frames' breakdowns, costs summed by name.
    void guardaSiPeor(double paso, double presenta) {
        auto& peores = midiendo_->peores;
        const auto& c = midiendo_->cuadros;
        auto total = [&](const Desglose& d) { return c[size_t(d.cuadro)]; };
        // With three kept at 9, 7 and 5 ms, a new frame of 5 is dropped, since a tie keeps the
        // earlier one; a frame of 6 pushes out the 5 and leaves 9, 7, 6.
        if (peores.size() == 3 && total(peores.back()) >= c.back()) return;
        Desglose d{int(c.size()) - 1, paso, presenta, {}};
        for (const auto& k : costes_) {
            auto it = std::find_if(d.dibujos.begin(), d.dibujos.end(),
                                   [&](auto& x) { return x.first == k.que; });
            if (it == d.dibujos.end()) d.dibujos.push_back({k.que, k.ms});
            else it->second += k.ms;
        }
        std::sort(d.dibujos.begin(), d.dibujos.end(),
                  [](auto& a, auto& b) { return a.second > b.second; });
        // Only the 14 dearest names stay, so the listed draws may add up to less than the frame's
        // drawing time.
        if (d.dibujos.size() > 14) d.dibujos.resize(14);
        if (peores.size() == 3) peores.pop_back();
        peores.push_back(std::move(d));
        std::sort(peores.begin(), peores.end(),
                  [&](auto& a, auto& b) { return total(a) > total(b); });
    }
    // A frame only when the stage changed since the last one drawn.
    void cuadroSiCambia() {
        // Call it only inside mide, as midiendo_ is used unchecked. The step runs before the clock
        // starts, so the recorded time is draw and present alone.
        const auto antes = escena().cambios();
        escena().avanzaCuadros(1);
        if (escena().cambios() != antes) {
            const auto t0 = Reloj::now();
            pintor_->pinta(escena());
            SDL_RenderPresent(ren_);
            midiendo_->cuadros.push_back(ms(Reloj::now() - t0));
        }
        pintor_->adelanta(escena(), 6);
    }
    void cuadros(int n) {
        for (int i = 0; i < n; ++i) cuadro();
    }
    // Frames until `listo` (at most half a minute); false if it never came.
    bool hasta(const std::function<bool()>& listo) {
        // The condition is tested before each frame, so one that already holds costs no frame.
        for (int i = 0; i < 30 * stage::kCuadrosPorSegundo; ++i) {
            if (listo()) return true;
            cuadro();
        }
        return false;
    }
    // Ready for START: the cover gone and no count-up running.
    bool hastaLista() {
        return hasta([&] {
            return !seVe("BloqueoBotones") && !raiz().timerSumaPremioCreditos->activo() &&
                   !raiz().timerSumaPremioBonos->activo();
        });
    }

    // The frames of `acto`, the press it starts with counted in the first.
    void mide(const char* nombre, const std::function<bool()>& acto) {
        // An act must not call mide itself: another push_back could move the records midiendo_
        // points into, and the inner call would end the recording. A false result is only noted in
        // visto; the flow carries on.
        momentos_.push_back({nombre, {}, false});
        midiendo_ = &momentos_.back();
        midiendo_->visto = acto();
        midiendo_ = nullptr;
    }
    void giro(const char* nombre, std::initializer_list<double> u,
              std::function<bool()> fin = {}) {
        mide(nombre, [&] {
            encola(u);
            toca("BottonStart");
            // An empty fin means the spin is followed until the machine is ready again.
            return fin ? hasta(fin) : hastaLista();
        });
    }
    // Nine blue diamonds: five lines, every place lit, the special display.
    void granPremio(const char* nombre) {
        mide(nombre, [&] {
            encola({0.1, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01, 0.01});
            toca("BottonStart");
            // Two waits in turn: without the first, the second would hold at once, before the
            // display had appeared.
            return hasta([&] { return seVe("elespecial"); }) &&
                   hasta([&] { return !seVe("elespecial"); });
        });
        // Outside the moment, so the rest of the count-up is not recorded but is over before the
        // next START.
        hastaLista();
    }

    bool detalle_;
    std::vector<plataforma::Pintor::Coste> costes_;
    fs::path dir_;
    plataforma::AudioRegistro audio_;
    driver::RelojDeEscenario reloj_;
    stage::AzarSembrado azar_;
    SDL_Surface* superficie_ = nullptr;
    SDL_Renderer* ren_ = nullptr;
    std::unique_ptr<driver::Sesion> sesion_;
    std::unique_ptr<plataforma::Pintor> pintor_;
    std::vector<Momento> momentos_;
    // Null outside mide; this is what makes cuadro record a frame or merely draw it.
    Momento* midiendo_ = nullptr;
};

}  // namespace

// Each call starts with a new painter and an empty data folder. The painter joins picture names
// directly onto assets, so the path must end in a slash.
std::vector<Momento> flujoReal(const std::string& assets, int w, int h, bool detalle) {
    Flujo f(assets, w, h, detalle);
    return f.corre();
}

}  // namespace mide
