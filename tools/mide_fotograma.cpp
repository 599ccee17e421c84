// The frame benchmark: what the machine costs to show, next to what a bare
// frame of sprites costs on the same renderer; how much of a core the real
// app burns while nothing moves; how much memory a whole session takes; how
// fast a headless game plays. A benchmark, not a test: it judges nothing and
// prints a table to hold against another build on the same machine.
//
//   mide_fotograma ASSETS_DIR [W H] [--juego QUIMBALA] [--guion RECORRIDO] [--rapido]
//   mide_fotograma ASSETS_DIR [W H] --flujo
//
// QUIMBALA is the game beside this tool unless given, RECORRIDO the source
// tree's tools/capturas/todas.guion. --rapido leaves out the children (CPU at
// rest and peak memory) and takes seconds instead of a couple of minutes.
// --flujo plays only the real flow and prints, for each moment, where its
// three dearest frames went: what to look at when one stands out.
//
// Frame times are medians of step + full draw with the software renderer into
// a W x H surface (default 1280 x 930, the screenshots' size):
//  - fondo: the machine scene showing only `fondo`, the scene's first element
//    and so the one behind everything: the cabinet, the machine's body colour,
//    the glass of the displays, the heat sign and the bonus reels' pictures.
//    On the cold machine measured the sign is the unlit tube and the bonus
//    reels are hidden, so nothing in it moves.
//  - reposo: machine 1, cold, entered and stepped until nothing plays.
//  - ajetreado: nine blue diamonds, five lines, every place lit, the special
//    display and a long count-up at once, on a painter that has drawn it once.
//  - sprites: no game code, 100 alpha-blended 90 px sprites from one texture:
//    what the renderer itself does with a frame of about that much work.
//  - the first big win on a fresh painter: every frame from the one with the
//    START press to the end of the special display, the worst against the
//    median; rasterising on demand shows here.
//  - the real flow (tools/mide_flujo.hpp): the game as a player reaches it,
//    on one painter kept from the intro on, each moment a player watches
//    timed frame by frame, its median against its worst frame.
// CPU at rest runs the real app in a window (SDL's offscreen driver) under a
// script, which then plays in real time, and counts its CPU time over 10 s of
// waiting. Peak memory plays the screenshot tour in a child per size, every
// frame drawn.
//
// Uses only what the game has offered since before its speed work (the
// session, the painter, the stage, the root and the script runner), so that
// the same source measures an older build too.

#include "mide_flujo.hpp"

#include "driver/guion.hpp"
#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"
#include "platform/memoria.hpp"
#include "platform/pintor.hpp"

#include <SDL.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

#ifndef QUIMBALA_RECORRIDO
#define QUIMBALA_RECORRIDO ""
#endif

namespace {

using Reloj = std::chrono::steady_clock;

double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Medians, not means: one frame that rasterises a picture, or a page fault,
// says nothing about what a frame of that moment costs.
double mediana(std::vector<double> v) {
    if (v.empty()) return NAN;
    const size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + m, v.end());
    if (v.size() % 2) return v[m];
    return (v[m] + *std::max_element(v.begin(), v.begin() + m)) / 2;
}

std::vector<double> cronometra(int n, const std::function<void()>& cuadro) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const auto t0 = Reloj::now();
        cuadro();
        t.push_back(ms(Reloj::now() - t0));
    }
    return t;
}

fs::path dirTemporal(const char* para) {
    std::string plantilla = (fs::temp_directory_path() / (std::string("quimbala-") + para + ".XXXXXX"));
    if (!mkdtemp(plantilla.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return plantilla;
}

// A painter on a software renderer's surface, handed that surface where the
// painter takes it (older ones do not, and blend through SDL alone).
template <class P = plataforma::Pintor>
P pintorSobre(SDL_Renderer* ren, const std::string& assets, SDL_Surface* superficie) {
    if constexpr (std::is_constructible_v<P, SDL_Renderer*, std::string, SDL_Surface*>)
        return P(ren, assets, superficie);
    else
        return P(ren, assets);
}

// A software renderer drawing into a surface of its own: what the window's
// fallback renderer does and what a screenshot does, with no display.
struct Lienzo {
    SDL_Surface* superficie = nullptr;
    SDL_Renderer* renderer = nullptr;
    Lienzo(int w, int h) {
        superficie = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (superficie) renderer = SDL_CreateSoftwareRenderer(superficie);
        if (!renderer) {
            std::fprintf(stderr, "no hay renderer software %dx%d: %s\n", w, h, SDL_GetError());
            std::exit(2);
        }
    }
    ~Lienzo() {
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(superficie);
    }
};

// Visible clips that are playing: the machine is at rest when there is none.
void queSeMueve(const stage::Elemento& e, std::vector<std::string>& salida) {
    if (!e.visible) return;
    if (auto* c = dynamic_cast<const stage::Clip*>(&e); c && c->reproduciendo() && c->totalCuadros() > 1)
        salida.push_back(e.nombre().empty() ? "(sin nombre)" : e.nombre());
    for (const auto& h : e.hijos()) queSeMueve(*h, salida);
}

std::string unidos(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

// ---- children -----------------------------------------------------------------

struct Hijo {
    pid_t pid = -1;
    int salida = -1;  // its standard output, when read
};

Hijo lanza(const std::vector<std::string>& args, const std::vector<std::string>& entornoExtra,
           const fs::path& errores, bool leeSalida) {
    std::vector<std::string> entorno;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        bool tapado = false;
        for (const auto& x : entornoExtra)
            if (v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) tapado = true;
        if (!tapado) entorno.push_back(v);
    }
    entorno.insert(entorno.end(), entornoExtra.begin(), entornoExtra.end());
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& v : entorno) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    int tubo[2] = {-1, -1};
    if (leeSalida) {
        // close-on-exec, so that a child started later holds no end of it
        // and this child's end of file comes when this child ends
        if (pipe2(tubo, O_CLOEXEC) != 0) {
            std::perror("pipe");
            std::exit(2);
        }
        posix_spawn_file_actions_adddup2(&acciones, tubo[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, errores.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    Hijo h;
    const int r = posix_spawn(&h.pid, argv[0], &acciones, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acciones);
    if (r != 0) {
        std::fprintf(stderr, "no se pudo lanzar %s: %s\n", argv[0], std::strerror(r));
        std::exit(2);
    }
    if (leeSalida) {
        close(tubo[1]);
        h.salida = tubo[0];
    }
    return h;
}

// Waits for the child; on a failure shows what it said and gives nullopt.
std::optional<rusage> espera(const Hijo& h, const fs::path& errores, const char* que) {
    int estado = 0;
    rusage uso{};
    if (wait4(h.pid, &estado, 0, &uso) != h.pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s: el proceso terminó mal (estado %d); dijo:\n", que, estado);
        std::ifstream f(errores);
        std::fprintf(stderr, "%s\n", std::string(std::istreambuf_iterator<char>(f), {}).c_str());
        return std::nullopt;
    }
    return uso;
}

// CPU time (user + system) of a running process, all its threads, in seconds.
double cpuDe(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    std::getline(f, linea);
    const size_t fin = linea.rfind(')');
    if (fin == std::string::npos) return NAN;
    std::istringstream resto(linea.substr(fin + 2));
    std::string campo;
    // after the name: state is field 3, utime 14 and stime 15
    unsigned long long usuario = 0, sistema = 0;
    for (int i = 3; i <= 15 && resto >> campo; ++i) {
        if (i == 14) usuario = std::stoull(campo);
        if (i == 15) sistema = std::stoull(campo);
    }
    return double(usuario + sistema) / double(sysconf(_SC_CLK_TCK));
}

// The real app in a window under SDL's offscreen driver, on a fresh data
// folder, playing `preludio` and then waiting 10 s of real time: the share of
// one core it used over those 10 s. The script prints a line just before and
// just after the wait, so start-up and reaching the state do not count.
std::optional<double> cpuEnReposo(const std::string& juego, const std::string& preludio, const char* escena) {
    const fs::path dir = dirTemporal("cpu");
    const fs::path guion = dir / "reposo.guion";
    std::ofstream(guion) << "clock 1766458800000\n"
                            "random 0.5 0.5 0.5 0.5 0.5 0.5\n"
                         << preludio
                         << "print scene\n"
                            "wait 10000\n"
                            "print scene\n";
    const fs::path errores = dir / "errores.txt";
    Hijo h = lanza({juego, "--data", (dir / "datos").string(), "--seed", "1", "--script", guion.string()},
                   {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"}, errores, true);
    FILE* salida = fdopen(h.salida, "r");
    char linea[512];
    std::vector<std::pair<double, Reloj::time_point>> marcas;
    bool escenaBien = true;
    while (std::fgets(linea, sizeof linea, salida)) {
        marcas.emplace_back(cpuDe(h.pid), Reloj::now());
        if (!std::strstr(linea, escena)) escenaBien = false;
    }
    std::fclose(salida);
    const auto uso = espera(h, errores, juego.c_str());
    fs::remove_all(dir);
    if (!uso) return std::nullopt;
    if (marcas.size() != 2 || !escenaBien) {
        std::fprintf(stderr, "%s: el guion no llegó a la escena %s\n", juego.c_str(), escena);
        return std::nullopt;
    }
    const double segundos = ms(marcas[1].second - marcas[0].second) / 1000;
    return 100 * (marcas[1].first - marcas[0].first) / segundos;
}

// ---- the tour, in a child of its own for its peak memory ------------------------

// Plays the screenshot tour without its screenshots, drawing every frame at
// W x H with one painter, as the app would on a screen of that size.
int recorrido(const std::string& assets, const std::string& fichero, int w, int h) {
    auto leidas = driver::leeGuionDe(fichero);
    if (!leidas) return 2;
    std::vector<driver::Orden> ordenes;
    for (auto& o : *leidas)
        if (o.palabras.empty() || o.palabras[0] != "screenshot") ordenes.push_back(std::move(o));
    const fs::path datos = dirTemporal("recorrido");
    plataforma::AudioRegistro registro;
    driver::RelojDeEscenario reloj(1766458800000);
    stage::AzarSembrado azar(1);
    driver::SesionDeGuion sesion(datos.string(), registro, reloj, azar);
    driver::Entorno entorno{datos.string(),
                            assets,
                            reloj,
                            azar,
                            &registro,
                            [&]() -> driver::Sesion& { return *sesion; },
                            [&] { sesion.reinicia(); },
                            [&](const std::string& aviso) { std::fprintf(stderr, "%s\n", aviso.c_str()); }};
    Lienzo lienzo(w, h);
    int cuadros = 0;
    int resultado = 0;
    {
        plataforma::Pintor pintor = pintorSobre(lienzo.renderer, assets, lienzo.superficie);
        auto pinta = [&] {
            pintor.pinta(sesion->escenario());
            SDL_RenderPresent(lienzo.renderer);
            ++cuadros;
        };
        driver::Ejecutor ejecutor(std::move(ordenes), entorno);
        try {
            ejecutor.preparaArranque();
            sesion.arranca();
            pinta();
            while (auto e = ejecutor.sigue()) {
                stage::Escenario& esc = sesion->escenario();
                for (int i = 0; i < e->cuadros; ++i) {
                    esc.avanzaCuadros(1);
                    pinta();
                }
                // a wait passes a frame's time at a time, each one drawn
                for (const int64_t meta = esc.tiempoMs() + e->ms; esc.tiempoMs() < meta;) {
                    esc.avanza(std::min<int64_t>(1000 / stage::kCuadrosPorSegundo, meta - esc.tiempoMs()));
                    pinta();
                }
            }
        } catch (const driver::ErrorGuion& e) {
            std::fprintf(stderr, "%s: %s\n", fichero.c_str(), e.what());
            resultado = 2;
        }
        if (!ejecutor.fallo().empty()) {
            std::fprintf(stderr, "%s: %s\n", fichero.c_str(), ejecutor.fallo().c_str());
            resultado = 1;
        }
    }
    sesion.termina();
    fs::remove_all(datos);
    std::printf("%d\n", cuadros);
    return resultado;
}

// The tour's peak resident set in MB (ru_maxrss, KiB / 1024), and its frames.
// The children start while this process is still small: a child's ru_maxrss
// counts what it inherited at the fork as well.
struct Recorrido {
    Hijo hijo;
    fs::path dir;
};

Recorrido lanzaRecorrido(const std::string& yo, const std::string& assets, const std::string& guion, int w,
                         int h) {
    Recorrido r{{}, dirTemporal("memoria")};
    r.hijo = lanza({yo, "--recorrido", assets, std::to_string(w), std::to_string(h), "--guion", guion}, {},
                   r.dir / "errores.txt", true);
    return r;
}

std::optional<std::pair<double, int>> memoriaDe(const Recorrido& r) {
    FILE* salida = fdopen(r.hijo.salida, "r");
    int cuadros = 0;
    if (std::fscanf(salida, "%d", &cuadros) != 1) cuadros = 0;
    std::fclose(salida);
    const auto uso = espera(r.hijo, r.dir / "errores.txt", "recorrido");
    fs::remove_all(r.dir);
    if (!uso) return std::nullopt;
    return std::pair{uso->ru_maxrss / 1024.0, cuadros};
}

// ---- the bare yardstick ----------------------------------------------------------

// A round sprite with a soft edge, so that every pixel goes through the blend.
SDL_Texture* texturaDeSprite(SDL_Renderer* ren, int lado) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, lado, lado, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<Uint32*>(s->pixels);
    const double r = lado / 2.0;
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) / r;
            const Uint8 a = Uint8(std::clamp(1.2 - d, 0.0, 1.0) * 255);
            p[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, Uint8(40 + 2 * x), Uint8(200 - y), 160, a);
        }
    SDL_Texture* t = SDL_CreateTextureFromSurface(ren, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The window hands a painter the time a frame leaves over, to rasterise a
// new scene's pictures ahead of need, where the painter can: older ones
// cannot, and then nothing is done.
template <class P>
bool adelantaSiSabe(P& pintor, const stage::Escenario& e, double ms) {
    if constexpr (requires { pintor.adelanta(e, ms); }) {
        pintor.adelanta(e, ms);
        return true;
    } else {
        return false;
    }
}

struct Fila {
    std::string nombre;
    std::string valor;
};

std::string cifra(double v, const char* formato) {
    if (std::isnan(v)) return "—";
    char b[64];
    std::snprintf(b, sizeof b, formato, v);
    return b;
}

// The real flow alone, each moment with where its dearest frames went.
int desglosaFlujo(const std::string& assets, int w, int h) {
    for (const auto& m : mide::flujoReal(assets, w, h, true)) {
        std::printf("%s%s: %zu cuadros, mediana %.2f ms\n", m.nombre.c_str(),
                    m.visto ? "" : " (NO VISTO)", m.cuadros.size(), mediana(m.cuadros));
        for (const auto& d : m.peores) {
            std::printf("  cuadro %3d: %6.2f ms = paso %.2f + presenta %.2f + dibujo:", d.cuadro,
                        m.cuadros[size_t(d.cuadro)], d.paso, d.presenta);
            for (const auto& [que, t] : d.dibujos) std::printf(" %s %.2f,", que.c_str(), t);
            std::printf("\n");
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The frames are timed with the memory set up as the game sets it.
    plataforma::reservaAparteLoGrande();
    std::vector<std::string> pos;
    std::string juego, guion = QUIMBALA_RECORRIDO;
    bool hijoRecorrido = false, rapido = false, soloFlujo = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--juego" && i + 1 < argc) juego = argv[++i];
        else if (a == "--guion" && i + 1 < argc) guion = argv[++i];
        else if (a == "--recorrido") hijoRecorrido = true;
        else if (a == "--rapido") rapido = true;
        else if (a == "--flujo") soloFlujo = true;
        else pos.push_back(a);
    }
    if (pos.empty() || (pos.size() != 1 && pos.size() != 3)) {
        std::fprintf(
            stderr,
            "uso: mide_fotograma ASSETS_DIR [W H] [--juego QUIMBALA] [--guion RECORRIDO] [--rapido]\n");
        return 2;
    }
    // The painter joins names onto the folder as they are: without its slash,
    // or in the wrong folder, it finds no picture and draws next to nothing.
    std::string assets = pos[0];
    if (assets.back() != '/') assets += '/';
    if (!fs::exists(assets + "imagenes/maquina_mueble.svg") || !fs::is_directory(assets + "fuentes")) {
        std::fprintf(stderr, "%s no tiene las imágenes y las fuentes del juego (build/assets/)\n",
                     assets.c_str());
        return 2;
    }
    const int w = pos.size() == 3 ? std::atoi(pos[1].c_str()) : 1280;
    const int h = pos.size() == 3 ? std::atoi(pos[2].c_str()) : 930;
    if (hijoRecorrido) return recorrido(assets, guion, w, h);
    if (soloFlujo) return desglosaFlujo(assets, w, h);

    const std::string yo = fs::read_symlink("/proc/self/exe").string();
    if (juego.empty()) juego = (fs::path(yo).parent_path() / "quimbala").string();
    if (!rapido && access(juego.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "no está el juego en %s (--juego QUIMBALA)\n", juego.c_str());
        return 2;
    }

    const auto inicio = Reloj::now();
    auto avance = [&](const char* que) {
        std::fprintf(stderr, "[%3.0f s] %s\n", ms(Reloj::now() - inicio) / 1000, que);
    };
    // ---- in children first, while this process is small ----
    std::optional<std::pair<double, int>> memoriaPeq, memoriaGrande;
    std::optional<double> cpuMenu, cpuMaquina;
    if (!rapido) {
        avance("memoria: el recorrido entero dibujado a 1280x930 y a 2400x1080");
        // side by side: a peak of memory does not depend on the other's
        const Recorrido peq = lanzaRecorrido(yo, assets, guion, 1280, 930);
        const Recorrido grande = lanzaRecorrido(yo, assets, guion, 2400, 1080);
        memoriaPeq = memoriaDe(peq);
        memoriaGrande = memoriaDe(grande);
        avance("CPU en reposo: el menú y la máquina, 10 s cada uno");
        cpuMenu = cpuEnReposo(juego, "wait 4000\nexpect scene MenuPrincipal\nwait 2000\n", "MenuPrincipal");
        cpuMaquina = cpuEnReposo(
            juego, "wait 4000\ntap btnJugar\ntap btnmaquina1\nwait 5000\nexpect visible BloqueoBotones no\n",
            "Juego");
    }

    avance("fotogramas");
    const fs::path dir = dirTemporal("mide");
    plataforma::AudioRegistro audio;
    driver::RelojDeEscenario reloj(1766458800000);
    stage::AzarSembrado azar(1);
    // The first record's heats: every machine cold, at 1500001.
    for (int i = 0; i < 6; ++i) azar.encola(0.5);
    driver::Sesion sesion(dir.string(), audio, reloj, azar, &reloj);
    sesion.arranca();
    RaizJuego& r = sesion.raiz();
    stage::Escenario& e = sesion.escenario();
    r.muestraEscena("Juego");
    r.eligeMaquina(1);

    // Through the touch screen, so that a press the cover would keep away
    // does not count.
    auto toca = [&](const char* nombre) {
        auto q = e.esquinas(r.elemento(nombre));
        const stage::Punto c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
        e.toque(stage::FaseToque::Baja, c);
        e.toque(stage::FaseToque::Sube, c);
    };
    auto seVe = [&](const char* nombre) { return r.elemento(nombre).visibleEnPantalla(); };
    // Ready for START: the cover gone and no count-up running. A win's
    // highlights go on beating until the next spin, so after a win this is
    // all the rest there is.
    auto lista = [&] {
        return !seVe("BloqueoBotones") && !r.timerSumaPremioCreditos->activo() &&
               !r.timerSumaPremioBonos->activo();
    };
    auto quieta = [&] {
        std::vector<std::string> v;
        queSeMueve(e.raiz(), v);
        return v.empty() && lista();
    };
    // Steps (drawing each frame when a painter is given) for a second at
    // least, then until the machine is still (or only ready), for at most a
    // minute.
    std::vector<int> esperas;  // the steps each wait took, -1 if it never came
    auto aReposo = [&](plataforma::Pintor* pintor, SDL_Renderer* ren, bool nadaSeMueve) {
        int cuadros = 0;
        while (cuadros < stage::kCuadrosPorSegundo || !(nadaSeMueve ? quieta() : lista())) {
            if (cuadros == 60 * stage::kCuadrosPorSegundo) {
                cuadros = -1;
                break;
            }
            e.avanzaCuadros(1);
            ++cuadros;
            if (pintor) {
                pintor->pinta(e);
                SDL_RenderPresent(ren);
            }
        }
        esperas.push_back(cuadros);
    };
    const int n = 60;
    auto encolaAjetreado = [&] {
        azar.encola(0.1);  // the hot symbol
        for (int i = 0; i < 9; ++i) azar.encola(0.01);
    };
    aReposo(nullptr, nullptr, true);
    std::vector<std::string> moviendose;
    queSeMueve(e.raiz(), moviendose);
    const double maquinaReposo = r.maquina, calorReposo = r.termometro;

    Lienzo lienzo(w, h);
    SDL_Renderer* ren = lienzo.renderer;
    SDL_Surface* sup = lienzo.superficie;
    auto pasoYDibujo = [&](plataforma::Pintor& p) {
        return [&e, ren, pintor = &p] {
            e.avanzaCuadros(1);
            pintor->pinta(e);
            SDL_RenderPresent(ren);
        };
    };

    double fondo = NAN, reposo = NAN;
    bool fondoSolo = e.raiz().hijo("fondo") != nullptr;
    {
        plataforma::Pintor pintor = pintorSobre(ren, assets, sup);
        // Only `fondo` is shown: every other element of the scene hidden.
        std::vector<std::pair<stage::Elemento*, bool>> antes;
        for (const auto& hijo : e.raiz().hijos()) {
            antes.emplace_back(hijo.get(), hijo->visible);
            hijo->visible = hijo->nombre() == "fondo";
        }
        cronometra(3, pasoYDibujo(pintor));  // the first frames rasterise
        fondo = mediana(cronometra(n, pasoYDibujo(pintor)));
        for (auto [el, visto] : antes) {
            if (el->visible != (el->nombre() == "fondo")) fondoSolo = false;
            el->visible = visto;
        }
        cronometra(3, pasoYDibujo(pintor));
        reposo = mediana(cronometra(n, pasoYDibujo(pintor)));
        if (pintor.rasterizados().imagenes == 0) {
            std::fprintf(stderr, "el pintor no ha rasterizado ni una imagen de %s\n", assets.c_str());
            return 2;
        }
    }

    // The first big win, on a painter that has drawn nothing but the machine
    // at rest: every frame from the one with the START press to the last one
    // of the special display.
    struct PrimerPremio {
        std::vector<double> cuadros;
        bool especialTerminado = false, sorteosTomados = false;
        double premio = 0;
    };
    // `adelantando`: after each frame, as the window does, the painter gets
    // the time the frame leaves over (not counted in the frame's time).
    auto primerPremioGrande = [&](plataforma::Pintor& pintor, bool adelantando = false) {
        PrimerPremio p;
        encolaAjetreado();
        bool especialVisto = false;
        for (int i = 0; i < 30 * stage::kCuadrosPorSegundo; ++i) {
            const auto t0 = Reloj::now();
            if (i == 0) toca("BottonStart");
            e.avanzaCuadros(1);
            pintor.pinta(e);
            SDL_RenderPresent(ren);
            p.cuadros.push_back(ms(Reloj::now() - t0));
            if (adelantando) adelantaSiSabe(pintor, e, 6);
            if (seVe("elespecial")) {
                especialVisto = true;
            } else if (especialVisto) {
                p.especialTerminado = true;
                break;
            }
        }
        p.premio = r.Premio;
        p.sorteosTomados = azar.colaVacia();
        return p;
    };
    plataforma::Pintor pintor = pintorSobre(ren, assets, sup);
    cronometra(5, pasoYDibujo(pintor));
    const PrimerPremio primero = primerPremioGrande(pintor);

    // The busiest moment again, on the painter that has drawn it all once.
    aReposo(&pintor, ren, false);
    encolaAjetreado();
    toca("BottonStart");
    for (int i = 0; i < 81; ++i) pasoYDibujo(pintor)();
    bool ajetreadoEntero = seVe("elespecial") && r.timerSumaPremioCreditos->activo();
    const double ajetreado = mediana(cronometra(n, pasoYDibujo(pintor)));
    ajetreadoEntero =
        ajetreadoEntero && seVe("elespecial") && r.timerSumaPremioCreditos->activo() && azar.colaVacia();
    const double premioAjetreado = r.Premio;

    // The step alone at the same moment.
    aReposo(&pintor, ren, false);
    encolaAjetreado();
    toca("BottonStart");
    for (int i = 0; i < 81; ++i) e.avanzaCuadros(1);
    const double soloPaso = mediana(cronometra(n, [&] { e.avanzaCuadros(1); }));

    // The first big win again on a fresh painter, this time after a second
    // at rest in which the painter was handed the time the window leaves it
    // (up to 6 ms between looks at the events, about 90 looks a second).
    // A spin without a prize first puts the win's highlights out.
    // Then the same win three more times on that painter: frame by frame,
    // what the first win costs over what the same frame costs once nothing
    // is new to it.
    std::optional<PrimerPremio> primeroAdelantado;
    double peorFrenteALuego = NAN;
    {
        auto sinPremio = [&](plataforma::Pintor* p) {
            aReposo(p, ren, false);
            azar.encola(0.1);
            for (double u : {0.838, 0.0105, 0.0357, 0.586, 0.0693, 0.1954, 0.292, 0.418, 0.0105})
                azar.encola(u);
            toca("BottonStart");
            aReposo(p, ren, true);
        };
        sinPremio(&pintor);
        plataforma::Pintor nuevo = pintorSobre(ren, assets, sup);
        cronometra(5, pasoYDibujo(nuevo));
        bool sabe = true;
        for (int i = 0; i < 90 && sabe; ++i) sabe = adelantaSiSabe(nuevo, e, 6);
        if (sabe) {
            primeroAdelantado = primerPremioGrande(nuevo, true);
            std::vector<std::vector<double>> luego;
            for (int k = 0; k < 3; ++k) {
                sinPremio(&nuevo);
                luego.push_back(primerPremioGrande(nuevo, true).cuadros);
            }
            const auto& primeros = primeroAdelantado->cuadros;
            for (size_t i = 0; i < primeros.size(); ++i) {
                std::vector<double> mismo;
                for (const auto& l : luego)
                    if (i < l.size()) mismo.push_back(l[i]);
                if (mismo.size() != luego.size()) break;
                const double razon = primeros[i] / mediana(mismo);
                if (!(peorFrenteALuego >= razon)) peorFrenteALuego = razon;
            }
        }
    }

    // The yardstick: a bare frame of sprites, no game code.
    double sprites = NAN;
    {
        constexpr int kLado = 90;
        SDL_Texture* t = texturaDeSprite(ren, kLado);
        auto cuadro = [&] {
            SDL_SetRenderDrawColor(ren, 20, 10, 30, 255);
            SDL_RenderClear(ren);
            for (int i = 0; i < 100; ++i) {
                const SDL_Rect d{(i % 10) * (w - kLado) / 9, (i / 10) * (h - kLado) / 9, kLado, kLado};
                SDL_RenderCopy(ren, t, nullptr, &d);
            }
            SDL_RenderPresent(ren);
        };
        cronometra(3, cuadro);
        sprites = mediana(cronometra(n, cuadro));
        SDL_DestroyTexture(t);
    }

    // The accelerated renderer SDL offers here, when there is one. Only a
    // hint: OpenGL may still have work queued when the present returns, and
    // where the processor draws it (Mesa's llvmpipe) the window turns it down
    // for the software path measured above.
    double ventana = NAN;
    std::string nombreVentana;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        if (SDL_Window* v = SDL_CreateWindow("mide", 0, 0, w, h, SDL_WINDOW_HIDDEN)) {
            if (SDL_Renderer* acel = SDL_CreateRenderer(v, -1, SDL_RENDERER_ACCELERATED)) {
                SDL_RendererInfo info;
                SDL_GetRendererInfo(acel, &info);
                nombreVentana = std::string(SDL_GetCurrentVideoDriver()) + ", " + info.name;
                {
                    plataforma::Pintor pv(acel, assets);
                    aReposo(&pv, acel, false);
                    encolaAjetreado();
                    toca("BottonStart");
                    for (int i = 0; i < 81; ++i) {
                        e.avanzaCuadros(1);
                        pv.pinta(e);
                        SDL_RenderPresent(acel);
                    }
                    ventana = mediana(cronometra(n, [&] {
                        e.avanzaCuadros(1);
                        pv.pinta(e);
                        SDL_RenderPresent(acel);
                    }));
                }
                SDL_DestroyRenderer(acel);
            }
            SDL_DestroyWindow(v);
        }
    }

    // A save as the game makes it: the row and what each machine keeps, one
    // machine with an all-alike spin waiting.
    const double bonos[6] = {0, 0, 0, 0, 0, 0}, calores[6] = {1, 2, 3, 4, 5, 6};
    registro::PendientesMaquina guardan{};
    guardan[0].iguales = true;
    // Thousands of saves, so that the log's checkpoints (one every thousand
    // pages written, each a sync of the device) weigh in as they do in play.
    constexpr int kGuardados = 4000;
    auto t0 = Reloj::now();
    for (int i = 0; i < kGuardados; ++i)
        r.usoBD.guardaTodo(50000 + i, bonos, calores, std::nullopt, &guardan);
    const double guardado = ms(Reloj::now() - t0) / kGuardados;

    // The saves a game brings: START's, which writes the game in flight with
    // the stake, and the one that pays its last prize, which adds it to the
    // last games (a hundred there already) and drops the oldest. Each is one
    // transaction, as every save.
    registro::JugadaEnCurso enVuelo;
    enVuelo.jugada.maquina = 1;
    enVuelo.jugada.apuesta = 1000;
    for (auto& rodillo : enVuelo.jugada.figuras)
        for (int& f : rodillo) f = 9;
    enVuelo.jugada.pasos = {{registro::PasoJugada::Tipo::Cobra, 2500}};
    for (int i = 0; i < 100; ++i) {
        const registro::UsoBD::Partida fin{nullptr, &enVuelo.jugada};
        r.usoBD.guardaTodo(50000, bonos, calores, std::nullopt, &guardan, &fin);
    }
    double conJugada = 0, finDeJugada = 0;
    for (int i = 0; i < kGuardados / 2; ++i) {
        enVuelo.jugada.creditosAntes = 50000 + i;  // a new game each time
        const registro::UsoBD::Partida inicio{&enVuelo, nullptr};
        auto t1 = Reloj::now();
        r.usoBD.guardaTodo(49000 + i, bonos, calores, std::nullopt, &guardan, &inicio);
        auto t2 = Reloj::now();
        const registro::UsoBD::Partida fin{nullptr, &enVuelo.jugada};
        r.usoBD.guardaTodo(51500 + i, bonos, calores, std::nullopt, &guardan, &fin);
        conJugada += ms(t2 - t1);
        finDeJugada += ms(Reloj::now() - t2);
    }
    conJugada /= kGuardados / 2;
    finDeJugada /= kGuardados / 2;
    const double deJugada = (conJugada + finDeJugada) / 2;

    // Headless play through the touch screen, as the scenario tests play:
    // the player collects every offer and plays every mini-game.
    avance("sin pantalla");
    r.usoBD.guardaCreditos(1e9);
    r.muestraEscena("Juego");
    r.eligeMaquina(2);
    const int tiradas = 300;
    const int64_t virtualAntes = e.tiempoMs();
    t0 = Reloj::now();
    for (int i = 0; i < tiradas; ++i) {
        toca("BottonStart");
        for (int espera = 0; espera < 400 && (seVe("BloqueoBotones") || seVe("doblebonos")); ++espera) {
            e.avanza(100);
            if (seVe("btncobrar")) toca("btncobrar");
            else if (seVe("btncobrardobleonada")) toca("btncobrardobleonada");
            else if (seVe("btn_enlacejuegos")) toca("btn_enlacejuegos");
            else if (seVe("banquero1")) toca("banquero1");
            else if (seVe("btn_juegobotellas")) toca("btn_juegobotellas");
        }
    }
    const double real = ms(Reloj::now() - t0);
    const double virtualMs = double(e.tiempoMs() - virtualAntes);
    fs::remove_all(dir);

    // The real flow, on a painter of its own kept from the intro on.
    avance("el flujo real: menú, elección, máquina y cada momento");
    const std::vector<mide::Momento> momentos = mide::flujoReal(assets, w, h);

    // ---- the table ----
    auto peor = [](const std::vector<double>& v) {
        return v.empty() ? NAN : *std::max_element(v.begin(), v.end());
    };
    const double peorPrimero = peor(primero.cuadros), medianaPrimero = mediana(primero.cuadros);
    const double peorAdelantado = primeroAdelantado ? peor(primeroAdelantado->cuadros) : NAN;
    const double medianaAdelantado = primeroAdelantado ? mediana(primeroAdelantado->cuadros) : NAN;
    // older painters cannot rasterise ahead: those rows say so instead
    const std::string sinAdelanto = "el pintor no adelanta";
    const char* f2 = "%8.2f ms";
    const char* fr = "%8.2f";
    std::vector<std::pair<std::string, std::vector<Fila>>> tabla = {
        {"Fotograma: paso y dibujo, renderer software, mediana de " + std::to_string(n),
         {{"fondo (solo el mueble de la máquina)", cifra(fondo, f2)},
          {"reposo (máquina 1 fría, nada se mueve)", cifra(reposo, f2)},
          {"ajetreado (9 diamantes azules, especial y cuenta)", cifra(ajetreado, f2)},
          {"sprites (SDL solo: 100 sprites de 90 px con alfa)", cifra(sprites, f2)}}},
        {"Primer premio grande: pintor nuevo, de START al fin del especial (" +
             std::to_string(primero.cuadros.size()) + " fotogramas)",
         {{"peor fotograma", cifra(peorPrimero, f2)},
          {"mediana", cifra(medianaPrimero, f2)},
          {"peor, tras 1 s en reposo adelantando como la ventana",
           primeroAdelantado ? cifra(peorAdelantado, f2) : sinAdelanto},
          {"mediana, tras 1 s en reposo adelantando",
           primeroAdelantado ? cifra(medianaAdelantado, f2) : sinAdelanto}}},
        {"Razones",
         {{"ajetreado / fondo", cifra(ajetreado / fondo, fr)},
          {"reposo / fondo", cifra(reposo / fondo, fr)},
          {"ajetreado / sprites", cifra(ajetreado / sprites, fr)},
          {"primer premio: peor / mediana", cifra(peorPrimero / medianaPrimero, fr)},
          {"primer premio tras adelantar: peor / mediana",
           primeroAdelantado ? cifra(peorAdelantado / medianaAdelantado, fr) : sinAdelanto},
          {"primer premio tras adelantar: peor fotograma / el mismo después",
           primeroAdelantado ? cifra(peorFrenteALuego, fr) : sinAdelanto}}},
        {"CPU de la app en reposo: 10 s de tiempo real, % de un núcleo (100 = un núcleo entero)",
         {{"menú", cpuMenu ? cifra(*cpuMenu, "%8.1f %%") : (rapido ? "no medido" : "falló")},
          {"máquina 1 en reposo",
           cpuMaquina ? cifra(*cpuMaquina, "%8.1f %%") : (rapido ? "no medido" : "falló")}}},
        {"Memoria máxima (ru_maxrss): el recorrido de las capturas, cada fotograma dibujado",
         {{"1280 x 930" + (memoriaPeq ? " (" + std::to_string(memoriaPeq->second) + " fotogramas)" : ""),
           memoriaPeq ? cifra(memoriaPeq->first, "%8.0f MB") : (rapido ? "no medido" : "falló")},
          {"2400 x 1080" +
               (memoriaGrande ? " (" + std::to_string(memoriaGrande->second) + " fotogramas)" : ""),
           memoriaGrande ? cifra(memoriaGrande->first, "%8.0f MB") : (rapido ? "no medido" : "falló")}}},
        {"Flujo real (intro, menú, elección, máquina; un pintor, con el tiempo libre de la ventana):"
         " mediana / peor / peor entre mediana",
         [&] {
             std::vector<Fila> filas;
             for (const auto& m : momentos)
                 filas.push_back(
                     {m.nombre + (m.visto ? "" : " (no llegó)"),
                      cifra(mediana(m.cuadros), "%6.2f") + " /" + cifra(peor(m.cuadros), "%7.2f ms") +
                          " /" + cifra(peor(m.cuadros) / mediana(m.cuadros), "%5.2f")});
             filas.push_back({"el fotograma más ajetreado / sprites", cifra(ajetreado / sprites, fr)});
             return filas;
         }()},
        {"Sin pantalla: 300 tiradas, cobrando y jugando cada minijuego",
         {{"tiradas por segundo", cifra(tiradas / (real / 1000), "%8.0f")},
          {"tiempo virtual / tiempo real", cifra(virtualMs / real, "%8.0f")}}},
        {"Otros",
         {{"paso solo (ajetreado, mediana)", cifra(soloPaso, "%8.4f ms")},
          {"guardado en la cuenta", cifra(guardado, "%8.4f ms")},
          {"guardado de START, con la jugada en curso", cifra(conJugada, "%8.4f ms")},
          {"guardado que termina una jugada (100 guardadas)", cifra(finDeJugada, "%8.4f ms")},
          {"guardados de una jugada (START y fin), media", cifra(deJugada, "%8.4f ms")},
          {"guardados de una jugada / guardado en la cuenta", cifra(deJugada / guardado, fr)},
          {"paso y dibujo, renderer acelerado de SDL" +
               (nombreVentana.empty() ? "" : " (" + nombreVentana + ")"),
           nombreVentana.empty() ? "no hay" : cifra(ventana, f2)}}},
    };
    std::printf("mide_fotograma: %d x %d, %ld núcleos\n", w, h, sysconf(_SC_NPROCESSORS_ONLN));
    for (const auto& [titulo, filas] : tabla) {
        std::printf("\n%s\n", titulo.c_str());
        for (const auto& f : filas) {
            // pad by characters, not bytes: the labels carry accents
            size_t largo = 0;
            for (unsigned char c : f.nombre) largo += (c & 0xC0) != 0x80;
            std::printf("  %s%*s %s\n", f.nombre.c_str(), int(largo < 62 ? 62 - largo : 0), "",
                        f.valor.c_str());
        }
    }
    // What the figures stand on: if one of these is not so, a row above does
    // not measure what it says.
    std::printf("\npasos hasta la quietud, luego hasta poder girar otra vez (-1: nunca):");
    for (int c : esperas) std::printf(" %d", c);
    if (!moviendose.empty()) std::printf(" (en la primera se mueve: %s)", unidos(moviendose).c_str());
    std::printf("\nmáquina %.0f, calor %.0f; fondo solo durante su medida: %s\n", maquinaReposo, calorReposo,
                fondoSolo ? "sí" : "no");
    std::printf("primer premio: %.0f, especial visto y terminado: %s, sorteos tomados: %s\n", primero.premio,
                primero.especialTerminado ? "sí" : "no", primero.sorteosTomados ? "sí" : "no");
    if (primeroAdelantado)
        std::printf(
            "primer premio tras adelantar: %.0f, especial visto y terminado: %s, sorteos tomados: %s\n",
            primeroAdelantado->premio, primeroAdelantado->especialTerminado ? "sí" : "no",
            primeroAdelantado->sorteosTomados ? "sí" : "no");
    std::printf("ajetreado: premio %.0f, especial y cuenta en todos los fotogramas medidos: %s\n",
                premioAjetreado, ajetreadoEntero ? "sí" : "no");
    return 0;
}
