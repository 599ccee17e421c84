// The moments benchmark: plays the screenshot tour as a player would reach
// each state (the intro, the menu, Jugar, a machine chosen, its spins,
// panels and mini-games), drawing every frame with one painter on the
// software renderer and handing it, after each frame, the time the window
// leaves over. For every moment (from one tap to the next) it prints the
// median frame, the worst one and their ratio: a moment whose worst frame
// stands far above its median is one that waits for the rasteriser or takes
// a slow path on its first frames. A benchmark, not a test: one run's
// figures, to hold against another build on the same machine.
//
//   mide_momentos ASSETS_DIR [W H] [--guion RECORRIDO]
//
// RECORRIDO is the source tree's tools/capturas/todas.guion unless given.

#include "driver/guion.hpp"
#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"
#include "platform/memoria.hpp"
#include "platform/pintor.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

#ifndef QUIMBALA_RECORRIDO
#define QUIMBALA_RECORRIDO ""
#endif

namespace {

using Reloj = std::chrono::steady_clock;

// What the window hands the painter after each frame it draws, and again
// when it looks at the events with nothing new to draw: a display at 60
// frames a second shows each of the timeline's 30 twice.
constexpr double kAdelantoMs = 6;
constexpr int kAdelantosPorCuadro = 2;

double mediana(std::vector<double> v) {
    if (v.empty()) return 0;
    const size_t m = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + m, v.end());
    if (v.size() % 2) return v[m];
    return (v[m] + *std::max_element(v.begin(), v.begin() + m)) / 2;
}

struct Momento {
    std::string nombre;  // the tap that starts it, and its line
    std::string captura;  // the first screenshot taken in it, if any
    std::vector<double> cuadros;
    // what the painter rasterised in each frame: pictures and texts
    std::vector<std::pair<long, long>> hechos;
};

// The time-passing commands of the script, in order, each with the moment it
// belongs to: a tap starts a new moment.
std::vector<size_t> momentosDe(const std::vector<driver::Orden>& ordenes, std::vector<Momento>& momentos) {
    std::vector<size_t> deEspera;
    momentos.push_back({"arranque", "", {}});
    for (const auto& o : ordenes) {
        const std::string& c = o.palabras[0];
        if (c == "tap") {
            momentos.push_back({"l." + std::to_string(o.linea) + " tap " + o.palabras[1], "", {}});
        } else if (c == "screenshot") {
            if (momentos.back().captura.empty()) momentos.back().captura = o.palabras[1];
        } else if (c == "wait" || c == "frames") {
            deEspera.push_back(momentos.size() - 1);
        }
    }
    return deEspera;
}

}  // namespace

int main(int argc, char** argv) {
    // The frames are timed with the memory set up as the game sets it.
    plataforma::reservaAparteLoGrande();
    std::vector<std::string> pos;
    std::string guion = QUIMBALA_RECORRIDO;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--guion" && i + 1 < argc) guion = argv[++i];
        else pos.push_back(a);
    }
    if (pos.size() != 1 && pos.size() != 3) {
        std::fprintf(stderr, "uso: mide_momentos ASSETS_DIR [W H] [--guion RECORRIDO]\n");
        return 2;
    }
    std::string assets = pos[0];
    if (assets.back() != '/') assets += '/';
    const int w = pos.size() == 3 ? std::atoi(pos[1].c_str()) : 1280;
    const int h = pos.size() == 3 ? std::atoi(pos[2].c_str()) : 930;

    auto leidas = driver::leeGuionDe(guion);
    if (!leidas) return 2;
    std::vector<driver::Orden> ordenes = std::move(*leidas);
    std::vector<Momento> momentos;
    const std::vector<size_t> deEspera = momentosDe(ordenes, momentos);
    std::erase_if(ordenes, [](const driver::Orden& o) { return o.palabras[0] == "screenshot"; });

    std::string plantilla = (fs::temp_directory_path() / "quimbala-momentos.XXXXXX").string();
    if (!mkdtemp(plantilla.data())) return 2;
    const fs::path datos = plantilla;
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
                            [](const std::string& aviso) { std::fprintf(stderr, "%s\n", aviso.c_str()); }};
    SDL_Surface* superficie = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* ren = superficie ? SDL_CreateSoftwareRenderer(superficie) : nullptr;
    if (!ren) {
        std::fprintf(stderr, "no hay renderer software %dx%d: %s\n", w, h, SDL_GetError());
        return 2;
    }
    int resultado = 0;
    {
        plataforma::Pintor pintor(ren, assets, superficie);
        size_t espera = 0;
        auto pinta = [&](Momento& m) {
            const auto antes = pintor.rasterizados();
            const auto t0 = Reloj::now();
            pintor.pinta(sesion->escenario());
            SDL_RenderPresent(ren);
            const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - t0).count();
            const auto despues = pintor.rasterizados();
            m.cuadros.push_back(ms);
            m.hechos.emplace_back(despues.imagenes - antes.imagenes, despues.textos - antes.textos);
            for (int i = 0; i < kAdelantosPorCuadro; ++i) pintor.adelanta(sesion->escenario(), kAdelantoMs);
        };
        driver::Ejecutor ejecutor(std::move(ordenes), entorno);
        try {
            ejecutor.preparaArranque();
            sesion.arranca();
            pinta(momentos[0]);
            while (auto e = ejecutor.sigue()) {
                Momento& cuadros = momentos[deEspera.at(espera++)];
                stage::Escenario& esc = sesion->escenario();
                for (int i = 0; i < e->cuadros; ++i) {
                    esc.avanzaCuadros(1);
                    pinta(cuadros);
                }
                for (const int64_t meta = esc.tiempoMs() + e->ms; esc.tiempoMs() < meta;) {
                    esc.avanza(std::min<int64_t>(1000 / stage::kCuadrosPorSegundo, meta - esc.tiempoMs()));
                    pinta(cuadros);
                }
            }
        } catch (const driver::ErrorGuion& e) {
            std::fprintf(stderr, "%s: %s\n", guion.c_str(), e.what());
            resultado = 2;
        }
        if (!ejecutor.fallo().empty()) {
            std::fprintf(stderr, "%s: %s\n", guion.c_str(), ejecutor.fallo().c_str());
            resultado = 1;
        }
    }
    sesion.termina();
    fs::remove_all(datos);
    SDL_DestroyRenderer(ren);
    SDL_FreeSurface(superficie);

    std::printf("mide_momentos: %d x %d, renderer software, %g ms de adelanto %d veces por fotograma\n", w, h,
                kAdelantoMs, kAdelantosPorCuadro);
    std::printf("%-34s %-26s %6s %8s %8s %6s %6s %s\n", "momento", "captura", "fotos", "mediana", "peor",
                "peor/m", "en", "rasterizados en él (imágenes, textos)");
    for (const auto& m : momentos) {
        if (m.cuadros.empty()) continue;
        const auto peor = std::max_element(m.cuadros.begin(), m.cuadros.end());
        const double med = mediana(m.cuadros);
        const auto hechos = m.hechos[size_t(peor - m.cuadros.begin())];
        std::printf("%-34s %-26s %6zu %8.2f %8.2f %6.2f %6td %ld, %ld\n", m.nombre.c_str(), m.captura.c_str(),
                    m.cuadros.size(), med, *peor, *peor / med, peor - m.cuadros.begin(), hechos.first,
                    hechos.second);
    }
    return resultado;
}
