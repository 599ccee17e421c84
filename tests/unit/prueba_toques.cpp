// Every control a player can press, in every scene and state, is a target a
// fingertip hits on a phone: it takes touches over at least 53 x 53 stage
// units (48 dp on a phone 360 dp tall) and no touch meant for another control
// in sight lands on it.
//
// What is in sight is asked of the stage's own hit testing: a control in
// sight is one that takes a touch somewhere in its area; one under a panel or
// a cover, or in a hidden layer, takes none. For each control in sight:
// - its touch area, as drawn through its transforms, is at least 53 x 53;
// - a tap at the middle of its picture reaches it, as a player's does;
// - every point of its area reaches it, save where a control drawn on its
//   own face (a card on the instructions sheet) takes the touch: no rim of it
//   hides under something else, and no part of it is left under a cover that
//   should have hidden it whole;
// - its area and the area of any other control in sight do not overlap.
// Throbbing buttons are judged at every frame they show.

#include "partida_de_prueba.hpp"

#include "escenas/toques.hpp"
#include "stage/boton.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using stage::Boton;
using stage::Elemento;
using stage::Punto;

std::string camino(const Elemento& e) {
    std::string c;
    for (const Elemento* p = &e; p; p = p->padre())
        if (!p->nombre().empty()) c = p->nombre() + (c.empty() ? "" : "." + c);
    return c;
}

struct Caja {
    double x0, y0, x1, y1;
    bool contiene(const Caja& o) const {
        constexpr double kHolgura = 1e-6;
        return o.x0 >= x0 - kHolgura && o.x1 <= x1 + kHolgura && o.y0 >= y0 - kHolgura &&
               o.y1 <= y1 + kHolgura;
    }
    bool cruza(const Caja& o) const {
        constexpr double kRoce = 1e-6;
        return x0 < o.x1 - kRoce && o.x0 < x1 - kRoce && y0 < o.y1 - kRoce && o.y0 < y1 - kRoce;
    }
};

Caja cajaDe(const std::array<Punto, 4>& q) {
    Caja c{q[0].x, q[0].y, q[0].x, q[0].y};
    for (const Punto& p : q)
        c = {std::min(c.x0, p.x), std::min(c.y0, p.y), std::max(c.x1, p.x), std::max(c.y1, p.y)};
    return c;
}

double distancia(Punto a, Punto b) { return std::hypot(a.x - b.x, a.y - b.y); }

Punto mezcla(const std::array<Punto, 4>& q, double u, double v) {
    auto entre = [](Punto a, Punto b, double t) {
        return Punto{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    };
    return entre(entre(q[0], q[1], u), entre(q[3], q[2], u), v);
}

// Where in an area to try a touch: its rim every unit, just inside, and its
// inside every four units.
std::vector<Punto> puntosDe(const std::array<Punto, 4>& q) {
    const double ancho = std::max(distancia(q[0], q[1]), distancia(q[3], q[2]));
    const double alto = std::max(distancia(q[0], q[3]), distancia(q[1], q[2]));
    auto pasos = [](double largo, double cada) {
        const int n = std::max(1, int(std::ceil(largo / cada)));
        std::vector<double> t;
        constexpr double kDentro = 0.01;  // a hair inside the edge
        for (int i = 0; i <= n; ++i) t.push_back(std::clamp(double(i) / n, kDentro, 1 - kDentro));
        return t;
    };
    std::vector<Punto> p;
    const auto us = pasos(ancho, 1), vs = pasos(alto, 1);
    for (double u : us)
        for (double v : {vs.front(), vs.back()}) p.push_back(mezcla(q, u, v));
    for (double v : vs)
        for (double u : {us.front(), us.back()}) p.push_back(mezcla(q, u, v));
    for (double u : pasos(ancho, 4))
        for (double v : pasos(alto, 4)) p.push_back(mezcla(q, u, v));
    return p;
}

struct EnVista {
    const Boton* boton;
    int orden;  // drawing order: a later one lies above
    std::array<Punto, 4> area;
    Caja caja;
};

void recoge(const Elemento& e, std::vector<const Boton*>& botones,
            std::map<const Elemento*, int>& orden) {
    orden[&e] = int(orden.size());
    if (auto* b = dynamic_cast<const Boton*>(&e)) {
        if (b->visibleEnPantalla()) botones.push_back(b);
        return;
    }
    for (const auto& h : e.hijos()) recoge(*h, botones, orden);
}

// The controls in sight now, each with its touch area; every fault found on
// them is reported under `estado`.
void revisaToques(stage::Escenario& es, const std::string& estado) {
    SCOPED_TRACE(estado);
    std::vector<const Boton*> botones;
    std::map<const Elemento*, int> orden;
    recoge(es.raiz(), botones, orden);

    std::vector<EnVista> vistos;
    std::map<const Boton*, std::vector<Punto>> puntos;
    for (const Boton* b : botones) {
        const auto q = es.esquinasToque(*b);
        auto p = puntosDe(q);
        if (std::none_of(p.begin(), p.end(), [&](Punto x) { return es.blancoEn(x) == b; }))
            continue;
        vistos.push_back({b, orden[b], q, cajaDe(q)});
        puntos[b] = std::move(p);
    }
    // `a` lies on the face of `b`: drawn above it, all inside its area.
    auto sobreSuCara = [](const EnVista& a, const EnVista& b) {
        return a.orden > b.orden && b.caja.contiene(a.caja);
    };

    for (const EnVista& v : vistos) {
        const std::string n = camino(*v.boton);
        const auto& q = v.area;
        const double ancho = std::min(distancia(q[0], q[1]), distancia(q[3], q[2]));
        const double alto = std::min(distancia(q[0], q[3]), distancia(q[1], q[2]));
        EXPECT_GE(ancho, escenas::kToqueMinimo - 1e-6) << n << " is too narrow to hit";
        EXPECT_GE(alto, escenas::kToqueMinimo - 1e-6) << n << " is too low to hit";

        Punto medio;
        for (const Punto& p : es.esquinas(*v.boton)) medio = {medio.x + p.x / 4, medio.y + p.y / 4};
        EXPECT_EQ(es.blancoEn(medio), v.boton) << "a tap at the middle of " << n << " misses it";

        int perdidos = 0;
        std::string ejemplo;
        for (const Punto& p : puntos[v.boton]) {
            const Elemento* blanco = es.blancoEn(p);
            if (blanco == v.boton) continue;
            auto encima = std::find_if(vistos.begin(), vistos.end(),
                                       [&](const EnVista& o) { return o.boton == blanco; });
            if (encima != vistos.end() && sobreSuCara(*encima, v)) continue;
            if (perdidos++ == 0)
                ejemplo = "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") goes to " +
                          (blanco ? camino(*blanco) : std::string("nothing"));
        }
        EXPECT_EQ(perdidos, 0) << "part of the area of " << n << " takes no touch for it: "
                               << ejemplo;
    }
    for (size_t i = 0; i < vistos.size(); ++i)
        for (size_t j = i + 1; j < vistos.size(); ++j) {
            const EnVista &a = vistos[i], &b = vistos[j];
            if (sobreSuCara(a, b) || sobreSuCara(b, a)) continue;
            EXPECT_FALSE(a.caja.cruza(b.caja))
                << "the areas of " << camino(*a.boton) << " and " << camino(*b.boton) << " overlap";
        }
}

// The rule reads any layout, not only the game's: a row of small buttons by
// the corner of the stage, with just the room three areas need if the row
// slips into the corner; a button shown in one of two looks; a small one
// drawn on a larger one's face; and one that a ribbon may put to sleep.
TEST(AreasDeToque, FollowALayoutTheyHaveNeverSeen) {
    stage::Escenario es;
    auto r = std::make_unique<stage::Clip>("raiz", 1);
    stage::Clip& raiz = *r;
    es.ponRaiz(std::move(r));
    auto boton = [&](const char* nombre, double x, double y, double ancho, double alto) -> Boton& {
        Boton& b = raiz.crea<Boton>(nombre, ancho, alto);
        b.x = x;
        b.y = y;
        return b;
    };
    std::vector<Boton*> fila;
    for (int k = 0; k < 3; ++k)
        fila.push_back(&boton(("fila" + std::to_string(k)).c_str(), 6 + 50 * k, 356, 44, 44));
    boton("gemelo", 6, 356, 44, 44).visible = false;
    boton("placa", 200, 290, 150, 80);
    boton("tarjeta", 296, 300, 40, 30);
    Boton& dormido = boton("dormido", 380, 200, 120, 44);
    auto& cinta = raiz.crea<Elemento>("cinta");
    cinta.x = 380;
    cinta.y = 200;
    cinta.ancho = 120;
    cinta.alto = 44;
    cinta.capturaToques = true;

    escenas::ajustaToques(raiz);
    for (Boton* b : fila) {
        const Caja area = cajaDe(es.esquinasToque(*b)), dibujo = cajaDe(es.esquinas(*b));
        EXPECT_TRUE(area.contiene(dibujo)) << b->nombre() << " keeps its picture in reach";
    }
    const Caja gemelo = cajaDe(es.esquinasToque(stage::requiere<Boton>(raiz, "gemelo")));
    EXPECT_DOUBLE_EQ(gemelo.x0, cajaDe(es.esquinasToque(*fila[0])).x0) << "twins share one area";
    revisaToques(es, "the ribbon over its button");
    EXPECT_EQ(es.blancoEn({380 + 60, 200 - 4}), &cinta)
        << "no rim of the sleeping button peeks out";
    cinta.visible = false;
    stage::requiere<Boton>(raiz, "gemelo").visible = true;
    fila[0]->visible = false;
    revisaToques(es, "the ribbon gone, the other twin shown");
    EXPECT_EQ(es.blancoEn({380 + 60, 200 - 4}), &dormido);
}

// The game, played by touches on the stage as a player's fingers land.
struct Dedos : ::testing::Test {
    PartidaDePrueba partida{"toques-" + nombreDeLaPrueba(), 5};

    Dedos() {
        partida.arranca();
        escenario().avanza(4000);
    }
    RaizJuego& raiz() { return partida.raiz(); }
    stage::Escenario& escenario() { return partida.escenario(); }
    bool visible(const char* nombre) { return raiz().elemento(nombre).visibleEnPantalla(); }
    void revisa(const std::string& estado) { revisaToques(escenario(), estado); }

    Punto medio(const char* nombre) {
        Punto c;
        for (const Punto& q : escenario().esquinas(raiz().elemento(nombre)))
            c = {c.x + q.x / 4, c.y + q.y / 4};
        return c;
    }
    void pulsa(const char* nombre) {
        const Punto c = medio(nombre);
        ASSERT_EQ(escenario().blancoEn(c), &raiz().elemento(nombre))
            << nombre << " is not in reach";
        escenario().toque(stage::FaseToque::Baja, c);
    }
    void suelta(const char* nombre) { escenario().toque(stage::FaseToque::Sube, medio(nombre)); }
    void toca(const char* nombre) {
        pulsa(nombre);
        suelta(nombre);
    }
    // The nine places of a credit spin, reel by reel, top to bottom (1..238).
    void tirada(std::initializer_list<int> lugares) {
        partida.azar.encola(0.1);  // the hot symbol
        for (int k : lugares) partida.azar.encola((k - 0.5) / 238);
    }
    void gira(std::initializer_list<int> lugares) {
        tirada(lugares);
        toca("BottonStart");
        escenario().avanzaCuadros(81);
    }
    // Frame by frame while `nombre` shows, for a button that throbs.
    void revisaMientras(const char* nombre, const std::string& estado) {
        for (int f = 0; f < 40 && visible(nombre); ++f) {
            revisa(estado + ", frame " + std::to_string(f));
            escenario().avanzaCuadros(1);
        }
    }
    void aLaMaquina() {
        toca("btnJugar");
        revisa("machine choice");
        toca("btnmaquina1");
        ASSERT_FALSE(visible("pantalla10maquinas"));
    }
    void esperaReposo() {
        for (int i = 0; i < 100 && visible("BloqueoBotones"); ++i) escenario().avanza(500);
        ASSERT_FALSE(visible("BloqueoBotones"));
    }
};

TEST_F(Dedos, TheMenuInEachOfItsStates) {
    ASSERT_EQ(raiz().escenaActual(), "MenuPrincipal");
    revisa("menu");
    toca("btnMenuInfo");
    toca(raiz().MusicaOn ? "btnMenuMusica" : "btnMenuMusicaOff");
    revisa("menu, lights on, music switched");
    pulsa("btnMasInformacion");
    revisa("menu, information held");
    suelta("btnMasInformacion");
    toca("btnUltimasJugadas");
    revisa("menu, the last games' recall");
    toca("btnCerrarJugadas");

    raiz().usoBD.guardaCreditos(500);
    raiz().muestraEscena("MenuPrincipal");
    ASSERT_FALSE(visible("btnJugar"));
    revisa("menu without credits");
}

TEST_F(Dedos, TheMachineAtRestSpinningAndWithEveryPanelOpen) {
    aLaMaquina();
    revisa("machine at rest");

    tirada({100, 3, 9, 140, 17, 47, 100, 70, 140});
    toca("BottonStart");
    escenario().avanzaCuadros(20);
    ASSERT_TRUE(visible("BloqueoBotones"));
    revisa("reels turning");
    escenario().avanzaCuadros(61);
    esperaReposo();
    revisa("after a spin, holds offered");

    // A row of cherries: the ladder.
    gira({200, 3, 9, 200, 17, 47, 200, 70, 100});
    ASSERT_TRUE(visible("doblebonos"));
    revisa("ladder");
    toca("btncobrar");
    esperaReposo();

    // One bag and no prize: the link, then the blenders.
    gira({140, 238, 9, 70, 17, 47, 70, 100, 3});
    ASSERT_TRUE(visible("btn_enlacejuegos"));
    revisaMientras("btn_enlacejuegos", "link");
    ASSERT_TRUE(visible("btn_enlacejuegos")) << "it waits for the player";
    partida.azar.encola(0.7);
    toca("btn_enlacejuegos");
    for (double u : {0.2, 0.5, 0.7, 0.5, 0.2, 0.9}) partida.azar.encola(u);
    escenario().avanzaCuadros(51);
    ASSERT_TRUE(visible("banco"));
    revisa("bank");
    toca("banquero1");
    esperaReposo();

    // Another bag, the bottles: their stop button throbs while it shows.
    gira({140, 238, 9, 70, 17, 47, 70, 100, 3});
    partida.azar.encola(0.3);
    toca("btn_enlacejuegos");
    for (int k = 0; k < 6; ++k) partida.azar.encola(0.5);
    escenario().avanzaCuadros(49);
    ASSERT_TRUE(visible("fonjuebotellas"));
    revisa("bottles");
    for (int f = 0; f < 120 && !visible("btn_juegobotellas"); ++f) escenario().avanzaCuadros(1);
    ASSERT_TRUE(visible("btn_juegobotellas"));
    revisaMientras("btn_juegobotellas", "bottles, stop button");
    for (int f = 0; f < 200 && !visible("btn_juegobotellas"); ++f) escenario().avanzaCuadros(1);
    toca("btn_juegobotellas");
    esperaReposo();

    // The instructions, over everything, and their cards.
    toca("btnVerInstrucciones");
    revisa("instructions sheet");
    toca("instrucciones");
    revisa("instructions with their cards");
    pulsa("btn_ampliabotones");
    revisa("buttons' help held");
    suelta("btn_ampliabotones");
    pulsa("btn_ampliafiguras");
    revisa("symbols' help held");
    suelta("btn_ampliafiguras");
    pulsa("btn_ampliaprobabilidades");
    revisa("odds' help held");
    suelta("btn_ampliaprobabilidades");
    toca("btnVerInstrucciones");
    ASSERT_FALSE(visible("instrucciones"));

    // The statistics, with the way back and, out of credits, without it.
    toca("btnsalir");
    revisa("statistics");
    toca("volver");
    raiz().Creditos = 500;
    toca("btnsalir");
    ASSERT_TRUE(visible("BloqueoBotonesEstadisticas"));
    revisa("statistics without credits");
    toca("btnjugadas");
    revisa("the last games' recall over the statistics");
    toca("btnCerrarJugadas");
    revisa("statistics without credits, the recall closed");
}

TEST_F(Dedos, TheBonusGameAndItsDouble) {
    raiz().usoBD.sqlquery("UPDATE juego SET bonos1=9000");
    aLaMaquina();
    toca("btnbonos");
    ASSERT_EQ(raiz().pasebonos, 1);
    revisa("bonus game at rest");
    // A line of kiwis at stake 250 on a cold machine: the double is offered.
    for (double u : {0.1, 0.523, 0.068, 0.25, 0.523, 0.25, 0.841, 0.523, 0.841, 0.068})
        partida.azar.encola(u);
    toca("BottonStart");
    escenario().avanzaCuadros(81);
    ASSERT_TRUE(visible("dobleobonos"));
    revisa("double");
}

TEST_F(Dedos, TheMemoryGame) {
    raiz().usoBD.guardaCreditos(500);
    raiz().muestraEscena("MenuPrincipal");
    pulsa("btnRecuperaCreditos");
    suelta("btnRecuperaCreditos");
    ASSERT_EQ(raiz().escenaActual(), "RecuperaCreditos");
    revisa("memory game, ready");
    for (int k = 0; k < 3; ++k) partida.azar.encola(0.05);
    toca("btnStartJuegoRecuperacion");
    revisa("memory game, showing the fruit");
    escenario().avanza(5100);
    ASSERT_TRUE(visible("CapaEscribirSecuencia"));
    revisa("memory game, answering");
}

}  // namespace
