// The recall of the last games, over the main menu and over the machine's
// statistics: one game at a time, its reels drawn with the machine's own
// symbols, and the words of panels/texto_jugadas.hpp beside them.
//
// The panel is a replay and says so in its title. It takes every touch on
// the stage while it is open, so nothing of the scene beneath can be pressed
// through it; its only buttons page through the games and close it.

#include "escenas/escenas.hpp"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <cmath>
#include <numbers>
#include <string>

namespace escenas {

namespace {

using stage::Rectangulo;

constexpr Color kVelo{0x08, 0x04, 0x0c, 215};
constexpr Color kMarron{0x5a, 0x2a, 0x00, 255};
constexpr Color kLinea{0xff, 0xc8, 0x3a, 230};
constexpr Color kLineaSombra{0x30, 0x08, 0x20, 150};

// The grid: three drums of three places, `kLugar` a side, in a window at
// (kRejillaX, kRejillaY); the column of words right of it.
constexpr double kRejillaX = 12, kRejillaY = 56, kVentana = 196, kLugar = 63, kFigura = 52;
constexpr double kTextoX = 222, kTextoAncho = 300;
constexpr double kBotonesY = 348;

std::string n(int k) { return std::to_string(k); }

double centroLugar(int k) { return kRejillaX + 5 + kLugar * k + 30; }

// A place of the grid: one frame per symbol, labelled with its key, as the
// machine's reels hold them.
Clip& lugar(Elemento& capa, const std::string& nombre, double cx, double cy) {
    // laid out about its middle, so that it can be drawn smaller in place
    auto& pos = capa.crea<Clip>(nombre, 13);
    pos.x = cx;
    pos.y = cy;
    pos.ancho = pos.alto = kFigura;
    pos.pivoteX = pos.pivoteY = kFigura / 2;
    for (int k = 1; k <= 13; ++k) {
        pos.etiqueta("Fig" + n(k), k);
        auto& figura = pon(pos, "fig" + n(k), -kFigura / 2, -kFigura / 2, kFigura, kFigura);
        pos.anima(figura, {.cuadro = 1, .visible = k == 1});
        if (k > 1) pos.anima(figura, {.cuadro = k, .visible = true});
        if (k < 13) pos.anima(figura, {.cuadro = k + 1, .visible = false});
    }
    pos.gotoAndStop(1);
    return pos;
}

// A line drawn through its three places: a dark shadow and a gold bar,
// turned for the diagonals about the grid's middle.
void barraDeLinea(Elemento& capa, int linea) {
    const double medio = centroLugar(1), medioY = kRejillaY + 5 + kLugar + 30;
    const bool diagonal = linea > 3;
    const double largo = diagonal ? 2 * kLugar * std::numbers::sqrt2 + 44 : 2 * kLugar + 50;
    const double cy = diagonal ? medioY : kRejillaY + 5 + kLugar * (linea - 1) + 30;
    auto& g = grupo(capa, "jugadaLinea" + n(linea), medio, cy);
    g.rotacion = linea == 4 ? 45 : linea == 5 ? -45 : 0;
    for (auto [grueso, color] : {std::pair{9.0, kLineaSombra}, std::pair{5.0, kLinea}}) {
        auto& barra = g.crea<Rectangulo>("", largo, grueso, color);
        barra.x = -largo / 2;
        barra.y = -grueso / 2;
    }
    g.visible = false;
}

void rejilla(Elemento& panel) {
    auto& r = grupo(panel, "jugadaRejilla", 0, 0);
    pon(r, "jugadas_rodillos", kRejillaX, kRejillaY, kVentana, kVentana);
    for (int rod = 0; rod < 3; ++rod)
        for (int p = 0; p < 3; ++p) {
            const double cx = centroLugar(rod), cy = kRejillaY + 5 + kLugar * p + 30;
            auto& halo = ponCentrada(r, "halo_figura", cx, cy, 62, 62,
                                     "jugadaHalo" + n(rod + 1) + n(p + 1));
            halo.tinte = kOro;
            halo.visible = false;
            lugar(r, "jugadaFig" + n(rod + 1) + n(p + 1), cx, cy);
        }
    for (int rod = 0; rod < 3; ++rod) {
        auto& marco = pon(r, "marco_retenido", kRejillaX + 5 + kLugar * rod - 5, kRejillaY,
                          70, kVentana, "jugadaRetenido" + n(rod + 1));
        marco.visible = false;
    }
    for (int l = 1; l <= 5; ++l) barraDeLinea(r, l);

    // the all-alike spin's fruit under the grid
    auto& iguales = grupo(panel, "jugadaIguales", kRejillaX, kRejillaY + kVentana + 6);
    auto& fruta = lugar(iguales, "jugadaFruta", 22, 18);
    fruta.escalaX = fruta.escalaY = 0.62;
    rotulo(iguales, {}, 44, 4, kVentana - 44, 28, Fuente::TextoNegrita, 15, kOro,
           Alineacion::Izquierda, "Todas iguales");
    iguales.visible = false;

    auto& solo = rotulo(panel, "jugadaMinijuego", kRejillaX, kRejillaY + 50, kVentana, 90,
                        Fuente::Titulo, 24, kCian, Alineacion::Centro,
                        "Minijuego\npendiente\n(sin rodillos)");
    solo.visible = false;
}

void columnaDeTexto(Elemento& panel) {
    pon(panel, "jugadas_recuadro", kTextoX - 6, 54, 316, 284, "jugadaRecuadro");
    struct Campo {
        const char* nombre;
        double y, alto, tamano;
        Color color;
    };
    for (Campo c : {Campo{"jugadaFecha", 56, 20, 16, kOro},
                    Campo{"jugadaCabecera", 79, 20, 14.5, kBlanco},
                    Campo{"jugadaDetalle", 101, 20, 15, kCian},
                    Campo{"jugadaPasos", 127, 124, 15, kHumo},
                    Campo{"jugadaCreditos", 258, 24, 16, kOro},
                    Campo{"jugadaBonos", 282, 24, 16, kOro}})
        rotulo(panel, c.nombre, kTextoX, c.y, kTextoAncho, c.alto, Fuente::TextoNegrita,
               c.tamano, c.color, Alineacion::Izquierda, "");

    // what the record says of a game completed at a start after a kill
    auto& marca = grupo(panel, "jugadaMarca", kTextoX - 4, 308);
    auto& fondo = marca.crea<Rectangulo>("", kTextoAncho + 8, 22, Color{0x8e, 0x0c, 0x16, 230});
    fondo.y = 0;
    rotulo(marca, {}, 0, 1, kTextoAncho + 8, 20, Fuente::TextoNegrita, 13, kOroNucleo,
           Alineacion::Centro, "Completada al volver a abrir el juego");
    marca.visible = false;
}

Boton& botonDeJugadas(Elemento& capa, const std::string& nombre, double x, const std::string& fondo,
                      const std::string& texto, Color color, double ancho) {
    return botonRotulado(capa, nombre, x, kBotonesY, ancho, 44, fondo, texto, Fuente::Titulo, 19,
                         color);
}

}  // namespace

void construyeUltimasJugadas(stage::Clip& capa) {
    auto& panel = capa.crea<Elemento>("ultimasJugadas");
    panel.ancho = stage::Escenario::kAncho;
    panel.alto = stage::Escenario::kAlto;
    panel.capturaToques = true;  // nothing beneath takes a touch while it is open
    panel.aDemanda = true;       // opened now and then, a whole screen of pictures
    panel.visible = false;
    panel.crea<Rectangulo>("", 550, 400, kVelo);
    pon(panel, "jugadas_panel", 4, 4, 542, 392);

    // it is a replay, and says so before anything else
    rotuloConSombra(panel, 14, 10, 210, 36, Fuente::Titulo, 26, kOro, "Últimas jugadas");
    rotulo(panel, {}, 226, 16, 300, 26, Fuente::TextoNegrita, 15, kCian, Alineacion::Izquierda,
           "— repetición, no se juega");

    rejilla(panel);
    columnaDeTexto(panel);
    auto& vacio = grupo(panel, "jugadaSinJugadas", 0, 0);
    rotuloConSombra(vacio, 12, 140, 526, 60, Fuente::Titulo, 30, kHumo, "Todavía no hay jugadas");
    vacio.visible = false;

    botonDeJugadas(panel, "btnJugadaReciente", 14, "boton_menu", "Más reciente", kBlanco, 120);
    rotulo(panel, "jugadaContador", 138, kBotonesY, 148, 44, Fuente::TextoNegrita, 15, kHumo,
           Alineacion::Centro, "");
    botonDeJugadas(panel, "btnJugadaAntigua", 290, "boton_menu", "Más antigua", kBlanco, 120);
    botonDeJugadas(panel, "btnCerrarJugadas", 420, "panel_boton_oro", "Cerrar", kMarron, 116);
}

}  // namespace escenas
