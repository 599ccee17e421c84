// The machine's instructions: the tab that opens them, the sheet with both
// paytables at every stake and what the main buttons do, the three help
// cards whose enlarged help fills the stage while held, and the "X" that puts
// the sheet and its cards away. Only looks: the game shows and hides them and
// handles touches.
//
// They are built after everything else of the machine, covers included, so
// that the sheet can be read at any moment of play. Bottom to top: the sheet,
// on a veil that darkens the whole machine and takes every touch around it,
// so that the sheet reads as a card laid over the machine and nothing of the
// machine is pressed by a finger that misses it; the tab, which stays in
// sight and within reach above the veil, so that the touch that opened the
// sheet puts it away; the tray the cards lie in; the "X"; the buttons' card;
// the symbols' card; the odds' card. A held card's help is drawn over
// everything built before it and under everything built after it, so the
// buttons' help leaves the tray free, where the other cards still lie.
//
// The places below are those the pictures draw: instrucciones_hoja.svg for the
// sheet, instrucciones_bandeja.svg for the tray over its band,
// instrucciones_ayuda_*.svg for the three helps, instrucciones_tarjeta.svg for
// a card. Move one, move all.

#include "escenas/juego.hpp"
#include "escenas/probabilidades.inc"
#include "escenas/piezas.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>

namespace escenas {

namespace {

std::string n(int v) { return std::to_string(v); }

// ---- places -------------------------------------------------------------------------

// The tab is a coin on the corner of the paytable's title plate, clear of its
// word; its touch box reaches down over the first row, which takes no touches.
constexpr double kPestanaX = 111, kPestanaY = 0, kPestanaLado = 44;
constexpr double kMonedaX = 22, kMonedaY = 16, kMoneda = 32;

// The sheet hangs from the tab over the whole machine but its top strip: the
// paytable's title, the heat sign and the emblem stay in sight above it, dim
// under the veil, with the tab lit on them.
constexpr double kHojaX = 15, kHojaY = 34, kHojaAncho = 520, kHojaAlto = 356;

// The cards and the "X" lie on the sheet's dashed bottom band, in a tray that
// covers the band's dashes and its invitation: three cards and the "X" in a
// row, the same gap between each and the next, the tray's rim as wide again
// at both ends.
constexpr double kBandejaY = kHojaY + 301;
constexpr double kCubreBandaX = kHojaX + 11, kCubreBandaY = kHojaY + 300.5;
constexpr double kCubreBandaAncho = 498, kCubreBandaAlto = 45;
constexpr double kTarjetaAncho = 142, kTarjetaAlto = 44, kTarjetaHueco = 6;
constexpr double xDeTarjeta(int i) { return 31 + (kTarjetaAncho + kTarjetaHueco) * i; }
constexpr double kCerrarX = xDeTarjeta(3), kCerrarLado = 44;
static_assert(kCerrarX + kCerrarLado + 5 == kCubreBandaX + kCubreBandaAncho);

// ---- what the sheet says --------------------------------------------------------------

constexpr const char* kApuestasCreditos[3] = {"1000", "2000", "3000"};
constexpr const char* kPremiosCreditos[9][3] = {
    {"400000", "800000", "1200000"}, {"200000", "400000", "600000"},
    {"100000", "200000", "300000"},  {"25000", "50000", "75000"},
    {"8000", "16000", "24000"},      {"4000", "8000", "12000"},
    {"2000", "4000", "6000"},        {"1000", "2000", "3000"},
    {"500", "1000", "1500"},
};
constexpr const char* kApuestasBonos[3] = {"250", "500", "750"};
constexpr const char* kPremiosBonos[3][3] = {
    {"7500", "15000", "22500"}, {"5000", "10000", "15000"}, {"2500", "5000", "7500"}};

// ---- small helpers --------------------------------------------------------------------

// Both faces centre their line in a text's box, the baseline this many ems
// below the box's middle; a line of mixed sizes is laid out by its baseline.
double bajoElMedio(Fuente f) { return f == Fuente::Titulo ? 0.375 : 0.347; }

Texto& sobreBase(Elemento& capa, double x, double base, double ancho, Fuente fuente,
                 double tamano, Color color, Alineacion al, const std::string& texto) {
    const double alto = tamano * 1.4;
    return rotulo(capa, {}, x, base - bajoElMedio(fuente) * tamano - alto / 2, ancho, alto,
                  fuente, tamano, color, al, texto);
}

// "PREMIO X 20" centred on cx, the 20 large in the display face. The widths
// are the faces' own, in ems.
void premioPorVeinte(Elemento& capa, double cx, double base, double tamano,
                     double tamanoVeinte, Color color) {
    const double anchoPremio = 5.52 * tamano, anchoVeinte = 1.13 * tamanoVeinte;
    const double hueco = 0.3 * tamano;
    const double x0 = cx - (anchoPremio + hueco + anchoVeinte) / 2;
    sobreBase(capa, x0 - 10, base, anchoPremio + 10, Fuente::TextoNegrita, tamano, color,
              Alineacion::Derecha, "PREMIO X");
    sobreBase(capa, x0 + anchoPremio + hueco + 0.8, base + 1.2, anchoVeinte + 10,
              Fuente::Titulo, tamanoVeinte, kSombra, Alineacion::Izquierda, "20");
    sobreBase(capa, x0 + anchoPremio + hueco, base, anchoVeinte + 10, Fuente::Titulo,
              tamanoVeinte, kOro, Alineacion::Izquierda, "20");
}

// A deck button as the player knows it, smaller: its picture and its word
// with the dark edge the deck gives it, `alto` tall and centred on (cx, cy).
// The word is never smaller than a phone can show: where the picture is too
// small for it, the word is set narrower, down to four fifths, and the
// picture drawn wider.
struct Mando {
    const char* fondo;
    const char* palabra;
    double ancho, alto, tamano;  // as on the deck
    double anchoPalabra;         // the word's width in DejaVu Sans Bold, per unit of size
};
constexpr Mando kStart{"boton_start", "START", 124, 90, 25, 3.43};
constexpr Mando kApuesta{"boton_apuesta", "APUESTA", 62, 46, 11, 5.08};
constexpr Mando kBonos{"boton_bonos", "BONOS", 62, 46, 11, 3.86};
constexpr Mando kSalir{"boton_salir", "SALIR", 128, 40, 13, 3.18};
constexpr double kLetraMinima = 11, kMargenPalabra = 12;

void mando(Elemento& capa, const Mando& m, double cx, double cy, double alto) {
    const double s = alto / m.alto;
    const double tamano = std::max(m.tamano * s, kLetraMinima);
    const double palabra = m.anchoPalabra * tamano;
    const double ancho = std::max(m.ancho * s, 0.8 * palabra + kMargenPalabra);
    const double estrecho = std::min(1.0, (ancho - kMargenPalabra) / palabra);
    auto& g = grupo(capa, {}, cx - ancho / 2, cy - alto / 2);
    pon(g, m.fondo, 0, 0, ancho, alto);
    for (auto [dx, dy, color] : {std::tuple{0.6 * s, 0.4 * s, kSombra}, {0.0, -s, kBlanco}})
        palabraEstrecha(g, dx, dy, ancho, alto, tamano, color, m.palabra, estrecho);
}

// One line of a block of help, in a box of its own height.
struct Linea {
    const char* texto;
    Fuente fuente;
    double tamano;
    Color color;
    double alto;
};

// The lines stacked from y down, each centred across the block. A line of a
// single blank is a Texto too: it keeps its place in the block.
void lineas(Elemento& capa, double x, double y, double ancho, std::initializer_list<Linea> ls) {
    for (const Linea& l : ls) {
        rotulo(capa, {}, x, y, ancho, l.alto, l.fuente, l.tamano, l.color, Alineacion::Centro,
               l.texto);
        y += l.alto;
    }
}

// ---- the sheet --------------------------------------------------------------------------

// The credit table in the left inset: the stakes over the three columns, a
// row for each symbol under them.
constexpr double kCreditoDerechas[3] = {122, 198, 274};
constexpr double kCreditoFilaY = 30, kCreditoPaso = 20.5, kCreditoFiguraX = 31;
// The bonus table in the right inset, under its caption.
constexpr double kBonoDerechas[3] = {400, 452, 503};
constexpr double kBonoFilaY = 54, kBonoPaso = 25, kBonoFiguraX = 324;
// The plaque under the bonus table, and the three rows of hints.
constexpr double kPlacaX = 300, kPlacaY = 133, kPlacaAncho = 200;
constexpr double kPistaY = 221, kPistaPaso = 25.5, kPistaFiguraX = 42, kPistaTextoX = 76;

void tablaDeCreditos(Elemento& e, bool nombra) {
    for (int k = 0; k < 3; ++k)
        rotulo(e, {}, kCreditoDerechas[k] - 66, 13, 66, 16, Fuente::TextoNegrita, 11.5, kOro,
               Alineacion::Derecha, kApuestasCreditos[k]);
    for (int f = 0; f < 9; ++f) {
        const double y = kCreditoFilaY + kCreditoPaso * f;
        ponCentrada(e, "fig" + n(f + 1), kCreditoFiguraX, y + kCreditoPaso / 2, 19, 19);
        for (int k = 0; k < 3; ++k)
            rotulo(e, nombra ? "inst_c" + n(f + 1) + n(k + 1) : std::string{},
                   kCreditoDerechas[k] - 70, y, 70, kCreditoPaso, Fuente::TextoNegrita, 13.5,
                   kHumo, Alineacion::Derecha, kPremiosCreditos[f][k]);
    }
}

void tablaDeBonos(Elemento& e, bool leyenda, bool nombra) {
    if (leyenda)
        rotuloConSombra(e, 292, 11, 216, 25, Fuente::Titulo, 18, kOro, "Juego por  BONOS");
    for (int k = 0; k < 3; ++k)
        rotulo(e, {}, kBonoDerechas[k] - 50, 37, 50, 16, Fuente::TextoNegrita, 11.5, kOro,
               Alineacion::Derecha, kApuestasBonos[k]);
    for (int f = 0; f < 3; ++f) {
        const double y = kBonoFilaY + kBonoPaso * f, cy = y + kBonoPaso / 2;
        if (f < 2) {
            ponCentrada(e, "fig" + n(11 + f), kBonoFiguraX, cy, 23, 23);
        } else {
            // in the bonus game the bell pays what the kiwi pays
            ponCentrada(e, "fig13", kBonoFiguraX - 12, cy, 21, 21);
            ponCentrada(e, "fig4", kBonoFiguraX + 12, cy, 21, 21);
        }
        for (int k = 0; k < 3; ++k)
            rotulo(e, nombra ? "inst_b" + n(f + 1) + n(k + 1) : std::string{},
                   kBonoDerechas[k] - 50, y, 50, kBonoPaso, Fuente::TextoNegrita, 13, kHumo,
                   Alineacion::Derecha, kPremiosBonos[f][k]);
    }

    const double cx = kPlacaX + kPlacaAncho / 2;
    rotulo(e, {}, kPlacaX, kPlacaY + 2, kPlacaAncho, 18, Fuente::TextoNegrita, 12, kHumo,
           Alineacion::Centro, "5 lineas PREMIADAS");
    rotuloConSombra(e, kPlacaX, kPlacaY + 19, kPlacaAncho, 29, Fuente::Titulo, 24, kOro,
                    "JACKPOT");
    premioPorVeinte(e, cx, kPlacaY + 67, 13, 29, kHumo);
}

void pistas(Elemento& e) {
    struct Pista {
        const Mando& mando;
        const char* texto;
    };
    const Pista kPistas[3] = {
        {kStart, "Pulsa el boton para hacer girar los rodillos"},
        {kApuesta, "Pulsa el boton para cambiar la apuesta por giro rodillos"},
        {kBonos, "Pulsa el Boton para jugar los BONOS o volver al JUEGO PRINCIPAL"},
    };
    for (int i = 0; i < 3; ++i) {
        const double y = kPistaY + kPistaPaso * i;
        mando(e, kPistas[i].mando, kPistaFiguraX, y + kPistaPaso / 2, 22);
        rotulo(e, {}, kPistaTextoX, y, 440, kPistaPaso, Fuente::TextoNegrita, 11, kHumo,
               Alineacion::Izquierda, kPistas[i].texto);
    }
}

// The band at the foot, which the tray and its cards cover once the sheet is
// touched.
void invitacion(Elemento& e) {
    ponCentrada(e, "instrucciones_toque", 152, 323, 28, 28);
    rotulo(e, {}, 174, 311, 240, 24, Fuente::TextoNegrita, 12.5, kCian, Alineacion::Izquierda,
           "Toca la hoja para ver más ayuda");
}

// One look of the sheet. The numbers are named in the normal look only, the
// one a test reads; the held look goes without the bonus caption.
void dibujaHoja(Elemento& e, bool leyenda, bool nombra) {
    pon(e, "instrucciones_hoja", 0, 0, kHojaAncho, kHojaAlto);
    tablaDeCreditos(e, nombra);
    tablaDeBonos(e, leyenda, nombra);
    pistas(e);
    invitacion(e);
}

// The sheet's touch box is the whole stage: the veil round the sheet is part
// of it, so a touch that misses the sheet opens the cards as a touch on it
// does and reaches nothing of the machine. Held, the sheet darkens where it
// lies; it does not sink as a button would, so the tray over its band stays
// true to it.
void construyeHoja(Elemento& capa) {
    constexpr Color kVelo{0x0a, 0x07, 0x10, 238};
    auto& hoja = capa.crea<Boton>("instrucciones", stage::Escenario::kAncho,
                                  stage::Escenario::kAlto);
    for (auto [aspecto, luz] : {std::pair{Aspecto::Normal, 226}, {Aspecto::Encima, 255},
                                {Aspecto::Pulsado, 190}}) {
        Elemento& e = hoja.aspecto(aspecto);
        e.crea<stage::Rectangulo>("", stage::Escenario::kAncho, stage::Escenario::kAlto, kVelo);
        auto& g = grupo(e, {}, kHojaX, kHojaY);
        g.tinte = {uint8_t(luz), uint8_t(luz), uint8_t(luz), 255};
        dibujaHoja(g, aspecto != Aspecto::Pulsado, aspecto == Aspecto::Normal);
    }
    hoja.visible = false;
}

// ---- the three helps, filling the stage while their card is held -----------------

// The buttons' help: a row for each, its picture in the well at the left.
constexpr double kFilaAyudaY = 12, kFilaAyudaPaso = 63, kFilaAyudaAlto = 59;
constexpr double kPozoX = 55, kAyudaTextoX = 100, kAyudaTextoAncho = 434;

void ayudaBotones(Elemento& e) {
    pon(e, "instrucciones_ayuda_botones", 0, 0, 550, 400);
    auto centro = [](int fila) { return kFilaAyudaY + kFilaAyudaPaso * fila + kFilaAyudaAlto / 2; };
    mando(e, kStart, kPozoX, centro(0), 47);
    mando(e, kApuesta, kPozoX, centro(1), 43);
    mando(e, kBonos, kPozoX, centro(2), 43);
    ponCentrada(e, "instrucciones_pestana", kPozoX, centro(3), 42, 42);
    mando(e, kSalir, kPozoX, centro(4), 22);

    auto linea = [&](double cy, const char* texto) {
        rotulo(e, {}, kAyudaTextoX, cy - 11, kAyudaTextoAncho, 22, Fuente::Texto, 13, kHumo,
               Alineacion::Izquierda, texto);
    };
    linea(centro(0), "Pulsa el botón para hacer girar los rodillos");
    linea(centro(1), "Pulsa el botón para cambiar la apuesta por giro rodillos");
    linea(centro(2), "Pulsa el botón para jugar los BONOS o volver al JUEGO PRINCIPAL");
    linea(centro(3), "Pulsa el botón para ir a instrucciones ");
    linea(centro(4) - 10, "Pulsa el botón para hacer volver");
    linea(centro(4) + 10, "a la sala de máquinas");
}

// The symbols' help: six blocks, two across and three down.
constexpr double kBloqueX[2] = {14, 278}, kBloqueY[3] = {12, 118, 224};
constexpr double kBloqueAncho = 258, kBloqueAlto = 102;

void ayudaFiguras(Elemento& e) {
    pon(e, "instrucciones_ayuda_figuras", 0, 0, 550, 400);
    const auto T = Fuente::Titulo, N = Fuente::TextoNegrita, R = Fuente::Texto;

    // 1: a hot machine, in the colours of its lit signs
    {
        const double x = kBloqueX[0], y = kBloqueY[0];
        pon(e, "instrucciones_letrero", x + 8, y + (kBloqueAlto - 54) / 2, 71, 54);
        lineas(e, x + 82, y + 2, kBloqueAncho - 84,
               {{"AMBOS JUEGOS", N, 13, kOro, 17},
                {" ILUMINADO ", N, 13, kMagenta, 17},
                {"La máquina esta caliente", R, 12.5, kHumo, 17},
                {"Juega y GANA", T, 16, kOro, 18},
                {" lluvia de PREMIOS ", T, 16, kMagenta, 18},
                {" ", R, 12.5, kHumo, 11}});
    }
    // 2: the jackpot
    {
        const double x = kBloqueX[1], y = kBloqueY[0], cx = x + kBloqueAncho / 2;
        lineas(e, x, y + 2, kBloqueAncho, {{"5 lineas PREMIADAS", N, 16, kHumo, 24}});
        rotuloConSombra(e, x, y + 25, kBloqueAncho, 38, T, 32, kOro, "JACKPOT");
        premioPorVeinte(e, cx, y + 92, 17, 38, kHumo);
    }
    // 3: the bonus game's top prize
    {
        const double x = kBloqueX[0], y = kBloqueY[1];
        lineas(e, x + 4, y + 3, kBloqueAncho - 8,
               {{"JUEGO POR BONOS", T, 22, kOro, 30},
                {" consigue 5 lineas PREMIADAS", R, 13, kHumo, 22},
                {"en este juego y revienta la maquina ", R, 13, kHumo, 22},
                {" ", R, 13, kHumo, 22}});
    }
    // 4: the word in large letters, its first one on a line of its own
    {
        const double x = kBloqueX[1], y = kBloqueY[1], cx = x + kBloqueAncho / 2;
        ponCentrada(e, "halo_oro", cx, y + 44, 190, 90).alfa = 0.45;
        ponCentrada(e, "destello", cx - 62, y + 22, 18, 18);
        ponCentrada(e, "destello", cx + 58, y + 64, 14, 14);
        ponCentrada(e, "destello", cx + 40, y + 14, 10, 10);
        rotuloConSombra(e, x, y + 1, kBloqueAncho, 46, T, 48, kOro, "S");
        rotuloConSombra(e, x, y + 46, kBloqueAncho, 32, T, 30, kOro, "UERTE");
        lineas(e, x, y + 78, kBloqueAncho, {{" ", R, 12, kHumo, 12}, {" ", R, 12, kHumo, 12}});
    }
    // 5: the bag opens the mini-games
    {
        const double x = kBloqueX[0], y = kBloqueY[2];
        ponCentrada(e, "fig10", x + 44, y + 36, 58, 58);
        lineas(e, x + 80, y + 4, kBloqueAncho - 84,
               {{"JUEGO POR CREDITOS", T, 16, kOro, 24},
                {"Yarvel en cualquier posición ", R, 11.5, kHumo, 18},
                {"Activa Mini JUEGOS", N, 12.5, kCian, 18},
                {" ", R, 11.5, kHumo, 18},
                {" ", R, 11.5, kHumo, 18}});
    }
    // 6: the all-alike spin, under the five lines it pays
    {
        const double x = kBloqueX[1], y = kBloqueY[2];
        ponCentrada(e, "instrucciones_lineas", x + kBloqueAncho / 2, y + 31, 86, 50);
        lineas(e, x + 4, y + 58, kBloqueAncho - 8,
               {{"2/4 lineas  PREMIADAS Activa SUPERJIRO", R, 12, kOro, 21},
                {"un Giro con 5 lineas PREMIADAS", R, 12, kHumo, 21}});
    }
}

// The odds' help: under its title, a table for each game, a row for each
// figure and a column for each stake, and a note on what "Devuelve" counts.
// The figures are the odds tool's, worked out over every possible spin; the
// machine's heat stays unsaid, only whether it is cold or hot.
constexpr double kTablaY[2] = {62, 158};  // credits, bonuses
constexpr double kCabeceraAlto = 26, kFilaProbabilidadPaso = 21;
// The labels and the figures are set a size smaller than the other helps'
// words, so that three columns of a hot machine's "desde" figures, three
// digits before the comma, fit beside the longest label with room between.
constexpr double kEtiquetaX = 24, kEtiquetaAncho = 180, kLetraTabla = 12;
constexpr double kCifraDerechas[3] = {302, 414, 526};
constexpr double kCifraAncho = 108, kNotaY = 278, kNotaPaso = 15;

struct FilaDeProbabilidad {
    const char* etiqueta;
    const char* const* cifras;  // one for each stake
    bool caliente;              // a hot machine's, and so at least: "desde"
};

void tablaDeProbabilidades(Elemento& e, double y, const char* titulo,
                           const char* const (&apuestas)[3],
                           std::initializer_list<FilaDeProbabilidad> filas) {
    for (auto [dx, dy, color] : {std::tuple{0.8, 1.2, kSombra}, {0.0, 0.0, kOro}})
        rotulo(e, {}, kEtiquetaX + dx, y + 2 + dy, kEtiquetaAncho, 24, Fuente::Titulo, 17, color,
               Alineacion::Izquierda, titulo);
    for (int k = 0; k < 3; ++k)
        rotulo(e, {}, kCifraDerechas[k] - kCifraAncho, y + 2, kCifraAncho, 24,
               Fuente::TextoNegrita, 13, kOro, Alineacion::Derecha, apuestas[k]);
    double fy = y + kCabeceraAlto;
    for (const FilaDeProbabilidad& f : filas) {
        rotulo(e, {}, kEtiquetaX, fy, kEtiquetaAncho, kFilaProbabilidadPaso, Fuente::Texto,
               kLetraTabla, kHumo, Alineacion::Izquierda, f.etiqueta);
        for (int k = 0; k < 3; ++k)
            rotulo(e, {}, kCifraDerechas[k] - kCifraAncho, fy, kCifraAncho,
                   kFilaProbabilidadPaso, Fuente::TextoNegrita, kLetraTabla,
                   f.caliente ? kRosaNucleo : kHumo, Alineacion::Derecha,
                   std::string(f.caliente ? "desde " : "") + f.cifras[k]);
        fy += kFilaProbabilidadPaso;
    }
}

void ayudaProbabilidades(Elemento& e) {
    pon(e, "instrucciones_ayuda_probabilidades", 0, 0, 550, 400);
    rotuloConSombra(e, 14, 9, 522, 34, Fuente::Titulo, 24, kOro, "PROBABILIDADES");
    lineas(e, 14, 41, 522,
           {{"Calculadas con exactitud sobre todas las jugadas posibles", Fuente::Texto, 12.5,
             kHumo, 16}});
    tablaDeProbabilidades(e, kTablaY[0], "JUEGO POR CREDITOS", kApuestasCreditos,
                          {{"Devuelve, máquina fría", kRetornoCreditosFria, false},
                           {"Devuelve, máquina caliente", kRetornoCreditosCaliente, true},
                           {"Tiradas con premio", kAciertosCreditos, false}});
    tablaDeProbabilidades(e, kTablaY[1], "JUEGO POR BONOS", kApuestasBonos,
                          {{"Devuelve, máquina fría", kRetornoBonosFria, false},
                           {"Devuelve, máquina caliente", kRetornoBonosCaliente, true},
                           {"Tiradas con premio, fría", kAciertosBonosFria, false},
                           {"Tiradas con premio, caliente", kAciertosBonosCaliente, true}});
    const auto R = Fuente::Texto;
    lineas(e, 14, kNotaY, 522,
           {{"Devuelve: lo que vuelve de cada 100 apostados, cobrando cada premio al momento.", R,
             11.5, kHumo, kNotaPaso},
            {"En bonos, de los créditos que cuesta cada tirada;", R, 11.5, kHumo, kNotaPaso},
            {"los bonos ganados valen lo que pagan en el juego por bonos.", R, 11.5, kHumo,
             kNotaPaso}});
}

// ---- the cards ------------------------------------------------------------------------------

// A card: its name for the game, its place in the tray, its picture for the
// well and its title, which is set narrower where it is too long for the
// card at its size, as a deck button's word is.
struct Tarjeta {
    const char* nombre;
    int lugar;  // from the left
    const char* icono;
    const char* titulo;
    double tamano;
    double anchoTitulo;  // the title's width in Lobster, per unit of size
    const char* halo;
    void (*ayuda)(Elemento&);
};

// The words lie right of the well, clear of the gold tube.
// The painter draws a word narrowed by less than 6 % at its full width, to
// keep it sharp; the room left at the ends is more than that, so such a word
// still fits.
constexpr double kPalabrasX = 36, kPalabrasAncho = 100, kHolguraPalabras = 8;
constexpr double kAnchoManten = 9.09;  // "mantén pulsado" in DejaVu Sans Bold, per unit of size

double estrechoPara(double anchoEnEms, double tamano) {
    return std::min(1.0, (kPalabrasAncho - kHolguraPalabras) / (anchoEnEms * tamano));
}

// A card at rest: its picture in the well, its title and how to use it.
void dibujaTarjeta(Elemento& e, const Tarjeta& t) {
    pon(e, "instrucciones_tarjeta", 0, 0, kTarjetaAncho, kTarjetaAlto);
    ponCentrada(e, t.icono, 21, 22, 24, 24);
    const double estrecho = estrechoPara(t.anchoTitulo, t.tamano);
    for (auto [dx, dy, color] : {std::tuple{0.8, 1.2, kSombra}, {0.0, 0.0, kOro}}) {
        auto& titulo = rotulo(e, {}, kPalabrasX + kPalabrasAncho / 2 + dx, 2 + dy,
                              kPalabrasAncho, 25, Fuente::Titulo, t.tamano, color,
                              Alineacion::Centro, t.titulo);
        titulo.pivoteX = kPalabrasAncho / 2;
        titulo.escalaX = estrecho;
    }
    palabraEstrecha(e, kPalabrasX, 25, kPalabrasAncho, 15, 11, kCian, "mantén pulsado",
                    estrechoPara(kAnchoManten, 11));
}

// Held, the card's help fills the stage. The look is drawn where the card
// is, so it is moved back by the card's place; the card itself is drawn in
// it held down on the tray, under the finger, with a glow round it.
Boton& tarjetaDeAyuda(Elemento& capa, const Tarjeta& t) {
    const double x = xDeTarjeta(t.lugar);
    auto& b = capa.crea<Boton>(t.nombre, kTarjetaAncho, kTarjetaAlto);
    b.x = x;
    b.y = kBandejaY;
    for (auto [aspecto, luz] : {std::pair{Aspecto::Normal, 226}, {Aspecto::Encima, 255}}) {
        Elemento& e = b.aspecto(aspecto);
        e.tinte = {uint8_t(luz), uint8_t(luz), uint8_t(luz), 255};
        dibujaTarjeta(e, t);
    }
    Elemento& pulsado = b.aspecto(Aspecto::Pulsado);
    pulsado.x = -x;
    pulsado.y = -kBandejaY;
    t.ayuda(pulsado);
    ponCentrada(pulsado, t.halo, x + kTarjetaAncho / 2, kBandejaY + kTarjetaAlto / 2,
                kTarjetaAncho + 40, kTarjetaAlto + 26)
        .alfa = 0.7;
    auto& abajo = grupo(pulsado, {}, x, kBandejaY + 2);
    abajo.tinte = {170, 170, 170, 255};
    dibujaTarjeta(abajo, t);
    // Its page fills the screen: readied while the sheet is open, not
    // kept ready all game.
    b.aDemanda = true;
    b.visible = false;
    return b;
}

constexpr Tarjeta kTarjetas[3] = {
    {"btn_ampliabotones", 0, "instrucciones_icono_botones", "BOTONES", 16, 4.45, "halo_cian",
     ayudaBotones},
    {"btn_ampliafiguras", 1, "fig10", "FIGURAS Y JUEGOS", 13, 8.68, "halo_magenta",
     ayudaFiguras},
    {"btn_ampliaprobabilidades", 2, "instrucciones_icono_probabilidades", "PROBABILIDADES", 13,
     8.18, "halo_oro", ayudaProbabilidades},
};

}  // namespace

void construyeInstrucciones(stage::Clip& capa, stage::Audio&) {
    construyeHoja(capa);

    boton(capa, "btnVerInstrucciones", kPestanaX, kPestanaY, kPestanaLado, kPestanaLado,
          [](Elemento& e) {
              ponCentrada(e, "instrucciones_pestana", kMonedaX, kMonedaY, kMoneda, kMoneda);
          });

    pon(capa, "instrucciones_bandeja", kCubreBandaX, kCubreBandaY, kCubreBandaAncho,
        kCubreBandaAlto, "bandejaInstrucciones")
        .visible = false;

    boton(capa, "cerrarinstruciones", kCerrarX, kBandejaY, kCerrarLado, kCerrarLado,
          [](Elemento& e) { pon(e, "instrucciones_cerrar", 0, 0, kCerrarLado, kCerrarLado); })
        .visible = false;

    for (const Tarjeta& t : kTarjetas) tarjetaDeAyuda(capa, t);
}

}  // namespace escenas
