// The recall of the last games in words: what the panel writes and what
// `print jugadas` prints, one game a line, for the kinds of game the record
// keeps. Each case is the whole line, so that a word out of place shows.

#include "panels/texto_jugadas.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using registro::Jugada;
using registro::PasoJugada;
using T = PasoJugada::Tipo;

// The grid as the player sees it, row by row; the record keeps it by reel.
struct Filas {
    // Indexed [row][column], top row first, so the braces in the cases below read like the picture
    // on the screen.
    int f[3][3];
};

// Fills the fields that the cases share; bags, holds, the all-alike figure and the flags keep
// their defaults until a case sets them. `creditos` and `bono` are {before, after} pairs.
Jugada jugada(int maquina, bool bonos, double apuesta, Filas filas, std::vector<PasoJugada> pasos,
              double creditos[2], double bono[2]) {
    Jugada j;
    // Milliseconds since the epoch, so the value needs a 64-bit field.
    j.fecha = 1798933517000;  // 02/01/2027 23:45:17 UTC
    j.maquina = maquina;
    j.bonos = bonos;
    j.apuesta = apuesta;
    // Turns rows into reels: in the first case the 7 at f[1][0] lands in figuras[0][1], reel 0,
    // middle position.
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 3; ++r) j.figuras[r][p] = filas.f[p][r];
    j.pasos = std::move(pasos);
    j.creditosAntes = creditos[0];
    j.creditosDespues = creditos[1];
    j.bonosAntes = bono[0];
    j.bonosDespues = bono[1];
    return j;
}

// One game with its whole expected line; `que` only names the case when a comparison fails.
struct Caso {
    const char* que;
    Jugada j;
    const char* linea;
};

std::vector<Caso> casos() {
    // The balance ends where it began because the stake of 1000 goes out and a win of 1000 comes
    // in. `b0` serves the cases that leave bonuses at zero.
    double c1[2] = {50000, 50000}, b0[2] = {0, 0};
    // two lines, the top row and the diagonal from its left
    Jugada dosLineas = jugada(2, false, 1000, {{{9, 9, 9}, {7, 9, 5}, {10, 10, 9}}},
                              {{T::Cobra, 1000}}, c1, b0);
    // Set by hand to agree with the two 10s in the bottom row; the helper does not count them.
    dosLineas.bolsas = 2;
    double c2[2] = {50000, 57000};
    Jugada escalera = jugada(1, false, 1000, {{{8, 7, 6}, {5, 5, 5}, {9, 8, 7}}},
                             {{T::Sube, 16000}, {T::Sube, 32000}, {T::Baja, 16000},
                              {T::Cobra, 16000}},
                             c2, b0);
    // The index starts at zero, while the line counts reels from one: index 1 is printed as
    // "Retenidos 2".
    escalera.retenidos[1] = true;
    double c3[2] = {20000, 19000}, b3[2] = {9000, 9250};
    // `ABonos` is expected as "Pierde: 250 Bonos", and the collection that follows names bonuses
    // instead of credits.
    Jugada doble = jugada(4, true, 250, {{{13, 11, 12}, {13, 13, 13}, {4, 12, 11}}},
                          {{T::ABonos, 250}, {T::CobraBonos, 250}}, c3, b3);
    // 30000 less the stake of 1000 plus the 1500 collected gives 30500.
    double c4[2] = {30000, 30500};
    // The number in `Banquero` is the blender picked, not an amount. It shares one piece of text
    // with the collection, "Batidora 2: 1500 Créditos", so no separate "Cobra" is expected.
    Jugada banco = jugada(3, false, 1000, {{{10, 7, 8}, {9, 6, 5}, {4, 8, 9}}},
                          {{T::Enlace, 0}, {T::Banco, 0}, {T::Banquero, 2}, {T::Cobra, 1500}},
                          c4, b0);
    banco.bolsas = 1;
    // Only the stake has left the balance, as the mini-game has not paid yet.
    double c5[2] = {40000, 39000};
    Jugada completada = jugada(6, false, 1000, {{{10, 7, 8}, {9, 10, 5}, {4, 8, 9}}},
                               {{T::Enlace, 0}, {T::Pendiente, 0}}, c5, b0);
    completada.bolsas = 2;
    completada.completada = true;
    // Starts from the balance the previous case ended with. The 6000 is added whole: the line
    // still shows the stake, but it is not charged again.
    double c6[2] = {39000, 45000};
    // The empty grid must not be printed: "Minijuego pendiente" stands in place of the figures and
    // the winning lines. Here the stop and the collection stay two separate pieces, unlike the
    // bank's.
    Jugada solo = jugada(6, false, 1000, {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
                         {{T::Botellas, 0}, {T::Para, 6000}, {T::Cobra, 6000}}, c6, b0);
    solo.soloMinijuego = true;
    solo.bolsas = 2;
    // 10000 - 1000 + 5000 * 16 = 89000.
    double c7[2] = {10000, 89000};
    Jugada iguales = jugada(5, false, 1000, {{{8, 8, 8}, {8, 8, 8}, {8, 8, 8}}},
                            {{T::Cobra, 5000 * 16}}, c7, b0);
    iguales.fruta = 8;
    return {
        {"a credit win on two lines", dosLineas,
         "02/01/2027 23:45:17 · Maquina 2 · Créditos · Apuesta 1000 · "
         "Fig9 Fig9 Fig9 / Fig7 Fig9 Fig5 / Fig10 Fig10 Fig9 · Líneas 1 4 · Bolsas 2 · "
         "Cobra 1000 Créditos · Créditos 50000 → 50000 · Bonos 0 → 0"},
        {"the ladder climbed, fallen a rung and collected", escalera,
         "02/01/2027 23:45:17 · Maquina 1 · Créditos · Apuesta 1000 · "
         "Fig8 Fig7 Fig6 / Fig5 Fig5 Fig5 / Fig9 Fig8 Fig7 · Retenidos 2 · Líneas 2 · "
         "Sube: 16000 · Sube: 32000 · Baja: 16000 · Cobra 16000 Créditos · "
         "Créditos 50000 → 57000 · Bonos 0 → 0"},
        {"a bonus double lost to bonuses", doble,
         "02/01/2027 23:45:17 · Maquina 4 · Bonos · Apuesta 250 · "
         "Fig13 Fig11 Fig12 / Fig13 Fig13 Fig13 / Fig4 Fig12 Fig11 · Líneas 2 · "
         "Pierde: 250 Bonos · Cobra 250 Bonos · Créditos 20000 → 19000 · Bonos 9000 → 9250"},
        {"a bank pick", banco,
         "02/01/2027 23:45:17 · Maquina 3 · Créditos · Apuesta 1000 · "
         "Fig10 Fig7 Fig8 / Fig9 Fig6 Fig5 / Fig4 Fig8 Fig9 · Sin líneas · Bolsas 1 · "
         "Minijuego · Banco · Batidora 2: 1500 Créditos · Créditos 30000 → 30500 · Bonos 0 → 0"},
        {"completed at a start after a kill, its mini-game left waiting", completada,
         "02/01/2027 23:45:17 · Maquina 6 · Créditos · Apuesta 1000 · "
         "Fig10 Fig7 Fig8 / Fig9 Fig10 Fig5 / Fig4 Fig8 Fig9 · Sin líneas · Bolsas 2 · "
         "Minijuego · Minijuego a la espera · Créditos 40000 → 39000 · "
         "Bonos 0 → 0 · Completada al volver a abrir el juego"},
        {"that mini-game played alone", solo,
         "02/01/2027 23:45:17 · Maquina 6 · Créditos · Apuesta 1000 · Minijuego pendiente · "
         "Bolsas 2 · Botellas: para en 6000 · Cobra 6000 Créditos · Créditos 39000 → 45000 · "
         "Bonos 0 → 0"},
        {"the all-alike spin", iguales,
         "02/01/2027 23:45:17 · Maquina 5 · Créditos · Apuesta 1000 · "
         "Fig8 Fig8 Fig8 / Fig8 Fig8 Fig8 / Fig8 Fig8 Fig8 · Líneas 1 2 3 4 5 · "
         "Todas iguales Fig8 · Cobra 80000 Créditos · Créditos 10000 → 89000 · Bonos 0 → 0"},
    };
}

// The date is written in local time: these cases are read in UTC, and the
// zone the run had is put back after each.
struct TextoDeJugadas : ::testing::Test {
    // Read before the constructor body changes TZ. The text is copied into `zona` because setenv
    // may invalidate this pointer; afterwards it is only tested for null. `zona` is initialised
    // from it, so it must stay declared first.
    const char* antes = std::getenv("TZ");
    std::string zona = antes ? antes : "";
    TextoDeJugadas() {
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ; localtime_r, for one, need not reread it by
        // itself.
        tzset();
    }
    ~TextoDeJugadas() override {
        // A variable that was unset is removed again, not set to empty, since the two can mean
        // different zones.
        if (antes) setenv("TZ", zona.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

TEST_F(TextoDeJugadas, EachGameIsOneLineOfItsRowsInOrder) {
    // EXPECT lets the loop go on after a mismatch, so one run shows each case that fails.
    for (const Caso& c : casos()) EXPECT_EQ(jugadas::lineaDeJugada(c.j), c.linea) << c.que;
}

TEST_F(TextoDeJugadas, TheWinningLinesAreTheGridsOwn) {
    // by the reel: the grid is [reel][position], places counted row by row
    Jugada j;
    // A place is 3 * position + reel + 1, so [0][2] gives 3 * 2 + 0 + 1 = 7. The three 7s also
    // touch each of the other four lines, so the equal default figures cannot fill one of those
    // and count as a win.
    j.figuras[0][2] = j.figuras[1][1] = j.figuras[2][0] = 7;  // places 7, 5, 3
    EXPECT_EQ(jugadas::lineasGanadoras(j), std::vector<int>{5});
    // The same diagonal is filled with 10s, still three alike, so the empty result can only come
    // from the figure itself.
    j.figuras[1][1] = 10;
    j.figuras[0][2] = j.figuras[2][0] = 10;
    EXPECT_TRUE(jugadas::lineasGanadoras(j).empty()) << "a line of bags pays nothing";
}

}  // namespace
