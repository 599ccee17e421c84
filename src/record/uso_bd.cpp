#include "record/uso_bd.hpp"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace registro {

namespace {

const char* const kCreaTabla =
    "CREATE TABLE juego (creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,"
    "bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,termometro2 INTEGER,"
    "termometro3 INTEGER,termometro4 INTEGER,termometro5 INTEGER,termometro6 INTEGER,"
    "fecha integer)";

const char* const kPrimeraFila =
    "INSERT INTO juego (creditos,bonos1,bonos2,bonos3,bonos4,bonos5,bonos6,termometro1,"
    "termometro2,termometro3,termometro4,termometro5,termometro6,fecha) "
    "values(50000, 0,0,0,0,0,0,?,?,?,?,?,?,?) ";

const char* const kCarga = "SELECT * FROM juego";

const char* const kGuardaTodo =
    "UPDATE juego SET creditos=?, bonos1=?, bonos2=?, bonos3=?, bonos4=?, bonos5=?, bonos6=?, "
    "termometro1=?, termometro2=?, termometro3=?, termometro4=?, termometro5=?, termometro6=?, "
    "fecha=?";

const char* const kResetea =
    "UPDATE juego SET creditos=?, bonos1=0, bonos2=0, bonos3=0, bonos4=0, bonos5=0, bonos6=0, "
    "termometro1=?, termometro2=?, termometro3=?, termometro4=?, termometro5=?, termometro6=?, "
    "fecha=?";

const char* const kGuardaCreditos = "UPDATE juego SET creditos=?";

// The columns a readable record must have, in their order.
const char* const kColumnas[] = {"creditos",    "bonos1",      "bonos2",      "bonos3",
                                 "bonos4",      "bonos5",      "bonos6",      "termometro1",
                                 "termometro2", "termometro3", "termometro4", "termometro5",
                                 "termometro6", "fecha"};

// Whole numbers go in as integers, so `fecha` and large heats stay exact;
// anything else keeps its fraction rather than being silently cut.
void enlazaNumero(sqlite3_stmt* s, int i, double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(v));
    else
        sqlite3_bind_double(s, i, v);
}

double leeNumero(sqlite3_stmt* s, int c) {
    if (sqlite3_column_type(s, c) == SQLITE_INTEGER) return double(sqlite3_column_int64(s, c));
    return sqlite3_column_double(s, c);
}

std::optional<Fila> leeFilaDe(const std::string& uri) {
    sqlite3* db = nullptr;
    std::optional<Fila> fila;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, kCarga, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            fila.emplace();
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                (*fila)[sqlite3_column_name(s, c)] = leeNumero(s, c);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return fila;
}

}  // namespace

UsoBD::UsoBD(std::string dirPrivado, const stage::Reloj& reloj, stage::FuenteAzar& azar)
    : dirPrivado_(std::move(dirPrivado)), reloj_(reloj), azar_(azar) {
    if (!dirPrivado_.empty() && dirPrivado_.back() != '/') dirPrivado_ += '/';
    dbDir = dirPrivado_ + "quimbala";
    dbDirFile = dbDir + "/dbquimbala.db";
}

UsoBD::~UsoBD() {
    for (auto& [texto, s] : sqlExec) sqlite3_finalize(s);
    if (sqlCon) sqlite3_close(sqlCon);
}

void UsoBD::abandona() {
    // Left open on purpose, as a killed process leaves it; kept reachable so
    // that leak checkers see it was meant.
    static auto* abandonadas = new std::vector<sqlite3*>;  // never destroyed, on purpose
    abandonadas->push_back(sqlCon);
    sqlExec.clear();
    sqlCon = nullptr;
}

double UsoBD::calorNuevo() { return stage::sorteo(azar_, 3000000); }

// ---- opening -------------------------------------------------------------------

void UsoBD::openDatabase() {
    if (dirPrivado_.empty()) return abreEnMemoria();
    std::error_code ec;
    fs::create_directories(dbDir, ec);
    if (!sePuedeEscribir(dbDir)) return rescataEnMemoria();
    if (fs::exists(dbDirFile, ec)) {
        if (abreFichero() && esLegible()) return;
        apartaFichero();
    }
    if (!abreFichero()) return abreEnMemoria();
    creaTablaJuego();
    if (!esLegible()) {
        sqlite3_close(sqlCon);
        sqlCon = nullptr;
        fs::remove(dbDirFile, ec);
        abreEnMemoria();
    }
}

// A real probe rather than a permission check: permissions say nothing for a
// privileged user, and a full or read-only device only shows on writing.
bool UsoBD::sePuedeEscribir(const std::string& dir) {
    const std::string prueba = dir + "/.prueba-escritura";
    std::FILE* f = std::fopen(prueba.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fputc('q', f) != EOF;
    ok = (std::fclose(f) == 0) && ok;
    std::remove(prueba.c_str());
    return ok;
}

// Nothing can be saved here: play on a record in memory, carrying over the
// numbers of an old file when it can still be read.
void UsoBD::rescataEnMemoria() {
    std::error_code ec;
    std::optional<Fila> rescate;
    if (fs::exists(dbDirFile, ec)) rescate = leeFilaDe("file:" + dbDirFile + "?mode=ro&immutable=1");
    abreEnMemoria();
    if (!rescate) return;
    const Fila& f = *rescate;
    auto v = [&](const char* c) {
        auto it = f.find(c);
        return it == f.end() ? 0.0 : it->second;
    };
    std::vector<double> valores;
    for (const char* c : kColumnas) valores.push_back(v(c));
    sqlquery(kGuardaTodo, valores);  // same columns, same order, its own fecha
}

bool UsoBD::abreFichero() {
    if (sqlite3_open_v2(dbDirFile.c_str(), &sqlCon, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(sqlCon);
        sqlCon = nullptr;
        return false;
    }
    configura();
    return true;
}

void UsoBD::configura() {
    sqlite3_busy_timeout(sqlCon, 2000);
    sqlite3_exec(sqlCon, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(sqlCon, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
}

bool UsoBD::esLegible() {
    if (!sqlCon) return false;
    bool sano = false;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(sqlCon, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
        const unsigned char* r = sqlite3_column_text(s, 0);
        sano = r && std::string(reinterpret_cast<const char*>(r)) == "ok";
    }
    sqlite3_finalize(s);
    if (!sano) return false;
    std::string pide = "SELECT ";
    for (const char* c : kColumnas) pide += std::string(c) + ",";
    pide.back() = ' ';
    pide += "FROM juego LIMIT 1";
    bool hayFila = false;
    if (sqlite3_prepare_v2(sqlCon, pide.c_str(), -1, &s, nullptr) == SQLITE_OK)
        hayFila = sqlite3_step(s) == SQLITE_ROW;
    sqlite3_finalize(s);
    return hayFila;
}

void UsoBD::apartaFichero() {
    if (sqlCon) {
        for (auto& [texto, s] : sqlExec) sqlite3_finalize(s);
        sqlExec.clear();
        sqlite3_close(sqlCon);
        sqlCon = nullptr;
    }
    // The logs go with the file: an old log left beside a fresh file would be
    // replayed into it.
    const std::string sufijo = ".ilegible-" + std::to_string(reloj_.ahoraMs());
    std::error_code ec;
    fs::rename(dbDirFile, dbDirFile + sufijo, ec);
    for (const char* extra : {"-wal", "-shm"}) {
        std::error_code e2;
        if (fs::exists(dbDirFile + extra, e2))
            fs::rename(dbDirFile + extra, dbDirFile + sufijo + extra, e2);
    }
    apartado = dbDirFile + sufijo;
    estado = EstadoRegistro::Recreado;
}

void UsoBD::abreEnMemoria() {
    estado = EstadoRegistro::EnMemoria;
    sqlite3_open(":memory:", &sqlCon);
    creaTablaJuego();
}

// ---- statements -----------------------------------------------------------------

sqlite3_stmt* UsoBD::prepara(const std::string& sentencia) {
    auto it = sqlExec.find(sentencia);
    if (it != sqlExec.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (!sqlCon ||
        sqlite3_prepare_v3(sqlCon, sentencia.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &s,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return nullptr;
    }
    sqlExec.emplace(sentencia, s);
    return s;
}

bool UsoBD::sqlquery(const std::string& sentencia, const std::vector<double>& valores) {
    sqlite3_stmt* s = prepara(sentencia);
    if (!s) return false;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (size_t i = 0; i < valores.size(); ++i) enlazaNumero(s, int(i) + 1, valores[i]);
    std::vector<Fila> filas;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        Fila f;
        for (int c = 0; c < sqlite3_column_count(s); ++c) f[sqlite3_column_name(s, c)] = leeNumero(s, c);
        filas.push_back(std::move(f));
    }
    sqlite3_reset(s);
    if (rc != SQLITE_DONE) return false;
    gamedata = std::move(filas);
    return true;
}

void UsoBD::creaTablaJuego() {
    sqlquery(kCreaTabla);
    std::vector<double> v;
    for (int i = 0; i < 6; ++i) v.push_back(calorNuevo());
    v.push_back(double(reloj_.ahoraMs()));
    sqlquery(kPrimeraFila, v);
}

void UsoBD::cargaJuego() { sqlquery(kCarga); }

void UsoBD::guardaTodo(double creditos, const double (&bonos)[6],
                       const double (&termometros)[6]) {
    std::vector<double> v{creditos};
    v.insert(v.end(), std::begin(bonos), std::end(bonos));
    v.insert(v.end(), std::begin(termometros), std::end(termometros));
    v.push_back(double(reloj_.ahoraMs()));
    sqlquery(kGuardaTodo, v);
}

void UsoBD::resetea(double creditos) {
    std::vector<double> v{creditos};
    for (int i = 0; i < 6; ++i) v.push_back(calorNuevo());
    v.push_back(double(reloj_.ahoraMs()));
    sqlquery(kResetea, v);
}

void UsoBD::guardaCreditos(double creditos) { sqlquery(kGuardaCreditos, {creditos}); }

void UsoBD::asegura() {
    if (sqlCon && estado != EstadoRegistro::EnMemoria)
        sqlite3_exec(sqlCon, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

}  // namespace registro
