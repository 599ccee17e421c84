// The panels that open over the machine: the special prize, the ladder, the
// double, and the statistics with their covers.
//
// The gamble panels sit over the reel window (x 150-400), so that the
// paytable on the left, the credit and bonus displays on the right and the
// button deck at the bottom stay in sight while the player decides. Each
// panel is a clip of its own that rests stopped and hidden on frame 1; the
// game shows it, sends it to its labels and loops its offer, so a segment
// starts from the pose the offer leaves.

#include "escenas/juego.hpp"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace escenas {

namespace {

using stage::Rectangulo;

constexpr Color kMarron{0x5a, 0x2a, 0x00, 255};
constexpr Color kVeloPanel{0x08, 0x04, 0x0c, 190};

// A labelled button laid out around its middle, so that a clip can swell it
// about its centre; the box it is touched in moves with it.
Boton& botonCentrado(Elemento& capa, const std::string& nombre, double cx, double cy,
                     double ancho, double alto, const std::string& fondo,
                     const std::string& texto, double tamano, Color color) {
    Boton& b = botonRotulado(capa, nombre, cx, cy, ancho, alto, fondo, texto, Fuente::Titulo,
                             tamano, color);
    b.pivoteX = ancho / 2;
    b.pivoteY = alto / 2;
    for (Aspecto a : {Aspecto::Normal, Aspecto::Encima, Aspecto::Pulsado}) {
        b.aspecto(a).x -= ancho / 2;
        b.aspecto(a).y -= alto / 2;
    }
    return b;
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
// settles, turns once more, and coins rain behind it.
void conversionEnBonos(Clip& clip, int inicio, int fin, double cx, double cy, Caja caja,
                       const std::vector<Apagable>& seApagan) {
    for (auto [e, alfa] : seApagan) {
        clip.anima(*e, {.cuadro = inicio, .alfa = alfa, .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = inicio + 8, .alfa = alfa * 0.22});
    }

    auto& halo = ponCentrada(clip, "halo_oro", cx, cy, 230, 170);
    clip.anima(halo, {.cuadro = 1, .alfa = 0});
    clip.anima(halo, {.cuadro = inicio, .alfa = 0, .suavizado = S::Salida});
    clip.anima(halo, {.cuadro = inicio + 10, .alfa = 0.95});
    respira(clip, halo, inicio + 20, fin, 0.95, 0.6);

    lluviaDeMonedas(clip, caja, inicio + 4, 8, (fin - inicio - 18) / 8, 16);

    auto& brillo = ponCentrada(clip, "destello", cx, cy, 140, 140);
    clip.anima(brillo, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .alfa = 0});
    clip.anima(brillo, {.cuadro = inicio + 14, .escalaX = 0.3, .escalaY = 0.3, .alfa = 0,
                        .suavizado = S::Salida});
    clip.anima(brillo, {.cuadro = inicio + 18, .escalaX = 1.6, .escalaY = 1.6, .alfa = 0.9});
    clip.anima(brillo, {.cuadro = inicio + 26, .escalaX = 2.2, .escalaY = 2.2, .alfa = 0});

    // Two whole turns while it grows, one more once it has settled; each
    // comes home to 0 so that the word rests flat.
    auto& bonos = grupo(clip, {}, cx, cy);
    palabraBonos(bonos);
    const int llega = inicio + 18, otraVuelta = inicio + (fin - inicio) / 2 + 4;
    clip.anima(bonos, {.cuadro = 1, .escalaX = 0.1, .escalaY = 0.1, .rotacionY = 0, .alfa = 0});
    clip.anima(bonos, {.cuadro = inicio, .escalaX = 0.1, .escalaY = 0.1, .rotacionY = 0,
                       .alfa = 0, .suavizado = S::Salida});
    clip.anima(bonos, {.cuadro = inicio + 5, .alfa = 1});
    clip.anima(bonos, {.cuadro = llega, .escalaX = 1.25, .escalaY = 1.25, .rotacionY = 720,
                       .suavizado = S::EntradaSalida});
    clip.anima(bonos, {.cuadro = llega + 1, .rotacionY = 0});
    clip.anima(bonos, {.cuadro = llega + 6, .escalaX = 1, .escalaY = 1});
    vueltaY(clip, bonos, otraVuelta, 12);
    clip.anima(bonos, {.cuadro = fin, .alfa = 1});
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

    auto& rayos = ponCentrada(clip, "especial_rayos", kEspecialX, kEspecialY - 10, 330, 330);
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
    pon(placa, "especial_placa", -125, -95, 250, 190);
    rotulo(placa, {}, -125, -34, 250, 14, Fuente::TextoNegrita, 11, kOro, Alineacion::Centro,
           "CREDITOS");
    pantallaLcd(placa,
                {"premioespecial", "especial_lcd", -110, -18, 220, 50, 22, Alineacion::Derecha,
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

// The panel and its ladder, in stage units: escalera_rieles.svg has the rails
// and the plinth drawn for rungs at these places.
constexpr double kEscaleraX = 150, kEscaleraY = 22, kEscaleraAncho = 250, kEscaleraAlto = 276;
constexpr double kPeldanoX = kEscaleraX + 75;                // the ladder's middle
constexpr double kPeldanoAbajo = kEscaleraY + 240, kPaso = 26;
constexpr double kColumnaX = kEscaleraX + 191;               // the offer's column
constexpr double kBonosEscaleraX = 275, kBonosEscaleraY = 160;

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

constexpr int kCuadrosEscalera = 94, kFinOfertaEscalera = 6, kTramo = 6, kBonosEscalera = 55;

double alturaPeldano(int i) { return kPeldanoAbajo - kPaso * i; }

// Frames 1-6 are the offer: the ladder glows and the climb button swells
// once. Frames 7-54 are eight segments of six frames, one per rung from the
// orange up: the rung a climb would reach flares and the markers rise to it
// from the rung below. The game plays the offer and one segment in a loop
// and leaves each from its last frame, which is never on screen: the offer
// is back at rest by frame 5, and the ladder flares at most two and a half
// times a second. Frames 55-94 turn the prize into bonuses.
void construyeEscalera(Elemento& capa) {
    auto& clip = capa.crea<Clip>("doblebonos", kCuadrosEscalera);
    clip.visible = false;

    pon(clip, "escalera_panel", kEscaleraX, kEscaleraY, kEscaleraAncho, kEscaleraAlto);
    auto& aura = ponCentrada(clip, "halo_cian", kPeldanoX, kPeldanoAbajo - 4 * kPaso, 150, 290);
    respira(clip, aura, 1, kFinOfertaEscalera - 1, 0.3, 0.55);

    auto& escalera = clip.crea<Elemento>();
    pon(escalera, "escalera_rieles", kEscaleraX, kEscaleraY, kEscaleraAncho, kEscaleraAlto);
    for (int i = 0; i < 9; ++i) {
        ponCentrada(escalera, "escalera_peldano", kPeldanoX, alturaPeldano(i), 100, 22);
        ponCentrada(escalera, kPeldanos[i].figura, kPeldanoX, alturaPeldano(i), 24, 24);
    }
    clip.anima(escalera, {.cuadro = 1, .alfa = 1});

    // the offer's column: what the game is, which way is up, and the choice
    auto& columna = clip.crea<Elemento>();
    rotuloConSombra(columna, kColumnaX - 45, kEscaleraY + 14, 90, 30, Fuente::Titulo, 21, kCian,
                    "Escalera");
    rotulo(columna, {}, kColumnaX - 44, kEscaleraY + 44, 88, 26, Fuente::Texto, 8, kHumo,
           Alineacion::Centro, "Sube un peldaño\no cobra el premio");
    clip.anima(columna, {.cuadro = 1, .alfa = 1});
    auto& flecha = ponCentrada(clip, "escalera_flecha", kColumnaX, kEscaleraY + 112, 52, 73);
    clip.anima(flecha, {.cuadro = 1, .alfa = 0.85});

    auto& haloSube = ponCentrada(clip, "halo_cian", kColumnaX, kEscaleraY + 178, 150, 100);
    respira(clip, haloSube, 1, kFinOfertaEscalera - 1, 0.25, 0.9);
    auto& sube = botonCentrado(clip, "btndoblenada", kColumnaX, kEscaleraY + 178, 92, 46,
                               "panel_boton_verde", "SUBE", 24, kBlanco);
    auto& cobra = botonCentrado(clip, "btncobrar", kColumnaX, kEscaleraY + 231, 92, 46,
                                "panel_boton_oro", "COBRA", 22, kMarron);
    clip.anima(cobra, {.cuadro = 1, .alfa = 1});
    clip.anima(sube, {.cuadro = 1, .escalaX = 1, .escalaY = 1, .alfa = 1,
                      .suavizado = S::EntradaSalida});
    clip.anima(sube,
               {.cuadro = 3, .escalaX = 1.05, .escalaY = 1.05, .suavizado = S::EntradaSalida});
    clip.anima(sube, {.cuadro = kFinOfertaEscalera - 1, .escalaX = 1, .escalaY = 1});

    // each rung's flare: a lit copy of the rung over it, hidden until its segment
    std::array<Elemento*, 9> luces{};
    for (int i = 1; i < 9; ++i) {
        auto& luz = grupo(clip, {}, kPeldanoX, alturaPeldano(i));
        ponCentrada(luz, "escalera_peldano_luz", 0, 0, 108, 30);
        ponCentrada(luz, kPeldanos[i].figura, 0, 0, 28, 28);
        clip.anima(luz, {.cuadro = 1, .escalaX = 1, .escalaY = 1, .alfa = 0});
        luces[i] = &luz;
    }
    // the markers, one either side, pointing at the rung
    auto& izquierda = ponCentrada(clip, "escalera_marcador", kPeldanoX - 61, alturaPeldano(0),
                                  20, 20);
    auto& derecha = ponCentrada(clip, "escalera_marcador", kPeldanoX + 61, alturaPeldano(0),
                                20, 20);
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
        clip.anima(luz, {.cuadro = f + 2, .escalaX = 1.08, .escalaY = 1.08, .alfa = 1,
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
    conversionEnBonos(clip, kBonosEscalera, kCuadrosEscalera, kBonosEscaleraX, kBonosEscaleraY,
                      {kEscaleraX + 12, kEscaleraY + 12, kEscaleraAncho - 24, kEscaleraAlto - 24},
                      {{&escalera}, {&columna}, {&flecha, 0.85}, {&sube}, {&cobra}, {&aura, 0.3}});

    clip.gotoAndStop(1);
}

// ---- the double ----------------------------------------------------------------------

constexpr double kDobleX = 150, kDobleY = 44, kDobleAncho = 250, kDobleAlto = 210;
constexpr double kPremioX = 275, kPremioY = 131;  // the middle of the prize display
constexpr int kCuadrosDoble = 69, kDoblando = 9, kBonosDoble = 20;

// Frames 1-8 are the offer, which the game loops from frame 8 back to 1: the
// double button's glow swells once in it, softly, and is down again by 7.
// 9-19 double the prize: a "x2" bursts out over the display and the display
// flares once as the burst clears. 20-69 turn the prize into bonuses, as the
// ladder does.
void construyeDoble(Elemento& capa) {
    auto& clip = capa.crea<Clip>("dobleobonos", kCuadrosDoble);
    clip.visible = false;

    pon(clip, "doble_panel", kDobleX, kDobleY, kDobleAncho, kDobleAlto);
    Neon titulo = letreroNeon(clip, "DOBLE O BONOS", 275, kDobleY + 28, 200, 22, kMagenta,
                              kRosaNucleo, "neon_magenta");
    respira(clip, titulo.resplandor, 1, kDoblando - 2, 0.55, 0.8);

    auto& oferta = clip.crea<Elemento>();
    rotulo(oferta, {}, kDobleX, kDobleY + 50, kDobleAncho, 13, Fuente::TextoNegrita, 10, kOro,
           Alineacion::Centro, "PREMIO");
    const Lcd premio{"premiodoblebonos", "doble_lcd", kPremioX - 85, kPremioY - 23, 170, 46, 22,
                     Alineacion::Derecha, "8888888"};
    marcoLcd(oferta, premio);
    rotulo(oferta, {}, kDobleX, kDobleY + 114, kDobleAncho, 16, Fuente::Texto, 9, kHumo,
           Alineacion::Centro, "Dobla el premio o cóbralo en bonos");
    clip.anima(oferta, {.cuadro = 1, .alfa = 1});

    // the digits are a child of the clip, so that they can jump as they double
    auto& cifras = centrado(lcdEncendido(clip, premio, "0"));

    auto& haloDoble = ponCentrada(clip, "halo_magenta", 217, kDobleY + 165, 160, 104);
    respira(clip, haloDoble, 1, kDoblando - 2, 0.25, 0.75);
    auto& dobla = botonCentrado(clip, "btndobleonada", 217, kDobleY + 165, 92, 46,
                                "panel_boton_magenta", "DOBLE", 23, kBlanco);
    auto& cobra = botonCentrado(clip, "btncobrardobleonada", 333, kDobleY + 165, 92, 46,
                                "panel_boton_oro", "COBRA", 22, kMarron);
    for (Elemento* b : {&dobla, &cobra}) clip.anima(*b, {.cuadro = 1, .alfa = 1});

    clip.etiqueta("eti_doble", kDoblando);
    auto& estallido = ponCentrada(clip, "doble_estallido", kPremioX, kPremioY, 118, 118);
    auto& porDos = grupo(clip, {}, kPremioX, kPremioY);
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
    auto& fogonazo = ponCentrada(clip, "halo_oro", kPremioX, kPremioY, 190, 64);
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
    conversionEnBonos(clip, kBonosDoble, kCuadrosDoble, 275, kDobleY + 100,
                      {kDobleX + 12, kDobleY + 12, kDobleAncho - 24, kDobleAlto - 24},
                      {{&oferta}, {&cifras}, {&titulo.tubo}, {&titulo.resplandor, 0.55},
                       {&dobla}, {&cobra}, {&haloDoble, 0.25}});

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
    rotulo(capa, {}, cx - kAnchoLcd / 2, y, kAnchoLcd, 14, Fuente::TextoNegrita, 10, kOro,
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

    botonEstadisticas(panel, "volver", 175, kVolverY, 200, "estad_boton_volver",
                      "Volver al Juego", 20);
    botonEstadisticas(panel, "botonreiniciarjuego", 95, 326, 170, "estad_boton",
                      "Cambiar de Máquina ", 17);
    botonEstadisticas(panel, "botonVuelveMenu", 285, 326, 170, "estad_boton", "Menú Inicial", 17);

    // Out of credits there is no game to go back to: the banner lies over
    // that button alone and takes its touches, the other two stay open.
    auto& cubierta = capa.crea<Elemento>("BloqueoBotonesEstadisticas");
    cubierta.x = 65;
    cubierta.y = kVolverY - 4;
    cubierta.ancho = 420;
    cubierta.alto = 52;
    cubierta.capturaToques = true;
    pon(cubierta, "estad_aviso", 0, 0, 420, 52);
    rotuloConSombra(cubierta, 0, -2, 420, 52, Fuente::Titulo, 21, kOro,
                    "oooooh!!! Ya no tienes Créditos para jugar");
}

}  // namespace escenas
