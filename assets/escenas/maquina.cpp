// The slot machine: the cabinet with its signs and paytables, the three reels
// with their win highlights, and the player's side of it: displays, emblem,
// buttons, holds, the all-alike banner and the button cover.
//
// The cabinet's pictures (maquina_mueble, maquina_cuerpo, maquina_detalle)
// are drawn to the places below: a bay, a well or a drum moved here must be
// moved in the picture too.

#include "escenas/escenas.hpp"
#include "escenas/juego.hpp"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace escenas {

namespace {

using stage::Rectangulo;

std::string n(int v) { return std::to_string(v); }

struct Caja {
    double x, y, ancho, alto;
};

// ---- places -------------------------------------------------------------------

constexpr Caja kBahiaPremios{7, 2, 134, 254};
constexpr Caja kVentana{145, 38, 260, 216};
constexpr Caja kBahiaMarcadores{409, 38, 134, 216};
constexpr double kLetreroX = 275, kLetreroY = 18;

// Three drums behind the window; each shows three places of 78 x 64, the
// symbol drawn 60 x 60 in the middle of its place.
constexpr double kTamborX[3] = {152, 236, 320};
constexpr double kTamborY = 41, kAnchoLugar = 78, kAltoLugar = 64, kAltoTambor = 210;
constexpr double kFilaY = 50;  // top of row 1; the drum's band of 9 above it
constexpr double kFigura = 60;

// The deck: holds straight under their reels, the game's own buttons on either side.
constexpr double kRetenerY = 308, kAnchoRetener = 76, kAltoRetener = 46;
constexpr double kLamparaY = 290;
double centroRodillo(int r) { return kTamborX[r - 1] + kAnchoLugar / 2; }

// The six machines' body colours: the grey paint of maquina_cuerpo takes them.
constexpr Color kColoresMaquina[6] = {
    {0xe6, 0x32, 0x32, 255}, {0x32, 0x6e, 0xf0, 255}, {0x2c, 0xbe, 0x4e, 255},
    {0x9a, 0x48, 0xe6, 255}, {0xf5, 0x8c, 0x1e, 255}, {0x18, 0xb8, 0xaa, 255},
};

constexpr Color kOroTibio{0x86, 0x68, 0x22, 255};
constexpr Color kTextoRetener{0x4a, 0x20, 0x00, 255};
constexpr Color kRetenidoApagado{0xc0, 0x8c, 0x48, 255};

// ---- small helpers ----------------------------------------------------------

// A text centred on (cx, cy) that turns about its middle.
Texto& rotuloCentrado(Elemento& capa, std::string nombre, double cx, double cy, double ancho,
                      double alto, Fuente fuente, double tamano, Color color, std::string texto) {
    auto& t = rotulo(capa, std::move(nombre), cx, cy, ancho, alto, fuente, tamano, color,
                     Alineacion::Centro, std::move(texto));
    t.pivoteX = ancho / 2;
    t.pivoteY = alto / 2;
    return t;
}

// Shown from frame `desde` to `hasta` only: one of a set of alternative
// pictures, one per frame or run of frames.
void soloEnTramo(Clip& clip, Elemento& e, int desde, int hasta) {
    clip.anima(e, {.cuadro = 1, .visible = desde == 1});
    if (desde > 1) clip.anima(e, {.cuadro = desde, .visible = true});
    if (hasta < clip.totalCuadros()) clip.anima(e, {.cuadro = hasta + 1, .visible = false});
}

// A swell of alpha and size together (one key per frame holds both).
void late(Clip& clip, Elemento& e, int desde, int hasta, double alfaBajo, double alfaAlto,
          double escalaBaja, double escalaAlta) {
    const int medio = (desde + hasta) / 2;
    clip.anima(e, {.cuadro = desde, .escalaX = escalaBaja, .escalaY = escalaBaja,
                   .alfa = alfaBajo, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = medio, .escalaX = escalaAlta, .escalaY = escalaAlta,
                   .alfa = alfaAlto, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = hasta, .escalaX = escalaBaja, .escalaY = escalaBaja,
                   .alfa = alfaBajo});
}

// The game's perspective, seen from above the stage's middle.
const double kFoco =
    stage::Escenario::kAncho / 2 / std::tan(kCampoDeVision / 2 * std::numbers::pi / 180);
constexpr double kOjoX = stage::Escenario::kAncho / 2, kOjoY = stage::Escenario::kAlto / 2;

// A card turned about its own width past edge-on shows its back, mirrored:
// turned from the front only, it carries on from the other edge instead, so
// the words on it always read. Off the perspective's centre the eye looks at
// the card slantwise, and the card goes edge-on to it away from ±90: `haciaOjo`
// is how far the eye lies from the card's middle along the card's own
// downward axis, in stage units, and tilts the front's half-turn that way.
double deFrente(double grados, double haciaOjo) {
    const double inclinacion = std::atan2(haciaOjo, kFoco) * 180 / std::numbers::pi;
    double a = std::fmod(grados - inclinacion + 90, 180);
    if (a < 0) a += 180;
    return a - 90 + inclinacion;
}

// ---- the cabinet --------------------------------------------------------------

// One painted body per machine, the same grey paint in its colour, with the
// chrome over them all.
void colorDelCuerpo(Elemento& fondo) {
    auto& color = fondo.crea<Clip>("fondoColor", 6);
    for (int m = 1; m <= 6; ++m) {
        auto& cuerpo = pon(color, "maquina_cuerpo", 0, 0, 550, 400);
        cuerpo.tinte = kColoresMaquina[m - 1];
        soloEnTramo(color, cuerpo, m, m);
    }
    pon(color, "maquina_detalle", 0, 0, 550, 400);
    color.gotoAndStop(1);
}

// The heat signs share the one box above the reels: the cold tube, the gold
// sign, the magenta sign, and the blaze that joins the magenta one on the
// hottest machines. The two are seen together, so the blaze keeps to the
// box's ends, clear of the words.
void letreros(Elemento& fondo) {
    constexpr double kAncho = 200, kTamano = 22;

    // The cold sign is the gold tube at half its light: no glow, no bright
    // core, but the words still read on a machine the player has not warmed.
    auto& frio = grupo(fondo, "letrero0", 0, 0);
    neonApagado(frio, "Juega y GANA", kLetreroX, kLetreroY, kAncho, kTamano).color = kOroTibio;
    auto& reflejo = neonApagado(frio, "Juega y GANA", kLetreroX - 0.4, kLetreroY - 0.6, kAncho,
                                kTamano);
    reflejo.color = {0xff, 0xf4, 0xc8, 60};

    auto& oro = fondo.crea<Clip>("letrero", 60);
    Neon neonOro = letreroNeon(oro, "Juega y GANA", kLetreroX, kLetreroY, kAncho, kTamano, kOro,
                               kOroNucleo, "neon_oro");
    respira(oro, neonOro.resplandor, 1, 60, 0.5, 0.95);
    oro.visible = false;

    // a rain of sparks behind the magenta tube
    auto& lluvia = fondo.crea<Clip>("letrero1", 60);
    constexpr double kGotas[6] = {-92, 16, -58, 88, -20, 52};
    for (int i = 0; i < 6; ++i) {
        auto& gota = ponCentrada(lluvia, "destello", kLetreroX + kGotas[i], 0, 10, 10);
        const int sale = 1 + 8 * i;  // each falls for 18 frames, all within the loop
        lluvia.anima(gota, {.cuadro = 1, .y = 2.0, .alfa = 0});
        lluvia.anima(gota, {.cuadro = sale, .y = 2.0, .alfa = 0, .suavizado = S::Entrada});
        lluvia.anima(gota, {.cuadro = sale + 3, .alfa = 0.9});
        lluvia.anima(gota, {.cuadro = sale + 18, .y = 32.0, .alfa = 0});
    }
    // In the script face the two "l" lean together and the tube's halo
    // closes the narrow gaps between them and the "u": "lluvia" would read
    // "Uuvia". The sign bends its tube apart there, as a neon maker would,
    // and reads in the face of every other sign. The runs are laid out on
    // the face's own advances (in thousandths of its size: "l" 273, kerned
    // by -6 against an "l" or a "u", "uvia de PREMIOS" 7195), the whole
    // centred on the sign's middle.
    constexpr double kL = (0.273 - 0.006) * kTamano, kResto = 7.195 * kTamano;
    constexpr double kEntreLes = 1.2, kAntesDeU = 0.7;
    constexpr double kIzquierda = -(2 * kL + kEntreLes + kAntesDeU + kResto) / 2;
    const std::vector<TramoDeNeon> tramos{
        {"l", kIzquierda},
        {"l", kIzquierda + kL + kEntreLes},
        {"uvia de PREMIOS", kIzquierda + 2 * kL + kEntreLes + kAntesDeU}};
    Neon neonMagenta = letreroNeon(lluvia, tramos, kLetreroX, kLetreroY, kAncho, kTamano, kMagenta,
                                   kRosaNucleo, "neon_magenta");
    respira(lluvia, neonMagenta.resplandor, 1, 60, 0.55, 1.0);
    lluvia.visible = false;

    // two tongues of flame at each end, flickering against each other
    auto& fuego = fondo.crea<Clip>("letrero2", 24);
    for (double cx : {kLetreroX - 109, kLetreroX + 109}) {
        auto& brasa = ponCentrada(fuego, "halo_oro", cx, 26, 56, 30);
        late(fuego, brasa, 1, 24, 0.55, 0.9, 1, 1.1);
        for (int k = 0; k < 2; ++k) {
            auto& llama = ponCentrada(fuego, k ? "llama2" : "llama1", cx, 17, 28, 32);
            llama.pivoteY = 32;  // it flickers from its root
            llama.y = 33;
            const double a = k ? 0.35 : 1, b = k ? 1 : 0.35;
            for (auto [f, alfa, alto] : {std::tuple{1, a, 1.0}, {7, b, 1.12}, {13, a, 0.94},
                                         {19, b, 1.08}, {24, a, 1.0}})
                fuego.anima(llama, {.cuadro = f, .escalaY = k ? 2.06 - alto : alto, .alfa = alfa,
                                    .suavizado = S::EntradaSalida});
        }
        for (int i = 0; i < 2; ++i) {
            auto& chispa = ponCentrada(fuego, "destello", cx + (i ? 7 : -6), 0, 7, 7);
            chispa.tinte = {0xff, 0xa0, 0x40, 255};
            const int sale = 1 + 11 * i;
            fuego.anima(chispa, {.cuadro = 1, .y = 28.0, .alfa = 0});
            fuego.anima(chispa, {.cuadro = sale, .y = 28.0, .alfa = 1});
            fuego.anima(chispa, {.cuadro = sale + 12, .y = 2.0, .alfa = 0});
        }
    }
    fuego.visible = false;
}

// The bonus game turns the drums to gold, with a red band at each end. The
// bands are too narrow for a word anyone could read: the bonus table and the
// message line already say which game this is.
void rodillosDeBonos(Elemento& fondo) {
    for (int r = 1; r <= 3; ++r) {
        auto& oro = grupo(fondo, "rodillobonos" + n(r), kTamborX[r - 1], kTamborY);
        pon(oro, "rodillo_bonos", 0, 0, kAnchoLugar, kAltoTambor);
        oro.visible = false;
    }
}

// ---- the paytables --------------------------------------------------------------

Clip& tabla(Clip& capa, const std::string& nombre, int cuadros, const std::string& fondo,
            const std::string& titulo) {
    auto& t = capa.crea<Clip>(nombre, cuadros);
    t.x = kBahiaPremios.x;
    t.y = kBahiaPremios.y;
    t.ancho = kBahiaPremios.ancho;
    t.alto = kBahiaPremios.alto;
    pon(t, fondo, 0, 0, t.ancho, t.alto);
    rotuloConSombra(t, 4, 3, t.ancho - 8, 22, Fuente::Titulo, 17, kOro, titulo);
    return t;
}

void tablaDePremios(Clip& capa) {
    static const char* const kIniciales[9] = {"400000", "200000", "100000", "25000", "8000",
                                              "4000",   "2000",   "1000",   "500"};
    auto& t = tabla(capa, "Pergamino", 1, "tabla_premios", "PREMIOS");
    for (int i = 0; i < 9; ++i) {
        const double y = 30 + 24.5 * i;
        pon(t, "fig" + n(i + 1), 8, y, 22, 22);
        pantallaLcd(t, {"Premio" + n(i + 1), "marco_lcd_fila", 36, y, 92, 22, 12,
                        Alineacion::Derecha, "8888888"},
                    kIniciales[i]);
    }
}

void tablaDeBonos(Clip& capa) {
    auto& t = tabla(capa, "Pergamino2", 2, "tabla_bonos", "BONOS");
    struct Fila {
        const char* premio;
        std::vector<int> figuras;
    };
    const Fila kFilas[3] = {{"7500", {11}}, {"5000", {12}}, {"2500", {13, 4}}};
    for (int i = 0; i < 3; ++i) {
        const double y = 34 + 46 * i;
        const auto& figuras = kFilas[i].figuras;
        if (figuras.size() == 1) {
            pon(t, "fig" + n(figuras[0]), 12, y, 36, 36);
        } else {
            for (size_t k = 0; k < figuras.size(); ++k)
                pon(t, "fig" + n(figuras[k]), 3 + 25 * k, y + 5, 27, 27);
        }
        pantallaLcd(t, {"Premio" + n(i + 1), "marco_lcd_bono", 56, y + 5, 74, 26, 13,
                        Alineacion::Derecha, "88888"},
                    kFilas[i].premio);
    }
    rotulo(t, {}, 10.8, 183.2, t.ancho - 20, 60, Fuente::TextoNegrita, 13.5, kSombra,
           Alineacion::Centro, "5 lineas\nPREMIO x 20");
    rotulo(t, "por20", 10, 182, t.ancho - 20, 60, Fuente::TextoNegrita, 13.5, kOro,
           Alineacion::Centro, "5 lineas\nPREMIO x 20");
    // its second frame has the title sparkling
    for (double cx : {24.0, t.ancho - 24})
        soloEnTramo(t, ponCentrada(t, "destello", cx, 12, 20, 20), 2, 2);
    t.gotoAndStop(1);
}

// ---- the reels ---------------------------------------------------------------------

constexpr int kGiro = 20;                      // all three reels start here
constexpr int kPrimerCuadro[3] = {51, 71, 91};  // first frame with readable symbols
constexpr int kAsienta = 9;                     // from there to the stop frame
constexpr double kAltoTira = 10 * kAltoLugar;   // one turn of the blurred strips
// The reel's box is the whole drum, so that a turning strip fills it top to
// bottom; its three places keep to their rows, the drum's band of 9 above.
constexpr double kPrimeraFila = kFilaY - kTamborY;

// A position picture: one frame per symbol, labelled with its key.
Clip& posicion(Clip& rodillo, const std::string& nombre, double y) {
    auto& pos = rodillo.crea<Clip>(nombre, 13);
    pos.y = y;
    pos.ancho = kAnchoLugar;
    pos.alto = kAltoLugar;
    for (int k = 1; k <= 13; ++k) {
        pos.etiqueta("Fig" + n(k), k);
        auto& figura = pon(pos, "fig" + n(k), (kAnchoLugar - kFigura) / 2,
                           (kAltoLugar - kFigura) / 2, kFigura, kFigura);
        soloEnTramo(pos, figura, k, k);
    }
    pos.gotoAndStop(1);
    return pos;
}

// The strip runs downwards, gathering speed over the first frames and losing
// some over the last, so that it hands over to the arriving symbols at about
// their own speed; it never moves half a symbol or more a frame, so it cannot
// seem to run backwards. The strip is a turn and a drum long: at any point of
// its turn it covers the drum.
void giraTira(Clip& rodillo, Elemento& tira, int hasta, double fase) {
    static constexpr double kArranque[] = {8, 16, 24};
    static constexpr double kFrenada[] = {14, 20, 26};  // the last three steps, backwards
    constexpr double kVelocidad = 30;
    rodillo.anima(tira, {.cuadro = 1, .y = -kAltoTira + fase, .visible = false});
    double recorrido = fase;
    for (int f = kGiro; f < hasta; ++f) {
        const int k = f - kGiro, quedan = hasta - 1 - f;
        rodillo.anima(tira, {.cuadro = f, .y = -kAltoTira + std::fmod(recorrido, kAltoTira),
                             .visible = true});
        recorrido += k < 3 ? kArranque[k] : quedan >= 1 && quedan <= 3 ? kFrenada[quedan - 1]
                                                                      : kVelocidad;
    }
    rodillo.anima(tira, {.cuadro = hasta, .visible = false});
}

// A strip as the reel turns it: its picture is one turn, with a few rows of
// the turns either side (kMargenTira), drawn twice, one turn apart, each copy
// clipped to its own turn. The clips meet where both copies hold the same
// rows, edge to edge on the screen's pixels, so no seam shows; a copy out of
// the drum's sight is not drawn at all.
constexpr double kMargenTira = 3;

Elemento& tiraDeUnJuego(Elemento& tira, std::string nombre, const std::string& dibujo) {
    auto& juego = tira.crea<Elemento>(std::move(nombre));
    juego.ancho = kAnchoLugar;
    juego.alto = tira.alto;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        auto& copia = juego.crea<Elemento>();
        copia.y = vuelta * kAltoTira;
        copia.ancho = kAnchoLugar;
        copia.alto = kAltoTira;
        copia.recorta = true;
        pon(copia, dibujo, 0, -kMargenTira, kAnchoLugar, kAltoTira + 2 * kMargenTira);
    }
    return juego;
}

void rodillo(Elemento& giro, int r, const Elemento& tambor, stage::Audio& audio) {
    const int primero = kPrimerCuadro[r - 1], parada = primero + kAsienta;
    auto& rod = giro.crea<Clip>("rodillo" + n(r), 102);
    rod.x = kTamborX[r - 1];
    rod.y = kTamborY;
    rod.ancho = kAnchoLugar;
    rod.alto = kAltoTambor;
    rod.recorta = true;  // the strip and the arriving symbols stay on the drum
    rod.etiqueta("GirarRodillos" + n(r), kGiro);
    rod.etiqueta("StopRodillos" + n(r), parada + 1);

    // Each game turns a strip of the symbols it can land (see
    // tools/tira_rodillo.py), painted on its own drum: the bonus strip turns
    // while the gold drum of the bonus game lies behind the reel. Both strips
    // are one turn long, so that they run on the same timeline.
    auto& tira = rod.crea<Elemento>("tiraRodillo" + n(r));
    tira.ancho = kAnchoLugar;
    tira.alto = kAltoTira + kAltoTambor;
    Elemento& creditos = tiraDeUnJuego(tira, "tiraCreditos" + n(r), "tira_rodillo");
    Elemento& bonos = tiraDeUnJuego(tira, "tiraBonos" + n(r), "tira_rodillo_bonos");
    bonos.visible = false;
    rod.alEntrar(kGiro, [&creditos, &bonos, &tambor] {
        bonos.visible = tambor.visible;
        creditos.visible = !tambor.visible;
    });
    giraTira(rod, tira, primero, 150.0 * (r - 1));

    // the new symbols drop in from above, overshoot a little and settle
    for (int p = 1; p <= 3; ++p) {
        auto& pos = posicion(rod, "Rod" + n(r) + "Pos" + n(p), kPrimeraFila + kAltoLugar * (p - 1));
        const double y = pos.y;
        rod.anima(pos, {.cuadro = 1, .y = y, .visible = true, .suavizado = S::Escalon});
        rod.anima(pos, {.cuadro = kGiro, .visible = false});
        rod.anima(pos, {.cuadro = primero, .y = y - 18, .visible = true, .suavizado = S::Salida});
        rod.anima(pos, {.cuadro = primero + 4, .y = y + 5, .suavizado = S::EntradaSalida});
        rod.anima(pos, {.cuadro = primero + 6, .y = y});
    }
    rod.alEntrar(parada, [&audio] { audio.efecto("rodillo_para"); });
    rod.gotoAndStop(1);
}

// ---- the win highlights ---------------------------------------------------------

struct Familia {
    const char* sufijo;
    int figura;  // 0: the bonus word, not a symbol
    Color color;
};

// Each family a hue of its own round the wheel, strong enough to read on the
// cream drum: the yellows and greens lean on the darker rim their frame and
// glow give them. The four reds are told apart by hue and depth: scarlet for
// the red diamond, hot pink for the cherries, a deep crimson for the
// strawberry, violet-magenta for the bag.
constexpr Familia kFamilias[14] = {
    {"da", 1, {0x2a, 0x6c, 0xff, 255}},     {"dr", 2, {0xff, 0x2e, 0x12, 255}},
    {"dv", 3, {0x00, 0xd8, 0x5a, 255}},     {"ca", 4, {0xff, 0xa4, 0x00, 255}},
    {"pi", 5, {0x00, 0xcc, 0xbc, 255}},     {"pl", 6, {0xff, 0xdc, 0x00, 255}},
    {"li", 7, {0xbe, 0xee, 0x00, 255}},     {"na", 8, {0xff, 0x66, 0x00, 255}},
    {"", 9, {0xff, 0x2a, 0x94, 255}},       {"yarvel", 10, {0xc8, 0x2c, 0xff, 255}},
    {"fr", 11, {0xc8, 0x0a, 0x36, 255}},    {"uv", 12, {0x76, 0x3c, 0xff, 255}},
    {"ki", 13, {0x5a, 0xdc, 0x00, 255}},    {"bo", 0, {0xff, 0xc8, 0x3a, 255}},
};

constexpr int kCuadrosResalte = 24;
constexpr int kCuadrosBonos = 31;

// The symbol itself over a glow of its colour, swelling once a loop, with
// two sparks. The frame never fades below two thirds, so its dark rim keeps
// the place marked all through the beat.
void resalteDeFigura(Clip& clip, const Familia& fam) {
    const double cx = kAnchoLugar / 2, cy = kAltoLugar / 2;
    auto& marco = pon(clip, "resalte_marco", 0, 0, kAnchoLugar, kAltoLugar);
    marco.tinte = fam.color;
    respira(clip, marco, 1, kCuadrosResalte, 0.65, 1);
    auto& halo = ponCentrada(clip, "halo_figura", cx, cy, 76, 76);
    halo.tinte = fam.color;
    late(clip, halo, 1, kCuadrosResalte, 0.55, 1, 0.9, 1.12);
    auto& figura = ponCentrada(clip, "fig" + n(fam.figura), cx, cy, kFigura, kFigura);
    late(clip, figura, 1, kCuadrosResalte, 1, 1, 1, 1.08);
    auto& chispa1 = ponCentrada(clip, "destello", cx + 24, cy - 20, 22, 22);
    auto& chispa2 = ponCentrada(clip, "destello", cx - 25, cy + 19, 18, 18);
    centelleo(clip, chispa1, 2);
    centelleo(clip, chispa2, 11);
}

// "Bonos", a big B and a small "onos", tumbling over and round at once, one
// turn of each a loop. It tumbles from the front only (see deFrente), and is
// drawn at the size whose every frame, seen through the perspective from the
// place farthest from its centre, stays inside the place: upright across the
// place's height, half tumbled, is where it comes closest.
void resalteDeBonos(Clip& clip, const Familia& fam) {
    const double cx = kAnchoLugar / 2, cy = kAltoLugar / 2;
    pon(clip, "resalte_bonos", 0, 0, kAnchoLugar, kAltoLugar);
    auto& halo = ponCentrada(clip, "halo_blanco", cx, cy, 76, 76);
    halo.tinte = fam.color;
    late(clip, halo, 1, kCuadrosBonos, 0.2, 0.6, 0.9, 1.1);

    // DejaVu Sans Bold: a "B" of 80 and "onos" of 32 on one baseline, with a
    // dark copy a little down and right. The box is the ink of the two
    // together, centred on the element's origin.
    constexpr double kB = 80, kOnos = 32, kAnchoB = 0.76 * kB, kAnchoOnos = 2.69 * kOnos;
    constexpr double kAltoLinea = 1.17, kAscenso = 0.93, kMayuscula = 0.729;
    constexpr double kSombraX = 2.5, kSombraY = 3.5;
    constexpr double kEscala = 0.35;
    auto& caja = clip.crea<Elemento>("animacionbonostexto");
    caja.ancho = kAnchoB + kAnchoOnos + kSombraX;
    caja.alto = kMayuscula * kB + kSombraY;
    caja.pivoteX = caja.ancho / 2;
    caja.pivoteY = caja.alto / 2;
    caja.x = cx;
    caja.y = cy;
    caja.escalaX = caja.escalaY = kEscala;
    const double x0 = -caja.ancho / 2, base = caja.alto / 2 - kSombraY;
    for (auto [dx, dy, colorB, colorOnos] :
         {std::tuple{kSombraX, kSombraY, kSombra, kSombra}, {0.0, 0.0, kOro, kBlanco}}) {
        rotulo(caja, {}, x0 + dx, base - kAscenso * kB + dy, kAnchoB + 2, kAltoLinea * kB,
               Fuente::TextoNegrita, kB, colorB, Alineacion::Izquierda, "B");
        rotulo(caja, {}, x0 + kAnchoB + dx, base - kAscenso * kOnos + dy, kAnchoOnos + 2,
               kAltoLinea * kOnos, Fuente::TextoNegrita, kOnos, colorOnos,
               Alineacion::Izquierda, "onos");
    }
    // a key every frame: the tumble jumps from one edge to the other where
    // the eye sees the word edge-on, and the loop comes round to frame 1 one
    // step after the last
    const double ojoX = kOjoX - (clip.x + cx), ojoY = kOjoY - (clip.y + cy);
    for (int f = 1; f <= kCuadrosBonos; ++f) {
        const double giro = 360.0 * (f - 1) / kCuadrosBonos, g = giro * std::numbers::pi / 180;
        const double haciaOjo = std::cos(g) * ojoY - std::sin(g) * ojoX;
        clip.anima(caja, {.cuadro = f, .rotacion = giro, .rotacionX = deFrente(giro, haciaOjo)});
    }
}

void resalte(Clip& capa, int lugar, const Familia& fam) {
    const int columna = (lugar - 1) % 3, fila = (lugar - 1) / 3;
    const bool bonos = fam.figura == 0;
    auto& clip = capa.crea<Clip>("effig" + n(lugar) + fam.sufijo,
                                 bonos ? kCuadrosBonos : kCuadrosResalte);
    clip.x = kTamborX[columna];
    clip.y = kFilaY + kAltoLugar * fila;
    clip.ancho = kAnchoLugar;
    clip.alto = kAltoLugar;
    if (bonos)
        resalteDeBonos(clip, fam);
    else
        resalteDeFigura(clip, fam);
    clip.gotoAndStop(1);
    clip.visible = false;
}

// ---- the player's side ---------------------------------------------------------

void marcadores(Clip& capa) {
    constexpr double x = kBahiaMarcadores.x + 3, ancho = kBahiaMarcadores.ancho - 6;
    struct Marcador {
        const char* rotulo;
        Lcd lcd;
        const char* inicial;
    };
    const Marcador kMarcadores[3] = {
        {"CREDITOS",
         {"txtCreditos", "marco_lcd_medio", x, 60, ancho, 44, 14.5, Alineacion::Derecha,
          "888888888"},
         "0"},
        {"BONOS",
         {"txtBonos", "marco_lcd_medio", x, 128, ancho, 44, 14.5, Alineacion::Derecha,
          "888888888"},
         "8888888"},
        {"APUESTA",
         {"txtApuesta", "marco_lcd_medio", x, 196, ancho, 44, 20, Alineacion::Derecha, "888888"},
         "1000"},
    };
    for (const Marcador& m : kMarcadores) {
        rotulo(capa, {}, x, m.lcd.y - 16, ancho, 15, Fuente::TextoNegrita, 11, kOro,
               Alineacion::Centro, m.rotulo);
        pantallaLcd(capa, m.lcd, m.inicial);
    }
    rotulo(capa, "txtMensajes", 12, 261, 526, 20, Fuente::TextoNegrita, 12.5, kAmbar,
           Alineacion::Centro, "BIENVENIDO");
    rotulo(capa, "textojuego", 152, 360, 246, 32, Fuente::Titulo, 20, kOro, Alineacion::Centro,
           "Juega por Creditos");
}

// The emblem rocks its name at every spin: the credit run goes back to
// frame 1, the bonus run to frame 31, whose plate wears the bonus colours.
// The name tips about its own width, back and forth twice, each swing a
// little smaller, and comes to rest flat. The eye sees the plate from far
// below, already slantwise: the name tips up to kVaiven towards the eye, but
// away from it only as far as leaves its face kLeido off the eye's line of
// sight. Either way it keeps four fifths of its height or more, and the
// player reads the machine's name through the whole spin.
constexpr double kVaiven = 40, kLeido = 48;

double vaivenDelNombre(double t, double haciaOjo) {
    const double inclinacion = std::atan2(haciaOjo, kFoco) * 180 / std::numbers::pi;
    const double onda = std::sin(4 * std::numbers::pi * t) * (1 - 0.45 * t);
    return onda * (onda > 0 ? kVaiven : std::min(kVaiven, kLeido - inclinacion));
}

void emblema(Clip& capa) {
    auto& em = capa.crea<Clip>("cañonazo", 61);
    em.x = 476;
    em.y = 18;
    // the name tips inside its plate, never out over the cabinet
    em.ancho = 128;
    em.alto = 32;
    em.pivoteX = em.ancho / 2;
    em.pivoteY = em.alto / 2;
    em.recorta = true;
    soloEnTramo(em, ponCentrada(em, "placa_emblema", 0, 0, 128, 32), 1, 30);
    soloEnTramo(em, ponCentrada(em, "placa_emblema_bonos", 0, 0, 128, 32), 31, 61);
    auto& nombre = rotuloCentrado(em, "txtMaquinaAnimado", 0, 0, 116, 28, Fuente::Titulo, 18,
                                  kOroNucleo, "Maquina 0 ");
    em.etiqueta("cerezagirando", 2);
    em.etiqueta("fresagirando", 32);
    for (auto [reposo, inicio, fin] : {std::tuple{1, 2, 30}, {31, 32, 61}}) {
        em.anima(nombre, {.cuadro = reposo, .rotacionX = 0});
        for (int f = inicio; f <= fin; ++f) {
            const double t = double(f - inicio) / (fin - inicio);
            em.anima(nombre, {.cuadro = f,
                              .rotacionX = f == fin ? 0 : vaivenDelNombre(t, kOjoY - em.y)});
        }
    }
    em.alEntrar(30, [&em] { em.gotoAndStop(1); });
    em.alEntrar(61, [&em] { em.gotoAndStop(31); });
    em.gotoAndStop(1);
}

// A deck button: its picture and its word, with a light edge under dark
// letters and a dark one under light letters, so either reads on the glass.
// A word too long for its button at a readable size is narrowed (`estrecho`)
// rather than made smaller.
Boton& botonDeMueble(Elemento& capa, const std::string& nombre, double x, double y,
                     double ancho, double alto, const std::string& fondo,
                     const std::string& texto, double tamano, Color color,
                     double estrecho = 1) {
    const bool oscuro = color.r < 128;
    const Color canto = oscuro ? Color{0xff, 0xf4, 0xc8, 150} : kSombra;
    return boton(capa, nombre, x, y, ancho, alto, [&](Elemento& e) {
        pon(e, fondo, 0, 0, ancho, alto);
        for (auto [dx, dy, c] : {std::tuple{0.6, oscuro ? 0.2 : 0.4, canto}, {0.0, -1.0, color}})
            palabraEstrecha(e, dx, dy, ancho, alto, tamano, c, texto, estrecho);
    });
}

// A deck button and the smoked glass the cover lays over it: its outline,
// filled (apagado_*.svg, one for each shape of button picture).
struct DelMueble {
    Boton* boton;
    std::string apagado;
};

std::vector<DelMueble> botonera(Clip& capa) {
    std::vector<DelMueble> botones;
    auto monta = [&](const std::string& nombre, double x, double y, double ancho, double alto,
                     const std::string& fondo, const std::string& apagado,
                     const std::string& texto, double tamano, Color color, double estrecho = 1) {
        botones.push_back({&botonDeMueble(capa, nombre, x, y, ancho, alto, fondo, texto, tamano,
                                          color, estrecho),
                           apagado});
    };
    monta("btnbonos", 10, 300, 62, 46, "boton_bonos", "apagado_redondo", "BONOS", 11, kBlanco);
    monta("btnApuesta", 76, 300, 62, 46, "boton_apuesta", "apagado_redondo", "APUESTA", 11,
          kBlanco, 0.8);
    monta("btnsalir", 10, 352, 128, 40, "boton_salir", "apagado_salir", "SALIR", 13, kBlanco);
    monta("BottonStart", 414, 298, 124, 90, "boton_start", "apagado_start", "START", 25, kBlanco);
    for (int r = 1; r <= 3; ++r)
        monta("btnparar" + n(r), centroRodillo(r) - kAnchoRetener / 2, kRetenerY, kAnchoRetener,
              kAltoRetener, "boton_retener", "apagado_retener", "RETENER", 11, kTextoRetener);
    return botones;
}

// Over each hold button a lamp that lights while its reel is held, as wide
// as its button so that its word can be read; it fills the strip between the
// deck's chrome edge and the button's well, clear of the deck's screws. Its
// word reads unlit too, dim amber on the dark glass. Lit, the lamp swells
// over its strip, with a larger word, and the held reel's drum lights a
// gold frame: seen from across the bar, the reel that will not turn is the
// one framed.
void lamparas(Clip& capa) {
    constexpr double kAncho = 76, kAlto = 15, kTamano = 11;
    constexpr double kAnchoLuz = 80, kAltoLuz = 18, kTamanoLuz = 12;
    for (int r = 1; r <= 3; ++r) {
        const double x = centroRodillo(r) - kAncho / 2;
        pon(capa, "lampara_apagada", x, kLamparaY, kAncho, kAlto);
        rotulo(capa, {}, x, kLamparaY + 0.3, kAncho, kAlto, Fuente::TextoNegrita, kTamano,
               kRetenidoApagado, Alineacion::Centro, "RETENIDO");
    }
    for (int r = 1; r <= 3; ++r) {
        auto& luz = grupo(capa, "luzparar" + n(r), centroRodillo(r), kLamparaY + kAlto / 2);
        constexpr double kMargenX = 4, kMargenY = 3;
        pon(luz, "marco_retenido", -kAnchoLugar / 2 - kMargenX, kTamborY - kMargenY - luz.y,
            kAnchoLugar + 2 * kMargenX, kAltoTambor + 2 * kMargenY);
        ponCentrada(luz, "halo_oro", 0, 0, 120, 38).alfa = 0.85;
        ponCentrada(luz, "lampara_encendida", 0, 0, kAnchoLuz, kAltoLuz);
        rotulo(luz, {}, -kAnchoLuz / 2, -kAltoLuz / 2 + 0.3, kAnchoLuz, kAltoLuz,
               Fuente::TextoNegrita, kTamanoLuz, kTextoRetener, Alineacion::Centro, "RETENIDO");
    }
}

// The hint that a reel may be held: a ring of light round its button that
// beats twice and goes out on frame 25, where it rests.
void pistasDeRetener(Clip& capa) {
    constexpr int kFin = 25;
    auto& efecto = capa.crea<Clip>("efectobotones", 10);
    efecto.alEntrar(10, [&efecto] { efecto.stop(); });
    for (int r = 1; r <= 3; ++r) {
        auto& pista = efecto.crea<Clip>("efectobtnparar" + n(r), kFin);
        pista.x = centroRodillo(r);
        pista.y = kRetenerY + kAltoRetener / 2;
        auto& aro = ponCentrada(pista, "aro_retener", 0, 0, 88, 62);
        for (int f = 1; f < kFin; f += 6) {
            const bool alto = f % 12 == 7;
            pista.anima(aro, {.cuadro = f, .escalaX = alto ? 1.05 : 0.97,
                              .escalaY = alto ? 1.05 : 0.97, .alfa = alto ? 1 : 0.15,
                              .visible = true, .suavizado = S::EntradaSalida});
        }
        pista.anima(aro, {.cuadro = kFin, .visible = false});
        pista.alEntrar(kFin, [&pista] { pista.stop(); });
        pista.gotoAndStop(kFin);
    }
    efecto.gotoAndStop(1);
}

// "SUPERJIRO": the ribbon over the top of the reels, its bulbs chasing at
// two and a half flashes a second, the fruit hopping one after the other.
void bannerSuperjiro(Clip& capa) {
    constexpr int kUltimo = 60;
    auto& banner = capa.crea<Clip>("juegoquimbala", kUltimo);
    banner.x = 275;
    banner.y = 26;
    auto& aura = ponCentrada(banner, "neon_oro", 0, 0, 320, 74);
    respira(banner, aura, 2, 31, 0.5, 1);
    respira(banner, aura, 31, kUltimo, 0.5, 1);
    ponCentrada(banner, "cinta_superjiro", 0, 0, 250, 46);

    // the bulbs sit on the ribbon's sockets, every other one in each group
    std::array<Elemento*, 2> bombillas{&banner.crea<Elemento>(), &banner.crea<Elemento>()};
    for (int k = 0; k < 12; ++k)
        for (double y : {-18.8, 18.8})
            ponCentrada(*bombillas[(k + (y > 0)) % 2], "bombilla", -95 + k * 190.0 / 11, y, 10,
                        10);
    for (int g = 0; g < 2; ++g)
        for (int f = 2; f < kUltimo; f += 6)
            encendidoEn(banner, *bombillas[g], f, ((f - 2) / 6 + g) % 2 ? 0.2 : 1);

    // the title and its line share the ribbon between the rows of bulbs
    auto& titulo = grupo(banner, {}, 0, -5.5);
    rotuloConSombra(titulo, -60, -11, 120, 22, Fuente::TextoNegrita, 15, kOro, "SUPERJIRO");
    rotulo(banner, {}, -40, 1, 80, 14, Fuente::TextoNegrita, 11, kBlanco, Alineacion::Centro,
           "5 lineas");
    for (int vuelta : {2, 31}) {
        banner.anima(titulo, {.cuadro = vuelta, .escalaX = 1, .escalaY = 1,
                              .suavizado = S::EntradaSalida});
        banner.anima(titulo, {.cuadro = vuelta + 7, .escalaX = 1.08, .escalaY = 1.08,
                              .suavizado = S::EntradaSalida});
        banner.anima(titulo, {.cuadro = vuelta + 14, .escalaX = 1, .escalaY = 1});
    }

    constexpr int kFrutas[4] = {9, 8, 7, 6};
    constexpr double kSitios[4] = {-89, -65, 65, 89};
    for (int k = 0; k < 4; ++k) {
        auto& fruta = ponCentrada(banner, "fig" + n(kFrutas[k]), kSitios[k], 0, 22, 22);
        const int salta = 4 + 5 * k;
        banner.anima(fruta, {.cuadro = salta, .y = 0, .suavizado = S::Salida});
        banner.anima(fruta, {.cuadro = salta + 4, .y = -6, .suavizado = S::Entrada});
        banner.anima(fruta, {.cuadro = salta + 8, .y = 0});
        vueltaY(banner, fruta, 30 + 5 * k, 12);
    }

    banner.alEntrar(1, [&banner] { banner.stop(); });
    banner.alEntrar(kUltimo, [&banner] { banner.gotoAndPlay(2); });
    banner.gotoAndStop(1);
}

// While the machine is busy every touch lands on this cover, and every deck
// button under it is switched off: its own face in smoked glass, at a third
// of its light, words and all, so that nobody reaches for it. The deck
// around the buttons keeps its light, and so do the hold lamps: a held reel
// still shows, and an unlit face against a lit deck reads as off, where a
// deck dimmed as a whole reads as a shade.
void cubierta(Clip& capa, const std::vector<DelMueble>& botones) {
    constexpr double kVelo = 0.64;
    auto& cubierta = capa.crea<Rectangulo>("BloqueoBotones", stage::Escenario::kAncho,
                                           stage::Escenario::kAlto, Color{0, 0, 0, 0});
    cubierta.capturaToques = true;
    for (const auto& [boton, apagado] : botones)
        pon(cubierta, apagado, boton->x, boton->y, boton->ancho, boton->alto).alfa = kVelo;
}

}  // namespace

void construyeMueble(stage::Clip& capa, stage::Audio&) {
    auto& fondo = capa.crea<Elemento>("fondo");
    // What never moves behind the reels: the renderer keeps it as one picture
    // for each machine.
    auto& quieto = fondo.crea<Elemento>("muebleQuieto");
    quieto.fijo = true;
    pon(quieto, "maquina_mueble", 0, 0, 550, 400);
    colorDelCuerpo(quieto);
    pon(quieto, "cristal_marcadores", kBahiaMarcadores.x, kBahiaMarcadores.y,
        kBahiaMarcadores.ancho, kBahiaMarcadores.alto, "cristalCreditos");
    letreros(fondo);
    rodillosDeBonos(fondo);

    tablaDePremios(capa);
    tablaDeBonos(capa);
    // over the tables: the paytable lies under glass
    pon(capa, "cristal_premios", kBahiaPremios.x, kBahiaPremios.y, kBahiaPremios.ancho,
        kBahiaPremios.alto, "cristalPremios");
}

void construyeRodillos(stage::Clip& capa, stage::Audio& audio) {
    auto& giro = capa.crea<Elemento>("GiroRodillos");
    for (int r = 1; r <= 3; ++r)
        rodillo(giro, r, stage::requiere<Elemento>(capa, "rodillobonos" + n(r)), audio);
    for (const Familia& fam : kFamilias)
        for (int lugar = 1; lugar <= 9; ++lugar) resalte(capa, lugar, fam);
}

void construyeMandos(stage::Clip& capa, stage::Audio&) {
    // the drums curve away at top and bottom, under the window's glass
    pon(capa, "sombra_rodillos", kVentana.x + 3, kVentana.y + 3, kVentana.ancho - 6,
        kVentana.alto - 6);
    marcadores(capa);
    emblema(capa);
    lamparas(capa);
    const std::vector<DelMueble> botones = botonera(capa);
    pistasDeRetener(capa);
    bannerSuperjiro(capa);
    cubierta(capa, botones);
}

}  // namespace escenas
