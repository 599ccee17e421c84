// Measures the busiest moment of the machine: a full screen of highlights,
// the special prize display and a count-up running, with its saves. Prints
// what one timeline step costs alone, what a step plus a full draw costs with
// the software renderer (and with the window's own renderer when a display
// is at hand, e.g. under Xvfb), and what one save costs during the count-up.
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

    std::printf("premio %.0f, 9 lugares con efecto, especial y cuenta a la vez: %s\n", r.Premio,
                ajetreado ? "sí" : "no");
    std::printf("paso solo: %.3f ms\npaso y dibujo %dx%d (software): %.2f ms\nguardado: %.3f ms\n",
                soloPaso, w, h, pasoYDibujo, guardado);
    if (ventana >= 0) std::printf("paso y dibujo con el renderer de la ventana: %.2f ms\n", ventana);
    std::filesystem::remove_all(dir);
    return 0;
}
