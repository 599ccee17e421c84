#pragma once
// The game record store: one SQLite file in the app's private storage with
// one table `juego` of one row (credits, the bonuses and heat of each of the
// six machines, and the time of the last full save or reset).
//
// Every statement runs as a prepared statement with its numbers bound as
// values, never pasted into the text. A statement that fails is dropped
// without a word and `gamedata` keeps what it held.
//
// Durability: the file uses write-ahead logging with normal syncing. A save
// is one statement, committed when the call returns; the commit is in the log
// file, which the operating system keeps even if the process is killed the
// moment after. Syncing to the device happens at checkpoints, and the game
// asks for one (asegura) whenever the app goes to the background, where a
// phone may stop it without notice. A save costs a few tens of microseconds.
//
// Damaged files: a file that is not a database, lacks the table or its row,
// or fails SQLite's quick check is renamed aside (never deleted), with its log
// files, and a fresh record is started; `estado` says so, for the menu to tell
// the player once. When the storage directory cannot be written, the game runs
// on a record in memory (seeded from the old file when it can still be read).

#include "stage/azar.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace registro {

// One row, keyed by column name; every column holds a number.
using Fila = std::map<std::string, double, std::less<>>;

enum class EstadoRegistro {
    Normal,     // the file was opened or created as it should be
    Recreado,   // the old file could not be read; it was set aside
    EnMemoria,  // nothing can be saved on this device
};

class UsoBD {
public:
    // dirPrivado: the app's private storage directory, with or without a
    // trailing slash; "" when the platform has none.
    UsoBD(std::string dirPrivado, const stage::Reloj& reloj, stage::FuenteAzar& azar);
    ~UsoBD();
    UsoBD(const UsoBD&) = delete;
    UsoBD& operator=(const UsoBD&) = delete;

    void openDatabase();
    void creaTablaJuego();
    // Runs one statement with its values bound in order; false if it failed.
    bool sqlquery(const std::string& sentencia, const std::vector<double>& valores = {});

    // The game's statements.
    void cargaJuego();  // SELECT: the row lands in gamedata[0]
    void guardaTodo(double creditos, const double (&bonos)[6], const double (&termometros)[6]);
    void resetea(double creditos);  // bonuses to 0, six new heats, time now
    void guardaCreditos(double creditos);

    // Makes the last saves durable on the device (the app goes to the background).
    void asegura();
    // Drops the connection without closing it, as a killed process would.
    void abandona();

    std::string dbDirFile;
    std::string dbDir;
    std::vector<Fila> gamedata;  // rows of the last statement that succeeded
    bool PrimeraVezMenu = true;
    EstadoRegistro estado = EstadoRegistro::Normal;
    std::string apartado;  // where an unreadable file was set aside

private:
    sqlite3_stmt* prepara(const std::string& sentencia);
    bool abreFichero();
    bool esLegible();
    void apartaFichero();
    void abreEnMemoria();
    void rescataEnMemoria();
    static bool sePuedeEscribir(const std::string& dir);
    void configura();
    double calorNuevo();

    std::string dirPrivado_;
    const stage::Reloj& reloj_;
    stage::FuenteAzar& azar_;
    sqlite3* sqlCon = nullptr;
    // sqlExec: the prepared statements, one per text, made once and reused.
    std::map<std::string, sqlite3_stmt*, std::less<>> sqlExec;
};

}  // namespace registro
