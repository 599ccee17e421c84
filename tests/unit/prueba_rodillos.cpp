// The reels on screen: the three places of each reel where the paytable's
// lines and the highlights expect them, and a turning strip of the game's own
// symbols that always covers the whole drum, stepping less than half a
// symbol a frame.

#include "partida_de_prueba.hpp"

#include "stage/clip.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    Caja caja(const std::string& nombre) { return cajaDe(raiz().elemento(nombre)); }
    Caja cajaDe(const stage::Elemento& e) {
        auto q = partida.escenario().esquinas(e);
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

// Every frame of a spin, in either game: while a reel's strip shows, it
// covers its drum top to bottom without a seam, turns that game's own strip
// and never the other's; it shows from the spin's label until the new symbols drop in, and
// the symbols come to rest in their rows.
TEST_F(Rodillos, WhileItTurnsTheStripFillsTheDrumAndNeverJumpsHalfASymbol) {
    struct Juego {
        bool bonos;
        const char* gira;     // the strip that turns
        const char* quieta;   // the other game's, never seen
        const char* recurso;  // the picture the turning one shows
    };
    for (const Juego& juego : {Juego{false, "tiraCreditos", "tiraBonos", "tira_rodillo"},
                               Juego{true, "tiraBonos", "tiraCreditos", "tira_rodillo_bonos"}}) {
        SCOPED_TRACE(juego.bonos ? "bonus game" : "credit game");
        if (juego.bonos) {
            raiz().Bonos = 9000;
            raiz().texto("txtBonos").ponTexto("9000");
            raiz().pasarabonos();
            partida.escenario().avanzaCuadros(30);
            ASSERT_EQ(raiz().pasebonos, 1);
        }
        for (double u : {0.1, 0.0105, 0.1975, 0.5966, 0.292, 0.0714, 0.0357, 0.1239, 0.292, 0.4181})
            partida.azar.encola(u);
        pulsaStart();
        int vistos[3] = {0, 0, 0};
        double antes[3] = {NAN, NAN, NAN};
        for (int f = 0; f < 110; ++f) {
            if (f > 0) partida.escenario().avanzaCuadros(1);
            for (int r = 1; r <= 3; ++r) {
                const auto& tira = raiz().elemento("tiraRodillo" + n(r));
                EXPECT_FALSE(raiz().elemento(juego.quieta + n(r)).visibleEnPantalla());
                if (!tira.visibleEnPantalla()) {
                    antes[r - 1] = NAN;
                    continue;
                }
                ++vistos[r - 1];
                SCOPED_TRACE("reel " + n(r) + ", frame " +
                             n(raiz().clip("rodillo" + n(r)).cuadroActual()));
                const auto& gira = raiz().elemento(juego.gira + n(r));
                EXPECT_TRUE(gira.visibleEnPantalla());
                // The strip's copies, each clipped to its own stretch: one
                // under the other edge to edge, together over the whole
                // drum, each picture running past both ends of its clip.
                std::vector<Caja> tramos;
                for (const auto& copia : gira.hijos()) {
                    ASSERT_TRUE(copia->recorta);
                    ASSERT_EQ(copia->hijos().size(), 1u);
                    const auto& dibujo = *copia->hijos()[0];
                    ASSERT_NE(dynamic_cast<const stage::Imagen*>(&dibujo), nullptr);
                    EXPECT_EQ(static_cast<const stage::Imagen&>(dibujo).recurso, juego.recurso);
                    const Caja t = cajaDe(*copia), d = cajaDe(dibujo);
                    EXPECT_DOUBLE_EQ(t.x0, kX[r - 1]);
                    EXPECT_DOUBLE_EQ(t.x1, kX[r - 1] + 78);
                    EXPECT_DOUBLE_EQ(d.x0, t.x0);
                    EXPECT_DOUBLE_EQ(d.x1, t.x1);
                    EXPECT_LE(d.y0, t.y0 - 2);
                    EXPECT_GE(d.y1, t.y1 + 2);
                    tramos.push_back(t);
                }
                ASSERT_FALSE(tramos.empty());
                for (size_t k = 1; k < tramos.size(); ++k)
                    EXPECT_DOUBLE_EQ(tramos[k].y0, tramos[k - 1].y1);
                EXPECT_LE(tramos.front().y0, kTamborArriba);
                EXPECT_GE(tramos.back().y1, kTamborAbajo);
                const Caja c = caja("tiraRodillo" + n(r));
                if (!std::isnan(antes[r - 1])) {
                    // the strip is one turn and a drum long, and repeats
                    // every turn: a step is seen modulo that
                    const double turno = (c.y1 - c.y0) - (kTamborAbajo - kTamborArriba);
                    const double paso = std::fmod(c.y0 - antes[r - 1] + turno, turno);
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
}

// The symbols down each game's strip (tools/tira_rodillo.py writes them into
// the picture) are exactly those that game's draw can land: a turning reel
// never shows a symbol its spin cannot bring, and misses none it can.
TEST_F(Rodillos, EachGamesStripHoldsTheSymbolsItsDrawLands) {
    const std::filesystem::path imagenes =
        std::filesystem::path(QUIMBALA_EXE).parent_path() / "assets" / "imagenes";
    struct Juego {
        double pasebonos;
        const char* tira;
    };
    for (const Juego& juego : {Juego{0, "tira_rodillo.svg"}, Juego{1, "tira_rodillo_bonos.svg"}}) {
        SCOPED_TRACE(juego.tira);
        raiz().pasebonos = juego.pasebonos;
        std::set<std::string> sorteadas;
        constexpr int kMuestras = 2000;  // finer than any draw's numbers
        for (int figcaliente = 1; figcaliente <= 4; ++figcaliente) {
            raiz().figcaliente = figcaliente;
            for (int k = 0; k < kMuestras; ++k) {
                partida.azar.encola((k + 0.5) / kMuestras);
                sorteadas.insert(raiz().eligeFigura());
            }
        }
        std::ifstream svg(imagenes / juego.tira);
        ASSERT_TRUE(svg) << imagenes / juego.tira;
        std::string linea, figuras;
        while (std::getline(svg, linea) && figuras.empty())
            if (auto i = linea.find("<!-- figuras: "); i != std::string::npos)
                figuras = linea.substr(i + 14, linea.find(" -->") - i - 14);
        std::istringstream lista(figuras);
        std::set<std::string> enLaTira{std::istream_iterator<std::string>(lista), {}};
        EXPECT_EQ(enLaTira, sorteadas);
    }
}

}  // namespace
