// quimbala: the game in a window (full screen on phones and tablets), or a
// scripted session, headless or in a window. See docs/driver.md.
//
//   quimbala [--data DIR] [--seed N]
//   quimbala [--headless] [--data DIR] [--clock MS] [--seed N] --script FILE
//   quimbala --help | --version

#include "driver/guion.hpp"
#include "driver/sesion.hpp"
#include "platform/anota.hpp"
#include "platform/audio_registro.hpp"
#include "platform/audio_sdl.hpp"
#include "platform/memoria.hpp"
#include "platform/ventana.hpp"
#include "record/una_partida.hpp"

// On Android and iOS the system starts the app, not a shell: SDL renames this
// file's main to SDL_main and calls it from its own start-up. Nothing else of
// SDL is used here.
#include <SDL_main.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifndef QUIMBALA_VERSION
#define QUIMBALA_VERSION "?"
#endif

namespace {

struct Opciones {
    bool headless = false;
    std::string datos;
    std::optional<int64_t> reloj;
    std::optional<uint64_t> semilla;
    std::string guion;
};

const char* const kUso =
    "uso: quimbala [opciones]\n"
    "\n"
    "Sin --script abre el juego en una ventana (F11: pantalla completa).\n"
    "Con --script juega un guion de acciones (véase docs/driver.md).\n"
    "\n"
    "Opciones:\n"
    "  --script FICHERO  el guion que se juega\n"
    "  --headless        sin ventana ni sonido y en tiempo virtual, lo más rápido\n"
    "                    posible (necesita --script)\n"
    "  --data DIR        la partida se guarda en DIR y no en la carpeta de la app\n"
    "  --clock MS        con --script, la hora al empezar, en ms desde 1970\n"
    "  --seed N          la semilla de los sorteos del juego\n"
    "  --help            muestra esta ayuda y termina\n"
    "  --version         muestra la versión y termina\n"
    "\n"
    "Con --script termina con 0 si el guion acaba, 1 si falla un expect, 2 si\n"
    "una línea está mal escrita y 3 si otro juego abierto usa la misma partida.\n";

const char* const kOtraCopia =
    "Quimbala ya está abierto en otra ventana. Ciérrala y vuelve a abrir el juego.";

[[noreturn]] void uso(const char* por) {
    std::fprintf(stderr, "quimbala: %s\n\n%s", por, kUso);
    std::exit(2);
}

Opciones leeOpciones(int argc, char** argv) {
    Opciones o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) uso(("falta el valor de " + a).c_str());
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUso, stdout);
            std::exit(0);
        }
        if (a == "--version") {
            std::puts("quimbala " QUIMBALA_VERSION);
            std::exit(0);
        }
        try {
            if (a == "--headless") o.headless = true;
            else if (a == "--data") o.datos = valor();
            else if (a == "--clock") o.reloj = std::stoll(valor());
            else if (a == "--seed") o.semilla = std::stoull(valor());
            else if (a == "--script") o.guion = valor();
            else uso(("opción desconocida: " + a).c_str());
        } catch (const std::logic_error&) {
            uso(("valor no válido para " + a).c_str());
        }
    }
    if (o.headless && o.guion.empty()) uso("--headless necesita --script");
    return o;
}

// Real time for the windowed game, virtual time under a script.
class RelojSistema : public stage::Reloj {
public:
    int64_t ahoraMs() const override { return plataforma::relojDelSistema(); }
};

// The record tells the platform of every save that reached the file, so
// that a copy kept elsewhere (a browser's storage) follows it.
void enlazaGuardado(driver::Sesion& sesion) {
    sesion.raiz().usoBD.trasGuardar = plataforma::guardadoHecho;
}

// The platform could not keep the copy: from here on nothing is saved, as
// after a save that failed, and the machine says so at once (elsewhere the
// next menu does).
void atiendeGuardado(driver::Sesion& sesion) {
    if (!plataforma::guardadoPerdido()) return;
    RaizJuego& raiz = sesion.raiz();
    raiz.usoBD.pasaAMemoria();
    if (raiz.escenaActual() == "Juego") raiz.avisaSiNoSeGuarda();
}

int juegaEnVentana(const Opciones& op) {
    std::string datos = op.datos.empty() ? plataforma::directorioPrivado() : op.datos;
    registro::UnaPartida unica(datos);
    if (!unica.tomada()) {
        plataforma::avisaDelFallo(kOtraCopia);
        return 1;
    }
    const std::string assets = plataforma::directorioAssets();
    plataforma::Ventana ventana("Quimbala", assets);
    plataforma::AudioSDL audio(assets);
    RelojSistema reloj;
    stage::AzarSembrado azar(op.semilla.value_or(stage::AzarSembrado::semillaDelSistema()));
    driver::Sesion sesion(datos, audio, reloj, azar);
    enlazaGuardado(sesion);
    plataforma::AvisosApp avisos{[&] { sesion.raiz().onPause(); },
                                 [&] { sesion.raiz().onResume(); },
                                 [&] { return sesion.raiz().atras(); },
                                 [&] { return sesion.raiz().jugando(); }};
    sesion.arranca();
    int64_t antes = plataforma::relojMonotono();
    while (ventana.atiende(sesion.escenario(), avisos)) {
        atiendeGuardado(sesion);
        int64_t ahora = plataforma::relojMonotono();
        // A long stall (the app suspended) does not replay a burst of frames.
        sesion.escenario().avanza(std::min<int64_t>(ahora - antes, 250));
        antes = ahora;
        ventana.presenta(sesion.escenario());
#ifdef __EMSCRIPTEN__
        // The page's smoke test waits for a scene through this attribute.
        EM_ASM({ if (document.body.dataset.escena != UTF8ToString($0))
                     document.body.dataset.escena = UTF8ToString($0); },
               sesion.raiz().escenaActual().c_str());
#endif
    }
    return 0;
}

int corre(const Opciones& op) {
    auto leidas = driver::leeGuionDe(op.guion);
    if (!leidas) return 2;
    std::vector<driver::Orden> ordenes = std::move(*leidas);

    const std::string assets = plataforma::directorioAssets();
    std::string datos = op.datos.empty() ? plataforma::directorioPrivado() : op.datos;
    registro::UnaPartida unica(datos);
    if (!unica.tomada()) {
        std::fprintf(stderr, "quimbala: %s\n", kOtraCopia);
        return 3;
    }
    driver::RelojDeEscenario reloj(op.reloj.value_or(plataforma::relojDelSistema()));
    stage::AzarSembrado azar(op.semilla.value_or(stage::AzarSembrado::semillaDelSistema()));

    // The log sees every sound; in a window the sound is also heard.
    std::unique_ptr<plataforma::Ventana> ventana;
    std::unique_ptr<stage::Audio> altavoz;
    if (!op.headless) {
        ventana = std::make_unique<plataforma::Ventana>("Quimbala", assets);
        altavoz = std::make_unique<plataforma::AudioSDL>(assets);
    }
    auto registro = std::make_unique<plataforma::AudioRegistro>(altavoz.get());
    stage::Audio& sonido = *registro;

    driver::SesionDeGuion sesion(datos, sonido, reloj, azar, enlazaGuardado);
    driver::Entorno entorno{datos,  assets, reloj, azar, registro.get(),
                            [&]() -> driver::Sesion& { return *sesion; },
                            [&] { sesion.reinicia(); },
                            [&](const std::string& aviso) {
                                std::fprintf(stderr, "%s: %s\n", op.guion.c_str(), aviso.c_str());
                                std::fflush(stderr);
                            }};
    driver::Ejecutor ejecutor(std::move(ordenes), entorno);
    try {
        ejecutor.preparaArranque();
        sesion.arranca();
        plataforma::AvisosApp avisos{[&] { sesion->raiz().onPause(); },
                                     [&] { sesion->raiz().onResume(); },
                                     [&] { return sesion->raiz().atras(); },
                                     [&] { return sesion->raiz().jugando(); }};
        while (auto espera = ejecutor.sigue()) {
            stage::Escenario& e = sesion->escenario();
            if (!ventana) {
                if (espera->cuadros) e.avanzaCuadros(espera->cuadros);
                else e.avanza(espera->ms);
                continue;
            }
            // In a window the wait passes in real time, drawn as it goes.
            const int64_t meta = espera->cuadros
                                     ? (e.pasosDados() + espera->cuadros) * 1000 / stage::kCuadrosPorSegundo + 1
                                     : e.tiempoMs() + espera->ms;
            int64_t antes = plataforma::relojMonotono();
            while (e.tiempoMs() < meta) {
                if (!ventana->atiende(e, avisos)) return 0;
                atiendeGuardado(*sesion);
                int64_t ahora = plataforma::relojMonotono();
#ifdef __EMSCRIPTEN__
                const double t0 = emscripten_get_now();
#endif
                e.avanza(std::min(ahora - antes, meta - e.tiempoMs()));
                antes = ahora;
#ifdef __EMSCRIPTEN__
                const double paso = emscripten_get_now() - t0;
                // The page's frame benchmark: what each frame drawn cost.
                if (ventana->presenta(e))
                    EM_ASM({ if (Module.alCuadro) Module.alCuadro($0, $1); }, paso,
                           ventana->msUltimoDibujo());
#else
                ventana->presenta(e);
#endif
            }
        }
    } catch (const driver::ErrorGuion& e) {
        std::fprintf(stderr, "%s: %s\n", op.guion.c_str(), e.what());
        return 2;
    }
    const bool fallido = !ejecutor.fallo().empty();
    if (fallido) std::fprintf(stderr, "%s: %s\n", op.guion.c_str(), ejecutor.fallo().c_str());
    ejecutor.avisaAlTerminar();
    return fallido ? 1 : 0;
}

}  // namespace

// The signature SDL_main.h asks for.
int main(int argc, char* argv[]) {
    plataforma::reservaAparteLoGrande();
#ifdef SIGXFSZ
    // A write past the process's file-size limit fails as on a full device,
    // which the record survives by playing on unsaved, instead of ending the
    // game on the spot.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    Opciones op = leeOpciones(argc, argv);
    int salida = 1;
    try {
        if (op.guion.empty()) return juegaEnVentana(op);
        salida = corre(op);
    } catch (const plataforma::SinVentana& e) {
        plataforma::avisaDelFallo(std::string("No se puede abrir la ventana del juego: ") +
                                  e.what());
    } catch (const std::exception& e) {
        plataforma::avisaDelFallo(std::string("El juego ha fallado: ") + e.what());
    }
#ifdef __EMSCRIPTEN__
    // The page never sees main's exit code (the runtime stays, the waits
    // were asynchronous): its tests read it here.
    EM_ASM({ document.body.dataset.salida = $0; }, salida);
#endif
    return salida;
}
