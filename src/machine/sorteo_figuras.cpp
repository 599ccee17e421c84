// The weighted draw of the reel symbols, the hot symbol of the bonus game and
// the count of bags.

#include "machine/reglas.hpp"
#include "shell/raiz_juego.hpp"

namespace {

// The game keeps its symbols by their keys, which are also the reel pictures' labels.
const char* const kClaves[14] = {"",     "Fig1",  "Fig2",  "Fig3",  "Fig4",  "Fig5",  "Fig6",
                                 "Fig7", "Fig8",  "Fig9",  "Fig10", "Fig11", "Fig12", "Fig13"};

}  // namespace

std::string RaizJuego::eligeFigura() {
    if (pasebonos == 0) {
        aleatorio = azar(reglas::kNumerosCreditos);
        const int figura = reglas::figuraCreditos(int(aleatorio));
        if (figura == reglas::kBolsa) nbolsas += 1;
        return kClaves[figura];
    }
    ter = reglas::extrasCaliente(termometro);
    aleatorio = azar(reglas::kNumerosBonos + int(ter));
    return kClaves[reglas::figuraBonos(int(aleatorio), int(figcaliente))];
}

// A held reel draws nothing and keeps its symbols.
void RaizJuego::rellenaRodillos() {
    for (int r = 0; r < 3; ++r) {
        if (pr[r] != 0) continue;
        for (int p = 0; p < 3; ++p) FigRod[r][p] = eligeFigura();
    }
}
