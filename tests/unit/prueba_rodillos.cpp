// The reels on screen: the three places of each reel where the paytable's
// lines and the highlights expect them, and a turning strip that always
// covers the whole drum, stepping less than half a symbol a frame.

#include "partida_de_prueba.hpp"

#include "stage/clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string n(int v) { return std::to_string(v); }

struct Caja {
    double x0, y0, x1, y1;
};

struct Rodillos : ::testing::Test {
    PartidaDePrueba partida{"rodillos-" + nombreDeLaPrueba(), 1};

    Rodillos() {
        partida.arranca();
        raiz().muestraEscena("Juego");
        raiz().eligeMaquina(1);
        partida.escenario().avanzaCuadros(90);
    }
    RaizJuego& raiz() { return partida.raiz(); }
    Caja caja(const std::string& nombre) {
        auto q = partida.escenario().esquinas(raiz().elemento(nombre));
        return {q[0].x, q[0].y, q[2].x, q[2].y};
    }
    void pulsaStart() {
        auto c = caja("BottonStart");
        const stage::Punto p{(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2};
        partida.escenario().toque(stage::FaseToque::Baja, p);
        partida.escenario().toque(stage::FaseToque::Sube, p);
    }
};

// Where the places have always been on the stage: the drums at x 152, 236
// and 320, the rows of 64 from y 50.
constexpr double kX[3] = {152, 236, 320};
constexpr double kY[3] = {50, 114, 178};
// The drum each reel turns on, behind the window's glass.
constexpr double kTamborArriba = 41, kTamborAbajo = 251;

TEST_F(Rodillos, ThePlacesKeepTheirRowsAndTheReelCoversItsDrum) {
    for (int r = 1; r <= 3; ++r) {
        const Caja rod = caja("rodillo" + n(r));
        EXPECT_DOUBLE_EQ(rod.y0, kTamborArriba) << "reel " << r;
        EXPECT_DOUBLE_EQ(rod.y1, kTamborAbajo) << "reel " << r;
        EXPECT_TRUE(raiz().elemento("rodillo" + n(r)).recorta) << "reel " << r;
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE("Rod" + n(r) + "Pos" + n(p));
            const Caja c = caja("Rod" + n(r) + "Pos" + n(p));
            EXPECT_DOUBLE_EQ(c.x0, kX[r - 1]);
            EXPECT_DOUBLE_EQ(c.y0, kY[p - 1]);
            EXPECT_DOUBLE_EQ(c.x1 - c.x0, 78);
            EXPECT_DOUBLE_EQ(c.y1 - c.y0, 64);
        }
    }
}

// Every frame of a spin: while a reel's strip shows, it spans its drum top to
// bottom; it shows from the spin's label until the new symbols drop in, and
// the symbols come to rest in their rows.
TEST_F(Rodillos, WhileItTurnsTheStripFillsTheDrumAndNeverJumpsHalfASymbol) {
    for (double u : {0.1, 0.0105, 0.1975, 0.5966, 0.292, 0.0714, 0.0357, 0.1239, 0.292, 0.4181})
        partida.azar.encola(u);
    pulsaStart();
    int vistos[3] = {0, 0, 0};
    double antes[3] = {NAN, NAN, NAN};
    for (int f = 0; f < 110; ++f) {
        if (f > 0) partida.escenario().avanzaCuadros(1);
        for (int r = 1; r <= 3; ++r) {
            const auto& tira = raiz().elemento("tiraRodillo" + n(r));
            if (!tira.visibleEnPantalla()) {
                antes[r - 1] = NAN;
                continue;
            }
            ++vistos[r - 1];
            SCOPED_TRACE("reel " + n(r) + ", frame " + n(raiz().clip("rodillo" + n(r)).cuadroActual()));
            const Caja c = caja("tiraRodillo" + n(r));
            EXPECT_LE(c.y0, kTamborArriba);
            EXPECT_GE(c.y1, kTamborAbajo);
            EXPECT_DOUBLE_EQ(c.x0, kX[r - 1]);
            EXPECT_DOUBLE_EQ(c.x1, kX[r - 1] + 78);
            if (!std::isnan(antes[r - 1])) {
                // the strip repeats every six places: a step is seen modulo that
                const double paso = std::fmod(c.y0 - antes[r - 1] + 6 * 64, 6 * 64);
                EXPECT_GT(paso, 0);
                EXPECT_LT(paso, 32);
            }
            antes[r - 1] = c.y0;
        }
    }
    // reel r turns from frame 20 to the one before its first readable frame
    EXPECT_EQ(vistos[0], 51 - 20);
    EXPECT_EQ(vistos[1], 71 - 20);
    EXPECT_EQ(vistos[2], 91 - 20);
    for (int r = 1; r <= 3; ++r)
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE("Rod" + n(r) + "Pos" + n(p));
            const Caja c = caja("Rod" + n(r) + "Pos" + n(p));
            EXPECT_DOUBLE_EQ(c.y0, kY[p - 1]);
            EXPECT_TRUE(raiz().elemento("Rod" + n(r) + "Pos" + n(p)).visibleEnPantalla());
        }
}

}  // namespace
