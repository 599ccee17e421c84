#pragma once
// What the machine pays and how often: every number that decides a prize, as
// plain data and small pure functions. The game's handlers read it, and so do
// the odds tool and its tests, so that the figures the player is shown are
// the game's own and cannot drift from it.
//
// Symbols are their numbers: 1 to 13 for "Fig1" to "Fig13". The grid is
// [reel][position], as the game keeps it.

namespace reglas {

// ---- the machine's heat ----------------------------------------------------------
// A machine is hot from this heat on: the bonus draw, the bank and the signs
// change there (the mini-games' heat gains need more than it).
inline constexpr double kCaliente = 3000000;
// What a mini-game adds to a machine hotter than kCaliente.
inline constexpr double kSubidaMinijuego = 100000;
double subidaPorMinijuego(double termometro);

// ---- the draw ----------------------------------------------------------------------
inline constexpr int kBolsa = 10;
struct Tramo {
    int hasta;   // the last number of the symbol's range
    int figura;
};
// The credit game draws 1 to 238: a symbol's chances are the width of its range.
inline constexpr int kNumerosCreditos = 238;
inline constexpr Tramo kTablaCreditos[10] = {{5, 1},    {12, 2},   {22, 3},  {37, 4},
                                             {57, 5},   {82, 6},   {117, 7}, {167, 8},
                                             {237, 9},  {238, 10}};
// The bonus game draws 1 to 22, plus the hot symbol's extra numbers on a hot
// machine: every number past 22 is the spin's hot symbol.
inline constexpr int kNumerosBonos = 22;
inline constexpr Tramo kTablaBonos[4] = {{4, 11}, {8, 12}, {15, 13}, {22, 4}};
// The hot symbol of a spin, drawn 1 to 4.
inline constexpr int kFigurasCalientes = 4;
inline constexpr int kFiguraCaliente[5] = {0, 13, 12, 11, 4};
// One more number for the hot symbol for every kPasoCaliente of heat.
inline constexpr double kPasoCaliente = 150000;

int figuraCreditos(int numero);
// The hot symbol's extra numbers at a heat (0 on a cold machine).
int extrasCaliente(double termometro);
int figuraBonos(int numero, int figcaliente);
// The chances of a symbol in one place, out of kNumerosCreditos or
// kNumerosBonos + extras.
int pesoCreditos(int figura);
int pesoBonos(int figura, int figcaliente, int extras);

// ---- stakes and paytables ----------------------------------------------------------
inline constexpr int kApuestasCreditos[3] = {1000, 2000, 3000};
inline constexpr int kApuestasBonos[3] = {250, 500, 750};
// The credit paytable at the lowest stake, "Fig1" to "Fig9"; a higher stake
// pays its multiple.
inline constexpr double kPremioBase[9] = {400000, 200000, 100000, 25000, 8000,
                                          4000,   2000,   1000,   500};
// The bonus paytable: "Fig11", "Fig12", "Fig13" (and "Fig4", which pays as "Fig13").
inline constexpr double kBonoBase[3] = {7500, 5000, 2500};
// A bonus spin also costs this many times its stake in credits.
inline constexpr int kCosteCreditosBono = 4;

// 1, 2 or 3 for a stake of its game; 0 for anything else.
int multiplo(int apuesta, bool bonos);
bool apuestaValida(int apuesta, bool bonos);
// What one winning line of the symbol pays at the stake (0 for a bag, or a
// symbol its game does not pay).
double premioDeLinea(int figura, bool bonos, int apuesta);

// ---- the lines ---------------------------------------------------------------------
// Places 1 to 9 row by row: three rows, the diagonal from the top left, the
// one from the bottom left.
inline constexpr int kLineas[5][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {1, 5, 9}, {7, 5, 3}};
// Five paying lines of the bonus game multiply the spin's prize.
inline constexpr int kMultiploCincoLineas = 20;

struct Evaluacion {
    int lineas = 0;        // paying lines (a line of bags is not one)
    double premio = 0;     // what the lines pay, the five-line multiple included
    int peldano = 0;       // the ladder rung of the last paying credit line
    bool especial = false; // a line of "Fig1" paid (the special display)
    bool cincoLineas = false;
};
int figuraEn(const int (&rejilla)[3][3], int lugar);
Evaluacion evalua(const int (&rejilla)[3][3], bool bonos, int apuesta);

// ---- where a prize goes --------------------------------------------------------------
// A player holding this many bonuses or more is offered no ladder and no double.
inline constexpr double kTopeBonosOferta = 75000;
// A bonus prize this big, or doubled to this, is paid at once.
inline constexpr double kPremioSinDoble = 250000;
enum class Destino { Nada, Escalera, Doble, Cobro };
Destino destino(const Evaluacion& e, bool bonos, int nbolsas, double bonosMostrados);
// The next credit spin forces every place to one fruit.
bool armaIguales(const Evaluacion& e, bool bonos, int nbolsas);
inline constexpr int kFrutasIguales[4] = {9, 8, 7, 6};   // drawn 1 to 4

// ---- the ladder (credit game) ----------------------------------------------------------
inline constexpr int kPeldanoTope = 10;
inline constexpr int kChancesSubida = 3;  // a climb succeeds on 1 of 3
// Below this rung a failed climb turns the prize into bonuses; from it, the
// prize falls one rung.
inline constexpr int kPeldanoCaida = 8;
// A conversion pays this fraction of the credits in bonuses (both offers).
inline constexpr double kDivisorConversion = 10;
int peldanoDeFigura(int figura);
double premioDePeldano(int peldano, int apuesta);

// ---- the double (bonus game) -----------------------------------------------------------
// Doubling succeeds on 1 of this many, by the machine's heat.
int divisorDoble(double termometro);

// ---- the mini-games --------------------------------------------------------------------
inline constexpr int kMinijuegos = 2;  // the link picks bank or bottles evenly
// The bank: each of three blenders offers credits (k 1 to 5 times 500) or, on
// a hot machine always, bonuses (k 1 to 3 times 250), times the bags and the
// stake over 1000. Cold, the kind is drawn 1 (credits) or 2 (bonuses).
inline constexpr int kBanqueros = 3;
inline constexpr int kCarasBancoCreditos = 5;
inline constexpr int kCarasBancoBonos = 3;
bool bancoSoloBonos(double termometro);
double bancoCreditos(int k, double nbolsas, double apuesta);
double bancoBonos(int k, double nbolsas, double apuesta);
// The bottles: six prizes, each k 1 to 4 times 250, times the stake over 1000
// and the bags, all paid in credits.
inline constexpr int kBotellas = 6;
inline constexpr int kCarasBotella = 4;
double premioBotella(int k, double apuesta, double nbolsas);

}  // namespace reglas
