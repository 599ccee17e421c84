#pragma once
// The game record store: one SQLite file in the app's private storage with
// one table `juego` of one row (credits, the bonuses and heat of each of the
// six machines, and the time of the last full save or reset), and a table
// `premio_pendiente` of at most one row: a prize won and still on offer, kept
// so that a restart pays it if the app dies before the player collects it;
// and a table `pendiente_maquina` of what each machine keeps for the player
// (its all-alike spin), a row for each machine with something kept. A file
// from before that table gains it, empty, in the transaction that opens it.
//
// Every statement runs as a prepared statement with its numbers bound as
// values, never pasted into the text.
//
// Durability: the file uses write-ahead logging with normal syncing. A save
// is one transaction, committed when the call returns; the commit is in the
// log file, which the operating system keeps even if the process is killed
// the moment after. Syncing to the device happens at checkpoints, and the game
// asks for one (asegura) whenever the app goes to the background, where a
// phone may stop it without notice. A save costs a few tens of microseconds.
// In a browser the file lives in the page's memory and the platform copies it
// to the browser's storage after each commit (trasGuardar). There the file
// never syncs, and keeps a rollback journal that each commit deletes, so that
// between saves the file alone is the whole record and a copy of it never
// misses a save still in a log. A copy that fails reaches the store through
// pasaAMemoria, as a failed save would.
//
// Nothing stored in the file runs. Every connection is opened with SQLite's
// defences on (no writes to the schema's own table), with triggers and views
// switched off, functions in the schema refused unless harmless, and CHECK
// constraints ignored: a trigger cannot add, take or put back credits, and no
// constraint can refuse a save.
//
// Opening. Before anything is written to an existing file (the switch to the
// log included) it is read: SQLite's whole integrity check, the table `juego`
// and its row. Only a file that is really damaged (not a database, failing the
// check, without the table `juego` or without its row) is renamed aside
// (never deleted), with its log files, and a fresh record begins: `estado`
// Recreado. A database with nothing in it at all is what a first start killed
// before its one transaction leaves: it is made a fresh record in place, as a
// first start.
// A readable file whose record is not in the game's own shape is given it
// back, keeping every value it holds, in the same one transaction that opens
// it: every trigger in the file is dropped, and so is every index on the
// game's two tables; a `juego` or `premio_pendiente` that is not a table
// exactly as the game creates it (a view, a table with constraints, defaults
// or missing columns) is read, dropped and made again as the game makes it,
// the row and the prize on offer carried over (missing columns take the first
// row's values). Other tables and views in the file are left alone: the game
// never reads them. The player is not told: what the file held is what they
// play with. A readable file that cannot be written (busy or locked past the
// wait, full, read-only, an I/O error) is left exactly as it is and the game
// plays on a record in memory, seeded from the file whenever it can still be
// read: `estado` EnMemoria, for the menu to tell the player once.
//
// Saving. Every save reports whether it reached the file. One that fails
// (after a short wait on a busy file) moves the store to memory for the rest
// of the run, seeded with what that save meant to write, so every later load
// agrees with what the game saved; the file is left as it was.
// Every save first checks, inside its own transaction, that the file still
// holds the row and the prize on offer as this game last wrote or loaded
// them, and that the file is still the one it opened (not moved, deleted or
// replaced). A record changed behind the game's back (another program, a
// copy of the game that got past the lock) is never overwritten: the save
// goes to memory as a failed one does, and `estado` Cambiado tells the
// player. One running game per record is kept by UnaPartida (una_partida.hpp).
//
// Valid values, applied to every number as it is read (every load, the record
// carried into memory, a prize found pending); a value the game could never
// have written is put back in range rather than played with:
//   creditos, bonos1..6     whole numbers in [0, 1e12]
//   termometro1..6          [-1e12, 1e12] (keeps the bonus draw's arithmetic
//                           well inside an int)
//   fecha                   whole ms in [0, 253402300799999] (up to the year
//                           9999); a time in the future is kept, the menu
//                           deals with a clock set back
//   a prize pending         creditos and bonos whole in [0, 1e12], maquina a
//                           whole 0..6 (anything else: no machine), enfria in
//                           [-2e12, 2e12]
// A number beyond its range (infinities included) becomes the nearest bound, a
// fraction of a whole-number column is cut; an empty value, a NaN, a text
// that is not a number or a blob becomes the first row's value for its column
// (creditos 50000, bonos 0, a fresh heat from 1 to 3000000, fecha now; 0 for
// a pending prize's columns).

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/jugadas.hpp"
#include "stage/azar.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace registro {

// One row, keyed by column name; every column holds a number.
using Fila = std::map<std::string, double, std::less<>>;

enum class EstadoRegistro {
    Normal,     // the file was opened or created as it should be
    Recreado,   // the old file could not be read; it was set aside
    EnMemoria,  // nothing can be saved on this device for the rest of the run
    Cambiado,   // the file was changed by someone else: nothing more is saved to it
};

// What a machine keeps for the player beyond its bonuses (table
// `pendiente_maquina`, a row for each machine with something kept): an
// all-alike spin armed there and not yet played, and a mini-game its bags
// opened and the player has not played yet, with what it needs to be played
// as it was opened: the bag count, the stake, and the bank's offers once
// drawn, so that no restart can draw them again.
struct PendienteMaquina {
    enum class Minijuego { Ninguno = 0, Enlace = 1, Botellas = 2, Banco = 3 };
    bool iguales = false;
    Minijuego minijuego = Minijuego::Ninguno;  // Enlace: the game not yet drawn
    int bolsas = 0;                            // 1..9 with a mini-game
    double apuesta = 0;                        // a credit stake with a mini-game
    int tipos[3] = {};                         // bank: 1 credits, 2 bonuses; 0 not drawn
    double ofertas[3] = {};
    bool operator==(const PendienteMaquina&) const = default;
};
using PendientesMaquina = std::array<PendienteMaquina, 6>;


class UsoBD {
public:
    // dirPrivado: the app's private storage directory, with or without a
    // trailing slash; "" when the platform has none.
    UsoBD(std::string dirPrivado, const stage::Reloj& reloj, stage::FuenteAzar& azar);
    // The record's directory under the private storage directory.
    static std::string carpetaDe(std::string dirPrivado);
    ~UsoBD();
    UsoBD(const UsoBD&) = delete;
    UsoBD& operator=(const UsoBD&) = delete;

    void openDatabase();
    // Both tables and the first row (six fresh heats, time now) in one
    // transaction on the connection in use; false if it failed.
    bool creaTablaJuego();
    // Runs one statement with its values bound in order on the record in use;
    // false if it failed, and `gamedata` keeps what it held. Numbers come back
    // as stored: only cargaJuego puts them in range. A statement that changes
    // the file and fails for the storage (not for its own text) moves the
    // store to memory and runs there.
    bool sqlquery(const std::string& sentencia, const std::vector<double>& valores = {});

    // The game's statements.
    void cargaJuego();  // SELECT: the row lands in gamedata[0], every value in range
    // Full save of the row and of the prize on offer (none when nullopt), in one
    // transaction. False when it failed (the store has then gone to memory).
    // The three saves return true when the values reached the file, false when
    // they did not (this save failed, or the store already plays in memory);
    // either way a load gives them back.
    // With `maquinas`, what each machine keeps is saved in the same transaction.
    // With `partida`, the game in flight is saved in the same transaction
    // (none in flight when its enCurso is null), and a game that has just
    // ended is added to the last games and the oldest beyond 100 dropped.
    struct Partida {
        const JugadaEnCurso* enCurso = nullptr;
        const Jugada* terminada = nullptr;
    };
    bool guardaTodo(double creditos, const double (&bonos)[6], const double (&termometros)[6],
                    const std::optional<PremioPendiente>& pendiente = std::nullopt,
                    const PendientesMaquina* maquinas = nullptr, const Partida* partida = nullptr);
    // Bonuses to 0, six new heats, time now; a prize on offer stays.
    bool resetea(double creditos);
    bool guardaCreditos(double creditos);  // a prize on offer stays

    // The last games that ended, newest first, at most n (the record keeps 100).
    std::vector<Jugada> ultimasJugadas(int n);

    // Makes the last saves durable on the device (the app goes to the background).
    void asegura();
    // The platform could not keep what the file holds (a browser's storage
    // full or refused): the store plays in memory from the last save for the
    // rest of the run, as after a save that failed, and `estado` says so.
    void pasaAMemoria();
    // Drops the connection without closing it, as a killed process would.
    void abandona();

    std::string dbDirFile;
    std::string dbDir;
    std::vector<Fila> gamedata;  // rows of the last statement that succeeded
    PendientesMaquina maquinasPendientes{};  // as the last cargaJuego found them
    bool PrimeraVezMenu = true;
    EstadoRegistro estado = EstadoRegistro::Normal;
    std::string apartado;  // where an unreadable file was set aside
    // Set by openDatabase when it found a prize on offer in the file and paid it into the row
    // (creditos += creditos; bonosN += bonos; termometroN -= enfria; fecha unchanged) and removed
    // it, all in one transaction; the menu tells the player once from this. Also set when the store
    // plays in memory and the prize was paid into the record in memory only: the file then still
    // holds it, to be paid when it can be written.
    std::optional<PremioPendiente> pendienteCobrado;
    // Set by openDatabase when it found a game in flight and completed it in
    // the same transaction (the game as it is now among the last games, and
    // what it paid when its reels were still turning: its prize went into the
    // row with the heat it takes off, its bags left a mini-game waiting for
    // its machine, its all-alike spin armed there).
    std::optional<Jugada> jugadaCompletada;
    std::optional<PremioPendiente> giroCompletado;

    // Called after every transaction committed to the file, none while the
    // store plays in memory: where the platform keeps a copy of the file
    // elsewhere, it brings the copy up to date.
    std::function<void()> trasGuardar;

    // How long a busy or locked file is waited for: in all at start-up, and at
    // each save or load during play (where a wait freezes the game).
    std::chrono::milliseconds esperaAlAbrir{2000};
    std::chrono::milliseconds esperaAlGuardar{200};

private:
    using Leida = std::map<std::string, std::optional<double>, std::less<>>;
    // The row and the prize on offer as they lie in the file, unchecked.
    // A row of the games' tables as read, its steps' text apart.
    struct LeidaJugada {
        Leida fila;
        std::string pasos;
        bool operator==(const LeidaJugada&) const = default;
    };
    struct Visto {
        Leida fila;
        std::optional<Leida> pendiente;
        std::vector<Leida> maquinas;
        bool operator==(const Visto&) const = default;
    };
    struct Paso {
        std::string sentencia;
        std::vector<double> valores;
        std::optional<std::string> texto;  // bound after the values
    };
    struct Escrito {
        bool hecho = false;      // the statements ran on the record in use
        bool enFichero = false;  // ... and that record is the file
    };
    struct Examen;

    static int esperaOcupado(void* yo, int veces);
    sqlite3_stmt* prepara(const std::string& sentencia, int* rc);
    int corre(const std::string& sentencia, const std::vector<double>& valores,
              std::vector<Leida>* filas, const std::optional<std::string>& texto = std::nullopt,
              std::vector<std::string>* pasos = nullptr);
    int leeJugadas(const char* sentencia, std::vector<LeidaJugada>& filas);
    Escrito escribe(const std::vector<Paso>& pasos, bool propios);
    bool enTransaccion(const std::vector<Paso>& pasos, std::vector<Leida>& ultimas, int& rc);
    bool lee(Visto& visto);
    void guardada(const Jugada& j);
    bool cambiadoFuera();
    bool enFichero() const;
    void cierra(bool sinCheckpoint);
    void cierraSentencias();
    bool conecta(const char* ruta, int flags);
    bool configura();
    Examen examina();
    void abreLegible(Examen& ex);
    void creaFichero(bool abrir);
    bool apartaFichero();
    std::optional<Leida> rescata(Examen& ex);
    void juegaEnMemoria(Fila fila, std::optional<PremioPendiente> pendiente,
                        const PendientesMaquina& maquinas = {},
                        const std::vector<Jugada>& jugadas = {});
    void completaEnCurso(const Examen& ex, Fila& fila, PendientesMaquina& maquinas,
                         const std::optional<PremioPendiente>& pagado);
    std::vector<Paso> pasosDeJugadas(const Examen& ex);
    std::vector<Paso> pasosDeJugadas(const std::vector<Jugada>& jugadas) const;
    static std::vector<Jugada> jugadasDe(const std::vector<LeidaJugada>& filas);
    void plazoDe(std::chrono::milliseconds espera);
    double valorInicial(size_t columna);
    Fila sanea(const Leida& leida);

    std::string dirPrivado_;
    const stage::Reloj& reloj_;
    stage::FuenteAzar& azar_;
    sqlite3* sqlCon = nullptr;
    // sqlExec: the prepared statements of sqlCon, one per text, made once and
    // reused; finalised before sqlCon is closed, never carried to another.
    std::map<std::string, sqlite3_stmt*, std::less<>> sqlExec;
    int esperasQuedan_ = 0;  // short sleeps left to wait for a busy file
    // The row and the prize on offer as the last save committed them: what
    // the record in memory starts from when the file fails.
    Fila copia_;
    std::optional<PremioPendiente> copiaPendiente_;
    PendientesMaquina copiaMaquinas_{};
    // The game in flight as the last save wrote it. Not part of what a save
    // checks the file still holds: a game in flight never changes without
    // the row's credits, which that check reads.
    std::optional<JugadaEnCurso> copiaEnCurso_;
    std::vector<Jugada> copiaJugadas_;  // newest first, as ultimasJugadas gives them
    double siguienteOrden_ = 1;         // the place in order of the next game to end
    // What the file held when this game last wrote or loaded it: a save that
    // finds anything else there stops rather than overwrite it.
    std::optional<Visto> visto_;
    std::optional<double> calorInicial_[6];  // drawn once, when first needed
};

}  // namespace registro
