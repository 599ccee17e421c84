// The rules table and the game agree: what the odds tool counts is what the
// machine does. Random grids and the corner cases go through the game's own
// evaluation and through the table, and the driver's documented draws are
// read back against the table.

#include "machine/reglas.hpp"
#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>

namespace {

struct Reglas : ::testing::Test {
    PartidaDePrueba partida{"reglas-" + nombreDeLaPrueba(), 5};

    Reglas() {
        partida.arranca();
        raiz().muestraEscena("Juego");
        raiz().eligeMaquina(1);
    }
    RaizJuego& raiz() { return partida.raiz(); }

    // The game evaluates the grid as the last reel's stop would have it.
    void evaluaEnElJuego(const int (&rejilla)[3][3], bool bonos, int apuesta, double bonosMostrados) {
        RaizJuego& r = raiz();
        r.pasebonos = bonos ? 1 : 0;
        r.texto("txtApuesta").ponTexto(std::to_string(apuesta));
        r.texto("txtBonos").ponTexto(std::to_string(long(bonosMostrados)));
        r.corregirpremios();
        r.nbolsas = 0;
        for (int rod = 0; rod < 3; ++rod)
            for (int p = 0; p < 3; ++p) {
                r.FigRod[rod][p] = "Fig" + std::to_string(rejilla[rod][p]);
                r.nbolsas += rejilla[rod][p] == reglas::kBolsa;
            }
        r.oferta = RaizJuego::Oferta::Ninguna;
        r.elemento("enlaceminijuegos").visible = false;
        r.juegoquimbalaPendiente = 0;
        r.subedoble = 0;
        r.giroPorEvaluar = true;
        r.ComprobarLineas();
    }

    void comparaCon(const int (&rejilla)[3][3], bool bonos, int apuesta, double bonosMostrados) {
        evaluaEnElJuego(rejilla, bonos, apuesta, bonosMostrados);
        int bolsas = 0;
        for (auto& rod : rejilla)
            for (int f : rod) bolsas += f == reglas::kBolsa;
        const reglas::Evaluacion e = reglas::evalua(rejilla, bonos, apuesta);
        const reglas::Destino va = reglas::destino(e, bonos, bolsas, bonosMostrados);
        RaizJuego& r = raiz();
        EXPECT_EQ(r.Premio, e.premio);
        EXPECT_EQ(r.numerodepremios, e.lineas);
        if (va == reglas::Destino::Escalera) EXPECT_EQ(r.subedoble, e.peldano);
        const RaizJuego::Oferta esperada = va == reglas::Destino::Escalera ? RaizJuego::Oferta::Escalera
                                           : va == reglas::Destino::Doble  ? RaizJuego::Oferta::Doble
                                                                           : RaizJuego::Oferta::Ninguna;
        EXPECT_EQ(r.oferta, esperada);
        EXPECT_EQ(r.juegoquimbalaPendiente == 1, reglas::armaIguales(e, bonos, bolsas));
        EXPECT_EQ(r.elemento("enlaceminijuegos").visible, bolsas > 0);
    }
};

std::string describe(const int (&g)[3][3]) {
    std::ostringstream o;
    for (int p = 0; p < 3; ++p) {
        for (int rod = 0; rod < 3; ++rod) o << g[rod][p] << ' ';
        o << "/ ";
    }
    return o.str();
}

TEST_F(Reglas, TheGameAndTheTablePayEveryGridAlike) {
    // Grids with few symbols, so that lines, five-line screens and bags come often.
    std::mt19937 azar(7);
    const int credito[] = {1, 4, 9, 10}, bono[] = {11, 12, 13, 4};
    for (int caso = 0; caso < 600; ++caso) {
        const bool bonos = caso % 2 == 1;
        const int apuesta = bonos ? reglas::kApuestasBonos[caso % 3] : reglas::kApuestasCreditos[caso % 3];
        const int alfabeto = 1 + int(azar() % 4);  // 1 to 4 distinct symbols
        int g[3][3];
        for (auto& rod : g)
            for (int& f : rod) f = (bonos ? bono : credito)[azar() % alfabeto];
        const double bonosMostrados = caso % 7 == 0 ? reglas::kTopeBonosOferta : 1000;
        SCOPED_TRACE(describe(g) + (bonos ? "bonos " : "creditos ") + std::to_string(apuesta) +
                     ", bonos mostrados " + std::to_string(long(bonosMostrados)));
        comparaCon(g, bonos, apuesta, bonosMostrados);
    }
}

TEST_F(Reglas, TheCornerCasesOfTheTableAreTheGamesOwn) {
    struct Caso {
        int g[3][3];
        bool bonos;
        int apuesta;
        double premio;
        reglas::Destino va;
    };
    const int B = reglas::kBolsa;
    const Caso casos[] = {
        // one row of cherries: the ladder at rung 2
        {{{9, 1, 2}, {9, 3, 5}, {9, 6, 7}}, false, 1000, 500, reglas::Destino::Escalera},
        // the same row with a bag: paid at once, the link opens
        {{{9, 1, 2}, {9, B, 5}, {9, 6, 7}}, false, 1000, 500, reglas::Destino::Cobro},
        // a row of bags pays nothing
        {{{B, 1, 2}, {B, 3, 5}, {B, 6, 7}}, false, 1000, 0, reglas::Destino::Nada},
        // nine kiwis at 250: 5 x 2500 x 20, just too much to double
        {{{13, 13, 13}, {13, 13, 13}, {13, 13, 13}}, true, 250, 250000, reglas::Destino::Cobro},
        // four lines of bells at 1000 (rows 1 and 3, both diagonals)
        {{{4, 1, 4}, {4, 4, 4}, {4, 2, 4}}, false, 1000, 100000, reglas::Destino::Cobro},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(describe(c.g));
        const auto e = reglas::evalua(c.g, c.bonos, c.apuesta);
        EXPECT_EQ(e.premio, c.premio);
        int bolsas = 0;
        for (auto& rod : c.g)
            for (int f : rod) bolsas += f == B;
        EXPECT_EQ(reglas::destino(e, c.bonos, bolsas, 0), c.va);
        comparaCon(c.g, c.bonos, c.apuesta, 0);
    }
}

// The draws the driver's guide documents, read from the guide itself.
TEST(ReglasDocumentadas, TheDriversTableOfDrawsIsTheRulesTable) {
    std::ifstream guia(QUIMBALA_FUENTE_DIR "/docs/driver.md");
    ASSERT_TRUE(guia) << QUIMBALA_FUENTE_DIR "/docs/driver.md";
    std::stringstream texto;
    texto << guia.rdbuf();
    const std::string md = texto.str();
    const std::regex fila(R"(\| `Fig(\d+)` [^|]*\| (\d+)(?:–(\d+))? \|)");
    std::map<int, std::pair<int, int>> creditos, bonos;
    const size_t inicioBonos = md.find("**The bonus draw**");
    ASSERT_NE(inicioBonos, std::string::npos);
    for (auto it = std::sregex_iterator(md.begin(), md.end(), fila); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const int f = std::stoi(m[1]), desde = std::stoi(m[2]);
        const int hasta = m[3].matched ? std::stoi(m[3]) : desde;
        (size_t(m.position(0)) > inicioBonos ? bonos : creditos)[f] = {desde, hasta};
    }
    auto compara = [](const auto& tabla, const std::map<int, std::pair<int, int>>& leida) {
        ASSERT_EQ(leida.size(), std::size(tabla));
        int desde = 1;
        for (const reglas::Tramo& t : tabla) {
            SCOPED_TRACE("Fig" + std::to_string(t.figura));
            ASSERT_TRUE(leida.count(t.figura));
            EXPECT_EQ(leida.at(t.figura), std::make_pair(desde, t.hasta));
            desde = t.hasta + 1;
        }
    };
    compara(reglas::kTablaCreditos, creditos);
    compara(reglas::kTablaBonos, bonos);
}

}  // namespace
