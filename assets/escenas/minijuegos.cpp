// The mini-games a spin with bags opens: the link that waits for the
// player's touch and leads into a game, the bank of three blenders, and the
// six glasses and bottles.
//
// Only their looks live here. The game stops, loops, shows and hides these
// clips from frame actions of its own, so the frame numbers and labels below
// are what it counts on: each loop is drawn so that the frame it jumps back
// to follows on from the one before the jump, and each frame the game may
// jump into from anywhere poses everything it shows.

#include "escenas/juego.hpp"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

namespace escenas {

namespace {

std::string n(int v) { return std::to_string(v); }

constexpr Color kMarron{0x5a, 0x2a, 0x00, 255};
constexpr Color kTextoApagado{0x6a, 0x1c, 0x20, 255};

// The fruit's own colours, for their juices.
constexpr Color kCereza{0xff, 0x2a, 0x4a, 255};
constexpr Color kLimon{0xff, 0xe4, 0x3a, 255};
constexpr Color kNaranja{0xff, 0x96, 0x1e, 255};
constexpr Color kFresa{0xff, 0x4a, 0x82, 255};
constexpr Color kUva{0xb0, 0x5a, 0xff, 255};
constexpr Color kKiwi{0x8c, 0xe0, 0x40, 255};

// ---- where everything stands ---------------------------------------------------------

// The three panels take one place: over the paytable and the reels' window,
// which a mini-game has no use for, leaving the credit, bonus and stake
// displays beside it in sight while a prize counts up into them. The link
// hands over to its game in the same frame, so nothing jumps at the cut.
constexpr double kPanelX = 8, kPanelY = 32, kPanelAncho = 396, kPanelAlto = 224;
constexpr double kPanelMedio = kPanelAncho / 2;

// Where the games' pieces stand, which their lead-ins end on.
constexpr double kMostrador = 150;  // the counter the blenders stand on
double centroBatidora(int i) { return 66 + 132 * (i - 1); }  // i from 1 to 3
constexpr double kTituloBancoY = 9, kTituloBancoAlto = 28;

constexpr double kSueloVasos = 132;  // the shelf of the glasses and bottles
double centroRecipiente(int k) { return 48 + 60 * k; }  // k from 0 to 5
struct Recipiente {
    bool botella;
    const char* fruta;
    Color color;
};
constexpr Recipiente kRecipientes[6] = {{false, "fig9", kCereza}, {true, "fig7", kLimon},
                                        {false, "fig8", kNaranja}, {true, "fig11", kFresa},
                                        {false, "fig12", kUva},    {true, "fig13", kKiwi}};
// how full they stand when a cycle starts, and before the stop button shows
constexpr double kBajo = 0.45, kAlto = 0.8;
// the neon title over them
constexpr double kTituloBotellasY = 25, kTituloBotellasAncho = 220, kTituloBotellasTamano = 24;

// ---- small pieces ------------------------------------------------------------------

Color mezclaColor(Color a, Color b, double u) {
    const auto canal = [u](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * u));
    };
    return {canal(a.r, b.r), canal(a.g, b.g), canal(a.b, b.b), 255};
}

// A mini-game's panel is built twice by the same code: once for the game,
// with the names the game finds its pieces by and the sounds of its
// timeline, and once as the picture that fades out when the game closes it
// (see cierreDe), with neither, so that every name stays the game's alone.
struct Montaje {
    stage::Audio* audio;  // none for the picture
    std::string nombre(std::string n) const { return audio ? std::move(n) : std::string{}; }
    void suena(Clip& clip, int cuadro, const char* efecto) const {
        if (audio) clip.alEntrar(cuadro, [a = audio, efecto] { a->efecto(efecto); });
    }
};

std::string nombreDelFondo(const std::string& nombre) {
    return nombre.empty() ? std::string{} : nombre + "Fondo";
}

// A display's dim eights, named after the display when it has a name.
void lcdApagadoDe(Elemento& capa, const Lcd& d) {
    marcoLcd(capa, d);
    digitos(capa, d, nombreDelFondo(d.nombre), kLcdApagado, d.apagado);
}

// A number display with narrow margins, for a small frame that must still
// hold five digits: the dim eights and the lit digits over them.
Texto& lcdEstrecho(Elemento& capa, const std::string& nombre, const std::string& marco, double x,
                   double y, double ancho, double alto, double tamano, const std::string& apagado,
                   const std::string& inicial) {
    pon(capa, marco, x, y, ancho, alto);
    const double mx = 4, my = 4;
    rotulo(capa, nombreDelFondo(nombre), x + mx, y + my, ancho - 2 * mx, alto - 2 * my, Fuente::Lcd,
           tamano, kLcdApagado, Alineacion::Derecha, apagado);
    auto& t = rotulo(capa, nombre, x + mx, y + my, ancho - 2 * mx, alto - 2 * my, Fuente::Lcd,
                     tamano, kLcdEncendido, Alineacion::Derecha, inicial);
    t.apagado = apagado;
    t.colorApagado = kLcdApagado;
    return t;
}

// A picture that turns and scales about (px, py) of its own box, that point
// placed at (x, y).
Imagen& ponConPivote(Elemento& capa, const std::string& recurso, double x, double y,
                     double ancho, double alto, double px, double py) {
    auto& img = pon(capa, recurso, x, y, ancho, alto);
    img.pivoteX = px;
    img.pivoteY = py;
    return img;
}

// A pose on every frame from `desde` to `hasta`, both included: motion that
// follows a formula (a bounce, a flight, a shake) and loops without a seam
// when the formula does.
void cadaCuadro(Clip& clip, Elemento& e, int desde, int hasta,
                const std::function<stage::Clave(int)>& pose) {
    for (int f = desde; f <= hasta; ++f) {
        stage::Clave c = pose(f);
        c.cuadro = f;
        clip.anima(e, c);
    }
}

// Out of sight from `desde` until just before `hasta`, then back at once:
// what one lead-in hides must not creep back in during it.
void oculto(Clip& clip, Elemento& e, int desde, int hasta) {
    clip.anima(e, {.cuadro = desde, .alfa = 0});
    clip.anima(e, {.cuadro = hasta - 1, .alfa = 0, .suavizado = S::Escalon});
}

// A button laid out around its middle, so that a clip can swell it in place.
// Its touch area reaches past its picture, above and below, to the 56 units
// a finger needs: the pictures are lower than that.
Boton& botonCentrado(Elemento& capa, const std::string& nombre, double cx, double cy,
                     double ancho, double alto, const std::string& fondo,
                     const std::string& texto, double tamano, Color color) {
    constexpr double kAlTacto = 56;
    const double margen = std::max(0.0, (kAlTacto - alto) / 2);
    Boton& b = boton(capa, nombre, cx, cy, ancho, alto + 2 * margen, [&](Elemento& e) {
        pon(e, fondo, 0, margen, ancho, alto);
        rotuloConSombra(e, 0, margen - 1, ancho, alto, Fuente::Titulo, tamano, color, texto);
    });
    return centradoEnSuMitad(b);
}

// A soft coloured light behind something, dark until a timeline lights it.
Imagen& resplandor(Elemento& capa, double cx, double cy, double ancho, double alto, Color color) {
    auto& halo = ponCentrada(capa, "halo_blanco", cx, cy, ancho, alto);
    halo.tinte = color;
    halo.alfa = 0;
    return halo;
}

// ---- the blender ---------------------------------------------------------------------

// One blender, laid out around the middle of its foot on the counter: the
// base, the glass jar on it with its lid, and the juice inside. The jar's
// spout is where jar, lid and juice turn when it pours, so all three keep
// their origin there and move as one.
constexpr double kSurtidorX = -25.5, kSurtidorY = -101;
constexpr double kJarraAncho = 56, kJarraAlto = 70;
constexpr double kZumoX = 5.5, kZumoY = 14;  // the juice's box from the spout
constexpr double kCentroJarraY = -64;        // the middle of the jar's inside
constexpr double kLleno = 0.92;              // the juice's opacity in a full jar

Imagen& baseBatidora(Elemento& capa) { return pon(capa, "batidora_base", -32, -34, 64, 34); }

Imagen& jarraBatidora(Elemento& capa) {
    return ponConPivote(capa, "batidora_jarra", kSurtidorX, kSurtidorY, kJarraAncho, kJarraAlto,
                        0.5, 1);
}

Imagen& tapaBatidora(Elemento& capa) {
    return ponConPivote(capa, "batidora_tapa", kSurtidorX, kSurtidorY, 50, 11, -0.5, 6.5);
}

Imagen& zumoDeJarra(Elemento& capa, double x, double y, Color color) {
    auto& z = pon(capa, "zumo_jarra", x, y, 40, 46);
    z.tinte = color;
    return z;
}

// A blender at rest, all in one group, for the link's lead-in.
Elemento& batidoraQuieta(Elemento& capa, double x, double y, double escala, Color color) {
    auto& g = grupo(capa, {}, x, y);
    g.escalaX = g.escalaY = escala;
    baseBatidora(g);
    zumoDeJarra(g, kSurtidorX + kZumoX, kSurtidorY + kZumoY, color).alfa = kLleno;
    jarraBatidora(g);
    tapaBatidora(g);
    return g;
}

// ---- the link --------------------------------------------------------------------

constexpr int kCuadrosEnlace = 140;
constexpr int kEspera = 2, kVueltaEspera = 38;  // the game sends 38 back to 2
constexpr int kFrutas = 39, kFinFrutas = 88, kBatidoras = 89;
constexpr int kPasoLuces = 6;  // bulbs change every 6 frames: two and a half flashes a second

constexpr double kSueloBolsa = 132;  // where the bouncing bags land
constexpr double kLetreroY = 32;     // the middle of the waiting sign

// The bulbs on the chrome, on the sockets enlace_panel.svg draws, two groups
// taking turns.
void lucesDelEnlace(Clip& clip) {
    std::array<Elemento*, 2> grupos{&clip.crea<Elemento>(), &clip.crea<Elemento>()};
    const int cuantas = 26;
    const double paso = (kPanelAncho - 36) / (cuantas - 1);
    for (int i = 0; i < cuantas; ++i)
        for (double y : {1.9, kPanelAlto - 1.9})
            ponCentrada(*grupos[(i + (y > 100)) % 2], "bombilla", 18 + paso * i, y, 9, 9);
    for (int g = 0; g < 2; ++g) {
        encendidoEn(clip, *grupos[g], 1, g ? 0.2 : 1);
        for (auto [desde, hasta] : {std::pair{kEspera, kVueltaEspera}, {kFrutas, kFinFrutas},
                                    {kBatidoras, kCuadrosEnlace}})
            for (int f = desde, k = 0; f < hasta; f += kPasoLuces, ++k)
                encendidoEn(clip, *grupos[g], f, (k + g) % 2 ? 0.2 : 1);
    }
}

// A bag bouncing on the spot, `altura` high, every `periodo` frames from
// `fase`: it squashes as it lands and stretches as it leaves.
stage::Clave bote(int f, double x, double altura, int periodo, int fase) {
    const double u = std::fmod(f - kEspera + fase + 10.0 * periodo, periodo) / periodo;
    const double vuelo = 4 * u * (1 - u);
    const double contacto = std::max(0.0, 1 - std::min(u, 1 - u) * periodo / 2.2);
    const double estira = 0.06 * (1 - vuelo) * (1 - contacto);
    return {.x = x, .y = kSueloBolsa - altura * vuelo, .escalaX = 1 + 0.14 * contacto - estira,
            .escalaY = 1 - 0.16 * contacto + estira, .rotacion = (u - 0.5) * 8, .alfa = 1};
}

// Frames 2-37: the maker's bag bounces over its shadow between two smaller
// ones, sparkling, under the sign; the button swells below. A lead-in blows
// it all away in a flash.
void esperaDelEnlace(Clip& clip) {
    struct Bolsa {
        double x, lado, altura;
        int fase;
    };
    const Bolsa kBolsas[3] = {{kPanelMedio - 104, 38, 16, 9},
                              {kPanelMedio + 104, 38, 16, 9},
                              {kPanelMedio, 56, 20, 0}};
    auto& aura = ponCentrada(clip, "halo_oro", kPanelMedio, 100, 250, 150);
    respira(clip, aura, kEspera, kVueltaEspera, 0.45, 0.85);
    clip.anima(aura, {.cuadro = 1, .alfa = 0.45});
    for (const Bolsa& b : kBolsas) {
        auto& sombra = ponCentrada(clip, "halo_blanco", b.x, kSueloBolsa, b.lado * 1.1, 12);
        sombra.tinte = kNegro;
        auto& bolsa = ponConPivote(clip, "fig10", b.x, kSueloBolsa, b.lado, b.lado, b.lado / 2,
                                   b.lado);
        cadaCuadro(clip, bolsa, kEspera, kVueltaEspera,
                   [&](int f) { return bote(f, b.x, b.altura, 18, b.fase); });
        cadaCuadro(clip, sombra, kEspera, kVueltaEspera, [&](int f) {
            const double alto = kSueloBolsa - bote(f, b.x, b.altura, 18, b.fase).y.value();
            const double s = 1 - 0.45 * alto / b.altura;
            return stage::Clave{.escalaX = s, .escalaY = s, .alfa = 0.75 * s};
        });
        for (Elemento* e : {static_cast<Elemento*>(&bolsa), static_cast<Elemento*>(&sombra)}) {
            clip.anima(*e, {.cuadro = 1, .alfa = 1});
            // each lead-in throws the bags up and out of sight
            for (int inicio : {kFrutas, kBatidoras}) {
                const bool esBolsa = e == &bolsa;
                clip.anima(*e, {.cuadro = inicio, .x = b.x, .y = kSueloBolsa, .escalaX = 1,
                                .escalaY = 1, .rotacion = 0, .alfa = 1, .suavizado = S::Salida});
                clip.anima(*e, {.cuadro = inicio + 7,
                                .y = esBolsa ? kSueloBolsa - 70 : kSueloBolsa,
                                .escalaX = esBolsa ? 1.8 : 0.2, .escalaY = esBolsa ? 1.8 : 0.2,
                                .rotacion = b.x < kPanelMedio ? -40.0 : 40.0, .alfa = 0});
                oculto(clip, *e, inicio + 8, inicio == kFrutas ? kBatidoras : kCuadrosEnlace + 1);
            }
        }
    }
    // sparkles round the big bag, one after another, all within the loop
    const std::array<stage::Punto, 4> chispas{{{-46, 66}, {52, 84}, {-38, 118}, {40, 54}}};
    for (int k = 0; k < 4; ++k) {
        auto& chispa =
            ponCentrada(clip, "destello", kPanelMedio + chispas[k].x, chispas[k].y, 30, 30);
        clip.anima(chispa, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
        centelleo(clip, chispa, kEspera + 8 * k + (k == 3 ? -2 : 0));
    }
}

// A lead-in's sign, centred at `cy`: it swells in from `desde` and, if
// another lead-in comes after, is gone on `hasta`. Its glow settles at
// `auraFinal`, where the game's own title takes over.
struct Letrero {
    const char* texto;
    double cy, ancho, tamano;
    Color color, nucleo;
    const char* aura;
    double auraFinal;
};

void letreroDeEntrada(Clip& clip, const Letrero& l, int desde, int hasta) {
    Neon neon = letreroNeon(clip, l.texto, kPanelMedio, l.cy, l.ancho, l.tamano, l.color,
                            l.nucleo, l.aura);
    for (Elemento* e : {static_cast<Elemento*>(&neon.resplandor), &neon.tubo}) {
        clip.anima(*e, {.cuadro = 1, .escalaX = 0.6, .escalaY = 0.6, .alfa = 0});
        clip.anima(*e, {.cuadro = desde, .escalaX = 0.6, .escalaY = 0.6, .alfa = 0,
                        .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = desde + 6, .escalaX = 1.08, .escalaY = 1.08, .alfa = 1,
                        .suavizado = S::EntradaSalida});
        clip.anima(*e, {.cuadro = desde + 9, .escalaX = 1, .escalaY = 1});
        const double asentado = e == &neon.resplandor ? l.auraFinal : 1;
        clip.anima(*e, {.cuadro = desde + 24, .alfa = asentado});
        if (hasta <= kCuadrosEnlace) {
            clip.anima(*e, {.cuadro = hasta - 1, .alfa = asentado, .suavizado = S::Escalon});
            clip.anima(*e, {.cuadro = hasta, .alfa = 0});
        }
    }
}

// The waiting sign breathes through the loop and goes out at each lead-in.
// Lobster writes "IJ" as one letter; a zero-width non-joiner keeps the two
// apart, so that the word reads as it is spelt.
void letreroDeEspera(Clip& clip) {
    Neon neon = letreroNeon(clip, "¡MINI\u200cJUEGO!", kPanelMedio, kLetreroY, 224, 26, kOro,
                            kOroNucleo, "neon_oro");
    respira(clip, neon.resplandor, kEspera, kVueltaEspera, 0.55, 1);
    for (Elemento* e : {static_cast<Elemento*>(&neon.resplandor), &neon.tubo}) {
        clip.anima(*e, {.cuadro = 1, .alfa = 1});
        if (e == &neon.tubo) clip.anima(*e, {.cuadro = kVueltaEspera, .alfa = 1});
        for (int inicio : {kFrutas, kBatidoras}) {
            clip.anima(*e, {.cuadro = inicio, .alfa = 1, .suavizado = S::Salida});
            clip.anima(*e, {.cuadro = inicio + 5, .alfa = 0});
            oculto(clip, *e, inicio + 6, inicio == kFrutas ? kBatidoras : kCuadrosEnlace + 1);
        }
    }
}

// A line of text over a soft dark copy of itself, both fading together.
std::array<Texto*, 2> lemaConSombra(Elemento& capa, double x, double y, double ancho,
                                    double alto, double tamano, const std::string& texto) {
    return {&rotulo(capa, {}, x + 0.8, y + 1.2, ancho, alto, Fuente::TextoNegrita, tamano,
                    kSombra, Alineacion::Centro, texto),
            &rotulo(capa, {}, x, y, ancho, alto, Fuente::TextoNegrita, tamano, kHumo,
                    Alineacion::Centro, texto)};
}

// One burst of light where the bag was, as each lead-in starts.
void estallidoDelEnlace(Clip& clip) {
    auto& estallido = ponCentrada(clip, "destello", kPanelMedio, 104, 120, 120);
    clip.anima(estallido, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .alfa = 0,
                           .suavizado = S::Escalon});
    for (int inicio : {kFrutas, kBatidoras}) {
        clip.anima(estallido, {.cuadro = inicio, .escalaX = 0.2, .escalaY = 0.2, .rotacion = 0,
                               .alfa = 1, .suavizado = S::Salida});
        clip.anima(estallido, {.cuadro = inicio + 4, .escalaX = 2, .escalaY = 2, .rotacion = 30,
                               .alfa = 0.9, .suavizado = S::Entrada});
        clip.anima(estallido, {.cuadro = inicio + 10, .escalaX = 2.6, .escalaY = 2.6,
                               .rotacion = 45, .alfa = 0});
        if (inicio == kFrutas)
            clip.anima(estallido, {.cuadro = kBatidoras - 1, .alfa = 0, .suavizado = S::Escalon});
    }
}

// Frames 39-88: the bottles game's three glasses rise onto its shelf, and
// fruit tumble in one after another: one sinks into each glass and fills it
// to the level the game starts at, one lands on each rim, where the game
// wears it. So the cut to the game only adds the bottles and the displays.
void frutasALosVasos(Clip& clip) {
    constexpr double kVasoAncho = 32, kVasoAlto = 64, kSuelo = kSueloVasos;
    constexpr int kVasos[3] = {0, 2, 4};  // the game's glasses among its six vessels
    struct Fruta {
        const char* figura;
        int vaso;
        bool alBorde;  // lands on the rim and stays there
    };
    const Fruta kFrutasQueCaen[6] = {{"fig11", 0, false},
                                     {"fig7", 1, false},
                                     {"fig13", 2, false},
                                     {kRecipientes[kVasos[0]].fruta, 0, true},
                                     {kRecipientes[kVasos[1]].fruta, 1, true},
                                     {kRecipientes[kVasos[2]].fruta, 2, true}};
    auto llegada = [](int k) { return kFrutas + 16 + 5 * k; };
    auto centro = [&](int v) { return centroRecipiente(kVasos[v]); };
    constexpr double kLadoFruta = 30, kLadoAlBorde = 20;  // the game's rim fruit is 20 across

    std::array<Imagen*, 3> halos{}, liquidos{}, vasos{};
    for (int v = 0; v < 3; ++v) {
        const Color color = kRecipientes[kVasos[v]].color;
        halos[v] = &resplandor(clip, centro(v), kSuelo - 40, 76, 110, color);
        auto& liquido =
            ponConPivote(clip, "vaso_alto_liquido", centro(v), kSuelo - 9, 26, 50, 13, 50);
        liquido.tinte = color;
        liquidos[v] = &liquido;
    }
    std::array<Imagen*, 6> frutas{};
    for (int k = 0; k < 6; ++k)
        frutas[k] = &ponCentrada(clip, kFrutasQueCaen[k].figura, 0, 0, kLadoFruta, kLadoFruta);
    for (int v = 0; v < 3; ++v)
        vasos[v] = &ponConPivote(clip, "vaso_alto", centro(v), kSuelo, kVasoAncho, kVasoAlto,
                                 kVasoAncho / 2, kVasoAlto - 1);
    auto& estante = pon(clip, "estante", 8, kSuelo - 2, kPanelAncho - 16, 10);
    clip.anima(estante, {.cuadro = 1, .alfa = 0});
    clip.anima(estante, {.cuadro = kFrutas + 2, .alfa = 0, .suavizado = S::Salida});
    clip.anima(estante, {.cuadro = kFrutas + 8, .alfa = 1});
    clip.anima(estante, {.cuadro = kFinFrutas - 1, .alfa = 1, .suavizado = S::Escalon});
    clip.anima(estante, {.cuadro = kFinFrutas, .alfa = 0});
    std::array<Imagen*, 3> salpicaduras{};
    for (int v = 0; v < 3; ++v)
        salpicaduras[v] = &ponCentrada(clip, "destello", centro(v), kSuelo - 62, 34, 34);

    for (int v = 0; v < 3; ++v) {
        // the glasses rise onto the shelf
        Imagen& vaso = *vasos[v];
        clip.anima(vaso, {.cuadro = 1, .y = kSuelo + 30, .alfa = 0});
        clip.anima(vaso, {.cuadro = kFrutas + 2 + 2 * v, .y = kSuelo + 30, .alfa = 0,
                          .suavizado = S::Salida});
        clip.anima(vaso, {.cuadro = kFrutas + 9 + 2 * v, .y = kSuelo - 4, .alfa = 1,
                          .suavizado = S::EntradaSalida});
        clip.anima(vaso, {.cuadro = kFrutas + 12 + 2 * v, .y = kSuelo});
        // a bump as each fruit lands in it or on it
        for (int k = v; k < 6; k += 3) {
            const double golpe = kFrutasQueCaen[k].alBorde ? 0.5 : 1;
            clip.anima(vaso, {.cuadro = llegada(k), .escalaX = 1, .escalaY = 1,
                              .suavizado = S::Salida});
            clip.anima(vaso, {.cuadro = llegada(k) + 2, .escalaX = 1 + 0.08 * golpe,
                              .escalaY = 1 - 0.07 * golpe, .suavizado = S::EntradaSalida});
            clip.anima(vaso, {.cuadro = llegada(k) + 5, .escalaX = 1, .escalaY = 1});
        }
        clip.anima(vaso, {.cuadro = kFinFrutas - 1, .y = kSuelo, .alfa = 1, .suavizado = S::Escalon});
        clip.anima(vaso, {.cuadro = kFinFrutas, .y = kSuelo, .alfa = 0});

        Imagen& liquido = *liquidos[v];
        clip.anima(liquido, {.cuadro = 1, .escalaY = 0, .alfa = 0, .suavizado = S::Escalon});
        clip.anima(liquido, {.cuadro = kFrutas + 9, .escalaY = 0, .alfa = 1});
        clip.anima(liquido, {.cuadro = llegada(v), .escalaY = 0, .suavizado = S::Salida});
        clip.anima(liquido, {.cuadro = llegada(v) + 6, .escalaY = kBajo});
        clip.anima(liquido, {.cuadro = kFinFrutas - 1, .escalaY = kBajo, .alfa = 1,
                             .suavizado = S::Escalon});
        clip.anima(liquido, {.cuadro = kFinFrutas, .escalaY = kBajo, .alfa = 0});

        // each glows as its rim fruit lands, and the glow is gone before the
        // game's own lights take over
        Imagen& halo = *halos[v];
        clip.anima(halo, {.cuadro = 1, .alfa = 0});
        clip.anima(halo, {.cuadro = llegada(v + 3), .alfa = 0, .suavizado = S::Salida});
        clip.anima(halo, {.cuadro = llegada(v + 3) + 3, .alfa = 0.85, .suavizado = S::Entrada});
        clip.anima(halo, {.cuadro = kFinFrutas - 1, .alfa = 0});

        Imagen& gota = *salpicaduras[v];
        clip.anima(gota, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
        centelleo(clip, gota, llegada(v) - 1);
    }

    // Each fruit flies in an arc, tumbling, from the side away from its
    // glass; one sinks and shrinks out of sight, one comes to rest on the rim
    // at the size and place the game shows it.
    for (int k = 0; k < 6; ++k) {
        const Fruta& fr = kFrutasQueCaen[k];
        Imagen& fruta = *frutas[k];
        const int llega = llegada(k), sale = llega - 14;
        const double x1 = fr.alBorde ? centro(fr.vaso) + 12 : centro(fr.vaso);
        const double y1 = fr.alBorde ? kSuelo - 62 : kSuelo - 66;
        const bool porLaDerecha = (x1 < kPanelMedio) != fr.alBorde;
        const double x0 = porLaDerecha ? kPanelAncho - 14 : 14, y0 = 110;
        const double giro = porLaDerecha ? -360 : 360;
        const double final = fr.alBorde ? kLadoAlBorde / kLadoFruta : 1;
        clip.anima(fruta, {.cuadro = 1, .x = x0, .y = y0, .escalaX = 1, .escalaY = 1,
                           .rotacion = 0, .alfa = 0});
        clip.anima(fruta, {.cuadro = sale - 1, .x = x0, .y = y0, .alfa = 0});
        cadaCuadro(clip, fruta, sale, llega, [&](int f) {
            const double u = double(f - sale) / (llega - sale);
            const double escala = 1 + (final - 1) * u;
            return stage::Clave{.x = x0 + (x1 - x0) * u,
                                .y = y0 + (y1 - y0) * u * u - 46 * std::sin(std::numbers::pi * u),
                                .escalaX = escala, .escalaY = escala,
                                .rotacion = f == llega ? 0 : giro * u,
                                .alfa = std::min(1.0, 4 * u)};
        });
        if (fr.alBorde) {
            clip.anima(fruta, {.cuadro = kFinFrutas - 1, .alfa = 1, .suavizado = S::Escalon});
            clip.anima(fruta, {.cuadro = kFinFrutas, .alfa = 0});
        } else {
            clip.anima(fruta, {.cuadro = llega + 3, .y = y1 + 22, .escalaX = 0.4, .escalaY = 0.4,
                               .rotacion = 30, .alfa = 0});
        }
    }
}

// Frames 89-140: the bank's three blenders slide in one after another onto
// its counter, brake where the game stands them, and hum together: two slow
// hops, three a second, never a shake.
void batidorasEnFila(Clip& clip) {
    const Color colores[3] = {kFresa, kNaranja, kKiwi};
    auto& estante = pon(clip, "estante", 8, kMostrador - 2, kPanelAncho - 16, 10);
    clip.anima(estante, {.cuadro = 1, .alfa = 0});
    clip.anima(estante, {.cuadro = kBatidoras + 1, .alfa = 0, .suavizado = S::Salida});
    clip.anima(estante, {.cuadro = kBatidoras + 7, .alfa = 1});
    for (int j = 0; j < 3; ++j) {
        const double x = centroBatidora(j + 1), y = kMostrador;
        auto& halo = resplandor(clip, x, y + kCentroJarraY, 90, 130, colores[j]);
        auto& b = batidoraQuieta(clip, x, y, 1, colores[j]);
        const int entra = kBatidoras + 2 + 6 * j, para = entra + 10;
        clip.anima(b, {.cuadro = 1, .x = x, .y = y, .rotacion = 0, .alfa = 0,
                       .suavizado = S::Escalon});
        clip.anima(b, {.cuadro = entra, .x = kPanelAncho - 30, .rotacion = -12, .alfa = 0,
                       .suavizado = S::Salida});
        clip.anima(b, {.cuadro = entra + 3, .alfa = 1});
        clip.anima(b, {.cuadro = para, .x = x - 6, .rotacion = 7, .suavizado = S::EntradaSalida});
        clip.anima(b, {.cuadro = para + 4, .x = x, .rotacion = 0});
        constexpr int kMotor = kBatidoras + 30, kPeriodo = 10, kSaltos = 2;
        static_assert(kMotor + kSaltos * kPeriodo < kCuadrosEnlace);
        clip.anima(b, {.cuadro = kMotor - 1, .x = x, .y = y, .rotacion = 0});
        cadaCuadro(clip, b, kMotor, kMotor + kSaltos * kPeriodo, [&](int f) {
            const double u = double(f - kMotor) / kPeriodo;
            return stage::Clave{.y = y - 3.5 * std::abs(std::sin(std::numbers::pi * u))};
        });
        clip.anima(halo, {.cuadro = 1, .alfa = 0});
        clip.anima(halo, {.cuadro = kMotor, .alfa = 0, .suavizado = S::EntradaSalida});
        clip.anima(halo, {.cuadro = kMotor + 8, .alfa = 0.8, .suavizado = S::EntradaSalida});
        clip.anima(halo, {.cuadro = kCuadrosEnlace - 1, .alfa = 0});
    }
}

void construyeEnlace(Elemento& capa, stage::Audio& audio) {
    auto& clip = panelOculto(capa.crea<Clip>("enlaceminijuegos", kCuadrosEnlace), kPanelX,
                                    kPanelY, kPanelAncho, kPanelAlto);
    pon(clip, "enlace_panel", 0, 0, kPanelAncho, kPanelAlto);
    lucesDelEnlace(clip);
    clip.etiqueta("juegofrutas", kFrutas);
    clip.etiqueta("juegobatidoras", kBatidoras);

    esperaDelEnlace(clip);
    for (Texto* e : lemaConSombra(clip, 20, 136, kPanelAncho - 40, 16, 12,
                                  "¡Tus bolsas te dan un minijuego!")) {
        clip.anima(*e, {.cuadro = 1, .alfa = 1});
        for (int inicio : {kFrutas, kBatidoras}) {
            clip.anima(*e, {.cuadro = inicio, .alfa = 1});
            clip.anima(*e, {.cuadro = inicio + 4, .alfa = 0});
            oculto(clip, *e, inicio + 5, inicio == kFrutas ? kBatidoras : kCuadrosEnlace + 1);
        }
    }
    letreroDeEspera(clip);
    // each lead-in's sign comes up where its game's title stands
    letreroDeEntrada(clip,
                     {"Vasos y Botellas", kTituloBotellasY, kTituloBotellasAncho,
                      kTituloBotellasTamano, kCian, kCianNucleo, "neon_cian", 0.5},
                     kFrutas + 3, kBatidoras);
    letreroDeEntrada(clip,
                     {"Las Batidoras", kTituloBancoY + kTituloBancoAlto / 2, 224, 24, kMagenta,
                      kRosaNucleo, "neon_magenta", 0.35},
                     kBatidoras + 3, kCuadrosEnlace + 1);
    frutasALosVasos(clip);
    batidorasEnFila(clip);
    estallidoDelEnlace(clip);

    // The game shows it while the link waits and hides it as a lead-in starts.
    auto& boton = botonCentrado(clip, "btn_enlacejuegos", kPanelMedio, 182, 156, 52,
                                "boton_minijuego", "¡PULSA!", 27, kMarron);
    boton.visible = false;
    cadaCuadro(clip, boton, kEspera, kVueltaEspera, [](int f) {
        const double s = 1 + 0.05 * std::sin(2 * std::numbers::pi * (f - kEspera) / 18);
        return stage::Clave{.escalaX = s, .escalaY = s};
    });
    clip.anima(boton, {.cuadro = 1, .escalaX = 1, .escalaY = 1});

    clip.alEntrar(kFrutas, [&audio] { audio.efecto("enlace_frutas"); });
    clip.alEntrar(kBatidoras, [&audio] { audio.efecto("enlace_batidoras"); });
    clip.gotoAndStop(1);
}

// ---- the bank --------------------------------------------------------------------------

constexpr int kReposoBanquero = 1;
constexpr int kTomaLaBolsa = 8;

// Each banker's timeline: frame 1 at rest, 2-7 the wait (the game sends 7
// back to 2), and from 8 on the bag drops in, is blended, and the juice is
// poured into a glass beside it, held to the last frame. The panel closes
// when the prize has counted up, and a prize in bonuses counts up soonest,
// 1925 ms after the pick: the 57th frame after it, frame 65. So the glass is
// full, the jar back on its base and the straw in by frame 60, whatever the
// prize, and the player sees the juice stand before the panel fades.
struct Banquero {
    const char* zumo;  // the name of its juice's clip
    Color color;
    int cuadros;
    int chorro;    // how long the juice runs
};
constexpr Banquero kBanqueros[3] = {{"zumoizquierda", kFresa, 105, 8},
                                    {"zumocentro", kNaranja, 89, 6},
                                    {"zumoderecha", kKiwi, 105, 8}};
constexpr int kCaeBolsa = 9, kEnElZumo = 14, kBate = 19, kFinBate = 31, kFrena = 34;
constexpr int kVierte = kFrena;  // the jar lifts off its base as the motor stops
constexpr double kGiroRemolino = -24;  // degrees a frame: a swirl, not a strobe

// The frames of a pour whose juice runs `chorro` frames.
struct Vertido {
    int caeChorro, corta, vuelve, posada;
    constexpr explicit Vertido(int chorro)
        : caeChorro(kVierte + 7), corta(kVierte + 8 + chorro), vuelve(corta + 1),
          posada(vuelve + 8) {}
};
static_assert(Vertido(kBanqueros[0].chorro).posada + 1 <= 60 &&
                  Vertido(kBanqueros[1].chorro).posada + 1 <= 60 &&
                  Vertido(kBanqueros[2].chorro).posada + 1 <= 60,
              "every pour is over, the jar back on its base, by frame 60");

// The juice as it stands in the jar: it sways, and bubbles rise through it
// on their own, all the time.
Clip& zumoDeBanquero(Clip& anim, const Banquero& b, const Montaje& m) {
    constexpr int kCuadros = 36;
    auto& zumo = anim.crea<Clip>(m.nombre(b.zumo), kCuadros);
    zumo.x = kSurtidorX;
    zumo.y = kSurtidorY;
    auto& cuerpo = ponConPivote(zumo, "zumo_jarra", kZumoX + 20, kZumoY + 46, 40, 46, 20, 46);
    cuerpo.tinte = b.color;
    cadaCuadro(zumo, cuerpo, 1, kCuadros, [](int f) {
        const double u = 2 * std::numbers::pi * (f - 1) / (kCuadros - 1);
        return stage::Clave{.escalaY = 1 + 0.02 * std::sin(u), .rotacion = 0.8 * std::sin(u)};
    });
    constexpr double kBurbujas[3][2] = {{12, 0}, {30, 12}, {21, 24}};
    for (auto [x, fase] : kBurbujas) {
        auto& burbuja = ponCentrada(zumo, "burbuja", kZumoX + x, kZumoY + 42, 5, 5);
        const int sale = 1 + int(fase);
        zumo.anima(burbuja, {.cuadro = 1, .alfa = 0});
        zumo.anima(burbuja, {.cuadro = sale, .x = kZumoX + x, .y = kZumoY + 42, .alfa = 0,
                             .suavizado = S::Entrada});
        zumo.anima(burbuja, {.cuadro = sale + 3, .alfa = 0.9});
        zumo.anima(burbuja, {.cuadro = sale + 10, .x = kZumoX + x + 2, .alfa = 0.8});
        zumo.anima(burbuja, {.cuadro = sale + 11, .y = kZumoY + 8, .alfa = 0});
    }
    return zumo;
}

// Where the spout is, and how far the jar is turned, as it lifts, goes over
// the glass, pours, and comes back.
struct Postura {
    double x, y, giro;
};
constexpr Postura kEnSuBase{kSurtidorX, kSurtidorY, 0};
constexpr Postura kAlzada{-32, -104, -12};
constexpr Postura kSobreElVaso{-42, -62, -62};
constexpr Postura kVertiendo{-42, -46, -100};
constexpr double kVasoX = -42;  // the middle of the glass it pours into
constexpr double kCimaBolsa = -106;  // where the bag shows, under the title

// A key replaces any other of its element on the same frame, so a pose that
// also sets the opacity says so in the same key.
void posa(Clip& clip, Elemento& e, int cuadro, Postura p, S suavizado = S::EntradaSalida,
          std::optional<double> alfa = {}) {
    clip.anima(e, {.cuadro = cuadro, .x = p.x, .y = p.y, .rotacion = p.giro, .alfa = alfa,
                   .suavizado = suavizado});
}

void construyeBanquero(Elemento& banco, int i, const Montaje& m) {
    const Banquero& b = kBanqueros[i - 1];
    const double cx = centroBatidora(i);
    auto& anim = banco.crea<Clip>(m.nombre("banqueroanim" + n(i)), b.cuadros);
    anim.x = cx;
    anim.y = kMostrador;
    anim.etiqueta("tomalabolsa" + n(i), kTomaLaBolsa);
    const int vierte = kVierte;
    const auto [caeChorro, corta, vuelve, posada] = Vertido(b.chorro);

    auto& halo = resplandor(anim, kVasoX, -18, 56, 60, b.color);
    auto& base = baseBatidora(anim);
    auto& liquido = ponConPivote(anim, "vaso_zumo_liquido", kVasoX, -6, 20, 26, 10, 26);
    liquido.tinte = b.color;
    auto& pajita = ponConPivote(anim, "pajita", kVasoX - 3, -8, 12, 34, 2, 34);
    auto& chorro = ponConPivote(anim, "chorro", kVasoX, kVertiendo.y, 6, 40, 3, 0);
    chorro.tinte = b.color;
    auto& vaso = ponConPivote(anim, "vaso_zumo", kVasoX, 0, 24, 34, 12, 33);
    auto& zumo = zumoDeBanquero(anim, b, m);
    auto& remolino = ponCentrada(anim, "remolino", 0, kCentroJarraY, 32, 32);
    auto& bolsa = ponCentrada(anim, "fig10", 0, kCimaBolsa, 34, 34);
    auto& jarra = jarraBatidora(anim);
    auto& tapa = tapaBatidora(anim);
    auto& salpicadura = ponCentrada(anim, "destello", 0, -98, 40, 40);
    auto& brillo = ponCentrada(anim, "destello", kVasoX + 6, -30, 34, 34);

    // at rest on frame 1, and ready for any frame the game sends it to
    for (Elemento* e : {static_cast<Elemento*>(&jarra), static_cast<Elemento*>(&tapa)})
        posa(anim, *e, kReposoBanquero, kEnSuBase);
    posa(anim, zumo, kReposoBanquero, kEnSuBase, S::EntradaSalida, kLleno);
    anim.anima(base, {.cuadro = 1, .x = -32, .y = -34});
    anim.anima(remolino, {.cuadro = 1, .rotacion = 0, .alfa = 0});
    anim.anima(bolsa, {.cuadro = 1, .y = kCimaBolsa, .escalaX = 1, .escalaY = 1, .rotacion = 0,
                       .alfa = 0});
    for (Elemento* e : {static_cast<Elemento*>(&vaso), static_cast<Elemento*>(&pajita)})
        anim.anima(*e, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .alfa = 0});
    anim.anima(liquido, {.cuadro = 1, .escalaY = 0, .alfa = 0, .suavizado = S::Escalon});
    anim.anima(chorro, {.cuadro = 1, .y = kVertiendo.y, .escalaY = 0, .alfa = 0,
                        .suavizado = S::Escalon});
    anim.anima(halo, {.cuadro = 1, .alfa = 0});
    for (Elemento* e : {static_cast<Elemento*>(&salpicadura), static_cast<Elemento*>(&brillo)})
        anim.anima(*e, {.cuadro = 1, .escalaX = 0, .escalaY = 0});

    // 2-7: the wait, with only the juice swaying in the jar: a lid that
    // rattled on a loop of six frames would flicker five times a second

    // 8-18: the lid swings open on its hinge, the bag drops in with a splash,
    // and the lid shuts
    posa(anim, tapa, kTomaLaBolsa, kEnSuBase, S::Salida);
    anim.anima(tapa, {.cuadro = kTomaLaBolsa + 3, .x = kSurtidorX - 8, .y = kSurtidorY - 3,
                      .rotacion = -24, .suavizado = S::EntradaSalida});
    anim.anima(tapa, {.cuadro = kEnElZumo + 1, .x = kSurtidorX - 8, .y = kSurtidorY - 3,
                      .rotacion = -24, .suavizado = S::Entrada});
    anim.anima(tapa, {.cuadro = kEnElZumo + 4, .x = kSurtidorX, .y = kSurtidorY, .rotacion = 3,
                      .suavizado = S::Salida});
    posa(anim, tapa, kEnElZumo + 5, kEnSuBase);
    anim.anima(bolsa, {.cuadro = kCaeBolsa - 1, .y = kCimaBolsa, .rotacion = 0, .alfa = 0,
                       .suavizado = S::Entrada});
    anim.anima(bolsa, {.cuadro = kCaeBolsa + 1, .alfa = 1});
    anim.anima(bolsa, {.cuadro = kEnElZumo, .y = kCentroJarraY + 4, .rotacion = 160,
                       .suavizado = S::Salida});
    anim.anima(bolsa, {.cuadro = kEnElZumo + 3, .y = kCentroJarraY - 2, .rotacion = 175,
                       .suavizado = S::EntradaSalida});
    anim.anima(bolsa, {.cuadro = kBate, .y = kCentroJarraY, .escalaX = 1, .escalaY = 1,
                       .rotacion = 180, .alfa = 1, .suavizado = S::Entrada});
    anim.anima(bolsa, {.cuadro = kBate + 10, .escalaX = 0.15, .escalaY = 0.15, .rotacion = 540,
                       .alfa = 0});
    centelleo(anim, salpicadura, kEnElZumo - 1);

    // 19-34: the motor runs. The blender stands still on the counter; the
    // juice swirls, glows and takes the bag, and the swirl winds down.
    for (Elemento* e : {static_cast<Elemento*>(&zumo), static_cast<Elemento*>(&jarra)})
        posa(anim, *e, kBate - 1, kEnSuBase);
    anim.anima(remolino, {.cuadro = kBate - 1, .rotacion = 0, .alfa = 0});
    anim.anima(remolino, {.cuadro = kBate + 3, .alfa = 0.85});
    anim.anima(remolino, {.cuadro = kFinBate, .rotacion = kGiroRemolino * (kFinBate - kBate),
                          .alfa = 0.85, .suavizado = S::Salida});
    anim.anima(remolino, {.cuadro = kFrena, .rotacion = kGiroRemolino * (kFinBate - kBate) - 40,
                          .alfa = 0});
    anim.anima(halo, {.cuadro = kBate, .x = 0.0, .y = kCentroJarraY, .escalaX = 1.3,
                      .escalaY = 1.8, .alfa = 0, .suavizado = S::EntradaSalida});
    anim.anima(halo, {.cuadro = kBate + 6, .alfa = 0.7, .suavizado = S::EntradaSalida});
    anim.anima(halo, {.cuadro = kFinBate, .alfa = 0.6, .suavizado = S::EntradaSalida});
    anim.anima(halo, {.cuadro = kFrena + 2, .x = 0.0, .y = kCentroJarraY, .escalaX = 1.3,
                      .escalaY = 1.8, .alfa = 0, .suavizado = S::Escalon});

    // 30-60: it pours. A glass pops up beside it, the jar lifts, tips over the
    // glass, the juice runs and fills it, and the jar goes back.
    const int alzada = vierte + 3, sobreElVaso = vierte + 6, vertiendo = vierte + 8;
    anim.anima(vaso, {.cuadro = vierte - 4, .escalaX = 0, .escalaY = 0, .alfa = 0,
                      .suavizado = S::Salida});
    anim.anima(vaso, {.cuadro = vierte - 1, .escalaX = 1.12, .escalaY = 1.12, .alfa = 1,
                      .suavizado = S::EntradaSalida});
    anim.anima(vaso, {.cuadro = vierte + 1, .escalaX = 1, .escalaY = 1});
    for (Elemento* e : {static_cast<Elemento*>(&zumo), static_cast<Elemento*>(&jarra),
                        static_cast<Elemento*>(&tapa)}) {
        posa(anim, *e, vierte, kEnSuBase);
        posa(anim, *e, alzada, kAlzada);
        posa(anim, *e, sobreElVaso, kSobreElVaso);
        posa(anim, *e, vertiendo, kVertiendo, S::EntradaSalida,
             e == &zumo ? std::optional<double>(kLleno) : std::nullopt);
        posa(anim, *e, vuelve, kVertiendo);
        posa(anim, *e, vuelve + 4, kAlzada);
        posa(anim, *e, posada, {kSurtidorX, kSurtidorY + 1.5, 0}, S::Salida);
        posa(anim, *e, posada + 1, kEnSuBase);
    }
    anim.anima(zumo, {.cuadro = corta, .alfa = 0.08});
    anim.anima(chorro, {.cuadro = caeChorro, .y = kVertiendo.y, .escalaY = 0, .alfa = 1,
                        .suavizado = S::Salida});
    anim.anima(chorro, {.cuadro = caeChorro + 2, .escalaY = 1});
    anim.anima(chorro, {.cuadro = corta, .y = kVertiendo.y, .escalaY = 1, .alfa = 1,
                        .suavizado = S::Entrada});
    anim.anima(chorro, {.cuadro = corta + 3, .y = -12.0, .escalaY = 0.1, .alfa = 0});
    anim.anima(liquido, {.cuadro = caeChorro + 1, .escalaY = 0, .alfa = 1});
    anim.anima(liquido, {.cuadro = corta + 2, .escalaY = 1});

    // the finished juice: a straw, a sparkle, a glow that stays
    const int lleno = corta + 2;
    anim.anima(pajita, {.cuadro = lleno, .escalaX = 0, .escalaY = 0, .alfa = 0,
                        .suavizado = S::Salida});
    anim.anima(pajita, {.cuadro = lleno + 3, .escalaX = 1, .escalaY = 1.1, .alfa = 1,
                        .suavizado = S::EntradaSalida});
    anim.anima(pajita, {.cuadro = lleno + 5, .escalaX = 1, .escalaY = 1});
    anim.anima(halo, {.cuadro = corta - 2, .x = kVasoX, .y = -18.0, .escalaX = 1, .escalaY = 1,
                      .alfa = 0, .suavizado = S::EntradaSalida});
    anim.anima(halo, {.cuadro = lleno + 5, .alfa = 0.85});
    centelleo(anim, brillo, lleno - 1);

    m.suena(anim, kTomaLaBolsa, "batidora");
    anim.gotoAndStop(1);
}

Elemento& construyeBanco(Elemento& capa, const Montaje& m) {
    auto& banco = panelOculto(capa.crea<Elemento>(m.nombre("banco")), kPanelX, kPanelY,
                              kPanelAncho, kPanelAlto);
    pon(banco, "banco_panel", 0, 0, kPanelAncho, kPanelAlto);
    // room for "¡¡¡ ENHORABUENA !!! GANA 67500 Creditos" in one line
    rotulo(banco, m.nombre("textobanco"), 14, kTituloBancoY, kPanelAncho - 28, kTituloBancoAlto,
           Fuente::Titulo, 19, kOro, Alineacion::Centro, "SELECCIONE BATIDORA ");
    pon(banco, "estante", 8, kMostrador - 2, kPanelAncho - 16, 10);

    for (int i = 1; i <= 3; ++i) {
        const double cx = centroBatidora(i);
        // the case round each blender is what the player touches; the
        // blender is drawn over it
        boton(banco, m.nombre("banquero" + n(i)), cx - 52, 36, 104, 132, [i](Elemento& e) {
            pon(e, "banquero_vitrina", 0, 0, 104, 132);
            rotulo(e, {}, 3.5, 3, 21, 21, Fuente::Titulo, 15, kMarron, Alineacion::Centro, n(i));
        });
    }
    for (int i = 1; i <= 3; ++i) construyeBanquero(banco, i, m);
    for (int i = 1; i <= 3; ++i) {
        const double cx = centroBatidora(i);
        const Lcd premio{m.nombre("premio" + n(i)), "marco_lcd_banco", cx - 48, 164, 96, 30,
                         14, Alineacion::Derecha, "88888"};
        lcdApagadoDe(banco, premio);
        lcdEncendido(banco, premio, "0");
        rotulo(banco, m.nombre("texto" + n(i)), cx - 50, 195, 100, 13, Fuente::TextoNegrita, 11,
               kOro, Alineacion::Centro, "Creditos");
    }
    return banco;
}

// ---- the glasses and bottles ------------------------------------------------------------

constexpr int kCuadrosBotellas = 205;
constexpr int kSorteo = 2, kAvisa = 75, kApaga = 101, kFinCiclo = 168;
constexpr int kFinal = 169;
constexpr double kParaX = 118, kParaY = 172, kParaAncho = 160, kParaAlto = 40;


Elemento& construyeBotellas(Elemento& capa, const Montaje& m) {
    auto& clip = panelOculto(capa.crea<Clip>(m.nombre("fonjuebotellas"), kCuadrosBotellas),
                                    kPanelX, kPanelY, kPanelAncho, kPanelAlto);
    clip.etiqueta("finaljuegobotellas", kFinal);
    pon(clip, "botellas_panel", 0, 0, kPanelAncho, kPanelAlto);
    Neon titulo = letreroNeon(clip, "Vasos y Botellas", kPanelMedio, kTituloBotellasY,
                              kTituloBotellasAncho, kTituloBotellasTamano, kCian, kCianNucleo,
                              "neon_cian");
    respira(clip, titulo.resplandor, 1, kFinCiclo, 0.5, 0.95);
    clip.anima(titulo.resplandor, {.cuadro = kFinal, .alfa = 0.6, .suavizado = S::Salida});
    clip.anima(titulo.resplandor, {.cuadro = kFinal + 8, .alfa = 1});

    // the vessels on their shelf, each glowing in its own juice's colour
    std::array<Imagen*, 6> halos{}, liquidos{}, recipientes{};
    for (int k = 0; k < 6; ++k)
        halos[k] = &resplandor(clip, centroRecipiente(k), kSueloVasos - 40, 76, 110,
                               kRecipientes[k].color);
    for (int k = 0; k < 6; ++k) {
        const Recipiente& r = kRecipientes[k];
        const double cx = centroRecipiente(k);
        auto& liquido = r.botella
                            ? ponConPivote(clip, "botella_liquido", cx, kSueloVasos - 1, 26, 44,
                                           13, 44)
                            : ponConPivote(clip, "vaso_alto_liquido", cx, kSueloVasos - 9, 26,
                                           50, 13, 50);
        liquido.tinte = r.color;
        liquidos[k] = &liquido;
        // two bubbles each, rising through the juice below its lowest level
        for (int m = 0; m < 2; ++m) {
            const double bx = cx - 6 + 11 * m, abajo = kSueloVasos - 12;
            auto& burbuja = ponCentrada(clip, "burbuja", bx, abajo, 5, 5);
            clip.anima(burbuja, {.cuadro = 1, .alfa = 0});
            for (int sale = 1 + 7 * k + 19 * m; sale + 24 < kFinCiclo; sale += 40) {
                clip.anima(burbuja, {.cuadro = sale, .x = bx, .y = abajo, .alfa = 0,
                                     .suavizado = S::Entrada});
                clip.anima(burbuja, {.cuadro = sale + 4, .alfa = 0.85});
                clip.anima(burbuja, {.cuadro = sale + 18, .x = bx + 1.5, .alfa = 0.7});
                clip.anima(burbuja, {.cuadro = sale + 20, .y = abajo - 18, .alfa = 0});
            }
        }
    }
    for (int k = 0; k < 6; ++k) {
        const Recipiente& r = kRecipientes[k];
        const double cx = centroRecipiente(k);
        if (r.botella) {
            recipientes[k] = &pon(clip, "botella", cx - 15, kSueloVasos - 85, 30, 86);
            ponCentrada(clip, r.fruta, cx, kSueloVasos - 13, 12, 12);
        } else {
            recipientes[k] = &pon(clip, "vaso_alto", cx - 16, kSueloVasos - 63, 32, 64);
            ponCentrada(clip, r.fruta, cx + 12, kSueloVasos - 62, 20, 20);
        }
    }
    pon(clip, "estante", 8, kSueloVasos - 2, kPanelAncho - 16, 10);

    // the six prizes on their displays, under their vessels
    auto& premios = clip.crea<Elemento>(m.nombre("vasosbotellas"));
    for (int k = 0; k < 6; ++k)
        lcdEstrecho(premios, m.nombre("premjb" + n(k + 1)), "marco_lcd_vaso", centroRecipiente(k) - 28, 143,
                    56, 24, 11, "88888", "0");
    // a new draw: the displays dip as the game writes new prizes on frame 2
    clip.anima(premios, {.cuadro = 1, .alfa = 0.35, .suavizado = S::Salida});
    clip.anima(premios, {.cuadro = 4, .alfa = 1});

    // Where the stop button comes: its unlit socket, the button's name dim in
    // it, and a rail of lamps on either side that light in pairs from the
    // outside in, from the draw to the moment the button lights, so that the
    // countdown runs towards the button and never over its name.
    auto& hueco = clip.crea<Elemento>();
    pon(hueco, "boton_parar_hueco", kParaX, kParaY, kParaAncho, kParaAlto);
    constexpr int kPorLado = 6;
    constexpr double kRielAncho = 96, kRielAlto = 32, kRielHueco = 8;  // from the socket
    constexpr double kLamparaAncho = 11, kLamparaAlto = 20, kLamparaPaso = 15;
    constexpr double kRielY = kParaY + (kParaAlto - kRielAlto) / 2;
    std::array<std::array<Imagen*, kPorLado>, 2> lamparas{};
    for (int lado = 0; lado < 2; ++lado) {
        const double x = lado == 0 ? kParaX - kRielHueco - kRielAncho
                                   : kParaX + kParaAncho + kRielHueco;
        pon(hueco, "aviso_riel", x, kRielY, kRielAncho, kRielAlto);
        const double primera = x + (kRielAncho - kLamparaPaso * (kPorLado - 1) - kLamparaAncho) / 2;
        for (int p = 0; p < kPorLado; ++p) {
            // counted from the outside, the left rail from its left end
            const int sitio = lado == 0 ? p : kPorLado - 1 - p;
            auto& l = pon(clip, "segmento_aviso", primera + kLamparaPaso * sitio,
                          kRielY + (kRielAlto - kLamparaAlto) / 2, kLamparaAncho, kLamparaAlto);
            // from cool cyan through gold to the red of the button
            const double u = double(p) / (kPorLado - 1);
            l.tinte = u < 0.5 ? mezclaColor(kCian, kOro, 2 * u)
                              : mezclaColor(kOro, kLcdEncendido, 2 * u - 1);
            lamparas[lado][p] = &l;
        }
    }
    auto& rotuloHueco =
        rotulo(clip, {}, kParaX, kParaY - 1, kParaAncho, kParaAlto, Fuente::Titulo, 25,
               kTextoApagado, Alineacion::Centro, "¡PARA!");
    // they light one pair after another from the draw, the last just before
    // the button, and all go out together with it: that chance has gone
    for (int lado = 0; lado < 2; ++lado)
        for (int p = 0; p < kPorLado; ++p) {
            Imagen& l = *lamparas[lado][p];
            encendidoEn(clip, l, 1, 0);
            encendidoEn(clip, l, kSorteo + 13 * p, 1);
            encendidoEn(clip, l, kApaga, 0);
            encendidoEn(clip, l, kFinal, 0);
        }
    static_assert(kSorteo + 13 * (kPorLado - 1) < kAvisa, "the last pair lights before the button");
    for (Elemento* e : {&hueco, static_cast<Elemento*>(&rotuloHueco)}) {
        clip.anima(*e, {.cuadro = 1, .alfa = 1});
        clip.anima(*e, {.cuadro = kFinal, .alfa = 1, .suavizado = S::Salida});
        clip.anima(*e, {.cuadro = kFinal + 5, .alfa = 0});
    }

    // The warning: the vessels fill as the bar does, a light runs along them
    // three times, quicker each time, and when the button shows they all
    // flash with it twice.
    for (int k = 0; k < 6; ++k) {
        Imagen& liquido = *liquidos[k];
        clip.anima(liquido, {.cuadro = 1, .escalaY = kBajo, .suavizado = S::EntradaSalida});
        clip.anima(liquido, {.cuadro = kSorteo, .escalaY = kBajo, .suavizado = S::EntradaSalida});
        clip.anima(liquido, {.cuadro = kAvisa - 1, .escalaY = kAlto});
        clip.anima(liquido, {.cuadro = kApaga, .escalaY = kAlto, .suavizado = S::EntradaSalida});
        clip.anima(liquido, {.cuadro = kFinCiclo - 8, .escalaY = kBajo});
        clip.anima(liquido, {.cuadro = kFinCiclo, .escalaY = kBajo});
        // the reveal: from the level the stop found them at, full one after another
        const int llena = kFinal + 1 + 4 * k;
        clip.anima(liquido, {.cuadro = kFinal, .escalaY = kAlto});
        clip.anima(liquido, {.cuadro = llena, .escalaY = kAlto, .suavizado = S::Salida});
        clip.anima(liquido, {.cuadro = llena + 5, .escalaY = 1.0});

        Imagen& halo = *halos[k];
        clip.anima(halo, {.cuadro = 1, .alfa = 0});
        struct Pasada {
            int inicio, paso;
        };
        for (Pasada p : {Pasada{14, 4}, {40, 3}, {58, 2}}) {
            const int f = p.inicio + p.paso * k;
            clip.anima(halo, {.cuadro = f, .alfa = 0, .suavizado = S::Salida});
            clip.anima(halo, {.cuadro = f + p.paso, .alfa = 0.85, .suavizado = S::Entrada});
            clip.anima(halo, {.cuadro = f + 3 * p.paso, .alfa = 0});
        }
        for (auto [f, alfa] : {std::pair{kAvisa, 1.0}, {kAvisa + 7, 0.25}, {kAvisa + 13, 1.0},
                               {kAvisa + 20, 0.25}})
            encendidoEn(clip, halo, f, alfa);
        clip.anima(halo, {.cuadro = kApaga, .alfa = 0.25, .suavizado = S::Salida});
        clip.anima(halo, {.cuadro = kApaga + 6, .alfa = 0});
        clip.anima(halo, {.cuadro = kFinCiclo, .alfa = 0, .suavizado = S::Escalon});
        clip.anima(halo, {.cuadro = kFinal, .alfa = 0.25, .suavizado = S::Salida});
        clip.anima(halo, {.cuadro = llena, .alfa = 0.25, .suavizado = S::Salida});
        clip.anima(halo, {.cuadro = llena + 4, .alfa = 1, .suavizado = S::EntradaSalida});
        clip.anima(halo, {.cuadro = llena + 12, .alfa = 0.6});

        Imagen& recipiente = *recipientes[k];
        recipiente.pivoteX = recipiente.ancho / 2;
        recipiente.pivoteY = recipiente.alto;
        recipiente.x += recipiente.pivoteX;
        recipiente.y += recipiente.pivoteY;
        clip.anima(recipiente, {.cuadro = 1, .escalaX = 1, .escalaY = 1});
        clip.anima(recipiente, {.cuadro = llena, .escalaX = 1, .escalaY = 1,
                                .suavizado = S::Salida});
        clip.anima(recipiente, {.cuadro = llena + 2, .escalaX = 1.06, .escalaY = 1.05,
                                .suavizado = S::EntradaSalida});
        clip.anima(recipiente, {.cuadro = llena + 5, .escalaX = 1, .escalaY = 1});
    }

    // the quiet part of the cycle: a glint on one vessel now and then
    for (int k = 0; k < 3; ++k) {
        auto& destello = ponCentrada(clip, "destello", centroRecipiente(2 * k + 1) - 4,
                                     kSueloVasos - 58, 22, 22);
        clip.anima(destello, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
        centelleo(clip, destello, 110 + 16 * k);
        centelleo(clip, destello, kFinal + 6 + 8 * k);
    }

    // the button's light flashes twice with the vessels, behind it
    auto& luzParar = resplandor(clip, kParaX + kParaAncho / 2, kParaY + kParaAlto / 2, 260, 90,
                                {0xff, 0x60, 0x30, 255});
    clip.anima(luzParar, {.cuadro = 1, .alfa = 0});
    for (auto [f, alfa] : {std::pair{kAvisa, 1.0}, {kAvisa + 7, 0.35}, {kAvisa + 13, 1.0},
                           {kAvisa + 20, 0.35}, {kApaga, 0.0}, {kFinal, 0.0}})
        encendidoEn(clip, luzParar, f, alfa);

    // The stop button itself: the game shows it on frames 75-100 only, and it
    // throbs there so that it cannot be missed.
    auto& parar = botonCentrado(clip, m.nombre("btn_juegobotellas"), kParaX + kParaAncho / 2,
                                kParaY + kParaAlto / 2, kParaAncho, kParaAlto, "boton_parar",
                                "¡PARA!", 27, kBlanco);
    parar.visible = false;
    clip.anima(parar, {.cuadro = 1, .escalaX = 1, .escalaY = 1});
    for (auto [f, s] : {std::pair{kAvisa, 0.85}, {kAvisa + 3, 1.1}, {kAvisa + 6, 1.0},
                        {kAvisa + 13, 1.07}, {kAvisa + 17, 1.0}})
        clip.anima(parar, {.cuadro = f, .escalaX = s, .escalaY = s, .suavizado = S::EntradaSalida});

    // The total, which the game writes and shows on frame 169: its display
    // comes up where the button was.
    auto& luzTotal = resplandor(clip, kPanelAncho / 2 + 20, kParaY + kParaAlto / 2, 280, 80, kOro);
    clip.anima(luzTotal, {.cuadro = 1, .alfa = 0});
    clip.anima(luzTotal, {.cuadro = kFinal + 2, .alfa = 0, .suavizado = S::Salida});
    clip.anima(luzTotal, {.cuadro = kFinal + 8, .alfa = 0.8, .suavizado = S::EntradaSalida});
    clip.anima(luzTotal, {.cuadro = kCuadrosBotellas, .alfa = 0.5});

    auto& total = grupo(clip, {}, kPanelAncho / 2, kParaY + kParaAlto / 2);
    rotuloConSombra(total, -128, -20, 70, 40, Fuente::Titulo, 22, kOro, "Total");
    const Lcd suma{m.nombre("sumapremios1"), "marco_lcd_total", -56, -20, 170, 40, 19,
                   Alineacion::Derecha, "888888"};
    lcdApagadoDe(total, suma);
    lcdEncendido(total, suma, "000000").visible = false;
    clip.anima(total, {.cuadro = 1, .escalaX = 0.6, .escalaY = 0.6, .alfa = 0});
    clip.anima(total, {.cuadro = kFinal, .escalaX = 0.6, .escalaY = 0.6, .alfa = 0,
                       .suavizado = S::Salida});
    clip.anima(total, {.cuadro = kFinal + 5, .escalaX = 1.08, .escalaY = 1.08, .alfa = 1,
                       .suavizado = S::EntradaSalida});
    clip.anima(total, {.cuadro = kFinal + 8, .escalaX = 1, .escalaY = 1});
    m.suena(clip, kAvisa, "botellas_aviso");
    m.suena(clip, kFinal, "botellas_total");
    clip.gotoAndStop(1);
    return clip;
}

// ---- the close ---------------------------------------------------------------------

// The game hides a mini-game's panel the moment the count-up that pays its
// prize ends. So that it does not vanish, a picture of it (built by the same
// code, without names or sounds) takes on every look the panel has in that
// instant, shows where the panel was, and fades out over five frames as
// panels fade in. It takes no touch: its buttons never show, its glass lets
// touches through. Nothing of the game waits for it.
constexpr int kCierra = 2, kCuadrosCierre = kCierra + 5;

void copiaAspecto(const Elemento& de, Elemento& a) {
    a.x = de.x;
    a.y = de.y;
    a.escalaX = de.escalaX;
    a.escalaY = de.escalaY;
    a.rotacion = de.rotacion;
    a.rotacionX = de.rotacionX;
    a.rotacionY = de.rotacionY;
    a.alfa = de.alfa;
    a.visible = de.visible && !dynamic_cast<const Boton*>(&de);
    a.tinte = de.tinte;
    if (auto* t = dynamic_cast<const Texto*>(&de)) {
        auto& copia = static_cast<Texto&>(a);
        copia.ponTexto(t->texto());
        copia.color = t->color;
    } else if (auto* img = dynamic_cast<const Imagen*>(&de)) {
        static_cast<Imagen&>(a).recurso = img->recurso;
    }
    const auto& hijos = de.hijos();
    for (size_t i = 0; i < hijos.size() && i < a.hijos().size(); ++i)
        copiaAspecto(*hijos[i], *a.hijos()[i]);
}

void paraLosClips(Elemento& e) {
    if (Clip* c = e.comoClip()) c->stop();
    for (const auto& h : e.hijos()) paraLosClips(*h);
}

void cierreDe(Elemento& capa, const std::string& nombre, const Elemento& panel,
              const std::function<Elemento&(Elemento&, const Montaje&)>& construye) {
    auto& cierre = capa.crea<Clip>(nombre, kCuadrosCierre);
    cierre.etiqueta("cierra", kCierra);
    cierre.visible = false;
    Elemento& retrato = construye(cierre, Montaje{nullptr});
    retrato.capturaToques = false;
    retrato.visible = true;
    paraLosClips(retrato);
    cierre.anima(retrato, {.cuadro = kCierra, .alfa = 1});
    cierre.anima(retrato, {.cuadro = kCuadrosCierre, .alfa = 0});
    cierre.alEntrar(kCierra, [&cierre, &panel, &retrato] {
        for (size_t i = 0; i < panel.hijos().size() && i < retrato.hijos().size(); ++i)
            copiaAspecto(*panel.hijos()[i], *retrato.hijos()[i]);
        cierre.visible = true;
    });
    cierre.alEntrar(kCuadrosCierre, [&cierre] {
        cierre.stop();
        cierre.visible = false;
    });
    cierre.gotoAndStop(kCuadrosCierre);
}

}  // namespace

void construyeMinijuegos(stage::Clip& capa, stage::Audio& audio) {
    const Montaje delJuego{&audio};
    construyeEnlace(capa, audio);
    Elemento& banco = construyeBanco(capa, delJuego);
    Elemento& botellas = construyeBotellas(capa, delJuego);
    cierreDe(capa, "cierrebanco", banco, construyeBanco);
    cierreDe(capa, "cierrebotellas", botellas, construyeBotellas);
}

}  // namespace escenas
