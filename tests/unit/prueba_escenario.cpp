// Touches, timers, text notices and draws on the stage.

#include "stage/azar.hpp"
#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/temporizador.hpp"
#include "stage/texto.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace stage;

namespace {

struct Toques : ::testing::Test {
    Escenario esc;
    Clip* raiz;
    std::vector<std::string> traza;

    Toques() {
        auto r = std::make_unique<Clip>("raiz", 1);
        raiz = r.get();
        esc.ponRaiz(std::move(r));
    }
    Boton& boton(const char* nombre, double x, double y, Elemento* padre = nullptr) {
        Boton& b = (padre ? *padre : *raiz).crea<Boton>(nombre, 50, 50);
        b.x = x;
        b.y = y;
        std::string n = nombre;
        b.alPulsar([this, n] { traza.push_back(n + ":pulsa"); });
        b.alSoltar([this, n] { traza.push_back(n + ":suelta"); });
        b.alClic([this, n] { traza.push_back(n + ":clic"); });
        return b;
    }
    void toca(double x, double y) {
        esc.toque(FaseToque::Baja, {x, y});
        esc.toque(FaseToque::Sube, {x, y});
    }
};

TEST_F(Toques, ATapPressesReleasesAndClicksTheButtonUnderIt) {
    boton("a", 100, 100);
    toca(125, 125);
    toca(10, 10);  // nothing there
    EXPECT_EQ(traza, (std::vector<std::string>{"a:pulsa", "a:suelta", "a:clic"}));
}

TEST_F(Toques, SlidingOffBeforeLiftingReleasesWhereTheFingerIsAndClicksNothing) {
    Boton& a = boton("a", 0, 0);
    boton("b", 200, 0);
    esc.toque(FaseToque::Baja, {25, 25});
    EXPECT_EQ(a.aspectoActual(), Aspecto::Pulsado);
    esc.toque(FaseToque::Mueve, {300, 300});
    EXPECT_EQ(a.aspectoActual(), Aspecto::Normal);
    esc.toque(FaseToque::Sube, {225, 25});  // lifted over b
    EXPECT_EQ(traza, (std::vector<std::string>{"a:pulsa", "b:suelta"}));
}

TEST_F(Toques, AVisibleCoverTakesEveryTouchOnWhatLiesBeneath) {
    boton("debajo", 100, 100);
    Rectangulo& tapa = raiz->crea<Rectangulo>("tapa", 550, 400, Color{0, 0, 0, 0});
    tapa.capturaToques = true;
    Boton& encima = boton("encima", 300, 100);  // added after the cover: above it
    toca(125, 125);
    toca(325, 125);
    EXPECT_EQ(esc.blancoEn({125, 125}), &tapa);
    tapa.visible = false;
    toca(125, 125);
    EXPECT_EQ(traza, (std::vector<std::string>{"encima:pulsa", "encima:suelta", "encima:clic",
                                               "debajo:pulsa", "debajo:suelta", "debajo:clic"}));
    (void)encima;
}

TEST_F(Toques, HiddenButtonsAndButtonsInHiddenLayersTakeNoTouch) {
    Elemento& capa = raiz->crea<Elemento>("capa");
    boton("dentro", 0, 0, &capa);
    Boton& suelto = boton("suelto", 200, 0);
    capa.visible = false;
    suelto.visible = false;
    toca(25, 25);
    toca(225, 25);
    EXPECT_TRUE(traza.empty());
}

TEST_F(Toques, WhatLiesAroundTheStageTakesNoTouchNorHidesWhatIsBeneath) {
    boton("debajo", 100, 100);
    // A backdrop laid over the whole stage and past it, even one marked as a
    // cover or holding a button, is only ever seen in the bars.
    Rectangulo& pared = raiz->crea<Rectangulo>("pared", 1400, 400, Color{0, 0, 0, 255});
    pared.x = -425;
    pared.exterior = true;
    pared.capturaToques = true;
    boton("dentro", 525, 100, &pared);
    EXPECT_EQ(esc.blancoEn({-200, 200}), nullptr);
    EXPECT_EQ(esc.blancoEn({125, 125}), raiz->hijo("debajo"));
    toca(125, 125);
    EXPECT_EQ(traza, (std::vector<std::string>{"debajo:pulsa", "debajo:suelta", "debajo:clic"}));
}

TEST_F(Toques, HitTestingFollowsTheTransformsOfParents) {
    Elemento& capa = raiz->crea<Elemento>("capa");
    capa.x = 300;
    capa.escalaX = 2;
    boton("b", 10, 0, &capa);  // covers x 320..420 on the stage
    EXPECT_EQ(esc.blancoEn({410, 25}), capa.hijo("b"));
    EXPECT_EQ(esc.blancoEn({315, 25}), nullptr);
}

TEST_F(Toques, ATouchAreaReachesPastThePictureThroughTheSameTransforms) {
    Elemento& capa = raiz->crea<Elemento>("capa");
    capa.x = capa.y = 100;
    capa.escalaX = capa.escalaY = 2;
    Boton& b = boton("b", 10, 10, &capa);  // its picture covers 120..220 on the stage
    b.ponAreaToque({-5, -5, 60, 60});      // its touch area 110..230, both ways
    EXPECT_EQ(esc.blancoEn({112, 112}), &b) << "past the picture, inside the area";
    EXPECT_EQ(esc.blancoEn({228, 228}), &b);
    EXPECT_EQ(esc.blancoEn({108, 150}), nullptr);
    EXPECT_EQ(esc.blancoEn({150, 232}), nullptr);
    const auto q = esc.esquinasToque(b);
    EXPECT_DOUBLE_EQ(q[0].x, 110);
    EXPECT_DOUBLE_EQ(q[2].y, 230);
    toca(112, 112);
    EXPECT_EQ(traza, (std::vector<std::string>{"b:pulsa", "b:suelta", "b:clic"}));
    // Its picture stays where it was: the box is untouched.
    EXPECT_DOUBLE_EQ(esc.esquinas(b)[0].x, 120);
    b.quitaAreaToque();
    EXPECT_EQ(esc.blancoEn({112, 112}), nullptr);
    EXPECT_EQ(esc.blancoEn({122, 122}), &b);
}

TEST_F(Toques, ATouchAreaKeepsToCoversHiddenLayersAndNeighboursAbove) {
    Boton& b = boton("b", 100, 100);
    b.ponAreaToque({-10, -10, 70, 70});  // 90..160 on the stage
    Boton& vecino = boton("vecino", 150, 100);  // above it, over its right rim
    EXPECT_EQ(esc.blancoEn({155, 120}), &vecino);
    Rectangulo& tapa = raiz->crea<Rectangulo>("tapa", 30, 30, Color{0, 0, 0, 0});
    tapa.x = tapa.y = 85;
    tapa.capturaToques = true;
    EXPECT_EQ(esc.blancoEn({92, 92}), &tapa) << "a visible cover above still takes the touch";
    EXPECT_EQ(esc.blancoEn({92, 130}), &b);
    tapa.visible = false;
    EXPECT_EQ(esc.blancoEn({92, 92}), &b);
    b.visible = false;
    EXPECT_EQ(esc.blancoEn({92, 92}), nullptr) << "a hidden button takes none";
    b.visible = true;
    // A button scaled to nothing, or given an area of no size, has no inside.
    b.escalaX = b.escalaY = 0;
    EXPECT_EQ(esc.blancoEn({100, 100}), nullptr);
    EXPECT_EQ(esc.blancoEn({0, 0}), nullptr);
    b.escalaX = b.escalaY = 1;
    b.ponAreaToque({0, 0, 0, 0});
    EXPECT_EQ(esc.blancoEn({100, 100}), nullptr);
    EXPECT_EQ(esc.blancoEn({300, 300}), nullptr);
}

TEST_F(Toques, AHandlerMayDropItsOwnButton) {
    Boton& b = boton("b", 0, 0);
    b.alPulsar([&] { raiz->elimina(b); });
    toca(25, 25);  // the release finds nothing, and nothing breaks
    EXPECT_EQ(raiz->hijo("b"), nullptr);
    EXPECT_EQ(traza, (std::vector<std::string>{"b:pulsa"}));
}

TEST_F(Toques, TimersFireOnWholePeriodsInTimeOrderAndKeepTheirRhythm) {
    Temporizador lento(esc, 250, [&] { traza.push_back("250@" + std::to_string(esc.tiempoMs())); });
    Temporizador rapido(esc, 175, [&] { traza.push_back("175@" + std::to_string(esc.tiempoMs())); });
    lento.inicia();
    rapido.inicia();
    esc.avanza(100);
    lento.inicia();  // already running: changes nothing
    esc.avanza(420);
    EXPECT_EQ(traza, (std::vector<std::string>{"175@175", "250@250", "175@350", "250@500"}));
}

TEST_F(Toques, ATimerStoppedOrDestroyedInItsOwnHandlerFiresNoMore) {
    int veces = 0;
    std::unique_ptr<Temporizador> otro;
    otro = std::make_unique<Temporizador>(esc, 100, [&] {
        if (++veces == 2) otro.reset();
    });
    otro->inicia();
    esc.avanza(1000);
    EXPECT_EQ(veces, 2);
    Temporizador para(esc, 100, [&] { ++veces; });
    para.inicia();
    esc.avanza(250);
    para.para();
    esc.avanza(1000);
    EXPECT_EQ(veces, 4);
}

TEST_F(Toques, TextNoticesComeOnlyForWritesThatChangeTheText) {
    Texto& t = raiz->crea<Texto>("t", 100, 20, Fuente::Lcd, 16, Color{}, Alineacion::Derecha, "88");
    int avisos = 0;
    t.alCambiar([&] { ++avisos; });
    t.ponTexto("1000");
    t.ponTexto("1000");
    t.ponTexto("1050");
    EXPECT_EQ(avisos, 2);
    EXPECT_EQ(t.texto(), "1050");
}

TEST_F(Toques, LookupsByNameComposedNameAndDottedPath) {
    Clip& banco = raiz->crea<Clip>("banco", 1);
    Elemento& capa = banco.crea<Elemento>("capa");
    capa.crea<Elemento>("effig5ca");
    EXPECT_EQ(raiz->busca(std::string("effig") + "5" + "ca"), capa.hijo("effig5ca"));
    EXPECT_EQ(raiz->ruta("banco.capa.effig5ca"), capa.hijo("effig5ca"));
    EXPECT_EQ(raiz->ruta("banco.effig5ca"), nullptr);  // a path names every step
    EXPECT_THROW(requiere<Clip>(*raiz, "capa"), std::logic_error);  // wrong kind
}

TEST_F(Toques, APanelFadesInToItsOpacityAndMayBeDroppedMidFade) {
    Elemento& panel = raiz->crea<Elemento>("panel");
    panel.alfa = 0.8;
    esc.fundeEntrada(panel, 4);
    EXPECT_EQ(panel.alfa, 0);
    esc.avanzaCuadros(2);
    EXPECT_DOUBLE_EQ(panel.alfa, 0.4);
    esc.fundeEntrada(panel, 4);  // opened again: from nothing to the same opacity
    esc.avanzaCuadros(4);
    EXPECT_DOUBLE_EQ(panel.alfa, 0.8);
    esc.avanzaCuadros(3);
    EXPECT_DOUBLE_EQ(panel.alfa, 0.8);
    Elemento& otro = raiz->crea<Elemento>("otro");
    esc.fundeEntrada(otro, 10);
    raiz->elimina(otro);
    esc.avanzaCuadros(10);  // nothing writes to the dropped panel
}

// ---- draws ----------------------------------------------------------------------

// A source that never lets the top value through: 1 - 2^-53 is the largest
// uniform below 1.
struct Extremo : FuenteAzar {
    double uniforme() override { return 1.0 - 0x1.0p-53; }
};

// A source with a thumb on the scale: the top tenth is drawn half as often.
struct Sesgada : FuenteAzar {
    AzarSembrado base{7};
    double uniforme() override {
        double u = base.uniforme();
        if (u >= 0.9 && base.uniforme() < 0.5) u = base.uniforme() * 0.9;
        return u;
    }
};

// Pearson's chi-square of `tiradas` draws of 1..n against the even spread.
double chiCuadrado(FuenteAzar& azar, int n, int tiradas) {
    std::vector<int> cuenta(n + 2, 0);
    for (int i = 0; i < tiradas; ++i) {
        int v = sorteo(azar, n);
        if (v < 1 || v > n) return INFINITY;
        ++cuenta[v];
    }
    double esperado = double(tiradas) / n, chi = 0;
    for (int v = 1; v <= n; ++v) chi += (cuenta[v] - esperado) * (cuenta[v] - esperado) / esperado;
    return chi;
}

// The stage keeps its list of clips between steps: a clip that joins later,
// inside a group already on the stage, must still be stepped, and one that
// leaves must not.
TEST_F(Toques, ClipsThatJoinOrLeaveBetweenStepsAreSteppedOrNotFromTheNextStep) {
    Elemento& grupo = raiz->crea<Elemento>("grupo");
    Clip& primero = grupo.crea<Clip>("primero", 10);
    esc.avanzaCuadros(1);
    EXPECT_EQ(primero.cuadroActual(), 2);
    Clip& nuevo = grupo.crea<Clip>("nuevo", 10);
    auto suelto = std::make_unique<Elemento>("suelto");
    Clip& dentro = suelto->crea<Clip>("dentro", 10);
    raiz->agrega(std::move(suelto));  // a subtree built off the stage, then added
    esc.avanzaCuadros(1);
    EXPECT_EQ(nuevo.cuadroActual(), 2);
    EXPECT_EQ(dentro.cuadroActual(), 2);
    EXPECT_EQ(primero.cuadroActual(), 3);
    grupo.elimina(primero);
    esc.avanzaCuadros(1);
    EXPECT_EQ(nuevo.cuadroActual(), 3);
}

// What the window redraws for: the stage's count of changes. A clip standing
// still between equal keys changes nothing; a slow loop of cadence 3 is
// counted only on every third step, its frames and poses exact meanwhile,
// and a move made between those steps is still counted at the next one, so
// that where it comes to rest gets drawn. The same whether the steps come one
// at a time or are taken at once by a long wait.
TEST_F(Toques, ChangesAreCountedOnlyForPosesThatMoveAndAtTheirCadence) {
    // 12 frames: x moves on 1-4, stands on 4-12 (the loop's seam moves it).
    auto monta = [](Clip& raiz, int cadencia) -> Clip& {
        Clip& c = raiz.crea<Clip>("c" + std::to_string(cadencia), 12);
        c.cadencia = cadencia;
        Elemento& e = c.crea<Elemento>("e");
        c.anima(e, {.cuadro = 1, .x = 0});
        c.anima(e, {.cuadro = 4, .x = 30});
        return c;
    };
    for (bool deUnoEnUno : {true, false}) {
        SCOPED_TRACE(deUnoEnUno ? "paso a paso" : "de una vez");
        // A long wait poses only where it ends: one change at most, none
        // when the loop is back where it started.
        struct Caso {
            int cadencia, pasos;
            uint64_t cambios, deUnaVez;
            int cuadro;
        };
        for (const Caso& k : {Caso{1, 3, 3, 1, 4}, Caso{1, 9, 3, 1, 10}, Caso{3, 2, 0, 0, 3},
                              Caso{3, 3, 1, 1, 4}, Caso{3, 8, 1, 1, 9}, Caso{3, 12, 2, 0, 1}}) {
            SCOPED_TRACE("cadencia " + std::to_string(k.cadencia) + ", " +
                         std::to_string(k.pasos) + " pasos");
            Escenario e;
            e.ponRaiz(std::make_unique<Clip>("raiz", 1));
            Clip& c = monta(e.raiz(), k.cadencia);
            const uint64_t antes = e.cambios();
            if (deUnoEnUno)
                for (int i = 0; i < k.pasos; ++i) e.avanzaCuadros(1);
            else
                e.avanzaCuadros(k.pasos);
            EXPECT_EQ(e.cambios() - antes, deUnoEnUno ? k.cambios : k.deUnaVez);
            EXPECT_EQ(c.cuadroActual(), k.cuadro);
            EXPECT_DOUBLE_EQ(c.hijos()[0]->x, k.cuadro >= 4 ? 30 : 10 * (k.cuadro - 1));
        }
    }

    // A frame action may change anything: the step that runs one counts,
    // cadence or not; the clip's other steps count as any clip's do.
    Clip& conAcciones = monta(*raiz, 3);
    conAcciones.alEntrar(12, [] {});
    esc.avanzaCuadros(6);  // past its moves
    const uint64_t antes = esc.cambios();
    for (int i = 0; i < 4; ++i) esc.avanzaCuadros(1);
    EXPECT_EQ(esc.cambios() - antes, 0u) << "standing still between its actions";
    esc.avanzaCuadros(1);
    EXPECT_EQ(conAcciones.cuadroActual(), 12);
    EXPECT_EQ(esc.cambios() - antes, 1u) << "the step into its action";
}

// A long wait takes the steps that run no action at once. What the actions
// and ticks see must be what stepping one frame at a time gives: each at its
// own time, steps before ticks due at the same moment, every clip posed where
// that step leaves it (a clip earlier in the tree already moved, a later one
// not yet), and the clips' frames and poses at the end.
TEST_F(Toques, ALongWaitRunsEveryActionAndTickAsSingleStepsWould) {
    auto monta = [](Escenario& e, std::vector<std::string>& traza) {
        auto r = std::make_unique<Clip>("raiz", 1);
        Clip& raiz = *r;
        e.ponRaiz(std::move(r));
        Clip& antes = raiz.crea<Clip>("antes", 10);
        Elemento& a = antes.crea<Elemento>("a");
        antes.anima(a, {.cuadro = 1, .x = 0, .suavizado = Suavizado::Entrada});
        antes.anima(a, {.cuadro = 10, .x = 90});
        Clip& accion = raiz.crea<Clip>("accion", 7);
        Clip& despues = raiz.crea<Clip>("despues", 13);
        Elemento& d = despues.crea<Elemento>("d");
        despues.anima(d, {.cuadro = 1, .y = 0, .visible = true});
        despues.anima(d, {.cuadro = 6, .y = 50, .visible = false});
        despues.anima(d, {.cuadro = 13, .y = 0});
        auto mira = [&e, &traza, &a, &d, &antes, &despues](const char* que) {
            traza.push_back(std::string(que) + " " + std::to_string(e.tiempoUs()) + " " +
                            std::to_string(antes.cuadroActual()) + ":" + std::to_string(a.x) +
                            " " + std::to_string(despues.cuadroActual()) + ":" +
                            std::to_string(d.y) + (d.visible ? "v" : "o"));
        };
        accion.alEntrar(5, [mira] { mira("accion"); });
        accion.alEntrar(7, [&accion, mira] {
            mira("salta");
            accion.gotoAndPlay(2);
        });
        auto t = std::make_shared<std::unique_ptr<Temporizador>>();
        *t = std::make_unique<Temporizador>(e, 100, [mira] { mira("tic"); });
        (*t)->inicia();
        return t;
    };
    // What one step at a time gives, worked out by hand: step k at
    // floor(k * 10^6 / 30) us; `accion` cycles 2..7, `antes` and `despues`
    // wrap; an action sees `antes` on this step's frame, `despues` still on
    // the last one's.
    auto pose = [](int64_t tUs, int fa, int fd) {
        const double t = double(fa - 1) / 9;
        const double y = fd <= 6 ? 50 * (double(fd - 1) / 5) : 50 + -50 * (double(fd - 6) / 7);
        return std::to_string(tUs) + " " + std::to_string(fa) + ":" + std::to_string(90 * (t * t)) +
               " " + std::to_string(fd) + ":" + std::to_string(y) + (fd < 6 ? "v" : "o");
    };
    std::vector<std::string> esperado;
    int64_t k = 0, tic = 100000;
    while (true) {
        const int64_t paso = (k + 1) * 1000000 / 30;
        if (std::min(paso, tic) > 5000000) break;
        if (paso <= tic) {
            ++k;
            const int64_t fase = (k - 1) % 5;  // 7 sends it back to 2: five steps a turn
            const char* que = fase == 3 ? "accion " : fase == 0 && k > 1 ? "salta " : nullptr;
            if (que) esperado.push_back(que + pose(paso, int(k % 10) + 1, int((k - 1) % 13) + 1));
        } else {
            esperado.push_back("tic " + pose(tic, int(k % 10) + 1, int(k % 13) + 1));
            tic += 100000;
        }
    }
    Escenario uno, largo;
    std::vector<std::string> pasoAPaso, deUnaVez;
    auto t1 = monta(uno, pasoAPaso);
    auto t2 = monta(largo, deUnaVez);
    for (int i = 0; i < 5000; ++i) uno.avanza(1);
    largo.avanza(5000);
    ASSERT_GT(esperado.size(), 60u);
    EXPECT_EQ(pasoAPaso, esperado);
    EXPECT_EQ(deUnaVez, esperado);
    EXPECT_EQ(largo.pasosDados(), k);
    // And the moment after: one more step, each clip posed as the other's.
    uno.avanzaCuadros(1);
    largo.avanzaCuadros(1);
    EXPECT_EQ(largo.raiz().busca("a")->x, uno.raiz().busca("a")->x);
    EXPECT_EQ(largo.raiz().busca("d")->y, uno.raiz().busca("d")->y);
    EXPECT_EQ(largo.raiz().busca("d")->visible, uno.raiz().busca("d")->visible);
}

// The next moment code runs: a step entering a frame with actions or a tick,
// whichever is first; nothing at all when nothing is due.
TEST_F(Toques, OnToTheNextMomentCodeRunsAndNoFurther) {
    Clip& c = raiz->crea<Clip>("c", 20);
    int entradas = 0;
    c.alEntrar(9, [&] { ++entradas; });
    ASSERT_TRUE(esc.avanzaAlSuceso(10000));
    EXPECT_EQ(entradas, 1);
    EXPECT_EQ(esc.pasosDados(), 8);  // frame 1 then 8 steps: 2..9
    EXPECT_EQ(esc.tiempoUs(), 8 * 1000000 / 30);
    Temporizador t(esc, 100, [] {});
    t.inicia();
    ASSERT_TRUE(esc.avanzaAlSuceso(10000));  // the tick at +100 ms comes before frame 9's next turn
    EXPECT_EQ(esc.tiempoUs(), 8 * 1000000 / 30 + 100000);
    EXPECT_EQ(entradas, 1);
    t.para();
    c.stop();
    const int64_t ahora = esc.tiempoUs();
    EXPECT_FALSE(esc.avanzaAlSuceso(10000));
    EXPECT_EQ(esc.tiempoUs(), ahora);
}

TEST(Sorteo, NeverReachesNPlusOne) {
    Extremo e;
    for (int n : {1, 2, 3, 4, 10, 13, 1000, 3000000, 1 << 30})
        EXPECT_EQ(sorteo(e, n), n) << "n=" << n;
    AzarSembrado cero(1);
    cero.encola(0.0);
    EXPECT_EQ(sorteo(cero, 6), 1);
}

TEST(Sorteo, EachValueIsHitEvenlyAndABiasedSourceIsCaught) {
    // 10 values, 9 degrees of freedom: 27.88 is the 0.1 % critical value.
    const double critico = 27.88;
    AzarSembrado justo(20261223);
    EXPECT_LT(chiCuadrado(justo, 10, 200000), critico);
    Sesgada sesgada;
    EXPECT_GT(chiCuadrado(sesgada, 10, 200000), critico);
}

TEST(Sorteo, QueuedValuesComeFirstThenTheSeededStreamRepeats) {
    AzarSembrado a(42), b(42);
    a.encola(0.5);
    a.encola(0.25);
    EXPECT_EQ(a.uniforme(), 0.5);
    EXPECT_EQ(a.uniforme(), 0.25);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.uniforme(), b.uniforme());
}

}  // namespace
