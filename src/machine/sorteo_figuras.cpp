// The weighted draw of the reel symbols, the hot symbol of the bonus game and
// the count of bags.

#include "shell/raiz_juego.hpp"

#include <cmath>

namespace {

// Credit game: the upper bound of each symbol's numbers out of 238.
struct Tramo {
    int hasta;
    const char* figura;
};
constexpr Tramo kTablaCreditos[] = {{5, "Fig1"},    {12, "Fig2"},  {22, "Fig3"},  {37, "Fig4"},
                                    {57, "Fig5"},   {82, "Fig6"},  {117, "Fig7"}, {167, "Fig8"},
                                    {237, "Fig9"},  {238, "Fig10"}};
constexpr Tramo kTablaBonos[] = {{4, "Fig11"}, {8, "Fig12"}, {15, "Fig13"}, {22, "Fig4"}};
const char* const kFiguraCaliente[5] = {"", "Fig13", "Fig12", "Fig11", "Fig4"};

template <size_t N>
const char* figuraDelTramo(const Tramo (&tabla)[N], double numero) {
    for (const Tramo& t : tabla)
        if (numero <= t.hasta) return t.figura;
    return tabla[N - 1].figura;
}

}  // namespace

std::string RaizJuego::eligeFigura() {
    if (pasebonos == 0) {
        aleatorio = azar(238);
        const char* figura = figuraDelTramo(kTablaCreditos, aleatorio);
        if (aleatorio == 238) nbolsas += 1;
        return figura;
    }
    // A hot machine gives the spin's hot symbol one more chance for every
    // 150000 of heat.
    ter = termometro < 3000000 ? 0 : std::floor(termometro / 150000);
    aleatorio = azar(22 + int(ter));
    if (aleatorio >= 23) return kFiguraCaliente[int(figcaliente)];
    return figuraDelTramo(kTablaBonos, aleatorio);
}

// A held reel draws nothing and keeps its symbols.
void RaizJuego::rellenaRodillos() {
    for (int r = 0; r < 3; ++r) {
        if (pr[r] != 0) continue;
        for (int p = 0; p < 3; ++p) FigRod[r][p] = eligeFigura();
    }
}
