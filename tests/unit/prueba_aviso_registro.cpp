// The menu tells the player, once, when the saved game could not be used.

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Partida : ::testing::Test {
    fs::path dir = fs::temp_directory_path() /
                   ("quimbala-aviso-" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    plataforma::AudioRegistro audio;
    driver::RelojDeEscenario reloj{1766458800000};
    stage::AzarSembrado azar{5};
    std::unique_ptr<driver::Sesion> sesion;

    Partida() {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Partida() override {
        sesion.reset();
        fs::remove_all(dir);
    }
    RaizJuego& juega(const fs::path& datos) {
        sesion = std::make_unique<driver::Sesion>(datos.string(), audio, reloj, azar, &reloj);
        sesion->arranca();
        sesion->escenario().avanza(4000);  // the intro
        EXPECT_EQ(sesion->raiz().escenaActual(), "MenuPrincipal");
        return sesion->raiz();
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
