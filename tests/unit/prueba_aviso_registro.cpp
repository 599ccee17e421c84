// The menu tells the player, once, when the saved game could not be used;
// the machine tells at once when a save fails during play.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Partida : ::testing::Test {
    // The running test's name goes into the directory name, so tests do not share saved files.
    PartidaDePrueba partida{"aviso-" + nombreDeLaPrueba(), 5};
    const fs::path& dir = partida.dir;

    RaizJuego& juega(const fs::path& datos) {
        RaizJuego& r = partida.arranca(datos);
        // Only virtual time passes, so these 4 s cost no real waiting.
        partida.escenario().avanza(4000);  // the intro
        EXPECT_EQ(r.escenaActual(), "MenuPrincipal");
        return r;
    }
    // Leaves the menu and returns to it, to check that a notice from the first visit is gone on
    // the second.
    void vaYVuelve(RaizJuego& r) {
        r.ComienzaJuego();
        r.sal();
    }
};

TEST_F(Partida, AnUnreadableSaveIsToldOnceAndANewGameBegins) {
    fs::create_directories(dir / "quimbala");
    // The file exists but lacks the SQLite header, so reading it as a database fails.
    std::ofstream(dir / "quimbala" / "dbquimbala.db") << "basura, no una base de datos";
    RaizJuego& r = juega(dir);
    EXPECT_TRUE(r.texto("txtAviso").visible);
    EXPECT_EQ(r.texto("txtAviso").texto(),
              "No se pudo leer la partida guardada: se ha empezado una nueva.");
    EXPECT_EQ(r.texto("txtCreditos").texto(), "50000");
    vaYVuelve(r);
    EXPECT_FALSE(r.texto("txtAviso").visible);
}

TEST_F(Partida, AStorageThatCannotBeWrittenIsToldAndTheGameStillPlays) {
    // A regular file stands where the data directory should be, so nothing can be created beneath
    // it, whatever the user's permissions.
    std::ofstream(dir / "no-es-carpeta") << "x";
    RaizJuego& r = juega(dir / "no-es-carpeta");
    EXPECT_TRUE(r.texto("txtAviso").visible);
    EXPECT_EQ(r.texto("txtAviso").texto(),
              "No se puede guardar en este dispositivo: la partida no se conservará.");
    EXPECT_EQ(r.texto("txtCreditos").texto(), "50000");
    EXPECT_TRUE(r.boton("btnJugar").visible);
}

TEST_F(Partida, ASaveThatFailsDuringPlayIsToldOverTheMachineOnce) {
    RaizJuego& r = juega(dir);
    r.ComienzaJuego();
    r.eligeMaquina(1);
    // Another program takes the file and keeps it.
    sqlite3* otro = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "quimbala" / "dbquimbala.db").c_str(), &otro), SQLITE_OK);
    // The open transaction holds the exclusive lock until the ROLLBACK below, so the game cannot
    // write meanwhile. The update assigns the column to itself and changes no value.
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN EXCLUSIVE; UPDATE juego SET creditos=creditos", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    r.btnJugarPulsado();  // the stake's save fails
    partida.escenario().avanza(500);
    EXPECT_TRUE(r.clip("avisoJuego").visible);
    EXPECT_EQ(r.texto("txtAvisoJuego").texto(),
              "No se puede guardar en este dispositivo: la partida no se conservará.");
    // The notice lies over the machine but must let touches through, so play is not blocked.
    EXPECT_FALSE(r.clip("avisoJuego").capturaToques);
    // With the 500 ms above, the notice has had 9.5 s of virtual time since the stake.
    partida.escenario().avanza(9000);
    EXPECT_FALSE(r.clip("avisoJuego").visible) << "it goes by itself";
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    // Play goes on in memory, and the menu does not tell it a second time.
    const double creditos = r.Creditos;
    r.sal();
    EXPECT_FALSE(r.texto("txtAviso").visible);
    // The cast drops the decimals that to_string prints for a double: 49990 instead of
    // 49990.000000.
    EXPECT_EQ(r.texto("txtCreditos").texto(), std::to_string(int64_t(creditos)));
}

// The directory starts empty, so this also checks that a missing save is not reported as an
// unreadable one.
TEST_F(Partida, AGoodSaveSaysNothing) {
    RaizJuego& r = juega(dir);
    EXPECT_FALSE(r.texto("txtAviso").visible);
}

}  // namespace
