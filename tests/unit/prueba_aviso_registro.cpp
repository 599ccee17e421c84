// The menu tells the player, once, when the saved game could not be used.

#include "partida_de_prueba.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Partida : ::testing::Test {
    PartidaDePrueba partida{"aviso-" + nombreDeLaPrueba(), 5};
    const fs::path& dir = partida.dir;

    RaizJuego& juega(const fs::path& datos) {
        RaizJuego& r = partida.arranca(datos);
        partida.escenario().avanza(4000);  // the intro
        EXPECT_EQ(r.escenaActual(), "MenuPrincipal");
        return r;
    }
    void vaYVuelve(RaizJuego& r) {
        r.ComienzaJuego();
        r.sal();
    }
};

TEST_F(Partida, AnUnreadableSaveIsToldOnceAndANewGameBegins) {
    fs::create_directories(dir / "quimbala");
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
    std::ofstream(dir / "no-es-carpeta") << "x";
    RaizJuego& r = juega(dir / "no-es-carpeta");
    EXPECT_TRUE(r.texto("txtAviso").visible);
    EXPECT_EQ(r.texto("txtAviso").texto(),
              "No se puede guardar en este dispositivo: la partida no se conservará.");
    EXPECT_EQ(r.texto("txtCreditos").texto(), "50000");
    EXPECT_TRUE(r.boton("btnJugar").visible);
}

TEST_F(Partida, AGoodSaveSaysNothing) {
    RaizJuego& r = juega(dir);
    EXPECT_FALSE(r.texto("txtAviso").visible);
}

}  // namespace
