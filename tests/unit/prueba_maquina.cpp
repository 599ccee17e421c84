// Tables of cases for the machine's rules: the two draws over every number,
// the paytables by stake, and the double's chance by heat.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

#include <map>


namespace {

// Drives the machine's rules directly on a started game, without playing spins. Each test sets the
// state a rule reads, queues the exact uniforms it will draw, calls the rule and checks the fields
// and texts it leaves behind. The constructor must start the game, show the Juego scene and choose
// machine 1, in that order, before a test body runs. Draw tests walk every number of the range, so
// they compare exact counts instead of statistics.
struct Maquina : ::testing::Test {
    PartidaDePrueba partida{"maquina-" + nombreDeLaPrueba(), 3};
    // Declared after partida because members are initialized in declaration order and this
    // reference binds to a part of it. Queued values are served before the seeded stream.
    stage::AzarSembrado& azar = partida.azar;

    Maquina() {
        partida.arranca();
        raiz().muestraEscena("Juego");
        raiz().eligeMaquina(1);
    }
    RaizJuego& raiz() { return partida.raiz(); }
    // The uniform that makes a draw of 1..n come out as k.
    static double para(int k, int n) { return (k - 0.5) / n; }
    // Rows count from 1, as the field names do: row 1 is "Premio1".
    std::string campo(const char* tabla, int fila) {
        return stage::requiere<stage::Texto>(raiz().clip(tabla), "Premio" + std::to_string(fila))
            .texto();
    }
};

TEST_F(Maquina, TheCreditDrawGivesEachSymbolItsShareOfTheNumbers) {
    std::map<std::string, int> cuenta;
    raiz().nbolsas = 0;
    for (int k = 1; k <= 238; ++k) {
        // The midpoint of the k-th slice keeps rounding from moving the draw to a neighbour: k = 1
        // queues 0.5/238, k = 238 queues 237.5/238.
        azar.encola(para(k, 238));
        ++cuenta[raiz().eligeFigura()];
    }
    // The shares add up to 238, so a number that moves between symbols shows up as two wrong
    // counts.
    const std::map<std::string, int> esperado{
        {"Fig1", 5},  {"Fig2", 7},  {"Fig3", 10}, {"Fig4", 15}, {"Fig5", 20},
        {"Fig6", 25}, {"Fig7", 35}, {"Fig8", 50}, {"Fig9", 70}, {"Fig10", 1}};
    EXPECT_EQ(cuenta, esperado);
    EXPECT_EQ(raiz().nbolsas, 1) << "only the bag is counted";
}

TEST_F(Maquina, TheBonusDrawGivesTheHotSymbolEveryNumberAbove22) {
    struct Caso {
        double calor;
        double ter;
    };
    // From 3000000 on, the extra numbers are the whole part of calor / 150000: 3149999 gives 20,
    // 3150000 gives 21. Just below 3000000 there are none.
    const Caso casos[] = {{2999999, 0}, {3000000, 20}, {3149999, 20}, {3150000, 21}, {4500000, 30}};
    // Indexed by figcaliente, which runs from 1 to 4 here, so entry 0 is only padding.
    const char* caliente[5] = {"", "Fig13", "Fig12", "Fig11", "Fig4"};
    raiz().pasebonos = 1;
    for (const Caso& c : casos) {
        for (int hot = 1; hot <= 4; ++hot) {
            SCOPED_TRACE(::testing::Message() << "calor " << c.calor << ", caliente " << hot);
            raiz().termometro = c.calor;
            raiz().figcaliente = hot;
            const int n = 22 + int(c.ter);
            std::map<std::string, int> cuenta;
            for (int k = 1; k <= n; ++k) {
                azar.encola(para(k, n));
                ++cuenta[raiz().eligeFigura()];
            }
            EXPECT_EQ(raiz().ter, c.ter);
            std::map<std::string, int> esperado{{"Fig11", 4}, {"Fig12", 4}, {"Fig13", 7}, {"Fig4", 7}};
            // The four base shares fill 22 numbers and the hot symbol takes the rest: at 3000000
            // with hot 4, Fig4 has 7 + 20 = 27 of 42.
            esperado[caliente[hot]] += int(c.ter);
            EXPECT_EQ(cuenta, esperado);
        }
    }
    EXPECT_EQ(raiz().nbolsas, 0) << "the bonus draw never counts bags";
}

TEST_F(Maquina, ThePaytablesShowTheirBasePrizesTimesTheStakeLevel) {
    const char* credito[9] = {"400000", "200000", "100000", "25000", "8000",
                              "4000",   "2000",   "1000",   "500"};
    const char* bonos[3] = {"7500", "5000", "2500"};
    struct Caso {
        const char* apuesta;
        const char* tabla;
        int filas, veces;
    };
    const Caso casos[] = {{"1000", "Pergamino", 9, 1}, {"2000", "Pergamino", 9, 2},
                          {"3000", "Pergamino", 9, 3}, {"250", "Pergamino2", 3, 1},
                          {"500", "Pergamino2", 3, 2}, {"750", "Pergamino2", 3, 3}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.apuesta);
        raiz().texto("txtApuesta").ponTexto(c.apuesta);
        raiz().corregirpremios();
        for (int f = 1; f <= c.filas; ++f) {
            const double base = std::stod(c.filas == 9 ? credito[f - 1] : bonos[f - 1]);
            // The cast drops the decimals std::to_string would print for a double, which the
            // field's text does not have.
            EXPECT_EQ(campo(c.tabla, f), std::to_string(static_cast<long long>(base * c.veces)));
        }
    }
    // Any other text leaves both tables as they were.
    raiz().texto("txtApuesta").ponTexto("1500");
    raiz().corregirpremios();
    // The last valid stake of each table was its triple one, so the first rows still read 3 *
    // 400000 and 3 * 7500.
    EXPECT_EQ(campo("Pergamino", 1), "1200000");
    EXPECT_EQ(campo("Pergamino2", 1), "22500");
}

TEST_F(Maquina, TheDoublesChanceFollowsTheHeatBands) {
    struct Caso {
        double calor;
        double ter;
    };
    // The heats sit on both sides of each band's edge, since the chance does not move steadily
    // with heat: it goes from 10 to 3, back to 10, then down through 5 and 4 to 3.
    const Caso casos[] = {{-50000, 10},  {1000000, 10}, {1000001, 3},  {1099999, 3},
                          {1100000, 10}, {2999999, 10}, {3000000, 5},  {3099999, 5},
                          {3100000, 4},  {3199999, 4},  {3200000, 3},  {9000000, 3}};
    raiz().pasebonos = 1;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.calor);
        raiz().termometro = c.calor;
        // Just under one in ter doubles; one in ter exactly no longer does.
        raiz().Premio = 2500;
        azar.encola(1 / c.ter - 1e-9);
        raiz().doblenada1();
        EXPECT_EQ(raiz().ter, c.ter);
        EXPECT_EQ(raiz().dobnad, 1);
        EXPECT_EQ(raiz().Premio, 5000);
        // This is the first losing value: with ter 10, 0.1 falls in the second of ten slices. It
        // pins the edge from the other side.
        azar.encola(1 / c.ter);
        raiz().doblenada1();
        EXPECT_EQ(raiz().dobnad, 20);
        EXPECT_EQ(raiz().Bon, 500);
    }
}

TEST_F(Maquina, ACountUpAlwaysEndsShowingWhatThePlayerHolds) {
    struct Caso {
        const char* que;
        double premio, segundoPremio;
    };
    // A prize the ten steps cannot land on, and a second payment arriving
    // while the first still counts (as a mini-game's can).
    const Caso casos[] = {{"exact", 500, 0}, {"not a multiple of ten", 505, 0},
                          {"a second payment", 500, 1250}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // The cases share one game, so the starting balance is read only once the display has
        // settled.
        raiz().escenario().avanza(5000);  // any count-up before is over
        const double antes = raiz().entero("txtCreditos");
        raiz().Premio = c.premio;
        raiz().cobrarcreditos();
        // Short enough to leave the first count-up running when the second payment arrives.
        raiz().escenario().avanza(600);
        if (c.segundoPremio > 0) {
            raiz().Premio = c.segundoPremio;
            raiz().cobrarcreditos();
        }
        raiz().escenario().avanza(4000);
        EXPECT_FALSE(raiz().timerSumaPremioCreditos->activo());
        // Both payments must show in full: the last case ends 500 + 1250 = 1750 above the start,
        // on the display and in Creditos alike.
        EXPECT_EQ(raiz().entero("txtCreditos"), antes + c.premio + c.segundoPremio);
        EXPECT_EQ(raiz().Creditos, antes + c.premio + c.segundoPremio);
        EXPECT_FALSE(raiz().elemento("BloqueoBotones").visible);
    }
}

}  // namespace
