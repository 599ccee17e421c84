// Measures the busiest moment of the machine: a full screen of highlights,
// the special prize display and a count-up running, with its saves. Prints
// what one timeline step costs alone, what a step plus a full draw costs with
// the software renderer (and with the window's own renderer when a display
// is at hand, e.g. under Xvfb), what one save costs during the count-up, and
// how fast a headless game plays: spins a second and virtual time against
// real time, the player collecting every offer and playing every mini-game.
//
//   mide_fotograma ASSETS_DIR [W H]

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"
#include "platform/pintor.hpp"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Reloj = std::chrono::steady_clock;

double ms(Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "uso: mide_fotograma ASSETS_DIR [W H]\n");
        return 2;
    }
    const int w = argc > 3 ? std::atoi(argv[2]) : 1280, h = argc > 3 ? std::atoi(argv[3]) : 930;
    const auto dir = std::filesystem::temp_directory_path() / "quimbala-mide";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    plataforma::AudioRegistro audio;
    driver::RelojDeEscenario reloj(1766458800000);
    stage::AzarSembrado azar(1);
    driver::Sesion sesion(dir.string(), audio, reloj, azar, &reloj);
    sesion.arranca();
    RaizJuego& r = sesion.raiz();
    stage::Escenario& e = sesion.escenario();
    r.muestraEscena("Juego");
    r.eligeMaquina(1);
    // Nine blue diamonds: five lines, every place lit, the special display
    // and a long count-up, all at once for the next 30 frames.
    auto momentoAjetreado = [&] {
        e.avanza(4000);
        azar.encola(0.1);
        for (int i = 0; i < 9; ++i) azar.encola(0.01);
        r.btnJugarPulsado();
        e.avanzaCuadros(81);
    };
    const int n = 30;
    momentoAjetreado();
    const bool ajetreado = r.elemento("elespecial").visible && r.timerSumaPremioCreditos->activo();
    const double premioAjetreado = r.Premio;
    auto t0 = Reloj::now();
    for (int i = 0; i < n; ++i) e.avanzaCuadros(1);
    const double soloPaso = ms(Reloj::now() - t0) / n;
    momentoAjetreado();

    SDL_Surface* sup = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = SDL_CreateSoftwareRenderer(sup);
    {
        plataforma::Pintor pintor(ren, argv[1]);
        pintor.pinta(e);  // the first frame rasterises; it is not what a frame costs
        t0 = Reloj::now();
        for (int i = 0; i < n; ++i) {
            e.avanzaCuadros(1);
            pintor.pinta(e);
        }
    }
    const double pasoYDibujo = ms(Reloj::now() - t0) / n;
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(sup);

    double ventana = -1;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        if (SDL_Window* v = SDL_CreateWindow("mide", 0, 0, w, h, SDL_WINDOW_HIDDEN)) {
            if (SDL_Renderer* acel = SDL_CreateRenderer(v, -1, SDL_RENDERER_ACCELERATED)) {
                plataforma::Pintor pintor(acel, argv[1]);
                momentoAjetreado();
                pintor.pinta(e);
                t0 = Reloj::now();
                for (int i = 0; i < n; ++i) {
                    e.avanzaCuadros(1);
                    pintor.pinta(e);
                    SDL_RenderPresent(acel);
                }
                ventana = ms(Reloj::now() - t0) / n;
                SDL_DestroyRenderer(acel);
            }
            SDL_DestroyWindow(v);
        }
    }

    const double bonos[6] = {0, 0, 0, 0, 0, 0}, calores[6] = {1, 2, 3, 4, 5, 6};
    t0 = Reloj::now();
    for (int i = 0; i < 200; ++i) r.usoBD.guardaTodo(50000 + i, bonos, calores);
    const double guardado = ms(Reloj::now() - t0) / 200;

    // Headless play through the touch screen, as the scenario tests play.
    auto toca = [&](const char* nombre) {
        auto q = e.esquinas(r.elemento(nombre));
        const stage::Punto c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
        e.toque(stage::FaseToque::Baja, c);
        e.toque(stage::FaseToque::Sube, c);
    };
    auto seVe = [&](const char* nombre) { return r.elemento(nombre).visibleEnPantalla(); };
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

    std::printf("premio %.0f, 9 lugares con efecto, especial y cuenta a la vez: %s\n", premioAjetreado,
                ajetreado ? "sí" : "no");
    std::printf("paso solo: %.3f ms\npaso y dibujo %dx%d (software): %.2f ms\nguardado: %.3f ms\n",
                soloPaso, w, h, pasoYDibujo, guardado);
    if (ventana >= 0) std::printf("paso y dibujo con el renderer de la ventana: %.2f ms\n", ventana);
    std::printf("sin pantalla: %.0f tiradas por segundo, %.0f veces el tiempo real\n",
                tiradas / (real / 1000), virtualMs / real);
    std::filesystem::remove_all(dir);
    return 0;
}
