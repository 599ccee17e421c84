// The button cover has one owner: it stays while anything still holds it, and
// a spin is evaluated and paid exactly once, however its reels report and
// whatever is pressed while they turn.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

namespace {

struct Cubiertas : ::testing::Test {
    PartidaDePrueba partida{"cubierta-" + nombreDeLaPrueba(), 5};

    Cubiertas() {
        partida.arranca();
        partida.escenario().avanza(4000);
        raiz().muestraEscena("Juego");
        raiz().eligeMaquina(1);
    }
    RaizJuego& raiz() { return partida.raiz(); }
    bool cubierta() { return raiz().elemento("BloqueoBotones").visible; }
    // The nine places of a spin, reel by reel, top to bottom (numbers 1..238).
    void tirada(std::initializer_list<int> lugares) {
        partida.azar.encola(0.1);  // the hot symbol
        for (int k : lugares) partida.azar.encola((k - 0.5) / 238);
    }
};

TEST(Cubierta, ShowsWhileAnyReasonHoldsItAndOnlyThen) {
    stage::Elemento velo("velo");
    Cubierta c;
    c.enlaza(velo);
    using M = Cubierta::Motivo;
    c.sujeta(M::Giro);
    c.sujeta(M::Especial);
    c.sujeta(M::Especial);  // holding twice is holding once
    c.suelta(M::Giro);
    EXPECT_TRUE(velo.visible) << "the special display still holds it";
    c.suelta(M::CuentaCreditos);  // letting go of what was not held changes nothing
    EXPECT_TRUE(velo.visible);
    c.suelta(M::Especial);
    EXPECT_FALSE(velo.visible);
    c.sujeta(M::Oferta);
    stage::Elemento otra("otra");
    c.enlaza(otra);  // a new scene starts uncovered
    EXPECT_FALSE(otra.visible);
    EXPECT_FALSE(c.cubre());
}

TEST_F(Cubiertas, ASpinIsEvaluatedAndPaidOnceHoweverItsReelsReport) {
    // Rows 1 and 2 of oranges at 1000: two lines, 2000 paid at once.
    tirada({140, 140, 210, 140, 140, 215, 140, 140, 100});
    raiz().btnJugarPulsado();
    EXPECT_TRUE(cubierta());
    // A hold on a reel that is still turning is refused.
    partida.escenario().avanzaCuadros(40);
    ASSERT_TRUE(raiz().rodilloGirando(3));
    raiz().pararodillo(3);
    EXPECT_EQ(raiz().pr[2], 0);
    partida.escenario().avanzaCuadros(41);
    ASSERT_FALSE(raiz().rodilloGirando(3));
    EXPECT_EQ(raiz().numerodepremios, 2);
    EXPECT_EQ(raiz().Premio, 2000);
    EXPECT_EQ(raiz().Creditos, 51000);
    // A stop reported again for the same spin pays nothing more.
    raiz().ComprobarLineas();
    raiz().iracomprobarlineas(2);
    EXPECT_EQ(raiz().Premio, 2000);
    EXPECT_EQ(raiz().Creditos, 51000);
    EXPECT_EQ(partida.columna("creditos"), 51000) << "saved as it was credited";
    partida.escenario().avanza(3000);
    EXPECT_FALSE(cubierta());
    EXPECT_EQ(raiz().entero("txtCreditos"), 51000);
}

TEST_F(Cubiertas, TheSpecialDisplayKeepsTheButtonsCoveredAfterTheCountUp) {
    // Two lines of blue diamonds: 800000 at once, with the special display.
    tirada({3, 3, 9, 3, 3, 17, 3, 3, 47});
    raiz().btnJugarPulsado();
    partida.escenario().avanzaCuadros(81);
    ASSERT_TRUE(raiz().clip("elespecial").visible);
    partida.escenario().avanza(2750);
    EXPECT_FALSE(raiz().timerSumaPremioCreditos->activo()) << "the count-up is over";
    EXPECT_TRUE(cubierta()) << "the special display has not reached its frame 97";
    partida.escenario().avanza(500);
    EXPECT_FALSE(cubierta());
}

TEST_F(Cubiertas, AnOpenOfferHoldsTheCoverUntilItsCountUpTakesOver) {
    // A row of cherries: the ladder opens at rung 2 with 500.
    tirada({200, 3, 9, 200, 17, 47, 200, 70, 100});
    raiz().btnJugarPulsado();
    partida.escenario().avanzaCuadros(81);
    ASSERT_TRUE(raiz().elemento("doblebonos").visible);
    partida.escenario().avanza(5000);  // the offer waits for the player
    EXPECT_TRUE(cubierta());
    raiz().cobrar1();
    EXPECT_TRUE(cubierta()) << "collected, counting";
    EXPECT_EQ(partida.columna("creditos"), 49500);
    partida.escenario().avanza(2750);
    EXPECT_FALSE(cubierta());
}

}  // namespace
