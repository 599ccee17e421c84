#pragma once
// The record store on a real SQLite file in a directory of the test's own,
// and what a test needs to look at that file as the next run would.

#include "record/uso_bd.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace prueba {

namespace fs = std::filesystem;
using registro::UsoBD;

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
              ("quimbala-prueba-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    // Runs statements on the file with a connection of its own.
    void ejecuta(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(fichero().c_str(), &db);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in: " << sql;
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // A file as old builds left it: table `juego` alone, in the older journal mode.
    void ficheroAntiguo(const std::string& columnas, const std::string& valores) {
        fs::create_directories(dir / "quimbala");
        ejecuta("CREATE TABLE juego (" + columnas + "); INSERT INTO juego VALUES (" + valores +
                ")");
    }
    static std::string contenido(const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // One value read from the file as the next run would, as SQLite holds it.
    std::string enFichero(const std::string& consulta) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(fichero().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        std::string v = "(nada)";
        if (sqlite3_prepare_v2(db, consulta.c_str(), -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            v = sqlite3_column_type(s, 0) == SQLITE_NULL
                    ? "NULL"
                    : reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        sqlite3_close(db);
        return v;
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

}  // namespace prueba
