// The panels that open over the machine: the special prize, the ladder, the
// double, and the statistics with their covers.
//
// While a gamble is offered the player watches the reels (the winning line's
// highlight changes with every climb) and the message line under them, so
// both gamble panels keep off the two: each is a tall tower over the paytable
// column and the left of the button deck, whose buttons sleep under the cover
// meanwhile, with the message line left clear across it. Each panel is a
// clip of its own that rests stopped and hidden on frame 1; the game shows
// it, sends it to its labels and loops its offer, so a segment starts from
// the pose the offer leaves.

#include "escenas/juego.hpp"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace escenas {

namespace {

using stage::Rectangulo;

constexpr Color kMarron{0x5a, 0x2a, 0x00, 255};
constexpr Color kVeloPanel{0x08, 0x04, 0x0c, 190};

// The towers' buttons fill the box over the deck: the double's stacked, one
// over the other, the ladder's side by side under its prize display.
constexpr double kBotonAncho = 116, kBotonAlto = 44, kMedioBoton = 56;

// A labelled button laid out around its middle, so that a clip can swell it
// about its centre; the box it is touched in moves with it. An icon, if any,
// sits at its left end and the word moves over to make room.
//
// The ladder's buttons are half as wide as the tower's others: their words
// are set smaller, so that COBRA keeps clear of its face's rim, and the
// chevrons shrink to the rim's side, with a clear gap between them and the
// "S" of SUBE.
Boton& botonCentrado(Elemento& capa, const std::string& nombre, double cx, double cy,
                     const std::string& fondo, const std::string& texto, double tamano,
                     Color color, const std::string& icono = {}, double ancho = kBotonAncho) {
    constexpr double alto = kBotonAlto;
    const bool estrecho = ancho < kBotonAncho;
    const double iconoX = estrecho ? 10.5 : 24, iconoAncho = estrecho ? 8 : 17;
    // where the word is centred: right of the icon, clear of the face's rim
    const double desde = icono.empty() ? 0 : iconoX + iconoAncho / 2 + 0.5;
    const double hasta = icono.empty() ? ancho : ancho - 4;
    Boton& b = boton(capa, nombre, cx, cy, ancho, alto, [&](Elemento& e) {
        pon(e, fondo, 0, 0, ancho, alto);
        if (!icono.empty())
            ponCentrada(e, icono, iconoX, alto / 2, iconoAncho, iconoAncho * 24 / 17);
        rotuloConSombra(e, desde, -1, hasta - desde, alto, Fuente::Titulo, tamano, color, texto);
    });
    return centradoEnSuMitad(b);
}

// A text centred on its own middle, so that it scales in place.
Texto& centrado(Texto& t) {
    t.pivoteX = t.ancho / 2;
    t.pivoteY = t.alto / 2;
    t.x += t.pivoteX;
    t.y += t.pivoteY;
    return t;
}

// ---- the word "Bonos" and the coins: how both gambles end -------------------------

// The word as the bonus highlight writes it: a large bold "B" and a small
// "onos" on the same baseline, gold on a soft dark copy, around (0, 0).
void palabraBonos(Elemento& g) {
    struct Trozo {
        const char* texto;
        double x, y, ancho, tamano;
    };
    for (Trozo t : {Trozo{"B", -64, -52, 70, 80}, Trozo{"onos", -13, -14, 90, 42}}) {
        const double alto = t.tamano * 1.3;
        rotulo(g, {}, t.x + 1.5, t.y + 2, t.ancho, alto, Fuente::Titulo, t.tamano,
               {0x30, 0x08, 0x20, 200}, Alineacion::Izquierda, t.texto);
        rotulo(g, {}, t.x, t.y, t.ancho, alto, Fuente::Titulo, t.tamano, kOro,
               Alineacion::Izquierda, t.texto);
        rotulo(g, {}, t.x - 0.4, t.y - 0.8, t.ancho, alto, Fuente::Titulo, t.tamano,
               {0xff, 0xf4, 0xc8, 120}, Alineacion::Izquierda, t.texto);
    }
}
constexpr double kAnchoBonos = 117;  // how wide the word's ink is at full size

struct Caja {
    double x, y, ancho, alto;
};

// Coins tumbling down through `caja`, one after another from `inicio`; each
// falls in `caida` frames and is out of sight again when it lands.
void lluviaDeMonedas(Clip& clip, Caja caja, int inicio, int cuantas, int cada, int caida) {
    for (int k = 0; k < cuantas; ++k) {
        // spread across the box in an order that does not read as a sweep
        const double x = caja.x + caja.ancho * ((k * 5 % cuantas) + 0.5) / cuantas;
        const double arriba = caja.y + 8, abajo = caja.y + caja.alto - 14;
        auto& m = ponCentrada(clip, "doble_moneda", x, arriba, 22, 22);
        const int sale = inicio + k * cada, llega = sale + caida;
        const double vueltas = k % 2 ? 540 : -540;
        clip.anima(m, {.cuadro = 1, .y = arriba, .rotacionY = 0, .alfa = 0});
        clip.anima(m, {.cuadro = sale, .y = arriba, .rotacion = 0, .rotacionY = 0, .alfa = 0,
                       .suavizado = S::Entrada});
        clip.anima(m, {.cuadro = sale + 2, .alfa = 1});
        clip.anima(m, {.cuadro = llega - 3, .alfa = 1});
        clip.anima(m, {.cuadro = llega, .y = abajo, .rotacion = k % 2 ? 25.0 : -25.0,
                       .rotacionY = vueltas, .alfa = 0});
    }
}

// Something the offer showed, with the opacity it rests at until it dims.
struct Apagable {
    Elemento* elemento;
    double alfa = 1;
};

// From `inicio` to `fin` the prize turns into bonuses: what the panel offered
// dims, the word "Bonos" grows out of a gold glow turning about its upright,
// settles, turns once more, and coins rain behind it, all of it inside
// `caja` and around (cx, cy), so that nothing spills over the reels.
void conversionEnBonos(Clip& clip, int inicio, int fin, double cx, double cy, Caja caja,
                       const std::vector<Apagable>& seApagan) {
    for (auto [e, alfa] : seApagan) {
        clip.anima(*e, {.cuadro = inicio, .alfa = alfa, .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = inicio + 8, .alfa = alfa * 0.22});
    }

    auto& halo = ponCentrada(clip, "halo_oro", cx, cy, caja.ancho * 1.1, caja.ancho * 0.9);
    clip.anima(halo, {.cuadro = 1, .alfa = 0});
    clip.anima(halo, {.cuadro = inicio, .alfa = 0, .suavizado = S::Salida});
    clip.anima(halo, {.cuadro = inicio + 10, .alfa = 0.95});
    respira(clip, halo, inicio + 20, fin, 0.95, 0.6);

    lluviaDeMonedas(clip, caja, inicio + 4, 8, (fin - inicio - 18) / 8, 16);

    auto& brillo = ponCentrada(clip, "destello", cx, cy, caja.ancho * 0.6, caja.ancho * 0.6);
    clip.anima(brillo, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .alfa = 0});
    clip.anima(brillo, {.cuadro = inicio + 14, .escalaX = 0.3, .escalaY = 0.3, .alfa = 0,
                        .suavizado = S::Salida});
    clip.anima(brillo, {.cuadro = inicio + 18, .escalaX = 1.6, .escalaY = 1.6, .alfa = 0.9});
    clip.anima(brillo, {.cuadro = inicio + 26, .escalaX = 2.2, .escalaY = 2.2, .alfa = 0});

    // Two whole turns while it grows, one more once it has settled; each
    // comes home to 0 so that the word rests flat. It settles a little
    // narrower than the box, so that neither the overshoot on the way nor the
    // near half of a turn, drawn larger, leaves it.
    const double ancho = std::min(1.0, 0.88 * caja.ancho / kAnchoBonos);
    const double pico = ancho * 1.12;
    auto& bonos = grupo(clip, {}, cx, cy);
    palabraBonos(bonos);
    const int llega = inicio + 18, otraVuelta = inicio + (fin - inicio) / 2 + 4;
    clip.anima(bonos, {.cuadro = 1, .escalaX = 0.1, .escalaY = 0.1, .rotacionY = 0, .alfa = 0});
    clip.anima(bonos, {.cuadro = inicio, .escalaX = 0.1, .escalaY = 0.1, .rotacionY = 0,
                       .alfa = 0, .suavizado = S::Salida});
    clip.anima(bonos, {.cuadro = inicio + 5, .alfa = 1});
    clip.anima(bonos, {.cuadro = llega, .escalaX = pico, .escalaY = pico, .rotacionY = 720,
                       .suavizado = S::EntradaSalida});
    clip.anima(bonos, {.cuadro = llega + 1, .rotacionY = 0});
    clip.anima(bonos, {.cuadro = llega + 6, .escalaX = ancho, .escalaY = ancho});
    vueltaY(clip, bonos, otraVuelta, 12);
    clip.anima(bonos, {.cuadro = fin, .alfa = 1});
}

// ---- the towers ----------------------------------------------------------------------

// Both gamble panels take one place: a tower over the paytable column and the
// left of the deck, laid out inside in its own units. The pictures
// (escalera_panel, doble_panel) are drawn to these places: the column down to
// 256, nothing over the message line, the box over the deck from 286. The
// ladder's rails, the column's sides, are kRiel wide.
constexpr double kTorreX = 6, kTorreY = 2, kTorreAncho = 136, kTorreAlto = 394;
constexpr double kMedio = kTorreAncho / 2;
constexpr double kColumnaAlto = 256, kMandosY = 286, kRiel = 6;
constexpr double kBotonArriba = kMandosY + 29, kBotonAbajo = kMandosY + 79;  // their middles

// A tower's clip, at rest and hidden. A touch anywhere on its glass stops at
// it, so that the paytable and the deck beneath never take one.
Clip& torre(Elemento& capa, const std::string& nombre, int cuadros) {
    return panelOculto(capa.crea<Clip>(nombre, cuadros), kTorreX, kTorreY, kTorreAncho,
                       kTorreAlto);
}

// The game fades a tower in as a whole, and a word of it printed at half
// strength over one of the machine's reads as neither: SUBE over BONOS, the
// title over PREMIOS. So the words wait out of sight while the tower's
// backing comes up and hides what lies under it, and only once the tower
// stands at full do they come up, in a few frames of their own. The tint
// carries it, as no timeline of the tower touches one. A tower shown without
// a fade keeps its words as they are.
void rotulosTrasElFondo(Clip& torre, std::vector<Elemento*> rotulos) {
    auto& espera = torre.crea<Clip>("", 2);
    auto nivel = std::make_shared<double>(1);
    auto ponNivel = [rotulos, nivel, &espera](double n) {
        *nivel = n;
        for (Elemento* e : rotulos) e->tinte.a = uint8_t(std::lround(255 * n));
        if (n >= 1) espera.stop();
    };
    auto paso = [&torre, ponNivel, nivel] {
        ponNivel(torre.alfa < 1 ? 0 : std::min(1.0, *nivel + 1.0 / 3));
    };
    espera.alEntrar(1, paso);
    espera.alEntrar(2, paso);
    espera.stop();
    // The game sends a tower to frame 1 right after starting its fade; later
    // passes of the offer come back to frame 1 at full strength. One shown
    // at full strength after a fade that never finished (hidden half way)
    // has its words back at once, never left unseen.
    torre.alEntrar(1, [&torre, &espera, ponNivel, nivel] {
        if (torre.alfa < 1) espera.gotoAndPlay(1);
        else if (*nivel < 1) ponNivel(1);
    });
}

// ---- the special prize ---------------------------------------------------------------

constexpr int kCuadrosEspecial = 110;
constexpr double kEspecialX = 275, kEspecialY = 150;  // the middle of its plate

// Frame 1 is the rest, with nothing in sight. From 2 a burst of light opens
// the plate and its sign (in by 12), the plate and the sign swell gently once
// a second over slowly turning rays, and from 100 all of it fades out by 110.
void construyeEspecial(Elemento& capa) {
    auto& clip = capa.crea<Clip>("elespecial", kCuadrosEspecial);
    clip.visible = false;

    auto& rayos = ponCentrada(clip, "granpremio_rayos", kEspecialX, kEspecialY - 10, 330, 330);
    clip.anima(rayos, {.cuadro = 1, .escalaX = 0.3, .escalaY = 0.3, .rotacion = 0, .alfa = 0});
    clip.anima(rayos, {.cuadro = 2, .escalaX = 0.3, .escalaY = 0.3, .rotacion = 0, .alfa = 0,
                       .suavizado = S::Salida});
    clip.anima(rayos, {.cuadro = 10, .escalaX = 1, .escalaY = 1, .rotacion = 15, .alfa = 0.8});
    clip.anima(rayos, {.cuadro = 100, .escalaX = 1, .escalaY = 1, .rotacion = 95, .alfa = 0.8});
    clip.anima(rayos, {.cuadro = 110, .escalaX = 1.15, .escalaY = 1.15, .rotacion = 104,
                       .alfa = 0});

    // one flash, no more: the whole glass lights up and the burst blows out
    auto& velo = clip.crea<Rectangulo>("", 550, 400, kBlanco);
    clip.anima(velo, {.cuadro = 1, .alfa = 0});
    clip.anima(velo, {.cuadro = 2, .alfa = 0, .suavizado = S::Salida});
    clip.anima(velo, {.cuadro = 4, .alfa = 0.45, .suavizado = S::Entrada});
    clip.anima(velo, {.cuadro = 12, .alfa = 0});
    auto& estallido = ponCentrada(clip, "destello", kEspecialX, kEspecialY, 200, 200);
    clip.anima(estallido, {.cuadro = 1, .escalaX = 0.1, .escalaY = 0.1, .alfa = 0});
    clip.anima(estallido, {.cuadro = 2, .escalaX = 0.2, .escalaY = 0.2, .rotacion = 0, .alfa = 1,
                           .suavizado = S::Salida});
    clip.anima(estallido, {.cuadro = 7, .escalaX = 2.6, .escalaY = 2.6, .rotacion = 30,
                           .alfa = 0.9, .suavizado = S::Entrada});
    clip.anima(estallido, {.cuadro = 14, .escalaX = 3.4, .escalaY = 3.4, .rotacion = 45,
                           .alfa = 0});

    auto& placa = grupo(clip, {}, kEspecialX, kEspecialY);
    pon(placa, "granpremio_placa", -125, -95, 250, 190);
    rotulo(placa, {}, -125, -34, 250, 14, Fuente::TextoNegrita, 11, kOro, Alineacion::Centro,
           "CREDITOS");
    pantallaLcd(placa,
                {"premioespecial", "granpremio_lcd", -110, -18, 220, 50, 22, Alineacion::Derecha,
                 "8888888888"},
                "0000000000");
    rotuloConSombra(placa, -125, 40, 250, 32, Fuente::Titulo, 20, kHumo, "¡Enhorabuena!");

    // the sign lies on the plate's glass, so that it reads over any reel
    Neon letrero = letreroNeon(clip, "¡¡¡ PREMIO ESPECIAL !!!", kEspecialX, kEspecialY - 62,
                               228, 23, kOro, kOroNucleo, "neon_oro");

    // Plate and sign come in together, overshoot a little and settle; then
    // they breathe once a second until they go.
    for (Elemento* e : {&placa, &letrero.tubo, static_cast<Elemento*>(&letrero.resplandor)}) {
        clip.anima(*e, {.cuadro = 1, .escalaX = 0.2, .escalaY = 0.2, .alfa = 0});
        clip.anima(*e, {.cuadro = 2, .escalaX = 0.2, .escalaY = 0.2, .alfa = 0,
                        .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = 9, .escalaX = 1.1, .escalaY = 1.1, .alfa = 1,
                        .suavizado = S::EntradaSalida});
        clip.anima(*e, {.cuadro = 12, .escalaX = 1, .escalaY = 1, .suavizado = S::EntradaSalida});
        const double pulso = e == &placa ? 1.025 : 1.07;
        for (auto [f, s] : {std::pair{26, pulso}, {40, 1.0}, {55, pulso}, {70, 1.0},
                            {85, pulso}, {100, 1.0}})
            clip.anima(*e, {.cuadro = f, .escalaX = s, .escalaY = s, .alfa = 1,
                            .suavizado = S::EntradaSalida});
        clip.anima(*e, {.cuadro = 110, .escalaX = 0.92, .escalaY = 0.92, .alfa = 0});
    }

    // sparkles about the corners of the plate, one after another round it
    const std::array<stage::Punto, 4> esquinas{{{162, 64}, {390, 72}, {386, 238}, {164, 232}}};
    for (int k = 0; k < 4; ++k) {
        auto& chispa = ponCentrada(clip, "destello", esquinas[k].x, esquinas[k].y, 34, 34);
        clip.anima(chispa, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
        for (int f = 16 + 7 * k; f + 13 < 100; f += 28) centelleo(clip, chispa, f);
    }

    clip.gotoAndStop(1);
}

// ---- the ladder ----------------------------------------------------------------------

// The ladder is the paytable itself, seen through the tower's glass: its rows
// are the rungs, fig1 at the top down to the cherries at the bottom, with
// their own prizes beside them. These are the rows of tablaDePremios in
// maquina.cpp (22 high every 24.5 from 30 inside the bay at y 2, the symbol
// 22 wide from 8 inside the bay at x 7), in the tower's units.
constexpr double kFilaArriba = 2 + 30 + 11 - kTorreY, kPasoFila = 24.5;
constexpr double kFiguraX = 7 + 8 + 11 - kTorreX;
constexpr double kVentanaY = 29, kVentanaAlto = 220;  // the glass between plate and plinth

// From the bottom rung up, the symbol each climb wins, and the label of the
// segment that lights it. The bottom rung is where the cherries' prize waits.
struct Peldano {
    const char* figura;
    const char* etiqueta;
};
constexpr std::array<Peldano, 9> kPeldanos{{{"fig9", nullptr},
                                            {"fig8", "Naranja"},
                                            {"fig7", "Limon"},
                                            {"fig6", "Platanos"},
                                            {"fig5", "Sandia"},
                                            {"fig4", "Campana"},
                                            {"fig3", "DVerde"},
                                            {"fig2", "DRojo"},
                                            {"fig1", "DAzul"}}};

// The ladder's box over the deck: the prize display on top, SUBE and COBRA
// side by side under it, each half the box wide.
constexpr double kPremioEscaleraY = 302, kBotonesEscaleraY = 349;
constexpr double kSubeX = kMedio - 31, kCobraX = kMedio + 31;

constexpr int kCuadrosEscalera = 94, kFinOfertaEscalera = 6, kTramo = 6, kBonosEscalera = 55;

// The middle of rung i, counted from the bottom: the paytable's row 9 - i.
double alturaPeldano(int i) { return kFilaArriba + kPasoFila * (8 - i); }

// Frames 1-6 are the offer: the rails glow and the climb button swells
// once. Frames 7-54 are eight segments of six frames, one per rung from the
// orange up: the rung a climb would reach flares and the markers rise to it
// from the rung below. The game plays the offer and one segment in a loop
// and leaves each from its last frame, which is never on screen: the offer
// is back at rest by frame 5, and the ladder flares at most two and a half
// times a second. Frames 55-94 turn the prize into bonuses.
void construyeEscalera(Elemento& capa) {
    auto& clip = torre(capa, "doblebonos", kCuadrosEscalera);

    pon(clip, "escalera_panel", 0, 0, kTorreAncho, kTorreAlto);
    // the paytable goes dark under the glass once the prize turns into bonuses
    auto& velo = clip.crea<Rectangulo>("", kTorreAncho - 2 * kRiel, kVentanaAlto,
                                       Color{0x08, 0x04, 0x0c, 255});
    velo.x = kRiel;
    velo.y = kVentanaY;
    clip.anima(velo, {.cuadro = 1, .alfa = 0});
    auto& aura = pon(clip, "escalera_resplandor", 0, 0, kTorreAncho, kColumnaAlto);
    respira(clip, aura, 1, kFinOfertaEscalera - 1, 0.3, 0.9);

    // the rails' neon, a crossbar over every row and the plinth under the last
    auto& escalera = clip.crea<Elemento>();
    pon(escalera, "escalera_rieles", 0, 0, kTorreAncho, kColumnaAlto);
    for (int fila = 0; fila < 9; ++fila)
        pon(escalera, "escalera_peldano", 0, kFilaArriba - kPasoFila / 2 + kPasoFila * fila - 3,
            kTorreAncho, 6);
    clip.anima(escalera, {.cuadro = 1, .alfa = 1});

    // the title plate lies over the paytable's own
    auto& titulo = clip.crea<Elemento>();
    rotuloConSombra(titulo, 0, 0, kTorreAncho, 28, Fuente::Titulo, 19, kCian, "Escalera");
    clip.anima(titulo, {.cuadro = 1, .alfa = 1});

    // the box over the deck: what COBRA pays now, and the two buttons under it
    auto& mandos = clip.crea<Elemento>();
    rotulo(mandos, {}, 0, kPremioEscaleraY - 13, kTorreAncho, 12, Fuente::TextoNegrita, 11.5, kOro,
           Alineacion::Centro, "PREMIO");
    pantallaLcd(mandos,
                {"premioescalera", "escalera_lcd", kMedio - 57, kPremioEscaleraY, 114, 24, 14,
                 Alineacion::Derecha, "8888888"},
                "0");
    clip.anima(mandos, {.cuadro = 1, .alfa = 1});
    auto& haloSube = ponCentrada(clip, "halo_cian", kSubeX, kBotonesEscaleraY, 84, 64);
    respira(clip, haloSube, 1, kFinOfertaEscalera - 1, 0.25, 0.9);
    auto& sube = botonCentrado(clip, "btndoblenada", kSubeX, kBotonesEscaleraY,
                               "escalera_boton_sube", "SUBE", 12.5, kBlanco, "escalera_flecha",
                               kMedioBoton);
    auto& cobra = botonCentrado(clip, "btncobrar", kCobraX, kBotonesEscaleraY,
                                "escalera_boton_cobra", "COBRA", 12.5, kMarron, {}, kMedioBoton);
    clip.anima(cobra, {.cuadro = 1, .alfa = 1});
    clip.anima(sube, {.cuadro = 1, .escalaX = 1, .escalaY = 1, .alfa = 1,
                      .suavizado = S::EntradaSalida});
    clip.anima(sube,
               {.cuadro = 3, .escalaX = 1.05, .escalaY = 1.05, .suavizado = S::EntradaSalida});
    clip.anima(sube, {.cuadro = kFinOfertaEscalera - 1, .escalaX = 1, .escalaY = 1});

    // The rung the player stands on, marked steadily: the game shows the
    // mark of the rung it is on (peldanoActual2 at the cherries up to
    // peldanoActual10 at the top), and the flare blinks on the rung above.
    auto& actual = clip.crea<Elemento>();
    for (int i = 0; i < 9; ++i) {
        auto& marca = ponCentrada(actual, "escalera_peldano_actual", kMedio, alturaPeldano(i),
                                  130, 27, "peldanoActual" + std::to_string(i + 2));
        marca.visible = false;
    }
    clip.anima(actual, {.cuadro = 1, .alfa = 1});

    // each rung's flare: a gold ring round its row and its symbol a size up,
    // hidden until its segment; the prize reads through the ring
    std::array<Elemento*, 9> luces{};
    for (int i = 1; i < 9; ++i) {
        auto& luz = grupo(clip, {}, kMedio, alturaPeldano(i));
        ponCentrada(luz, "escalera_peldano_luz", 0, 0, 130, 27);
        ponCentrada(luz, kPeldanos[i].figura, kFiguraX - kMedio, 0, 27, 27);
        clip.anima(luz, {.cuadro = 1, .escalaX = 1, .escalaY = 1, .alfa = 0});
        luces[i] = &luz;
    }
    // the markers, one on each rail, pointing at the rung
    auto& izquierda = ponCentrada(clip, "escalera_marcador", kRiel / 2, alturaPeldano(0), 12, 12);
    auto& derecha = ponCentrada(clip, "escalera_marcador", kTorreAncho - kRiel / 2,
                                alturaPeldano(0), 12, 12);
    derecha.rotacion = 180;
    for (Elemento* m : {&izquierda, &derecha}) {
        clip.anima(*m, {.cuadro = 1, .y = alturaPeldano(0), .alfa = 0});
        clip.anima(*m, {.cuadro = kFinOfertaEscalera, .alfa = 0});
    }

    for (int i = 1; i < 9; ++i) {
        const int f = kFinOfertaEscalera + 1 + kTramo * (i - 1);
        clip.etiqueta(kPeldanos[i].etiqueta, f);
        Elemento& luz = *luces[i];
        // dark up to its own segment, however far up the ladder that is
        clip.anima(luz, {.cuadro = f - 1, .alfa = 0});
        clip.anima(luz, {.cuadro = f, .escalaX = 1, .escalaY = 1, .alfa = 0.2,
                         .suavizado = S::Salida});
        clip.anima(luz, {.cuadro = f + 2, .escalaX = 1.04, .escalaY = 1.08, .alfa = 1,
                         .suavizado = S::EntradaSalida});
        clip.anima(luz, {.cuadro = f + kTramo - 1, .escalaX = 1, .escalaY = 1, .alfa = 0.55});
        clip.anima(luz, {.cuadro = f + kTramo, .alfa = 0});
        for (Elemento* m : {&izquierda, &derecha}) {
            clip.anima(*m, {.cuadro = f, .y = alturaPeldano(i - 1), .alfa = 0.35,
                            .suavizado = S::Salida});
            clip.anima(*m, {.cuadro = f + 3, .y = alturaPeldano(i), .alfa = 1});
            clip.anima(*m, {.cuadro = f + kTramo - 1, .y = alturaPeldano(i), .alfa = 1});
        }
    }
    for (Elemento* m : {&izquierda, &derecha})
        clip.anima(*m, {.cuadro = kBonosEscalera, .alfa = 0});

    clip.etiqueta("et_bonos", kBonosEscalera);
    clip.anima(velo, {.cuadro = kBonosEscalera, .alfa = 0, .suavizado = S::Salida});
    clip.anima(velo, {.cuadro = kBonosEscalera + 8, .alfa = 0.72});
    conversionEnBonos(clip, kBonosEscalera, kCuadrosEscalera, kMedio,
                      kVentanaY + kVentanaAlto / 2,
                      {kRiel + 4, kVentanaY + 4, kTorreAncho - 2 * kRiel - 8, kVentanaAlto - 8},
                      {{&escalera}, {&titulo}, {&sube}, {&cobra}, {&aura, 0.3},
                       {&haloSube, 0.25}, {&mandos}, {&actual}});

    rotulosTrasElFondo(clip, {&titulo, &mandos, &haloSube, &sube, &cobra});
    clip.gotoAndStop(1);
}

// ---- the double ----------------------------------------------------------------------

constexpr double kPremioY = 136;  // the middle of the prize display
constexpr double kPieY = 230;     // the coins at the foot of the column
constexpr int kCuadrosDoble = 69, kDoblando = 9, kBonosDoble = 20;

// Frames 1-8 are the offer, which the game loops from frame 8 back to 1: the
// double button's glow swells once in it, softly, and is down again by 7.
// 9-19 double the prize: a "x2" bursts out over the display and the display
// flares once as the burst clears. 20-69 turn the prize into bonuses, as the
// ladder does.
void construyeDoble(Elemento& capa) {
    auto& clip = torre(capa, "dobleobonos", kCuadrosDoble);

    pon(clip, "doble_panel", 0, 0, kTorreAncho, kTorreAlto);
    // the title in two lines of tube, over the rule doble_panel draws at 84
    Neon doble = letreroNeon(clip, "DOBLE", kMedio, 35, 100, 30, kMagenta, kRosaNucleo,
                             "neon_magenta");
    Neon oBonos = letreroNeon(clip, "O BONOS", kMedio, 65, 100, 21, kMagenta, kRosaNucleo,
                              "neon_magenta");
    for (Imagen* aura : {&doble.resplandor, &oBonos.resplandor})
        respira(clip, *aura, 1, kDoblando - 2, 0.55, 0.8);

    auto& oferta = clip.crea<Elemento>();
    rotulo(oferta, {}, 0, kPremioY - 39, kTorreAncho, 15, Fuente::TextoNegrita, 12, kOro,
           Alineacion::Centro, "PREMIO");
    const Lcd premio{"premiodoblebonos", "doble_lcd", kMedio - 62, kPremioY - 21, 124, 42, 16.5,
                     Alineacion::Derecha, "8888888"};
    marcoLcd(oferta, premio);
    // the help, a button to a pair of lines: at a size that reads, one line
    // for each would not fit between the column's neon
    rotulo(oferta, {}, 8, kPremioY + 25, kTorreAncho - 16, 52, Fuente::Texto, 11, kHumo,
           Alineacion::Centro, "DOBLE:\ndobla o bonos\nCOBRA:\npaga créditos");
    // what a double does, at the foot of the column: one coin becomes two
    ponCentrada(oferta, "doble_moneda", kMedio - 36, kPieY, 24, 24);
    rotuloConSombra(oferta, kMedio - 22, kPieY - 15, 44, 30, Fuente::Titulo, 21, kOro, "x2");
    ponCentrada(oferta, "doble_moneda", kMedio + 30, kPieY + 3, 22, 22);
    ponCentrada(oferta, "doble_moneda", kMedio + 40, kPieY - 3, 22, 22);
    clip.anima(oferta, {.cuadro = 1, .alfa = 1});

    // the digits are a child of the clip, so that they can jump as they double
    auto& cifras = centrado(lcdEncendido(clip, premio, "0"));

    auto& haloDoble = ponCentrada(clip, "halo_magenta", kMedio, kBotonArriba, kTorreAncho, 70);
    respira(clip, haloDoble, 1, kDoblando - 2, 0.25, 0.75);
    auto& dobla = botonCentrado(clip, "btndobleonada", kMedio, kBotonArriba,
                                "panel_boton_magenta", "DOBLE", 23, kBlanco);
    auto& cobra = botonCentrado(clip, "btncobrardobleonada", kMedio, kBotonAbajo,
                                "panel_boton_oro", "COBRA", 22, kMarron);
    for (Elemento* b : {&dobla, &cobra}) clip.anima(*b, {.cuadro = 1, .alfa = 1});

    clip.etiqueta("eti_doble", kDoblando);
    auto& estallido = ponCentrada(clip, "doble_estallido", kMedio, kPremioY, 118, 118);
    auto& porDos = grupo(clip, {}, kMedio, kPremioY);
    // deep magenta on the gold, ringed in white so that it reads on the burst
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        rotulo(porDos, {}, -50 + 2 * std::cos(a), -33 + 2 * std::sin(a), 100, 62, Fuente::Titulo,
               48, kBlanco, Alineacion::Centro, "x2");
    }
    rotulo(porDos, {}, -50, -33, 100, 62, Fuente::Titulo, 48, {0xa0, 0x00, 0x70, 255},
           Alineacion::Centro, "x2");
    for (Elemento* e : {static_cast<Elemento*>(&estallido), &porDos}) {
        const double pico = e == &porDos ? 1.3 : 1.15;
        clip.anima(*e, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .rotacion = 0, .alfa = 0});
        clip.anima(*e, {.cuadro = kDoblando, .escalaX = 0.2, .escalaY = 0.2, .rotacion = -40,
                        .alfa = 0, .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = kDoblando + 3, .escalaX = pico, .escalaY = pico, .rotacion = 0,
                        .alfa = 1, .suavizado = S::EntradaSalida});
        clip.anima(*e, {.cuadro = kDoblando + 4, .escalaX = 1, .escalaY = 1, .alfa = 1,
                        .suavizado = S::Entrada});
        clip.anima(*e, {.cuadro = kDoblando + 6, .escalaX = 1.4, .escalaY = 1.4, .alfa = 0});
    }
    // the flare of the display as the burst clears: once
    auto& fogonazo = ponCentrada(clip, "halo_oro", kMedio, kPremioY, kTorreAncho + 10, 60);
    clip.anima(fogonazo, {.cuadro = 1, .alfa = 0});
    clip.anima(fogonazo, {.cuadro = kDoblando + 5, .alfa = 0, .suavizado = S::Salida});
    clip.anima(fogonazo, {.cuadro = kDoblando + 7, .alfa = 0.9, .suavizado = S::Entrada});
    clip.anima(fogonazo, {.cuadro = kDoblando + 10, .alfa = 0});
    clip.anima(cifras, {.cuadro = 1, .escalaX = 1, .escalaY = 1, .alfa = 1});
    clip.anima(cifras, {.cuadro = kDoblando + 5, .escalaX = 1, .escalaY = 1,
                        .suavizado = S::Salida});
    clip.anima(cifras, {.cuadro = kDoblando + 7, .escalaX = 1.06, .escalaY = 1.06,
                        .suavizado = S::EntradaSalida});
    clip.anima(cifras, {.cuadro = kDoblando + 10, .escalaX = 1, .escalaY = 1});

    clip.etiqueta("eti_bonos", kBonosDoble);
    conversionEnBonos(clip, kBonosDoble, kCuadrosDoble, kMedio, kPremioY - 10,
                      {12, 12, kTorreAncho - 24, kColumnaAlto - 24},
                      {{&oferta}, {&cifras}, {&doble.tubo}, {&doble.resplandor, 0.55},
                       {&oBonos.tubo}, {&oBonos.resplandor, 0.55}, {&dobla}, {&cobra},
                       {&haloDoble, 0.25}});

    rotulosTrasElFondo(clip, {&doble.tubo, &doble.resplandor, &oBonos.tubo, &oBonos.resplandor,
                              &oferta, &cifras, &haloDoble, &dobla, &cobra});
    clip.gotoAndStop(1);
}

// ---- the statistics ------------------------------------------------------------------

// The panel is drawn at (55, 14); its three insets (see estad_panel.svg) hold
// two fields side by side each, in halves centred on these columns.
constexpr double kEstadX = 55, kEstadY = 14;
constexpr double kColumnas[2] = {175, 375};
constexpr double kAnchoLcd = 170, kAltoLcd = 32;
constexpr double kVolverY = 272;  // the row of "Volver al Juego", which the cover lies over

// A fixed label over a display wide enough for nine digits.
void campo(Elemento& capa, double cx, double y, const std::string& etiqueta,
           const std::string& nombre, const std::string& inicial) {
    rotulo(capa, {}, cx - kAnchoLcd / 2, y - 1, kAnchoLcd, 16, Fuente::TextoNegrita, 12, kOro,
           Alineacion::Centro, etiqueta);
    pantallaLcd(capa,
                {nombre, "estad_lcd", cx - kAnchoLcd / 2, y + 16, kAnchoLcd, kAltoLcd, 15,
                 Alineacion::Derecha, "888888888"},
                inicial);
}

Boton& botonEstadisticas(Elemento& capa, const std::string& nombre, double x, double y,
                         double ancho, const std::string& fondo, const std::string& texto,
                         double tamano) {
    return botonRotulado(capa, nombre, x, y, ancho, 44, fondo, texto, Fuente::Titulo, tamano,
                         kBlanco);
}

}  // namespace

void construyePaneles(stage::Clip& capa, stage::Audio&) {
    construyeEspecial(capa);
    construyeEscalera(capa);
    construyeDoble(capa);

    auto& bloqueo = capa.crea<Rectangulo>("BloqueoBotones1", 550, 400, Color{0, 0, 0, 0});
    bloqueo.capturaToques = true;
}

void construyeEstadisticas(stage::Clip& capa, stage::Audio&) {
    auto& panel = capa.crea<Elemento>("estadisticasfinales");
    panel.ancho = stage::Escenario::kAncho;
    panel.alto = stage::Escenario::kAlto;
    panel.capturaToques = true;  // the machine under it must not take touches
    panel.crea<Rectangulo>("", 550, 400, kVeloPanel);
    pon(panel, "estad_panel", kEstadX, kEstadY, 440, 372);

    // the title, with the machine's number on a small display beside it
    rotuloConSombra(panel, 148, 23, 204, 36, Fuente::Titulo, 24, kOro, "Estadísticas Máquina");
    pantallaLcd(panel, {"nummaq", "estad_lcd_corto", 362, 25, 40, 32, 17, Alineacion::Centro, "8"},
                "0");

    campo(panel, kColumnas[0], 63, "Record creditos", "rc1", "00000");
    campo(panel, kColumnas[1], 63, "créditos iniciales", "ci", "00000000");

    rotuloConSombra(panel, 75, 123, 400, 20, Fuente::Titulo, 16, kCian,
                    "Total Premios Conseguidos");
    campo(panel, kColumnas[0], 142, "Créditos", "tc", "00000000");
    campo(panel, kColumnas[1], 142, "Bonos", "tb", "00000000");

    campo(panel, kColumnas[0], 207, "Créditos actuales", "txtCreditosActuales", "00000000");
    campo(panel, kColumnas[1], 207, "Bonos actuales", "txtBonosActuales", "00000000");

    // four buttons in two rows of two: the way back beside the recall of the
    // last games, then the ways out
    botonEstadisticas(panel, "volver", kColumnas[0] - 85, kVolverY, 170, "estad_boton_volver",
                      "Volver al Juego", 18);
    botonEstadisticas(panel, "btnjugadas", kColumnas[1] - 85, kVolverY, 170, "estad_boton",
                      "Últimas jugadas", 17);
    botonEstadisticas(panel, "botonreiniciarjuego", kColumnas[0] - 85, 326, 170, "estad_boton",
                      "Cambiar de Máquina ", 17);
    botonEstadisticas(panel, "botonVuelveMenu", kColumnas[1] - 85, 326, 170, "estad_boton",
                      "Menú Inicial", 17);

    // Out of credits there is no game to go back to: the banner lies over
    // that button alone and takes its touches, the other three stay open. It
    // is part of the panel, so that it fades in with it and never shows
    // without it; a ribbon, flat, as nothing about it can be pressed.
    constexpr double kCintaAncho = 186;
    auto& cubierta = panel.crea<Elemento>("BloqueoBotonesEstadisticas");
    cubierta.x = kColumnas[0] - kCintaAncho / 2;
    cubierta.y = kVolverY - 4;
    cubierta.ancho = kCintaAncho;
    cubierta.alto = 52;
    cubierta.capturaToques = true;
    pon(cubierta, "estad_aviso_corto", 0, 0, kCintaAncho, 52);
    rotuloConSombra(cubierta, 14, -2, kCintaAncho - 28, 50, Fuente::Titulo, 15.5, kOroNucleo,
                    "oooooh!!! Ya no tienes\nCréditos para jugar");
}

}  // namespace escenas
