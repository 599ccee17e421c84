// The games in the record: the one in flight, completed by the next start
// exactly once, and the last ones, read in range whatever the file holds.

#include "record/uso_bd.hpp"
#include "registro_de_prueba.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;
using registro::EstadoRegistro;
using registro::Jugada;
using registro::JugadaEnCurso;
using registro::PasoJugada;
using registro::UsoBD;
using MJ = registro::PendienteMaquina::Minijuego;

namespace {

struct Jugadas : prueba::Registro {
    double bonos[6] = {0, 0, 0, 0, 0, 0};
    double calores[6] = {1, 100000, 3, 4, 5, 6};
};

// A spin on machine 2 as START leaves it: the stake taken, the reels drawn.
JugadaEnCurso giro(bool bonos, double apuesta, const int (&f)[3][3], int bolsas = 0) {
    JugadaEnCurso e;
    e.jugada.fecha = 1766458800000;
    e.jugada.maquina = 2;
    e.jugada.bonos = bonos;
    e.jugada.apuesta = apuesta;
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) e.jugada.figuras[r][p] = f[r][p];
    e.jugada.bolsas = bolsas;
    e.jugada.creditosAntes = 10000 + apuesta;
    return e;
}

// A kill with the reels turning: the next start evaluates the spin by the
// machine's rules and pays it as its evaluation would have left it, once.
TEST_F(Jugadas, ASpinKilledWithItsReelsTurningIsCompletedByTheNextStartOnce) {
    struct Caso {
        const char* nombre;
        JugadaEnCurso enCurso;
        double creditos, calor;  // after the next start
        MJ minijuego;
        bool iguales;
    };
    // [reel][position]: a row is one position across the three reels.
    const int limones[3][3] = {{8, 1, 4}, {8, 2, 5}, {8, 3, 6}};
    const int dosLineas[3][3] = {{9, 7, 1}, {9, 7, 2}, {9, 7, 3}};
    const int bolsas[3][3] = {{10, 1, 2}, {3, 10, 4}, {5, 6, 7}};
    const int fresas[3][3] = {{11, 12, 13}, {11, 13, 12}, {11, 4, 4}};
    const int todoFresas[3][3] = {{11, 11, 11}, {11, 11, 11}, {11, 11, 11}};
    const Caso casos[] = {
        {"one line of lemons, the ladder's offer paid as offered",
         giro(false, 1000, limones), 11000, 99000, MJ::Ninguno, false},
        {"two lines, paid and the all-alike spin armed", giro(false, 1000, dosLineas), 12500,
         97500, MJ::Ninguno, true},
        {"two bags leave the link waiting for the machine", giro(false, 2000, bolsas, 2), 10000,
         100000, MJ::Enlace, false},
        {"a bonus line, the double's offer paid as offered", giro(true, 250, fresas), 17500,
         92500, MJ::Ninguno, false},
        {"five bonus lines, paid at once and cooling three times over",
         giro(true, 750, todoFresas), 2260000, 100000 - 3 * 2250000.0, MJ::Ninguno, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir);
        {
            auto bd = abre();
            const registro::PendientesMaquina nada{};
            const UsoBD::Partida partida{&c.enCurso, nullptr};
            ASSERT_TRUE(bd->guardaTodo(10000, bonos, calores, std::nullopt, &nada, &partida));
            bd->abandona();
        }
        for (int vez = 0; vez < 2; ++vez) {  // the second start finds nothing left to pay
            auto bd = abre();
            auto f = fila(*bd);
            EXPECT_EQ(f["creditos"], c.creditos);
            EXPECT_EQ(f["termometro2"], c.calor);
            EXPECT_EQ(bd->maquinasPendientes[1].minijuego, c.minijuego);
            EXPECT_EQ(bd->maquinasPendientes[1].iguales, c.iguales);
            if (c.minijuego != MJ::Ninguno) {
                EXPECT_EQ(bd->maquinasPendientes[1].bolsas, c.enCurso.jugada.bolsas);
                EXPECT_EQ(bd->maquinasPendientes[1].apuesta, c.enCurso.jugada.apuesta);
            }
            EXPECT_EQ(bd->giroCompletado.has_value(), vez == 0);
            const auto jugadas = bd->ultimasJugadas(10);
            ASSERT_EQ(jugadas.size(), 1u) << "the completed game is recalled once";
            EXPECT_TRUE(jugadas[0].completada);
            EXPECT_EQ(jugadas[0].creditosDespues, c.creditos);
            EXPECT_EQ(jugadas[0].figuras[0][0], c.enCurso.jugada.figuras[0][0]);
            EXPECT_EQ(enFichero("SELECT count(*) FROM jugada_en_curso"), "0");
        }
    }
}

// The row of a game in flight stays in the file once its game has ended;
// the next start finds the game among the last ones and pays nothing again.
TEST_F(Jugadas, AGameThatEndedIsNeverCompletedAgain) {
    {
        auto bd = abre();
        JugadaEnCurso e = giro(false, 1000, {{9, 7, 1}, {9, 7, 2}, {9, 7, 3}});
        const UsoBD::Partida inicio{&e, nullptr};
        ASSERT_TRUE(bd->guardaTodo(10000, bonos, calores, std::nullopt, nullptr, &inicio));
        e.fase = JugadaEnCurso::Fase::Evaluada;
        const UsoBD::Partida evaluada{&e, nullptr};
        ASSERT_TRUE(bd->guardaTodo(12500, bonos, calores, std::nullopt, nullptr, &evaluada));
        const UsoBD::Partida fin{nullptr, &e.jugada};
        ASSERT_TRUE(bd->guardaTodo(12500, bonos, calores, std::nullopt, nullptr, &fin));
        bd->abandona();
    }
    for (int vez = 0; vez < 2; ++vez) {
        auto bd = abre();
        EXPECT_EQ(fila(*bd)["creditos"], 12500);
        EXPECT_FALSE(bd->giroCompletado);
        EXPECT_FALSE(bd->jugadaCompletada);
        EXPECT_EQ(bd->ultimasJugadas(10).size(), 1u);
    }
}

// Past its evaluation a game's prize is the prize on offer: paid by the next
// start as it stood, never evaluated again, and the game recalled with it.
TEST_F(Jugadas, AGameKilledWithItsPrizeOnOfferIsPaidAtTheOfferAndRecalled) {
    {
        auto bd = abre();
        JugadaEnCurso e = giro(false, 1000, {{8, 1, 4}, {8, 2, 5}, {8, 3, 6}});
        e.fase = JugadaEnCurso::Fase::Evaluada;
        e.jugada.pasos = {{PasoJugada::Tipo::Sube, 2000}};
        const UsoBD::Partida partida{&e, nullptr};
        ASSERT_TRUE(bd->guardaTodo(10000, bonos, calores, registro::PremioPendiente{2000, 0, 2, 2000},
                                   nullptr, &partida));
        bd->abandona();
    }
    auto bd = abre();
    EXPECT_EQ(fila(*bd)["creditos"], 12000);
    EXPECT_FALSE(bd->giroCompletado);
    ASSERT_TRUE(bd->pendienteCobrado);
    const auto jugadas = bd->ultimasJugadas(10);
    ASSERT_EQ(jugadas.size(), 1u);
    const std::vector<PasoJugada> pasos{{PasoJugada::Tipo::Sube, 2000},
                                        {PasoJugada::Tipo::Cobra, 2000}};
    EXPECT_EQ(jugadas[0].pasos, pasos);
}

// Games that end are kept newest first, a hundred at most, each as it was saved.
TEST_F(Jugadas, TheRecordKeepsTheLastHundredGamesNewestFirst) {
    auto bd = abre();
    for (int i = 1; i <= 105; ++i) {
        Jugada j = giro(false, 1000, {{9, 1, 4}, {9, 2, 5}, {8, 3, 6}}).jugada;
        j.fecha = 1766458800000 + i;
        j.creditosDespues = i;
        j.pasos = {{PasoJugada::Tipo::Cobra, double(i)}};
        const UsoBD::Partida partida{nullptr, &j};
        ASSERT_TRUE(bd->guardaTodo(10000, bonos, calores, std::nullopt, nullptr, &partida));
    }
    EXPECT_EQ(enFichero("SELECT count(*) FROM jugadas"), "100");
    const auto todas = bd->ultimasJugadas(-1);
    ASSERT_EQ(todas.size(), 100u);
    EXPECT_EQ(todas.front().creditosDespues, 105);
    EXPECT_EQ(todas.back().creditosDespues, 6);
    EXPECT_EQ(todas.front().pasos, (std::vector<PasoJugada>{{PasoJugada::Tipo::Cobra, 105}}));
    EXPECT_EQ(bd->ultimasJugadas(10).size(), 10u);
}

// Rows no game could have written are dropped or put in range; the good file
// is never set aside, and a file from before the games' tables gains them.
TEST_F(Jugadas, HostileRowsAreDroppedOrPutInRangeAndNeverCostTheRecord) {
    {
        auto bd = abre();
        bd->abandona();
    }
    const std::string buenas =
        "INSERT INTO jugadas (orden,fecha,maquina,bonos,apuesta,r1p1,r1p2,r1p3,r2p1,r2p2,r2p3,r3p1,r3p2,"
        "r3p3,retenidos,fruta,bolsas,creditos_antes,bonos_antes,creditos_despues,bonos_despues,"
        "completada,solo_minijuego,pasos) VALUES ";
    ejecuta(buenas +
            "(1,1,2,0,1000,9,9,9,1,2,3,4,5,6,0,0,0,100,0,600,0,0,0,'C500 Z9 S-4 K1e400 Sx 12')," 
            "(2,2,9,0,1000,9,9,9,1,2,3,4,5,6,0,0,0,1,0,1,0,0,0,'')," // a machine beyond six
            "(3,3,2,0,1234,9,9,9,1,2,3,4,5,6,0,0,0,1,0,1,0,0,0,'')," // a stake no game has
            "(4,4,2,0,1000,'x',9,9,1,2,3,4,5,6,0,0,0,1,0,1,0,0,0,'')," // a symbol that is text
            "(5,5,2,0,1000,9,9,9,1,2,3,4,5,6,99,3,7,-5,1e99,1,0,1,0,NULL)");  // values out of range
    // A game in flight on no machine pays nothing; mini-games without a stake
    // or without bags are dropped, the all-alike spin beside one kept.
    ejecuta(
        "INSERT INTO jugada_en_curso (maquina,bonos,apuesta,r1p1,r1p2,r1p3,r2p1,r2p2,r2p3,r3p1,"
        "r3p2,r3p3,fase,pasos) VALUES (0,0,1000,1,1,1,1,1,1,1,1,1,0,'');"
        "INSERT INTO pendiente_maquina (maquina,iguales,minijuego,bolsas,apuesta) VALUES "
        "(1,1,1,2,NULL),(3,0,2,0,1000),(4,0,3,1,1000),(5,0,7,1,1000);"
        "UPDATE pendiente_maquina SET tipo1=1,tipo2=1,tipo3=2,oferta1=500,oferta2=2500,"
        "oferta3=999 WHERE maquina=4");
    auto bd = abre();
    EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
    EXPECT_EQ(fila(*bd)["creditos"], 50000) << "nothing paid for a game on no machine";
    EXPECT_FALSE(bd->giroCompletado);
    const auto j = bd->ultimasJugadas(10);
    ASSERT_EQ(j.size(), 2u);
    EXPECT_EQ(j[0].fecha, 5);
    EXPECT_EQ(j[0].creditosAntes, 0);
    EXPECT_EQ(j[0].bonosAntes, 1e12);
    EXPECT_EQ(j[0].bolsas, 0) << "no bag on its reels";
    EXPECT_EQ(j[0].fruta, 0);
    EXPECT_TRUE(j[0].pasos.empty());
    EXPECT_EQ(j[1].pasos, (std::vector<PasoJugada>{{PasoJugada::Tipo::Cobra, 500}}));
    const auto& m = bd->maquinasPendientes;
    EXPECT_TRUE(m[0].iguales);
    EXPECT_EQ(m[0].minijuego, MJ::Ninguno);
    EXPECT_EQ(m[2].minijuego, MJ::Ninguno);
    EXPECT_EQ(m[3].minijuego, MJ::Banco);
    EXPECT_EQ(m[3].tipos[0], 0) << "offers the rules cannot draw are drawn again";
    EXPECT_EQ(m[4].minijuego, MJ::Ninguno);

    // Thousands of rows cost no more than a hundred, and the table keeps them.
    bd.reset();
    ejecuta("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<5000) " +
            buenas.substr(0, buenas.find(" VALUES")) +
            " SELECT i,i,3,0,2000,1,1,1,2,2,2,3,3,3,0,0,0,0,0,0,0,0,0,'' FROM n");
    bd = abre();
    EXPECT_EQ(bd->ultimasJugadas(-1).size(), 100u);
    EXPECT_EQ(bd->ultimasJugadas(1)[0].fecha, 5000);
}

// A file from before the games' tables opens as before and gains them; the
// older table of what the machines keep is carried into its new shape.
TEST_F(Jugadas, AnOlderFileGainsTheGamesTables) {
    fs::create_directories(dir / "quimbala");
    ejecuta(
        "CREATE TABLE juego (creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,"
        "bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,termometro2 INTEGER,"
        "termometro3 INTEGER,termometro4 INTEGER,termometro5 INTEGER,termometro6 INTEGER,"
        "fecha integer);"
        "INSERT INTO juego VALUES (4321,0,0,0,0,0,0,1,2,3,4,5,6,1766458000000);"
        "CREATE TABLE pendiente_maquina (maquina INTEGER,iguales INTEGER);"
        "INSERT INTO pendiente_maquina VALUES (6,1)");
    auto bd = abre();
    EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
    EXPECT_EQ(fila(*bd)["creditos"], 4321);
    EXPECT_TRUE(bd->maquinasPendientes[5].iguales);
    EXPECT_TRUE(bd->ultimasJugadas(10).empty());
    EXPECT_EQ(enFichero("SELECT count(*) FROM sqlite_master WHERE name IN "
                        "('jugadas','jugada_en_curso')"),
              "2");
    EXPECT_EQ(enFichero("SELECT minijuego FROM pendiente_maquina WHERE maquina=6"), "0");
}

}  // namespace
