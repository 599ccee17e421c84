// The timeline rules of clips, under the stage's virtual clock.

#include "stage/escenario.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace stage;

namespace {

// A stage whose root is stopped, with clips hung below it.
struct Linea : ::testing::Test {
    Escenario esc;
    Clip* raiz;
    std::vector<std::string> traza;

    Linea() {
        auto r = std::make_unique<Clip>("raiz", 1);
        raiz = r.get();
        esc.ponRaiz(std::move(r));
    }
    Clip& clip(const char* nombre, int cuadros, Elemento* padre = nullptr) {
        return (padre ? *padre : *raiz).crea<Clip>(nombre, cuadros);
    }
    void anota(Clip& c, int cuadro, std::string que) {
        c.alEntrar(cuadro, [this, que] { traza.push_back(que); });
    }
};

TEST_F(Linea, AdvancesOneFramePerStepAndWrapsToFrameOne) {
    Clip& c = clip("c", 3);
    for (int f = 1; f <= 3; ++f) anota(c, f, "f" + std::to_string(f));
    EXPECT_EQ(c.cuadroActual(), 1);
    esc.avanzaCuadros(4);  // 2, 3, 1, 2
    EXPECT_EQ(c.cuadroActual(), 2);
    EXPECT_EQ(traza, (std::vector<std::string>{"f2", "f3", "f1", "f2"}));
}

TEST_F(Linea, StepsFallAtThirtyFramesASecondWithoutDrift) {
    Clip& c = clip("c", 10000);
    esc.avanza(1000);
    EXPECT_EQ(c.cuadroActual(), 31);
    esc.avanza(99000);  // 100 s in all: exactly 3000 steps
    EXPECT_EQ(esc.pasosDados(), 3000);
    esc.avanza(33);  // 100.033 s: step 3001 falls at 100.0333 s
    EXPECT_EQ(esc.pasosDados(), 3000);
    esc.avanza(1);
    EXPECT_EQ(esc.pasosDados(), 3001);
}

TEST_F(Linea, EveryWayOfEnteringAFrameRunsItsActionOnce) {
    Clip& c = clip("c", 10);
    c.etiqueta("marca", 5);
    anota(c, 5, "cinco");
    c.gotoAndStop(5);
    c.gotoAndStop("marca");  // the frame it stands on: entered again
    c.gotoAndPlay(4);
    esc.avanzaCuadros(1);  // advances onto 5
    EXPECT_EQ(traza, (std::vector<std::string>{"cinco", "cinco", "cinco"}));
    EXPECT_EQ(c.cuadroActual(), 5);
}

TEST_F(Linea, GotoAndStopHoldsAndGotoAndPlayPlaysOn) {
    Clip& c = clip("c", 10);
    c.etiqueta("reposo", 7);
    c.gotoAndStop("reposo");
    esc.avanzaCuadros(5);
    EXPECT_EQ(c.cuadroActual(), 7);
    EXPECT_FALSE(c.reproduciendo());
    c.gotoAndPlay(2);
    esc.avanzaCuadros(3);
    EXPECT_EQ(c.cuadroActual(), 5);
}

TEST_F(Linea, UnknownFramesAndLabelsFailAtOnce) {
    Clip& c = clip("c", 10);
    c.etiqueta("hay", 3);
    EXPECT_THROW(c.alEntrar(0, [] {}), std::invalid_argument);
    EXPECT_THROW(c.alEntrar(11, [] {}), std::invalid_argument);
    EXPECT_THROW(c.alEntrar("no_hay", [] {}), std::invalid_argument);
    EXPECT_THROW(c.gotoAndPlay("no_hay"), std::invalid_argument);
    EXPECT_THROW(c.gotoAndStop(11), std::invalid_argument);
    EXPECT_THROW(c.etiqueta("fuera", 11), std::invalid_argument);
    EXPECT_NO_THROW(c.alEntrar("hay", [] {}));
    EXPECT_NO_THROW(c.alEntrar(10, [] {}));
}

TEST_F(Linea, AnActionThatSendsItsClipElsewhereEndsTheStepThere) {
    Clip& c = clip("c", 20);
    c.alEntrar(3, [&] { traza.push_back("tres"); c.gotoAndPlay(10); });
    anota(c, 3, "tras-el-salto");  // the old frame's later action must not run
    anota(c, 10, "diez");
    anota(c, 4, "cuatro");
    esc.avanzaCuadros(2);  // 2, then 3 jumps to 10
    EXPECT_EQ(c.cuadroActual(), 10);
    EXPECT_EQ(traza, (std::vector<std::string>{"tres", "diez"}));
    esc.avanzaCuadros(1);
    EXPECT_EQ(c.cuadroActual(), 11);
}

TEST_F(Linea, AStopActionHoldsTheFrameAndTheFramesLaterActionsStillRun) {
    Clip& c = clip("c", 10);
    c.alEntrar(4, [&] { c.stop(); });
    anota(c, 4, "despues");
    esc.avanzaCuadros(10);
    EXPECT_EQ(c.cuadroActual(), 4);
    EXPECT_EQ(traza, (std::vector<std::string>{"despues"}));
}

TEST_F(Linea, LoopingBackFromTheLastFrameRepeatsASection) {
    // The front panel's pattern: rest at 6, a show from 7 to 10 that repeats.
    Clip& c = clip("c", 10);
    c.alEntrar(6, [&] { c.stop(); });
    c.alEntrar(10, [&] { c.gotoAndPlay(7); });
    esc.avanzaCuadros(20);
    EXPECT_EQ(c.cuadroActual(), 6);
    c.gotoAndPlay(7);
    esc.avanzaCuadros(3);  // 8, 9, then 10 sends it back to 7
    EXPECT_EQ(c.cuadroActual(), 7);
    esc.avanzaCuadros(4);  // 8, 9, 7, 8
    EXPECT_EQ(c.cuadroActual(), 8);
}

TEST_F(Linea, AOneFrameClipNeverPlays) {
    Clip& c = clip("c", 1);
    int veces = 0;
    c.alEntrar(1, [&] { ++veces; });
    c.play();
    esc.avanzaCuadros(5);
    EXPECT_EQ(veces, 0);
    c.gotoAndPlay(1);
    esc.avanzaCuadros(5);
    EXPECT_EQ(veces, 1);
}

TEST_F(Linea, NestedClipsEachAdvanceOncePerStep) {
    Clip& padre = clip("padre", 5);
    Clip& hijo = clip("hijo", 5, &padre);
    Clip& nieto = clip("nieto", 3, &hijo);
    padre.stop();
    esc.avanzaCuadros(2);
    EXPECT_EQ(padre.cuadroActual(), 1);
    EXPECT_EQ(hijo.cuadroActual(), 3);
    EXPECT_EQ(nieto.cuadroActual(), 3);
}

TEST_F(Linea, AStepSurvivesActionsThatRemoveHideOrAddElements) {
    Clip& a = clip("a", 5);
    Clip& b = clip("b", 5);
    Clip& c = clip("c", 5);
    Clip* nuevo = nullptr;
    // a drops b (not yet stepped), hides c, adds a fresh clip and drops itself.
    a.alEntrar(2, [&] {
        raiz->elimina(b);
        c.visible = false;
        nuevo = &clip("nuevo", 5);
        raiz->elimina(a);
    });
    esc.avanzaCuadros(1);
    ASSERT_NE(nuevo, nullptr);
    EXPECT_EQ(raiz->hijo("a"), nullptr);
    EXPECT_EQ(raiz->hijo("b"), nullptr);
    EXPECT_EQ(c.cuadroActual(), 2);       // hidden clips still play
    EXPECT_EQ(nuevo->cuadroActual(), 1);  // added during the step: moves next step
    esc.avanzaCuadros(1);
    EXPECT_EQ(nuevo->cuadroActual(), 2);
}

TEST_F(Linea, KeyframesPoseChildrenWithInterpolationAndSteppedVisibility) {
    Clip& c = clip("c", 11);
    Elemento& e = c.crea<Elemento>("e");
    c.anima(e, {.cuadro = 1, .x = 0.0, .alfa = 1.0, .visible = true});
    c.anima(e, {.cuadro = 11, .x = 100.0, .alfa = 0.0, .visible = false});
    c.gotoAndStop(6);
    EXPECT_DOUBLE_EQ(e.x, 50);
    EXPECT_DOUBLE_EQ(e.alfa, 0.5);
    EXPECT_TRUE(e.visible);
    c.gotoAndStop(11);
    EXPECT_DOUBLE_EQ(e.x, 100);
    EXPECT_FALSE(e.visible);
}

TEST_F(Linea, EachPropertyFollowsOnlyTheKeysThatSetIt) {
    // x is set at 1 and 10, the scale at 4 and 8 (eased in), the opacity at
    // 6 alone, visibility at 3 and 9: each property reads its own keys.
    Clip& c = clip("c", 12);
    Elemento& e = c.crea<Elemento>("e");
    c.anima(e, {.cuadro = 1, .x = 0.0});
    c.anima(e, {.cuadro = 4, .escalaX = 1.0, .suavizado = Suavizado::Entrada});
    c.anima(e, {.cuadro = 8, .escalaX = 3.0});
    c.anima(e, {.cuadro = 6, .alfa = 0.25});
    c.anima(e, {.cuadro = 3, .visible = false});
    c.anima(e, {.cuadro = 9, .visible = true});
    c.anima(e, {.cuadro = 10, .x = 90.0});
    struct Caso {
        int cuadro;
        double x, escala, alfa;
        bool visible;
    } casos[] = {
        {1, 0, 1, 0.25, false},    // before their first keys: the first keys' values
        {2, 10, 1, 0.25, false},
        {4, 30, 1, 0.25, false},
        {6, 50, 1.5, 0.25, false},  // eased in: a quarter of the way at half time
        {8, 70, 3, 0.25, false},
        {9, 80, 3, 0.25, true},
        {12, 90, 3, 0.25, true},  // after the last keys: the last values
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.cuadro);
        c.gotoAndStop(k.cuadro);
        EXPECT_DOUBLE_EQ(e.x, k.x);
        EXPECT_DOUBLE_EQ(e.escalaX, k.escala);
        EXPECT_DOUBLE_EQ(e.escalaY, 1);  // never keyed: left alone
        EXPECT_DOUBLE_EQ(e.alfa, k.alfa);
        EXPECT_EQ(e.visible, k.visible);
    }
    // A key added once the clip has been posed is read from then on.
    c.anima(e, {.cuadro = 12, .x = 0.0});
    c.gotoAndStop(11);
    EXPECT_DOUBLE_EQ(e.x, 45);
}

TEST_F(Linea, TheLargestScaleIsTheLargestKeyedOnEitherAxis) {
    Clip& c = clip("c", 10);
    Elemento& crece = c.crea<Elemento>("crece");
    Elemento& espejo = c.crea<Elemento>("espejo");
    Elemento& quieto = c.crea<Elemento>("quieto");
    c.anima(crece, {.cuadro = 1, .escalaX = 0.3, .escalaY = 0.3});
    c.anima(crece, {.cuadro = 5, .escalaY = 1.2});
    c.anima(crece, {.cuadro = 10, .escalaX = 1.15});
    c.anima(espejo, {.cuadro = 1, .escalaX = -2.0});
    c.anima(quieto, {.cuadro = 1, .x = 5.0, .alfa = 0.5});
    EXPECT_EQ(c.escalaMaxima(crece), 1.2);
    EXPECT_EQ(c.escalaMaxima(espejo), 2.0);  // a mirror is as large as its size
    EXPECT_FALSE(c.escalaMaxima(quieto).has_value());
}

TEST_F(Linea, TheTreeVersionMovesWhenElementsJoinOrLeaveAndOnlyThen) {
    Clip& c = clip("c", 10);
    const uint64_t alEmpezar = esc.versionArbol();
    Elemento& e = c.crea<Elemento>("e");
    const uint64_t conUno = esc.versionArbol();
    EXPECT_GT(conUno, alEmpezar);
    c.anima(e, {.cuadro = 1, .x = 0.0});
    c.anima(e, {.cuadro = 10, .x = 9.0});
    esc.avanzaCuadros(5);
    e.visible = false;
    EXPECT_EQ(esc.versionArbol(), conUno);
    c.elimina(e);
    EXPECT_GT(esc.versionArbol(), conUno);
}

}  // namespace
