// The saved record on a real SQLite file.

#include "record/uso_bd.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using registro::EstadoRegistro;
using registro::UsoBD;

namespace {

struct RelojFijo : stage::Reloj {
    int64_t ms = 1766458800123;  // beyond 32 bits, as every real date is
    int64_t ahoraMs() const override { return ms; }
};

struct Registro : ::testing::Test {
    fs::path dir;
    RelojFijo reloj;
    stage::AzarSembrado azar{99};

    Registro() {
        dir = fs::temp_directory_path() /
              ("quimbala-prueba-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Registro() override { fs::remove_all(dir); }

    fs::path fichero() const { return dir / "quimbala" / "dbquimbala.db"; }

    std::unique_ptr<UsoBD> abre() {
        auto bd = std::make_unique<UsoBD>(dir.string(), reloj, azar);
        bd->openDatabase();
        return bd;
    }
    registro::Fila fila(UsoBD& bd) {
        bd.cargaJuego();
        EXPECT_EQ(bd.gamedata.size(), 1u);
        return bd.gamedata.empty() ? registro::Fila{} : bd.gamedata[0];
    }
    // Reads the file with a connection of its own, as the next run would.
    int filasEnFichero() {
        sqlite3* db = nullptr;
        sqlite3_open_v2(fichero().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM juego", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    }
};

TEST_F(Registro, AFreshInstallCreatesTheFileWithItsFirstRow) {
    auto bd = abre();
    EXPECT_TRUE(fs::exists(fichero()));
    EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
    auto f = fila(*bd);
    EXPECT_EQ(f["creditos"], 50000);
    std::set<double> calores;
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(f["bonos" + std::to_string(i)], 0);
        double t = f["termometro" + std::to_string(i)];
        EXPECT_GE(t, 1);
        EXPECT_LE(t, 3000000);
        EXPECT_EQ(t, std::trunc(t));
        calores.insert(t);
    }
    EXPECT_EQ(calores.size(), 6u) << "six independent draws";
    EXPECT_EQ(f["fecha"], double(reloj.ms));
    EXPECT_EQ(f.size(), 14u);
}

TEST_F(Registro, ASecondStartOpensTheFileAndInsertsNothing) {
    abre()->guardaCreditos(1234);
    auto bd = abre();
    EXPECT_EQ(fila(*bd)["creditos"], 1234);
    EXPECT_EQ(filasEnFichero(), 1);
}

TEST_F(Registro, SavesKeepNegativeHeatsLargeNumbersAndTheExactTime) {
    auto bd = abre();
    const double bonos[6] = {0, 250, 0, 75000, 0, 1};
    const double calores[6] = {-1250000, 3000000, 1, 9007199254740991.0, -1, 3100000};
    reloj.ms = 4102444800999;  // year 2100, well past 32 bits
    bd->guardaTodo(123456789012.0, bonos, calores);
    bd.reset();
    auto otra = abre();
    auto f = fila(*otra);
    EXPECT_EQ(f["creditos"], 123456789012.0);
    EXPECT_EQ(f["termometro1"], -1250000);
    EXPECT_EQ(f["termometro4"], 9007199254740991.0);
    EXPECT_EQ(f["termometro5"], -1);
    EXPECT_EQ(f["bonos4"], 75000);
    EXPECT_EQ(f["fecha"], 4102444800999.0);
}

TEST_F(Registro, AResetKeepsTheCreditsGivenZeroesBonusesAndDrawsNewHeats) {
    auto bd = abre();
    const double bonos[6] = {5, 6, 7, 8, 9, 10};
    const double calores[6] = {-7, -7, -7, -7, -7, -7};
    bd->guardaTodo(999, bonos, calores);
    reloj.ms += 90000000;
    bd->resetea(50000);
    auto f = fila(*bd);
    EXPECT_EQ(f["creditos"], 50000);
    for (int i = 1; i <= 6; ++i) {
        EXPECT_EQ(f["bonos" + std::to_string(i)], 0);
        EXPECT_GE(f["termometro" + std::to_string(i)], 1);
    }
    EXPECT_EQ(f["fecha"], double(reloj.ms));
}

TEST_F(Registro, ACreditsOnlySaveLeavesTheTimeAlone) {
    auto bd = abre();
    const double fecha = fila(*bd)["fecha"];
    reloj.ms += 5000;
    bd->guardaCreditos(2500);
    auto f = fila(*bd);
    EXPECT_EQ(f["creditos"], 2500);
    EXPECT_EQ(f["fecha"], fecha);
}

// Files the game cannot read: each is set aside and a fresh record begins.
TEST_F(Registro, AnUnreadableFileIsSetAsideAndAFreshRecordBegins) {
    struct Caso {
        const char* nombre;
        void (*estropea)(const fs::path&);
    };
    const Caso casos[] = {
        {"not a database",
         [](const fs::path& f) { std::ofstream(f) << "esto no es una base de datos, es texto"; }},
        {"no table",
         [](const fs::path& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "DROP TABLE juego; CREATE TABLE otra (x INTEGER)", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"no row",
         [](const fs::path& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "DELETE FROM juego", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"missing columns",
         [](const fs::path& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db,
                          "DROP TABLE juego; CREATE TABLE juego (creditos INTEGER, fecha integer);"
                          "INSERT INTO juego VALUES (50000, 1)",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, 1000); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir / "quimbala");
        abre().reset();  // a real file first, then spoil it
        c.estropea(fichero());
        const auto antes = fs::file_size(fichero());
        auto bd = abre();
        EXPECT_EQ(bd->estado, EstadoRegistro::Recreado);
        ASSERT_TRUE(fs::exists(bd->apartado));
        EXPECT_EQ(fs::file_size(bd->apartado), antes) << "kept as it was";
        EXPECT_EQ(fila(*bd)["creditos"], 50000);
        EXPECT_EQ(filasEnFichero(), 1);
        bd.reset();
        EXPECT_EQ(abre()->estado, EstadoRegistro::Normal) << "the fresh file reads back";
    }
}

TEST_F(Registro, AStorageDirectoryThatCannotBeWrittenPlaysOnInMemory) {
    // A path below a plain file can never be created, for any user.
    std::ofstream(dir / "fichero") << "x";
    UsoBD bd((dir / "fichero").string(), reloj, azar);
    bd.openDatabase();
    EXPECT_EQ(bd.estado, EstadoRegistro::EnMemoria);
    EXPECT_EQ(fila(bd)["creditos"], 50000);
    bd.guardaCreditos(7000);
    EXPECT_EQ(fila(bd)["creditos"], 7000);
}

TEST_F(Registro, AFailedStatementKeepsTheLastRows) {
    auto bd = abre();
    bd->cargaJuego();
    ASSERT_EQ(bd->gamedata.size(), 1u);
    EXPECT_FALSE(bd->sqlquery("UPDATE juego SET no_existe=1"));
    EXPECT_EQ(bd->gamedata.size(), 1u);
    EXPECT_TRUE(bd->sqlquery("UPDATE juego SET creditos=?", {5}));
    EXPECT_TRUE(bd->gamedata.empty());
}

TEST_F(Registro, ASaveSurvivesTheProcessDyingRightAfterIt) {
    abre().reset();
    pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        // The child saves and dies at once: no close, no checkpoint.
        UsoBD bd(dir.string(), reloj, azar);
        bd.openDatabase();
        bd.guardaCreditos(4321);
        _exit(0);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado));
    auto otra = abre();
    EXPECT_EQ(fila(*otra)["creditos"], 4321);
}

TEST_F(Registro, AFullSaveCostsWellUnderAMillisecond) {
    auto bd = abre();
    const double bonos[6] = {0, 0, 0, 0, 0, 0};
    const double calores[6] = {1, 2, 3, 4, 5, 6};
    const int n = 500;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) bd->guardaTodo(50000 + i, bonos, calores);
    auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    RecordProperty("microsegundos_por_guardado", std::to_string(us / n));
    EXPECT_LT(us / n, 1000.0);
    EXPECT_EQ(fila(*bd)["creditos"], 50000 + n - 1);
}

}  // namespace
