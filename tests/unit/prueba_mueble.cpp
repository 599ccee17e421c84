// The machine's turning pieces and its deck, seen as the player sees them:
// through the perspective, and under a finger.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Mueble : ::testing::Test {
    PartidaDePrueba partida{"mueble-" + nombreDeLaPrueba(), 3};

    Mueble() {
        partida.arranca();
        partida.escenario().avanza(4000);
        raiz().muestraEscena("Juego");
        raiz().eligeMaquina(1);
        partida.escenario().avanza(3000);
    }
    RaizJuego& raiz() { return partida.raiz(); }
    stage::Escenario& escenario() { return partida.escenario(); }
};

// Twice the signed area of a projected box: its sign says which face of the
// card is towards the player.
double cara(const std::array<stage::Punto, 4>& q) {
    return (q[1].x - q[0].x) * (q[3].y - q[0].y) - (q[1].y - q[0].y) * (q[3].x - q[0].x);
}

TEST_F(Mueble, TheBonusWordTurnsInsideItsPlaceAndNeverShowsItsBack) {
    for (int lugar = 1; lugar <= 9; ++lugar) {
        auto& clip = raiz().clip("effig" + std::to_string(lugar) + "bo");
        auto& palabra = *clip.hijo("animacionbonostexto");
        ASSERT_EQ(clip.totalCuadros(), 31);
        for (int f = 1; f <= clip.totalCuadros(); ++f) {
            clip.gotoAndStop(f);
            const auto sitio = escenario().esquinas(clip);  // flat: its corners are its box
            const auto q = escenario().esquinas(palabra);
            for (const stage::Punto& p : q) {
                EXPECT_GE(p.x, sitio[0].x) << "place " << lugar << ", frame " << f;
                EXPECT_LE(p.x, sitio[2].x) << "place " << lugar << ", frame " << f;
                EXPECT_GE(p.y, sitio[0].y) << "place " << lugar << ", frame " << f;
                EXPECT_LE(p.y, sitio[2].y) << "place " << lugar << ", frame " << f;
            }
            EXPECT_GE(cara(q), 0) << "mirrored at place " << lugar << ", frame " << f;
        }
    }
}

// The name rocks at every spin, and the player reads it all through: it
// never shows its back and never tips so far that it stands at less than
// seven tenths of its height.
TEST_F(Mueble, TheEmblemsNameStaysReadableThroughBothRuns) {
    auto& em = raiz().clip("cañonazo");
    auto& nombre = raiz().elemento("txtMaquinaAnimado");
    auto alto = [](const std::array<stage::Punto, 4>& q) {
        return (q[3].y + q[2].y - q[0].y - q[1].y) / 2;
    };
    em.gotoAndStop(1);
    const double plano = alto(escenario().esquinas(nombre));
    int vueltos = 0;
    double menor = plano;
    for (int f = 1; f <= em.totalCuadros(); ++f) {
        em.gotoAndStop(f);
        const auto q = escenario().esquinas(nombre);
        EXPECT_GE(cara(q), 0) << "frame " << f;
        EXPECT_GE(alto(q), 0.7 * plano) << "frame " << f;
        menor = std::min(menor, alto(q));
        if (nombre.rotacionX != 0) ++vueltos;
    }
    EXPECT_GT(vueltos, 40) << "the name still moves on both runs";
    EXPECT_LT(menor, 0.9 * plano) << "the name still tips visibly";
}

// Every deck button is a touch target of at least 40 x 40, and a finger
// anywhere on it, up to its corners, lands on it and on nothing else.
TEST_F(Mueble, EveryDeckButtonTakesATouchAnywhereOnItsFace) {
    ASSERT_FALSE(raiz().elemento("BloqueoBotones").visible);
    for (const char* nombre : {"btnbonos", "btnApuesta", "btnsalir", "BottonStart", "btnparar1",
                               "btnparar2", "btnparar3"}) {
        auto& b = raiz().elemento(nombre);
        EXPECT_GE(b.ancho, 40) << nombre;
        EXPECT_GE(b.alto, 40) << nombre;
        const auto q = escenario().esquinas(b);
        const double x0 = q[0].x, y0 = q[0].y, x1 = q[2].x, y1 = q[2].y;
        constexpr double d = 2;
        for (stage::Punto p : {stage::Punto{x0 + d, y0 + d}, {x1 - d, y0 + d}, {x1 - d, y1 - d},
                               {x0 + d, y1 - d}, {(x0 + x1) / 2, (y0 + y1) / 2}})
            EXPECT_EQ(escenario().blancoEn(p), &b) << nombre << " at " << p.x << ", " << p.y;
    }
}

// While the machine is busy the cover switches every deck button off: a
// smoked glass lies over each one's whole face, dark enough that the button
// keeps at most two fifths of its light, and over nothing else of the deck.
TEST_F(Mueble, TheCoverSmokesEveryDeckButtonAndOnlyThem) {
    auto& cubierta = raiz().elemento("BloqueoBotones");
    std::vector<std::array<stage::Punto, 4>> humos;
    for (const auto& h : cubierta.hijos()) {
        ASSERT_NE(dynamic_cast<const stage::Imagen*>(h.get()), nullptr);
        EXPECT_GE(h->alfa, 0.6);
        humos.push_back(escenario().esquinas(*h));
    }
    const char* const kBotones[] = {"btnbonos", "btnApuesta", "btnsalir", "BottonStart",
                                    "btnparar1", "btnparar2", "btnparar3"};
    EXPECT_EQ(humos.size(), std::size(kBotones));
    for (const char* nombre : kBotones) {
        const auto b = escenario().esquinas(raiz().elemento(nombre));
        const bool tapado = std::any_of(humos.begin(), humos.end(), [&](const auto& q) {
            for (int k = 0; k < 4; ++k)
                if (std::abs(q[k].x - b[k].x) > 1e-9 || std::abs(q[k].y - b[k].y) > 1e-9)
                    return false;
            return true;
        });
        EXPECT_TRUE(tapado) << nombre;
    }
}

}  // namespace
