// The saved record on a real SQLite file.

#include "record/uso_bd.hpp"
#include "registro_de_prueba.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using registro::EstadoRegistro;
using registro::PremioPendiente;
using registro::UsoBD;
using namespace std::chrono_literals;
using prueba::Registro;
using prueba::RelojFijo;

namespace {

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
    EXPECT_EQ(enFichero("SELECT count(*) FROM premio_pendiente"), "0") << "no prize on offer yet";
    EXPECT_FALSE(bd->pendienteCobrado);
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
    const double calores[6] = {-1250000, 3000000, 1, 1e12, -1, 3100000};
    reloj.ms = 4102444800999;  // year 2100, well past 32 bits
    bd->guardaTodo(123456789012.0, bonos, calores);
    bd.reset();
    auto otra = abre();
    auto f = fila(*otra);
    EXPECT_EQ(f["creditos"], 123456789012.0);
    EXPECT_EQ(f["termometro1"], -1250000);
    EXPECT_EQ(f["termometro4"], 1e12) << "the top of a heat's range";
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
             sqlite3_exec(db, "DROP TABLE juego; CREATE TABLE otra (x INTEGER)", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        // In the older journal mode: switching it to the log would rewrite its header.
        {"no row",
         [](const fs::path& f) {
             sqlite3* db;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "PRAGMA journal_mode=DELETE; DELETE FROM juego", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
        {"truncated", [](const fs::path& f) { fs::resize_file(f, 1000); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir / "quimbala");
        abre().reset();  // a real file first, then spoil it
        c.estropea(fichero());
        const std::string antes = contenido(fichero());
        auto bd = abre();
        EXPECT_EQ(bd->estado, EstadoRegistro::Recreado);
        ASSERT_TRUE(fs::exists(bd->apartado));
        EXPECT_EQ(contenido(bd->apartado), antes) << "kept byte for byte as it was";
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

// What a save costs is measured by tools/mide_fotograma, not here.
TEST_F(Registro, ManySavesInARowLeaveTheLast) {
    auto bd = abre();
    const double bonos[6] = {0, 0, 0, 0, 0, 0};
    const double calores[6] = {1, 2, 3, 4, 5, 6};
    const int n = 500;
    for (int i = 0; i < n; ++i) EXPECT_TRUE(bd->guardaTodo(50000 + i, bonos, calores));
    EXPECT_EQ(fila(*bd)["creditos"], 50000 + n - 1);
}

// An older or partial row keeps every value it has; what it lacks starts as
// in a first row, and the file is made whole so the next start reads it as is.
TEST_F(Registro, AReadableRowMissingColumnsKeepsWhatItHas) {
    const std::string bonos =
        "bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,bonos4 INTEGER,"
        "bonos5 INTEGER,bonos6 INTEGER,";
    const std::string calores =
        "termometro1 INTEGER,termometro2 INTEGER,termometro3 INTEGER,"
        "termometro4 INTEGER,termometro5 INTEGER,termometro6 INTEGER";
    struct Caso {
        std::string nombre, columnas, valores;
        std::map<std::string, double> esperado;
    };
    const Caso casos[] = {
        {"an older file, whole but for the prize table",
         "creditos INTEGER," + bonos + calores + ",fecha integer",
         "12345, 1,2,3,4,5,6, 10,20,30,40,50,60, 1766458000000",
         {{"creditos", 12345}, {"bonos3", 3}, {"termometro6", 60}, {"fecha", 1766458000000}}},
        {"no fecha",
         "creditos INTEGER," + bonos + calores,
         "12345, 1,2,3,4,5,6, 10,20,30,40,50,60",
         {{"creditos", 12345}, {"bonos6", 6}, {"termometro1", 10}, {"fecha", double(reloj.ms)}}},
        {"no creditos",
         bonos + calores + ",fecha integer",
         "1,2,3,4,5,6, 10,20,30,40,50,60, 1766458000000",
         {{"creditos", 50000}, {"bonos2", 2}, {"termometro3", 30}, {"fecha", 1766458000000}}},
        {"credits alone",
         "CREDITOS INTEGER",
         "777",
         {{"creditos", 777}, {"bonos1", 0}, {"fecha", double(reloj.ms)}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir / "quimbala");
        ficheroAntiguo(c.columnas, c.valores);
        registro::Fila f;
        {
            auto bd = abre();
            EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
            EXPECT_TRUE(bd->apartado.empty());
            f = fila(*bd);
        }
        for (const auto& [columna, valor] : c.esperado) EXPECT_EQ(f[columna], valor) << columna;
        EXPECT_EQ(f.size(), 14u);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_GE(f["termometro" + std::to_string(i)], 1);
            EXPECT_LE(f["termometro" + std::to_string(i)], 3000000);
        }
        EXPECT_EQ(enFichero("SELECT count(*) FROM pragma_table_info('juego')"), "14");
        EXPECT_EQ(enFichero("SELECT count(*) FROM premio_pendiente"), "0");
        reloj.ms += 1000;
        auto otra = abre();
        EXPECT_EQ(fila(*otra), f) << "what was added is kept, heats and time included";
        reloj.ms -= 1000;
    }
}

// Numbers the game could never have saved: each is put back in range as it is
// read, and the file is put right, whether the record plays on the file or,
// because `juego` is a view that takes no save, on a copy in memory.
TEST_F(Registro, ValuesTheGameCouldNotHaveSavedArePutBackInRange) {
    struct Caso {
        const char* columna;
        const char* guardado;  // as SQL writes it
        double leido;
    };
    const double ahora = double(reloj.ms);
    const Caso casos[] = {
        {"creditos", "9223372036854775807", 1e12},
        {"creditos", "'1e400'", 1e12},
        {"creditos", "1e999", 1e12},
        {"creditos", "-1e999", 0},
        {"creditos", "-5", 0},
        {"creditos", "12.75", 12},
        {"creditos", "NULL", 50000},
        {"creditos", "'muchos'", 50000},
        {"creditos", "'nan'", 50000},
        {"creditos", "X'00'", 50000},
        {"bonos4", "2.5e12", 1e12},
        {"bonos4", "'x'", 0},
        {"termometro2", "3.2e14", 1e12},
        {"termometro2", "-3.2e14", -1e12},
        {"termometro2", "-1250000.5", -1250000.5},
        {"fecha", "1e300", 253402300799999},
        {"fecha", "4102444800999", 4102444800999},  // a clock set back later: kept
        {"fecha", "-1", 0},
        {"fecha", "NULL", ahora},
    };
    for (bool comoVista : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.columna) + " = " + c.guardado +
                         (comoVista ? " (a view)" : ""));
            fs::remove_all(dir / "quimbala");
            abre().reset();
            const std::string tabla = comoVista ? "datos" : "juego";
            if (comoVista)
                ejecuta(
                    "ALTER TABLE juego RENAME TO datos; CREATE VIEW juego AS SELECT * FROM datos");
            ejecuta("UPDATE " + tabla + " SET " + c.columna + " = " + c.guardado);
            auto bd = abre();
            // A view in the table's place is read once and made the game's table again.
            EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
            EXPECT_EQ(fila(*bd)[c.columna], c.leido);
            EXPECT_EQ(fila(*bd)[c.columna], c.leido) << "every load alike";
            bd.reset();
            EXPECT_EQ(std::stod(enFichero(std::string("SELECT ") + c.columna + " FROM juego")),
                      c.leido)
                << "the file put right";
        }
    }
    // A heat that is no number at all is drawn again, once, as a first row's.
    fs::remove_all(dir / "quimbala");
    abre().reset();
    ejecuta("UPDATE juego SET termometro5 = NULL");
    auto bd = abre();
    const double calor = fila(*bd)["termometro5"];
    EXPECT_GE(calor, 1);
    EXPECT_LE(calor, 3000000);
    bd.reset();
    EXPECT_EQ(fila(*abre())["termometro5"], calor);
}

TEST_F(Registro, APrizeOnOfferIsPaidByTheNextStartExactlyOnce) {
    auto bd = abre();
    const double bonos[6] = {0, 0, 5, 0, 0, 0};
    const double calores[6] = {1, 2, 100, 4, 5, 6};
    reloj.ms += 1000;
    ASSERT_TRUE(bd->guardaTodo(1000, bonos, calores, PremioPendiente{800, 7, 3, 40}));
    const double fechaDelGuardado = double(reloj.ms);
    reloj.ms += 1000;
    ASSERT_TRUE(bd->guardaCreditos(900)) << "a credits-only save leaves the prize where it is";
    bd->abandona();  // the app is killed with the prize on offer
    bd.reset();

    reloj.ms += 60000;
    auto otra = abre();
    ASSERT_TRUE(otra->pendienteCobrado);
    EXPECT_EQ(otra->pendienteCobrado->creditos, 800);
    EXPECT_EQ(otra->pendienteCobrado->bonos, 7);
    EXPECT_EQ(otra->pendienteCobrado->maquina, 3);
    EXPECT_EQ(otra->pendienteCobrado->enfria, 40);
    auto f = fila(*otra);
    EXPECT_EQ(f["creditos"], 1700);
    EXPECT_EQ(f["bonos3"], 12);
    EXPECT_EQ(f["termometro3"], 60);
    EXPECT_EQ(f["bonos2"], 0);
    EXPECT_EQ(f["fecha"], fechaDelGuardado) << "a payment is not a full save";
    EXPECT_EQ(enFichero("SELECT count(*) FROM premio_pendiente"), "0");
    otra.reset();

    auto tercera = abre();
    EXPECT_FALSE(tercera->pendienteCobrado);
    EXPECT_EQ(fila(*tercera)["creditos"], 1700);
}

TEST_F(Registro, APrizeCollectedLeavesNothingPendingAndAResetKeepsAnOffer) {
    auto bd = abre();
    const double bonos[6] = {};
    const double calores[6] = {1, 2, 3, 4, 5, 6};
    bd->guardaTodo(1000, bonos, calores, PremioPendiente{800, 0, 0, 0});
    ASSERT_TRUE(bd->resetea(1000));
    ASSERT_TRUE(bd->sqlquery("SELECT * FROM premio_pendiente"));
    ASSERT_EQ(bd->gamedata.size(), 1u) << "a reset leaves the prize on offer";
    EXPECT_EQ(bd->gamedata[0]["creditos"], 800);
    ASSERT_TRUE(bd->guardaTodo(1800, bonos, calores));  // collected: credited, off the record
    bd.reset();
    auto otra = abre();
    EXPECT_FALSE(otra->pendienteCobrado);
    EXPECT_EQ(fila(*otra)["creditos"], 1800);
}

// A prize row the game did not write: in range before a credit of it is paid;
// a machine that does not exist gets nothing.
TEST_F(Registro, APrizeFoundPendingIsPutInRangeBeforeItIsPaid) {
    struct Caso {
        const char* guardado;  // creditos, bonos, maquina, enfria
        PremioPendiente pagado;
        double creditos, bonos6, calor6;
    };
    const Caso casos[] = {
        {"1e999, 5, 9, 3", {1e12, 0, 0, 0}, 1e12, 0, 6},
        {"NULL, 7.9, 6, -40", {0, 7, 6, -40}, 1000, 7, 46},
        {"'x', 'y', 6, 1e999", {0, 0, 6, 2e12}, 1000, 0, -1e12},
        {"250, 3, 2.5, 1", {250, 0, 0, 0}, 1250, 0, 6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.guardado);
        fs::remove_all(dir / "quimbala");
        {
            auto bd = abre();
            const double bonos[6] = {};
            const double calores[6] = {1, 2, 3, 4, 5, 6};
            bd->guardaTodo(1000, bonos, calores);
        }
        ejecuta(std::string("INSERT INTO premio_pendiente VALUES (") + c.guardado + ")");
        auto bd = abre();
        ASSERT_TRUE(bd->pendienteCobrado);
        EXPECT_EQ(bd->pendienteCobrado->creditos, c.pagado.creditos);
        EXPECT_EQ(bd->pendienteCobrado->bonos, c.pagado.bonos);
        EXPECT_EQ(bd->pendienteCobrado->maquina, c.pagado.maquina);
        EXPECT_EQ(bd->pendienteCobrado->enfria, c.pagado.enfria);
        auto f = fila(*bd);
        EXPECT_EQ(f["creditos"], c.creditos);
        EXPECT_EQ(f["bonos6"], c.bonos6);
        EXPECT_EQ(f["termometro6"], c.calor6);
    }
}

// Another program holds the write lock in the middle of a session: the save
// waits a moment, then the record goes to memory with what that save meant to
// write, prize on offer included, and the file keeps its last good save.
TEST_F(Registro, ASaveThatFindsTheFileLockedGoesToMemoryWithWhatItMeantToSave) {
    auto bd = abre();
    bd->esperaAlGuardar = 20ms;
    const double bonos[6] = {1, 2, 3, 4, 5, 6};
    const double calores[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(bd->guardaTodo(2000, bonos, calores));

    sqlite3* otro = nullptr;
    sqlite3_open(fichero().c_str(), &otro);
    ASSERT_EQ(sqlite3_exec(otro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const double otrosBonos[6] = {7, 0, 0, 0, 0, 9};
    reloj.ms += 5000;
    EXPECT_FALSE(bd->guardaTodo(3000, otrosBonos, calores, PremioPendiente{500, 0, 0, 0}));
    EXPECT_EQ(bd->estado, EstadoRegistro::EnMemoria);
    auto f = fila(*bd);
    EXPECT_EQ(f["creditos"], 3000);
    EXPECT_EQ(f["bonos1"], 7);
    EXPECT_EQ(f["bonos6"], 9);
    EXPECT_EQ(f["termometro3"], 30);
    EXPECT_EQ(f["fecha"], double(reloj.ms));
    ASSERT_TRUE(bd->sqlquery("SELECT * FROM premio_pendiente"));
    ASSERT_EQ(bd->gamedata.size(), 1u);
    EXPECT_EQ(bd->gamedata[0]["creditos"], 500);

    EXPECT_FALSE(bd->guardaCreditos(3500)) << "in memory: not on the device";
    EXPECT_EQ(fila(*bd)["creditos"], 3500);
    sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(otro);
    EXPECT_EQ(fila(*bd)["creditos"], 3500) << "the game's record, not the file, once in memory";
    bd.reset();
    EXPECT_EQ(enFichero("SELECT creditos FROM juego"), "2000");
    EXPECT_EQ(enFichero("SELECT count(*) FROM premio_pendiente"), "0");
}

// A lock that another program lets go of while the game starts is waited for.
TEST_F(Registro, ALockLetGoOfWhileStartingUpIsWaitedFor) {
    abre()->guardaCreditos(4321);
    sqlite3* otro = nullptr;
    sqlite3_open(fichero().c_str(), &otro);
    ASSERT_EQ(sqlite3_exec(otro, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    std::thread suelta([otro] {
        std::this_thread::sleep_for(100ms);
        sqlite3_exec(otro, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(otro);
    });
    UsoBD bd(dir.string(), reloj, azar);
    bd.esperaAlAbrir = 60s;  // far beyond the lock: the wait ends because the lock did
    bd.openDatabase();
    suelta.join();
    EXPECT_EQ(bd.estado, EstadoRegistro::Normal);
    EXPECT_EQ(fila(bd)["creditos"], 4321);
}

// The platform hears of every save that reached the file, to copy it where
// it keeps the game (a browser's storage), and of nothing else: not a load,
// not a statement refused for its text, nothing once the store plays in
// memory. A copy it could not keep sends the store to memory with the last
// save, prize on offer included, as a failed save does.
TEST_F(Registro, EachSaveThatReachesTheFileIsToldAndACopyLostGoesToMemory) {
    int avisos = 0;
    UsoBD bd(dir.string(), reloj, azar);
    bd.trasGuardar = [&] { ++avisos; };
    bd.openDatabase();
    EXPECT_EQ(avisos, 1) << "the new record";
    const double bonos[6] = {1, 2, 3, 4, 5, 6};
    const double calores[6] = {10, 20, 30, 40, 50, 60};
    ASSERT_TRUE(bd.guardaTodo(2000, bonos, calores, PremioPendiente{500, 0, 0, 0}));
    ASSERT_TRUE(bd.guardaCreditos(2500));
    ASSERT_TRUE(bd.resetea(2500));
    EXPECT_EQ(avisos, 4);
    bd.cargaJuego();
    EXPECT_FALSE(bd.sqlquery("UPDATE juego SET no_existe=1"));
    EXPECT_EQ(avisos, 4) << "a load and a refused statement write nothing";

    bd.pasaAMemoria();
    EXPECT_EQ(bd.estado, EstadoRegistro::EnMemoria);
    EXPECT_EQ(fila(bd)["creditos"], 2500);
    ASSERT_TRUE(bd.sqlquery("SELECT * FROM premio_pendiente"));
    ASSERT_EQ(bd.gamedata.size(), 1u);
    EXPECT_EQ(bd.gamedata[0]["creditos"], 500) << "the prize on offer goes along";
    EXPECT_FALSE(bd.guardaCreditos(3000));
    EXPECT_EQ(fila(bd)["creditos"], 3000) << "the game plays on";
    EXPECT_EQ(avisos, 4);
    EXPECT_EQ(enFichero("SELECT creditos FROM juego"), "2500");

    UsoBD otra(dir.string(), reloj, azar);
    otra.trasGuardar = [&] { ++avisos; };
    otra.openDatabase();
    EXPECT_EQ(avisos, 5) << "a start that pays the prize left on offer";
    EXPECT_EQ(fila(otra)["creditos"], 3000) << "2500 in the file and the prize of 500";
}

// Another program (or a second copy of the game) changes the record between
// two of the game's saves: the next save leaves what it finds alone, the game
// plays on in memory with its own values and is told why. What the game
// loaded after the change is its own again: a save after that load lands.
TEST_F(Registro, ARecordChangedBehindTheGameIsNeverOverwritten) {
    struct Caso {
        const char* nombre;
        std::function<void(Registro&)> cambia;
        bool cargaAntes;  // the game loads the record between the change and its save
        EstadoRegistro tras;
        const char* creditosEnFichero;
    };
    auto otroFichero = [](Registro& r) {
        const fs::path nuevo = r.dir / "otro.db";
        sqlite3* db = nullptr;
        sqlite3_open(nuevo.c_str(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE juego (creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 "
                     "INTEGER,bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,"
                     "termometro2 INTEGER,termometro3 INTEGER,termometro4 INTEGER,termometro5 "
                     "INTEGER,termometro6 INTEGER,fecha integer);"
                     "INSERT INTO juego VALUES (777,0,0,0,0,0,0,1,1,1,1,1,1,1);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        fs::rename(nuevo, r.fichero());
    };
    const Caso casos[] = {
        {"credits written by another",
         [](Registro& r) { r.ejecuta("UPDATE juego SET creditos=849000"); }, false,
         EstadoRegistro::Cambiado, "849000"},
        {"the prize on offer taken away",
         [](Registro& r) { r.ejecuta("DELETE FROM premio_pendiente"); }, false,
         EstadoRegistro::Cambiado, "2000"},
        {"the file replaced by another", otroFichero, false, EstadoRegistro::Cambiado, "777"},
        {"credits written, then loaded by the game",
         [](Registro& r) { r.ejecuta("UPDATE juego SET creditos=849000"); }, true,
         EstadoRegistro::Normal, "3000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir / "quimbala");
        auto bd = abre();
        const double bonos[6] = {1, 2, 3, 4, 5, 6};
        const double calores[6] = {10, 20, 30, 40, 50, 60};
        ASSERT_TRUE(bd->guardaTodo(2000, bonos, calores, PremioPendiente{500, 0, 0, 0}));
        c.cambia(*this);
        if (c.cargaAntes) bd->cargaJuego();
        EXPECT_EQ(bd->guardaTodo(3000, bonos, calores), c.tras == EstadoRegistro::Normal);
        EXPECT_EQ(bd->estado, c.tras);
        EXPECT_EQ(fila(*bd)["creditos"], 3000) << "the game plays on with what it saved";
        EXPECT_FALSE(bd->guardaCreditos(3500) && c.tras != EstadoRegistro::Normal);
        bd.reset();
        if (c.tras != EstadoRegistro::Normal)
            EXPECT_EQ(enFichero("SELECT creditos FROM juego"), c.creditosEnFichero);
        else
            EXPECT_EQ(enFichero("SELECT creditos FROM juego"), "3500");
    }
}

// What each machine keeps (its all-alike spin) lives in a table of its own
// beside the row: a file from before it gains it empty, rows the game could
// never have written are dropped or put in range, and a save carries it.
TEST_F(Registro, WhatEachMachineKeepsIsReadInRangeAndSavedWithTheRow) {
    // The table as the game first made it, before it kept the mini-games too.
    const char* const kAntigua = "CREATE TABLE pendiente_maquina (maquina INTEGER,iguales INTEGER)";
    const char* const kPropia =
        "CREATE TABLE pendiente_maquina (maquina INTEGER,iguales INTEGER,minijuego INTEGER,"
        "bolsas INTEGER,apuesta INTEGER,tipo1 INTEGER,tipo2 INTEGER,tipo3 INTEGER,"
        "oferta1 INTEGER,oferta2 INTEGER,oferta3 INTEGER)";
    struct Caso {
        const char* nombre;
        std::string tabla;  // what the file holds, after the row
        std::vector<int> guardan;  // machines left with an all-alike spin
    };
    const Caso casos[] = {
        {"a file from before the table", "", {}},
        {"the rows of its first shape", std::string(kAntigua) + "; INSERT INTO pendiente_maquina VALUES (2,1),(5,1)",
         {2, 5}},
        {"rows the game never writes",
         std::string(kAntigua) +
             "; INSERT INTO pendiente_maquina VALUES (1,1),(1,0),(9,1),(0,1),(2.5,1),('x',1),"
             "(NULL,1),(3,7),(4,'uno'),(6,-3),(5,0.5)",
         {1, 3}},
        {"a table not in the game's shape",
         "CREATE TABLE pendiente_maquina (maquina INTEGER NOT NULL, iguales INTEGER, extra TEXT);"
         "INSERT INTO pendiente_maquina VALUES (4,1,'a'),(6,0,'b')",
         {4}},
        {"a view in its place", "CREATE VIEW pendiente_maquina AS SELECT 3 AS maquina, 1 AS iguales",
         {3}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        fs::remove_all(dir / "quimbala");
        ficheroAntiguo(
            "creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,bonos4 INTEGER,"
            "bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,termometro2 INTEGER,"
            "termometro3 INTEGER,termometro4 INTEGER,termometro5 INTEGER,termometro6 INTEGER,"
            "fecha integer",
            "777, 1,2,3,4,5,6, 10,20,30,40,50,60, 1766458000000");
        if (!c.tabla.empty()) ejecuta(c.tabla);
        auto bd = abre();
        EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
        EXPECT_EQ(fila(*bd)["creditos"], 777) << "the row is kept";
        std::vector<int> leidas;
        for (int m = 0; m < 6; ++m)
            if (bd->maquinasPendientes[m].iguales) leidas.push_back(m + 1);
        EXPECT_EQ(leidas, c.guardan);
        // The file now holds them as the game writes them.
        EXPECT_EQ(enFichero("SELECT sql FROM sqlite_master WHERE name='pendiente_maquina'"), kPropia);
        EXPECT_EQ(enFichero("SELECT count(*) FROM pendiente_maquina"), std::to_string(c.guardan.size()));
    }

    // A save writes them in its own transaction, and the next start reads them back.
    {
        auto bd = abre();
        const double bonos[6] = {}, calores[6] = {1, 2, 3, 4, 5, 6};
        registro::PendientesMaquina m{};
        m[1].iguales = m[5].iguales = true;
        EXPECT_TRUE(bd->guardaTodo(900, bonos, calores, std::nullopt, &m));
    }
    auto bd = abre();
    fila(*bd);
    EXPECT_TRUE(bd->maquinasPendientes[1].iguales);
    EXPECT_TRUE(bd->maquinasPendientes[5].iguales);
    EXPECT_FALSE(bd->maquinasPendientes[0].iguales);
    EXPECT_EQ(enFichero("SELECT group_concat(maquina) FROM pendiente_maquina"), "2,6");
}

}  // namespace
