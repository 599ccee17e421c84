// The layout of the four scenes: pictures, texts, buttons and timelines.
//
// Coordinates are stage units (550 x 400). Pictures are the SVGs of
// assets/imagenes, each drawn in a box of its own proportions. Every word on
// screen is a Texto: our SVG loader draws no text.

#include "escenas/escenas.hpp"
#include "escenas/piezas.hpp"
#include "escenas/juego.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>


namespace escenas {

namespace {

// A text broken into lines of about `porLinea` characters, at the run of
// blanks between two messages if there is one, else at the blank nearest
// the middle, and each half again while it is still too long.
std::string enLineas(const std::string& texto, size_t porLinea) {
    size_t letras = 0;
    for (unsigned char c : texto) letras += (c & 0xC0) != 0x80;
    if (letras <= porLinea) return texto;
    size_t corte = texto.find("   ");
    size_t salto = 3;
    if (corte == std::string::npos) {
        salto = 1;
        const size_t medio = texto.size() / 2;
        for (size_t d = 0; d < medio && corte == std::string::npos; ++d)
            for (size_t i : {medio - d, medio + d})
                if (i < texto.size() && texto[i] == ' ') {
                    corte = i;
                    break;
                }
        if (corte == std::string::npos) return texto;
    }
    // the whole run of blanks goes with the break, however long it is
    size_t fin = corte + salto;
    while (fin < texto.size() && texto[fin] == ' ') ++fin;
    while (corte > 0 && texto[corte - 1] == ' ') --corte;
    return enLineas(texto.substr(0, corte), porLinea) + "\n" +
           enLineas(texto.substr(fin), porLinea);
}

// A text the game writes in one piece that its box shows on as many lines
// as it needs: the field keeps the game's words exactly, unseen, and a copy
// inside it, which shows and hides with it, shows them broken. A field that
// has no display of its own under it brings one, which shows with it.
struct Fondo {
    const char* recurso;
    double x, y, ancho, alto;  // about the field's box
};
Texto& rotuloEnLineas(Elemento& capa, std::string nombre, double x, double y, double ancho,
                      double alto, Fuente fuente, double tamano, Color color, Alineacion al,
                      std::string texto, size_t porLinea, std::optional<Fondo> fondo = {}) {
    auto& campo = rotulo(capa, std::move(nombre), x, y, ancho, alto, fuente, tamano,
                         {color.r, color.g, color.b, 0}, al, texto);
    if (fondo) pon(campo, fondo->recurso, fondo->x, fondo->y, fondo->ancho, fondo->alto);
    auto& vista = rotulo(campo, {}, 0, 0, ancho, alto, fuente, tamano, color, al,
                         enLineas(texto, porLinea));
    campo.alCambiar([&campo, &vista, porLinea] {
        vista.ponTexto(enLineas(campo.texto(), porLinea));
    });
    return campo;
}

// ---- the marquee ----------------------------------------------------------------

constexpr double kMarquesinaX = 10, kMarquesinaY = 6;
constexpr double kMarquesinaAncho = 530, kMarquesinaAlto = 160;
constexpr double kLogoX = 265, kLogoY = 77, kLogoAncho = 270, kLogoTamano = 60;

// The bulbs, clockwise from the top-left corner: marquesina.svg has a socket
// at each. 54 of them, so that three chase groups go round without a seam.
std::vector<stage::Punto> bombillasMarquesina() {
    std::vector<stage::Punto> p;
    for (int i = 0; i < 21; ++i) p.push_back({20 + 24.5 * i, 10.5});
    for (int i = 0; i < 6; ++i) p.push_back({519.5, 30.0 + 20 * i});
    for (int i = 0; i < 21; ++i) p.push_back({510 - 24.5 * i, 149.5});
    for (int i = 0; i < 6; ++i) p.push_back({10.5, 130.0 - 20 * i});
    return p;
}

// The marquee with its lights off: what the intro settles on and what the
// front panel opens from.
void marquesinaApagada(Elemento& capa) {
    pon(capa, "marquesina", 0, 0, kMarquesinaAncho, kMarquesinaAlto);
    neonApagado(capa, "Quimbala", kLogoX, kLogoY, kLogoAncho, kLogoTamano);
}

// ---- the front panel ----------------------------------------------------------

// Frames 1-60 switch the marquee on; 60 is its picture at rest; 61-310 are
// the show that repeats: chasing lights, fruits turning, the glass shining.
// 61 and 310 both pose the panel as at rest, so the loop has no seam, and
// every effect of the show is over before 310.
constexpr int kFinApertura = 60, kInicioBucle = 61, kFinBucle = 310;

void lucesPersiguiendose(Clip& frontal, std::array<Elemento*, 3> grupos) {
    constexpr int kPaso = 5;  // each bulb goes round in 15 frames: two flashes a second
    for (int g = 0; g < 3; ++g) {
        Elemento& luces = *grupos[g];
        encendidoEn(frontal, luces, 1, 0);
        encendidoEn(frontal, luces, 4 + 5 * g, 1);
        encendidoEn(frontal, luces, kInicioBucle, 1);
        int paso = 0;
        for (int f = 76; f < 290; f += kPaso, ++paso)
            encendidoEn(frontal, luces, f, paso % 3 == g ? 1 : 0.18);
        encendidoEn(frontal, luces, 290 + 3 * g, 1);
    }
}

void fruta(Clip& frontal, const std::string& recurso, double cx, int k) {
    auto& halo = ponCentrada(frontal, "halo_oro", cx, kLogoY + 3, 78, 78);
    auto& f = ponCentrada(frontal, recurso, cx, kLogoY + 3, 48, 48);
    // they pop in turning, one after the other
    const int llega = 28 + 5 * k;
    frontal.anima(f, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .rotacionY = -180, .alfa = 0});
    frontal.anima(f, {.cuadro = llega - 8, .escalaX = 0.2, .escalaY = 0.2, .rotacionY = -180,
                      .alfa = 0, .suavizado = S::Salida});
    frontal.anima(f, {.cuadro = llega, .escalaX = 1.18, .escalaY = 1.18, .rotacionY = 0,
                      .alfa = 1, .suavizado = S::EntradaSalida});
    frontal.anima(f, {.cuadro = llega + 6, .escalaX = 1, .escalaY = 1});
    encendidoEn(frontal, halo, 1, 0);
    frontal.anima(halo, {.cuadro = llega, .alfa = 0});
    frontal.anima(halo, {.cuadro = llega + 10, .alfa = 0.55});
    // the show: a turn about the vertical axis, later a tumble about the horizontal
    vueltaY(frontal, f, 84 + 10 * k, 26);
    vueltaX(frontal, f, 196 + 10 * k, 26);
    frontal.anima(f, {.cuadro = 150 + 4 * k, .escalaX = 1, .escalaY = 1,
                      .suavizado = S::EntradaSalida});
    frontal.anima(f, {.cuadro = 160 + 4 * k, .escalaX = 1.12, .escalaY = 1.12,
                      .suavizado = S::EntradaSalida});
    frontal.anima(f, {.cuadro = 170 + 4 * k, .escalaX = 1, .escalaY = 1});
    respira(frontal, halo, kInicioBucle, 136, 0.55, 0.95);
    respira(frontal, halo, 136, 211, 0.55, 0.95);
    respira(frontal, halo, 211, kFinBucle, 0.55, 0.95);
}

void barridoDeBrillo(Clip& frontal, Elemento& brillo, int inicio) {
    constexpr double kIzquierda = 20, kDerecha = 450;
    frontal.anima(brillo, {.cuadro = inicio, .x = kIzquierda, .alfa = 0});
    frontal.anima(brillo, {.cuadro = inicio + 2, .alfa = 0.75});
    frontal.anima(brillo, {.cuadro = inicio + 14, .alfa = 0.75});
    frontal.anima(brillo, {.cuadro = inicio + 16, .x = kDerecha, .alfa = 0,
                           .suavizado = S::Escalon});
    frontal.anima(brillo, {.cuadro = inicio + 17, .x = kIzquierda});
}

void construyeFrontal(Elemento& capa) {
    auto& frontal = capa.crea<Clip>("FrontalQuimbala", kFinBucle);
    frontal.x = kMarquesinaX;
    frontal.y = kMarquesinaY;
    frontal.ancho = kMarquesinaAncho;
    frontal.alto = kMarquesinaAlto;
    marquesinaApagada(frontal);

    std::array<Elemento*, 3> grupos{};
    for (auto& g : grupos) g = &frontal.crea<Elemento>();
    auto bombillas = bombillasMarquesina();
    for (size_t i = 0; i < bombillas.size(); ++i)
        ponCentrada(*grupos[i % 3], "bombilla", bombillas[i].x, bombillas[i].y, 21, 21);
    lucesPersiguiendose(frontal, grupos);

    Neon logo = letreroNeon(frontal, "Quimbala", kLogoX, kLogoY, kLogoAncho, kLogoTamano,
                            kMagenta, kRosaNucleo, "neon_magenta");
    // the tube catches with one flicker, then glows and breathes
    for (auto [f, a] : {std::pair{1, 0.0}, {18, 1.0}, {21, 0.25}, {24, 1.0}})
        encendidoEn(frontal, logo.tubo, f, a);
    for (auto [f, a] : {std::pair{1, 0.0}, {18, 0.9}, {21, 0.2}, {24, 0.85}})
        encendidoEn(frontal, logo.resplandor, f, a);
    frontal.anima(logo.resplandor, {.cuadro = kFinApertura, .alfa = 0.85});
    respira(frontal, logo.resplandor, kInicioBucle, 185, 0.85, 0.5);
    respira(frontal, logo.resplandor, 185, kFinBucle, 0.85, 0.5);
    frontal.anima(logo.tubo, {.cuadro = 140, .escalaX = 1, .escalaY = 1,
                              .suavizado = S::EntradaSalida});
    frontal.anima(logo.tubo, {.cuadro = 152, .escalaX = 1.06, .escalaY = 1.06,
                              .suavizado = S::EntradaSalida});
    frontal.anima(logo.tubo, {.cuadro = 166, .escalaX = 1, .escalaY = 1});

    const char* frutas[] = {"fig9", "fig5", "fig4", "fig1"};
    const double sitios[] = {60, 112, 418, 470};
    for (int k = 0; k < 4; ++k) fruta(frontal, frutas[k], sitios[k], k);

    auto& brillo = pon(frontal, "barrido", 20, 20, 60, 120);
    frontal.anima(brillo, {.cuadro = 1, .x = 20, .alfa = 0});
    barridoDeBrillo(frontal, brillo, 42);
    barridoDeBrillo(frontal, brillo, 120);
    barridoDeBrillo(frontal, brillo, 250);

    auto& chispa1 = ponCentrada(frontal, "destello", kLogoX - 118, kLogoY - 28, 30, 30);
    auto& chispa2 = ponCentrada(frontal, "destello", kLogoX + 122, kLogoY - 20, 26, 26);
    for (Elemento* c : {&chispa1, &chispa2})
        frontal.anima(*c, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
    centelleo(frontal, chispa1, 40);
    centelleo(frontal, chispa2, 46);
    for (int f : {100, 178, 262}) centelleo(frontal, chispa1, f);
    for (int f : {136, 222, 284}) centelleo(frontal, chispa2, f);

    frontal.alEntrar(kFinApertura, [&frontal] { frontal.stop(); });
    frontal.alEntrar(kFinBucle, [&frontal] { frontal.gotoAndPlay(kInicioBucle); });
}

// ---- the menu's furniture --------------------------------------------------------

constexpr double kJugarX = 258, kJugarY = 180;
// The second row's message display, and right of it the way into the recall
// of the last games.
constexpr double kPistaX = 250, kPistaAncho = 176;
constexpr double kJugadasX = 432, kJugadasAncho = 104;
constexpr double kListadoX = 19, kListadoY = 343, kListadoAlto = 27;
const Lcd kCreditosMenu{"txtCreditos", "marco_lcd_largo", 16, 191, 180, 45, 21};
const Lcd kRelojMenu{"txtReloj", "marco_lcd_corto", 16, 244, 92, 44, 16, Alineacion::Derecha,
                     "888:88"};

// "Jugar" with its lamp out: in the intro's dark menu, and in the menu where
// the button is away while the player has no credits to play.
Elemento& jugarApagado(Elemento& capa, std::string nombre) {
    return botonApagado(capa, std::move(nombre), kJugarX, kJugarY, 160, 58,
                        "boton_jugar_apagado", "Jugar", Fuente::Titulo, 34);
}

// The speaker grille at the cabinet's foot, under the console.
constexpr double kRejillaX = 12, kRejillaY = 374, kRejillaAncho = 526, kRejillaAlto = 26;
void rejilla(Elemento& capa) {
    pon(capa, "menu_rejilla", kRejillaX, kRejillaY, kRejillaAncho, kRejillaAlto);
}

// Everything of the menu that neither lights up nor takes a touch. The intro
// settles on it, so that the cut to the menu only switches things on.
void mueblesDelMenu(Elemento& capa, bool encendido) {
    pon(capa, "menu_pie", 0, 372, 550, 28);
    pon(capa, "menu_consola", 10, 172, 530, 228);
    rejilla(capa);
    // the lit button's socket, seen round it while it is held down
    if (encendido)
        pon(capa, "hueco_jugar", kJugarX, kJugarY, 160, 58);
    else
        jugarApagado(capa, {});
    rotulo(capa, {}, 16, 176, 180, 14, Fuente::TextoNegrita, 11, kOro, Alineacion::Centro,
           "CREDITOS");
    // The clock's unlit segments stay behind whatever it shows, words too.
    if (encendido)
        marcoLcd(capa, kCreditosMenu);
    else
        lcdApagado(capa, kCreditosMenu);
    lcdApagado(capa, kRelojMenu);
    pon(capa, "menu_rotulo", kPistaX, 247, kPistaAncho, 38);
    pon(capa, "menu_rotulo", 116, 296, 328, 40);
    pon(capa, "ventana_creditos", kListadoX - 3, kListadoY - 2, 520, kListadoAlto + 4);
    pon(capa, "cristal_creditos", kListadoX - 3, kListadoY - 2, 520, kListadoAlto + 4);
}

// ---- small animated pieces of the menu ---------------------------------------

// The menu's slow loops (breathing halos, the maker's swell, the fruits
// lighting in turn) are drawn 10 times a second, all on the same steps: the
// eye sees the same shimmer, and the idle menu is redrawn a third as often.
// What moves fast (the hourglass turning, the coins' hop, the credits
// sliding in) keeps every step, and costs nothing while it stands still.
constexpr int kCadenciaLenta = 3;

// A halo breathing in a loop of its own, at the slow loops' cadence, under
// what its clip moves faster.
void haloQueRespira(Clip& clip, const std::string& recurso, double lado, int periodo,
                    double bajo, double alto) {
    auto& aliento = clip.crea<Clip>(std::string{}, periodo);
    aliento.cadencia = kCadenciaLenta;
    respira(aliento, ponCentrada(aliento, recurso, 0, 0, lado, lado), 1, periodo, bajo, alto);
}

// The maker's name, swelling gently with its bag rocking beside it.
void construyeYarvel(Elemento& capa, double cx, double cy) {
    auto& clip = capa.crea<Clip>("yarvelAnimado", 72);
    clip.cadencia = kCadenciaLenta;
    clip.x = cx;
    clip.y = cy;
    auto& aura = ponCentrada(clip, "neon_oro", 0, 12, 140, 40);
    auto& bolsa = ponCentrada(clip, "fig10", 0, -14, 28, 28);
    auto& nombre = rotulo(clip, {}, 0, 12, 116, 26, Fuente::Titulo, 19, kOro, Alineacion::Centro,
                          "Yarvel Games");
    nombre.pivoteX = 58;
    nombre.pivoteY = 13;
    respira(clip, aura, 1, 72, 0.35, 0.9);
    for (auto [f, s] : {std::pair{1, 1.0}, {36, 1.07}, {72, 1.0}})
        clip.anima(nombre,
                   {.cuadro = f, .escalaX = s, .escalaY = s, .suavizado = S::EntradaSalida});
    for (auto [f, r] : {std::pair{1, 0.0}, {18, -9.0}, {36, 0.0}, {54, 9.0}, {72, 0.0}})
        clip.anima(bolsa, {.cuadro = f, .rotacion = r, .suavizado = S::EntradaSalida});
}

// The three indicators beside the information button, each a small loop.
void construyeIndicadores(Elemento& capa, double cx, double cy) {
    auto& info = capa.crea<Clip>("tiempoMasInformacion", 60);
    info.cadencia = kCadenciaLenta;
    info.x = cx;
    info.y = cy;
    respira(info, ponCentrada(info, "halo_cian", 0, 0, 52, 52), 1, 60, 0.3, 0.9);
    ponCentrada(info, "indicador_info", 0, 0, 36, 36);

    // the hourglass turns over every two seconds; two turns bring it home
    auto& espera = capa.crea<Clip>("tiempoRecuperarCreditos", 120);
    espera.x = cx;
    espera.y = cy;
    haloQueRespira(espera, "halo_oro", 52, 60, 0.2, 0.6);
    auto& reloj = ponCentrada(espera, "indicador_reloj", 0, 0, 36, 36);
    for (auto [f, r, s] : {std::tuple{1, 0.0, S::Lineal}, {42, 0.0, S::EntradaSalida},
                           {56, 180.0, S::Lineal}, {102, 180.0, S::EntradaSalida},
                           {116, 360.0, S::Lineal}})
        espera.anima(reloj, {.cuadro = f, .rotacion = r, .suavizado = s});

    auto& monedas = capa.crea<Clip>("tiempoCreditosRecuperados", 40);
    monedas.x = cx;
    monedas.y = cy;
    haloQueRespira(monedas, "halo_oro", 56, 40, 0.4, 1);
    auto& pila = ponCentrada(monedas, "indicador_monedas", 0, 0, 36, 36);
    for (auto [f, y, s] : {std::tuple{1, 0.0, S::Salida}, {8, -4.0, S::Entrada},
                           {15, 0.0, S::Lineal}, {40, 0.0, S::Lineal}})
        monedas.anima(pila, {.cuadro = f, .y = y, .suavizado = s});
}

// The row's message display at rest, beside the way into the memory game:
// the game's nine fruits behind the glass, lit one after another as the game
// shows its sequences, slowly (one every 0.8 s) and each for under a second.
void construyePistaEnReposo(Elemento& capa) {
    // the memory game's fruits, in its order (recupera.cpp)
    static const char* const kFrutas[9] = {"fig9",  "fig7",  "fig8",  "fig5",      "fig6",
                                           "fig11", "fig12", "fig13", "fruta_pina"};
    constexpr int kTurno = 24, kLuz = 22;
    constexpr double kLado = 18, kPaso = 19.5, kApagada = 0.3;
    auto& clip = capa.crea<Clip>("PistaEnReposo", 9 * kTurno);
    clip.cadencia = kCadenciaLenta;
    clip.x = kPistaX + (kPistaAncho - 8 * kPaso) / 2;
    clip.y = 247 + 38 / 2.0;
    for (int k = 0; k < 9; ++k) {
        auto& f = ponCentrada(clip, kFrutas[k], k * kPaso, 0, kLado, kLado);
        const int enciende = 1 + k * kTurno;
        clip.anima(f, {.cuadro = 1, .alfa = kApagada});
        respira(clip, f, enciende, enciende + kLuz, kApagada, 1);
    }
}

// The row's explanation display at rest: what the buttons either side do.
void construyeInformacionEnReposo(Elemento& capa) {
    constexpr Color kLeyenda{0x8e, 0x78, 0xa6, 255};
    auto& leyenda = capa.crea<Elemento>("InformacionEnReposo");
    rotulo(leyenda, {}, 128, 298, 302, 36, Fuente::Texto, 11, kLeyenda, Alineacion::Izquierda,
           "<- Música y luces");
    rotulo(leyenda, {}, 128, 298, 302, 36, Fuente::Texto, 11, kLeyenda, Alineacion::Derecha,
           "Más información ->");
}

// The credits roll by in pairs: a role on the left, who did it on the right.
void construyeListado(Elemento& capa, double x, double y, double ancho, double alto) {
    static const char* const kLineas[12] = {
        "Créditos",          "Yarvel Games",
        "Diseño gráfico",    "Equipo de Yarvel Games",
        "Programación",      "Equipo de Yarvel Games · C++20",
        "Efectos de sonido", "Sintetizados por el equipo",
        "Música",            "Compuesta por el equipo",
        "Fuentes: DSEG7,\nLobster, DejaVu Sans",
        "SDL2, SDL2_image, SDL2_ttf,\nSDL2_mixer, SQLite",
    };
    constexpr int kEntra = 10, kQueda = 80, kPar = 2 * kEntra + kQueda, kPares = 6;
    auto& clip = capa.crea<Clip>("listadoInfo", kPares * kPar + 1);
    clip.x = x;
    clip.y = y;
    clip.ancho = ancho;
    clip.alto = alto;
    clip.recorta = true;
    const double mitad = ancho / 2, debajo = alto, encima = -alto;
    for (int i = 0; i < 12; ++i) {
        const bool papel = i % 2 == 0;
        auto& t = rotulo(clip, {}, papel ? 8 : mitad + 8, debajo, mitad - 16, alto,
                         papel ? Fuente::TextoNegrita : Fuente::Texto, 11,
                         papel ? kOro : kHumo, papel ? Alineacion::Derecha : Alineacion::Izquierda,
                         kLineas[i]);
        const int entra = 1 + (i / 2) * kPar;
        clip.anima(t, {.cuadro = 1, .y = debajo});
        clip.anima(t, {.cuadro = entra, .y = debajo, .suavizado = S::Salida});
        clip.anima(t, {.cuadro = entra + kEntra, .y = 0});
        clip.anima(t, {.cuadro = entra + kEntra + kQueda, .y = 0, .suavizado = S::Entrada});
        clip.anima(t, {.cuadro = entra + kPar, .y = encima});
    }
}

}  // namespace

// ---- the intro ------------------------------------------------------------------

namespace {

constexpr int kCuadrosEntradilla = 101;
constexpr int kDestello = 80;  // the flash peaks here; the menu's picture is under it

void frutaQueCae(Clip& intro, const std::string& recurso, int i, double angulo) {
    const double cx = 275 + 222 * std::cos(angulo), cy = 196 + 138 * std::sin(angulo);
    auto& f = ponCentrada(intro, recurso, cx, cy, 58, 58);
    const int sale = 6 + 4 * i, llega = sale + 16;
    const double giro = i % 2 ? 300 : -300;
    // A key replaces any other of the same frame, and its easing is that of
    // every property it sets: the fall, the turns and the exit keep to frames
    // of their own.
    intro.anima(f, {.cuadro = 1, .x = cx - giro * 0.15, .y = -50.0, .rotacion = -giro,
                    .visible = true});
    intro.anima(f, {.cuadro = sale, .x = cx - giro * 0.15, .y = -50.0, .rotacion = -giro,
                    .suavizado = S::Entrada});
    intro.anima(f, {.cuadro = llega, .x = cx, .y = cy, .rotacion = 0, .suavizado = S::Salida});
    intro.anima(f, {.cuadro = llega + 4, .y = cy - 9, .suavizado = S::Entrada});
    intro.anima(f, {.cuadro = llega + 8, .y = cy});
    // it turns as it falls, and once more in its place, one after the other
    intro.anima(f, {.cuadro = sale + 1, .rotacionY = 0, .suavizado = S::Salida});
    intro.anima(f, {.cuadro = llega - 1, .rotacionY = 360, .suavizado = S::Escalon});
    intro.anima(f, {.cuadro = llega + 1, .rotacionY = 0});
    vueltaY(intro, f, 50 + 2 * i, 14);
    // then drifts out and is blown away by the flash
    intro.anima(f, {.cuadro = 59, .x = cx, .y = cy, .escalaX = 1, .escalaY = 1, .alfa = 1,
                    .suavizado = S::Entrada});
    intro.anima(f, {.cuadro = kDestello, .x = 275 + 330 * std::cos(angulo),
                    .y = 196 + 220 * std::sin(angulo), .escalaX = 1.6, .escalaY = 1.6,
                    .alfa = 0.0, .visible = false});
}

void letreroDeEntrada(Clip& intro) {
    auto& apagado = neonApagado(intro, "Quimbala", 275, 184, 380, 84);
    Neon neon = letreroNeon(intro, "Quimbala", 275, 184, 380, 84, kMagenta, kRosaNucleo,
                            "neon_magenta");
    intro.anima(apagado, {.cuadro = 1, .alfa = 0, .visible = true});
    intro.anima(apagado, {.cuadro = 22, .alfa = 1});
    intro.anima(apagado, {.cuadro = kDestello, .visible = false});
    // the tube strikes, flickers once and holds until the flash
    for (Elemento* e : {static_cast<Elemento*>(&neon.resplandor), &neon.tubo})
        for (auto [f, a] : {std::pair{1, 0.0}, {34, 1.0}, {37, 0.2}, {40, 1.0}, {kDestello, 0.0}})
            encendidoEn(intro, *e, f, a);
    for (Elemento* e : {static_cast<Elemento*>(&apagado), &neon.tubo}) {
        intro.anima(*e, {.cuadro = 62, .escalaX = 1, .escalaY = 1, .suavizado = S::EntradaSalida});
        intro.anima(*e, {.cuadro = 72, .escalaX = 1.05, .escalaY = 1.05});
    }
}

void marcaDeEntrada(Clip& intro) {
    auto& marca = rotulo(intro, {}, 275, 270, 220, 40, Fuente::Titulo, 28, kOro,
                         Alineacion::Centro, "Yarvel Games");
    marca.pivoteX = 110;
    marca.pivoteY = 20;
    intro.anima(marca, {.cuadro = 1, .y = 282, .alfa = 0, .visible = true});
    intro.anima(marca, {.cuadro = 44, .y = 282, .alfa = 0, .suavizado = S::Salida});
    intro.anima(marca, {.cuadro = 56, .y = 270, .alfa = 1});
    intro.anima(marca, {.cuadro = kDestello, .visible = false});
}

// One flash of white light with a star bursting out of it.
void destelloDeEntrada(Clip& intro) {
    auto& blanco = intro.crea<stage::Rectangulo>("", 550, 400, kBlanco);
    intro.anima(blanco, {.cuadro = 1, .alfa = 0});
    intro.anima(blanco, {.cuadro = kDestello - 4, .alfa = 0, .suavizado = S::Entrada});
    intro.anima(blanco, {.cuadro = kDestello, .alfa = 0.9, .suavizado = S::Salida});
    intro.anima(blanco, {.cuadro = kDestello + 12, .alfa = 0});
    auto& estrella = ponCentrada(intro, "destello", 275, 190, 200, 200);
    intro.anima(estrella, {.cuadro = 1, .escalaX = 0.1, .escalaY = 0.1, .rotacion = 0, .alfa = 0});
    intro.anima(estrella, {.cuadro = kDestello - 6, .escalaX = 0.1, .escalaY = 0.1, .rotacion = 0,
                           .alfa = 0, .suavizado = S::Salida});
    intro.anima(estrella, {.cuadro = kDestello, .escalaX = 3.5, .escalaY = 3.5, .rotacion = 30,
                           .alfa = 1, .suavizado = S::Entrada});
    intro.anima(estrella, {.cuadro = kDestello + 10, .escalaX = 5, .escalaY = 5, .rotacion = 45,
                           .alfa = 0});
}

}  // namespace

// From black, the fruit tumble onto the cabinet, the sign lights, the maker
// signs, and the flash leaves the menu's picture with its lights still off.
void construyeArranque(stage::Clip& capa, stage::Audio& audio) {
    auto& intro = capa.crea<Clip>("entradilla", kCuadrosEntradilla);
    intro.ancho = stage::Escenario::kAncho;
    intro.alto = stage::Escenario::kAlto;
    // the bar around the cabinet comes out of the dark with it
    auto& pared = alrededor(intro, "exterior_menu");
    intro.anima(pared, {.cuadro = 1, .alfa = 0, .suavizado = S::Entrada});
    intro.anima(pared, {.cuadro = 12, .alfa = 1});
    pon(intro, "fondo_cabina", 0, 0, 550, 400);
    rejilla(intro);

    auto& reposo = intro.crea<Elemento>();
    mueblesDelMenu(reposo, false);
    marquesinaApagada(grupo(reposo, {}, kMarquesinaX, kMarquesinaY));
    intro.anima(reposo, {.cuadro = 1, .visible = false});
    intro.anima(reposo, {.cuadro = kDestello, .visible = true});

    auto& aura = ponCentrada(intro, "halo_magenta", 275, 196, 560, 560);
    intro.anima(aura, {.cuadro = 1, .alfa = 0, .visible = true});
    intro.anima(aura, {.cuadro = 30, .alfa = 0.55, .suavizado = S::EntradaSalida});
    intro.anima(aura, {.cuadro = 60, .alfa = 0.35, .suavizado = S::EntradaSalida});
    intro.anima(aura, {.cuadro = kDestello - 1, .alfa = 0.6});
    intro.anima(aura, {.cuadro = kDestello, .visible = false});

    const char* frutas[] = {"fig9", "fig4", "fig1", "fig5", "fig10", "fig2", "fig11", "fig7"};
    for (int i = 0; i < 8; ++i)
        frutaQueCae(intro, frutas[i], i, std::numbers::pi * (i + 0.5) / 4);
    letreroDeEntrada(intro);
    marcaDeEntrada(intro);
    destelloDeEntrada(intro);

    auto& telon = intro.crea<stage::Rectangulo>("", 550, 400, kNegro);
    intro.anima(telon, {.cuadro = 1, .alfa = 1, .suavizado = S::Entrada});
    intro.anima(telon, {.cuadro = 12, .alfa = 0});

    intro.alEntrar(2, [&audio] { audio.efecto("entradilla"); });
}

// ---- the main menu ------------------------------------------------------------

void construyeMenu(stage::Clip& capa, stage::Audio&) {
    alrededor(capa, "exterior_menu");
    // The cabinet and the front panel at rest are still: the renderer keeps
    // them as one picture while the show is off.
    auto& quieto = capa.crea<Elemento>("menuQuieto");
    quieto.fijo = true;
    pon(quieto, "fondo_cabina", 0, 0, 550, 400);
    mueblesDelMenu(quieto, true);
    construyeFrontal(capa);
    capa.hijos().back()->fijo = true;
    // in the button's place while it is away; the game shows it
    jugarApagado(capa, "JugarApagado").visible = false;

    // first row: the credits, the play button, the maker
    lcdEncendido(capa, kCreditosMenu, "88888888");
    botonRotulado(capa, "btnMenuCreditos", 202, 192, 44, 44, "boton_moneda", "?",
                  Fuente::TextoNegrita, 22, {0x6a, 0x3a, 0x00, 255});
    botonRotulado(capa, "btnJugar", kJugarX, kJugarY, 160, 58, "boton_jugar", "Jugar",
                  Fuente::Titulo, 34, kBlanco);
    construyeYarvel(capa, 478, 208);

    // second row: the no-credits layer and its hint
    auto& sinCreditos = capa.crea<Elemento>("CapaCreditos0");
    Texto& reloj = lcdEncendido(sinCreditos, kRelojMenu, "?");
    reloj.apagado.clear();  // the still picture behind has them
    // "?" while the credits are there to play, "¡$$$!" when they come back
    lcdConSignos(sinCreditos, kRelojMenu, reloj);
    construyePistaEnReposo(capa);
    boton(sinCreditos, "btnRecuperaCreditos", 114, 244, 130, 44, [](Elemento& e) {
        pon(e, "boton_recuperar", 0, 0, 130, 44);
        ponCentrada(e, "icono_memoria", 24, 22, 26, 26);
        rotuloConSombra(e, 38, 0, 88, 44, Fuente::TextoNegrita, 11, kBlanco,
                        "Recuperar\nCréditos");
    });
    auto& pista = rotuloEnLineas(capa, "txtRecuperaCréditos", kPistaX + 8, 249,
                                 kPistaAncho - 12, 34, Fuente::TextoNegrita, 11, kOro,
                                 Alineacion::Izquierda, "<- Pulsa aquí cuando no tengas Créditos",
                                 24);
    pista.visible = false;
    boton(capa, "btnUltimasJugadas", kJugadasX, 244, kJugadasAncho, 44, [](Elemento& e) {
        pon(e, "boton_jugadas", 0, 0, kJugadasAncho, 44);
        ponCentrada(e, "icono_jugadas", 20, 22, 24, 24);
        rotuloConSombra(e, 33, 0, kJugadasAncho - 38, 44, Fuente::TextoNegrita, 11, kBlanco,
                        "Últimas\njugadas");
    });

    // third row: sound, lights, the explanation and the information button
    botonIcono(capa, "btnMenuMusica", 16, 294, "icono_altavoz");
    botonIcono(capa, "btnMenuMusicaOff", 16, 294, "icono_altavoz_off");
    botonIcono(capa, "btnMenuInfo", 66, 294, "icono_luces_off");
    botonIcono(capa, "btnMenuInfoOn", 66, 294, "icono_luces");
    construyeInformacionEnReposo(capa);
    auto& explicacion = rotuloEnLineas(capa, "txtMasInformacion", 121, 298, 316, 36, Fuente::Texto,
                                       11, kHumo, Alineacion::Derecha,
                                       "Pulsa aquí cuando cambie para obtener más información ->",
                                       48);
    explicacion.visible = false;
    construyeIndicadores(capa, 469, 316);
    botonIcono(capa, "btnMasInformacion", 494, 294, "icono_info");

    // fourth row: the credits roll
    construyeListado(capa, kListadoX, kListadoY, 514, kListadoAlto);

    // below it, over the grille on the console's foot, lit on a display of
    // its own: two notices at once take two lines
    auto& aviso = rotuloEnLineas(capa, "txtAviso", 12, 373, 526, 26, Fuente::TextoNegrita, 11,
                                 kAmbar, Alineacion::Centro, "", 80,
                                 Fondo{"menu_aviso", kRejillaX - 12, kRejillaY - 2 - 373,
                                       kRejillaAncho, kRejillaAlto + 2});
    aviso.visible = false;

    construyeUltimasJugadas(capa);
}

// ---- the slot machine scene ---------------------------------------------------

namespace {

// The cue clip: each label's frame plays its sound and the next frame stops,
// so sending the clip to a label plays that cue alone.
void construyeSonidos(Elemento& capa, stage::Audio& audio) {
    static const char* const kCues[] = {
        "suerte",        "cambioapuesta",    "nopara", "paraRodillo", "premio", "Piano",
        "juegaporbonos", "juegaporcreditos", "sube",   "bonos",       "doble",
    };
    auto& sonidos = capa.crea<Clip>("sonidos", 23);
    sonidos.visible = false;
    int cuadro = 2;
    for (const char* cue : kCues) {
        sonidos.etiqueta(cue, cuadro);
        sonidos.alEntrar(cuadro, [&audio, recurso = std::string("cue_") + cue] {
            audio.efecto(recurso);
        });
        sonidos.alEntrar(cuadro + 1, [&sonidos] { sonidos.stop(); });
        cuadro += 2;
    }
    sonidos.stop();
}

// Each machine's body colour, shown on its button.
constexpr Color kColoresMaquina[6] = {
    {0xe6, 0x32, 0x32, 255}, {0x32, 0x6e, 0xf0, 255}, {0x2c, 0xbe, 0x4e, 255},
    {0x9a, 0x48, 0xe6, 255}, {0xf5, 0x8c, 0x1e, 255}, {0x18, 0xb8, 0xaa, 255},
};

void botonMaquina(Elemento& capa, int n, double x, double y) {
    constexpr double kAncho = 80, kAlto = 130;
    boton(capa, "btnmaquina" + std::to_string(n), x, y, kAncho, kAlto, [n](Elemento& e) {
        auto& cuerpo = pon(e, "maquinita_cuerpo", 0, 0, kAncho, kAlto);
        cuerpo.tinte = kColoresMaquina[n - 1];
        pon(e, "maquinita_detalle", 0, 0, kAncho, kAlto);
        rotuloConSombra(e, 12, 6, 56, 22, Fuente::Titulo, 19, kOro, std::to_string(n));
    });
}

void construyeEleccion(Elemento& capa) {
    auto& eleccion = capa.crea<Clip>("pantalla10maquinas", 2);
    eleccion.ancho = stage::Escenario::kAncho;
    eleccion.alto = stage::Escenario::kAlto;
    eleccion.capturaToques = true;  // the machine behind must not take touches
    eleccion.aDemanda = true;       // left behind once a machine is chosen
    eleccion.stop();
    alrededor(eleccion, "exterior_eleccion");
    pon(eleccion, "fondo_eleccion", 0, 0, 550, 400);
    letreroNeon(eleccion, "Elige tu máquina", 275, 42, 250, 32, kCian, kCianNucleo, "neon_cian");
    for (int n = 1; n <= 6; ++n) botonMaquina(eleccion, n, 10 + 90 * (n - 1), 116);
    rotulo(eleccion, {}, 20, 274, 510, 22, Fuente::TextoNegrita, 11, kOro, Alineacion::Centro,
           "Averigua que maquina está más \"caliente\" para conseguir Premios Mayores...");
    // Where a mini-game waits, the machine that keeps it.
    rotulo(eleccion, "txtMinijuegoPendiente", 20, 294, 510, 20, Fuente::TextoNegrita, 13, kAmbar,
           Alineacion::Centro, "");
    botonRotulado(eleccion, "salir", 215, 318, 120, 44, "boton_menu", "Menú", Fuente::Titulo, 22,
                  kBlanco);
}

}  // namespace

// A notice about the record, over the top of the machine for eight seconds:
// frame 1 rests hidden, the game plays it from 2, and it hides itself at the
// end. It takes no touches, so play goes on under it.
void construyeAvisoJuego(Elemento& capa) {
    constexpr int kCuadros = 8 * stage::kCuadrosPorSegundo;
    auto& aviso = capa.crea<Clip>("avisoJuego", kCuadros);
    auto& banda = aviso.crea<stage::Rectangulo>("", 534, 20, Color{0x14, 0x06, 0x1a, 235});
    banda.x = 8;
    banda.y = 3;
    rotulo(banda, "txtAvisoJuego", 6, 0, 522, 20, Fuente::TextoNegrita, 11, kAmbar,
           Alineacion::Centro, "");
    aviso.anima(banda, {.cuadro = 2, .y = -20, .alfa = 0, .suavizado = stage::Suavizado::Salida});
    aviso.anima(banda, {.cuadro = 10, .y = 3, .alfa = 1});
    aviso.anima(banda, {.cuadro = kCuadros - 15, .y = 3, .alfa = 1});
    aviso.anima(banda, {.cuadro = kCuadros, .y = 3, .alfa = 0});
    aviso.alEntrar(1, [&aviso] {
        aviso.visible = false;
        aviso.stop();
    });
    aviso.alEntrar(2, [&aviso] { aviso.visible = true; });
    aviso.alEntrar(kCuadros, [&aviso] { aviso.gotoAndStop(1); });
    aviso.gotoAndStop(1);
}

void construyeJuego(stage::Clip& capa, stage::Audio& audio) {
    // below every panel's own, so that one of them may bring its room along
    alrededor(capa, "exterior_maquina");
    construyeMueble(capa, audio);
    construyeRodillos(capa, audio);
    construyeMandos(capa, audio);
    construyePaneles(capa, audio);
    construyeMinijuegos(capa, audio);
    construyeInstrucciones(capa, audio);
    construyeEstadisticas(capa, audio);
    construyeSonidos(capa, audio);
    construyeEleccion(capa);
    construyeAvisoJuego(capa);
    construyeUltimasJugadas(capa);
}

}  // namespace escenas
