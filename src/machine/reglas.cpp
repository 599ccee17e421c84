/*
 * Turns drawn numbers into symbols, lines of symbols into a prize, and the prize into the place it
 * goes next. Everything is computed from the arguments and constant tables, with no state kept
 * between calls. The result of evalua can feed destino and armaIguales, but those two read only
 * its line count and prize, so RaizJuego::ComprobarLineas can fill in just these from its own
 * count.
 */
#include "machine/reglas.hpp"

#include <cmath>

namespace reglas {

double subidaPorMinijuego(double termometro) {
    return termometro > kCaliente ? kSubidaMinijuego : 0;
}

template <int N>
static int figuraDelTramo(const Tramo (&tabla)[N], int numero) {
    // Relies on the ranges being in ascending order, as the first upper bound reached wins: credit
    // number 13 passes 5 and 12, stops at 22 and gives symbol 3.
    for (const Tramo& t : tabla)
        if (numero <= t.hasta) return t.figura;
    return tabla[N - 1].figura;
}

int figuraCreditos(int numero) { return figuraDelTramo(kTablaCreditos, numero); }

int extrasCaliente(double termometro) {
    // The extras start at 20 on reaching kCaliente (3000000 / 150000), not at 1.
    return termometro < kCaliente ? 0 : int(std::floor(termometro / kPasoCaliente));
}

int figuraBonos(int numero, int figcaliente) {
    // figcaliente indexes a table of five unchecked, so it must be 0 to 4.
    if (numero > kNumerosBonos) return kFiguraCaliente[figcaliente];
    return figuraDelTramo(kTablaBonos, numero);
}

template <int N>
static int pesoEnTabla(const Tramo (&tabla)[N], int figura) {
    int desde = 0;
    for (const Tramo& t : tabla) {
        if (t.figura == figura) return t.hasta - desde;
        desde = t.hasta;
    }
    return 0;
}

int pesoCreditos(int figura) { return pesoEnTabla(kTablaCreditos, figura); }

int pesoBonos(int figura, int figcaliente, int extras) {
    // With figcaliente 1 and 20 extras, symbol 13 weighs 7 + 20 = 27 out of 42.
    return pesoEnTabla(kTablaBonos, figura) + (kFiguraCaliente[figcaliente] == figura ? extras : 0);
}

int multiplo(int apuesta, bool bonos) {
    const int(&apuestas)[3] = bonos ? kApuestasBonos : kApuestasCreditos;
    for (int k = 0; k < 3; ++k)
        if (apuestas[k] == apuesta) return k + 1;
    return 0;
}

bool apuestaValida(int apuesta, bool bonos) { return multiplo(apuesta, bonos) != 0; }

double premioDeLinea(int figura, bool bonos, int apuesta) {
    const int veces = multiplo(apuesta, bonos);
    if (!bonos) return figura >= 1 && figura <= 9 ? kPremioBase[figura - 1] * veces : 0;
    if (figura == 11) return kBonoBase[0] * veces;
    if (figura == 12) return kBonoBase[1] * veces;
    if (figura == 13 || figura == 4) return kBonoBase[2] * veces;
    return 0;
}

int figuraEn(const int (&rejilla)[3][3], int lugar) {
    // Place 6 gives [2][1]: third reel, middle position.
    return rejilla[(lugar - 1) % 3][(lugar - 1) / 3];
}

Evaluacion evalua(const int (&rejilla)[3][3], bool bonos, int apuesta) {
    Evaluacion e;
    for (const auto& l : kLineas) {
        const int f = figuraEn(rejilla, l[0]);
        if (f != figuraEn(rejilla, l[1]) || f != figuraEn(rejilla, l[2]) || f == kBolsa) continue;
        e.premio += premioDeLinea(f, bonos, apuesta);
        e.lineas += 1;
        // The last line wins, which is enough because destino offers the ladder for a single line
        // only.
        if (!bonos) e.peldano = peldanoDeFigura(f);
        if (f == 1 && !bonos) e.especial = true;
    }
    // Five equal lines mean nine equal places; symbol 11 at stake 250 pays 5 × 7500 × 20 = 750000.
    if (bonos && e.lineas == 5) {
        e.premio *= kMultiploCincoLineas;
        e.cincoLineas = true;
    }
    return e;
}

Destino destino(const Evaluacion& e, bool bonos, int nbolsas, double bonosMostrados) {
    if (e.premio < 1) return Destino::Nada;
    if (bonos)
        return bonosMostrados < kTopeBonosOferta && e.premio < kPremioSinDoble ? Destino::Doble
                                                                                 : Destino::Cobro;
    if (e.lineas == 1 && nbolsas == 0 && bonosMostrados < kTopeBonosOferta) return Destino::Escalera;
    return Destino::Cobro;
}

bool armaIguales(const Evaluacion& e, bool bonos, int nbolsas) {
    // These are wins destino pays outright, so no ladder competes with the armed spin.
    return !bonos && nbolsas == 0 && e.lineas >= 2 && e.lineas <= 4;
}

int peldanoDeFigura(int figura) { return figura >= 1 && figura <= 9 ? 11 - figura : 0; }

double premioDePeldano(int peldano, int apuesta) {
    // Undoes peldanoDeFigura: rung 10 is symbol 1, rung 2 symbol 9.
    return peldano >= 2 && peldano <= kPeldanoTope ? premioDeLinea(11 - peldano, false, apuesta) : 0;
}

// Five rules in order, a later one overriding an earlier one: the cold
// machine's one in ten has a lucky stretch a little above a million.
int divisorDoble(double h) {
    int ter = 10;
    if (h > 1000000 && h < 1100000) ter = 3;
    if (h >= kCaliente) ter = 5;
    if (h >= 3100000) ter = 4;
    if (h >= 3200000) ter = 3;
    return ter;
}

bool bancoSoloBonos(double termometro) { return termometro >= kCaliente; }

double bancoCreditos(int k, double nbolsas, double apuesta) {
    // Five, two bags and stake 3000 give 15000.
    return k * 500 * nbolsas * apuesta / 1000;
}

double bancoBonos(int k, double nbolsas, double apuesta) {
    return k * 250 * nbolsas * apuesta / 1000;
}

double premioBotella(int k, double apuesta, double nbolsas) {
    return k * 250 * apuesta / 1000 * nbolsas;
}

}  // namespace reglas
