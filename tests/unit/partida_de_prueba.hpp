#pragma once
// A headless game for tests: its own fresh data directory, the sound log, a
// fixed clock and seeded draws. Started on demand, so a test can first spoil
// or fill the data directory.

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

struct PartidaDePrueba {
    std::filesystem::path dir;
    plataforma::AudioRegistro audio;
    driver::RelojDeEscenario reloj{1766458800000};
    stage::AzarSembrado azar;
    stage::FuenteAzar* azarDelJuego = &azar;  // a test may hand the game a source of its own
    std::unique_ptr<driver::Sesion> sesion;

    PartidaDePrueba(const std::string& nombre, uint64_t semilla)
        : dir(std::filesystem::temp_directory_path() /
              ("quimbala-prueba-" + nombre + "-" + std::to_string(::getpid()))),
          azar(semilla) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~PartidaDePrueba() {
        sesion.reset();
        std::filesystem::remove_all(dir);
    }

    // Starts the game on `datos` (the test's own directory unless told).
    RaizJuego& arranca(const std::filesystem::path& datos = {}) {
        sesion = std::make_unique<driver::Sesion>((datos.empty() ? dir : datos).string(), audio,
                                                  reloj, *azarDelJuego, &reloj);
        sesion->arranca();
        return sesion->raiz();
    }
    RaizJuego& raiz() { return sesion->raiz(); }
    stage::Escenario& escenario() { return sesion->escenario(); }

    // A column of the saved row, read from the file as another program would.
    double columna(const char* nombre) const {
        return consulta(std::string("SELECT ") + nombre + " FROM juego");
    }
    // The first number a query of the saved file gives; -1 when it gives none.
    double consulta(const std::string& sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2((dir / "quimbala" / "dbquimbala.db").c_str(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt* s = nullptr;
        double v = -1;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_double(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return v;
    }
};

// The running test's name, for its data directory.
inline std::string nombreDeLaPrueba() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}
