#include "record/uso_bd.hpp"

#include "record/tablas_jugadas.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace registro {

namespace {

const char* const kCreaTabla =
    "CREATE TABLE juego (creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,"
    "bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,termometro2 INTEGER,"
    "termometro3 INTEGER,termometro4 INTEGER,termometro5 INTEGER,termometro6 INTEGER,"
    "fecha integer)";

const char* const kCreaPendiente =
    "CREATE TABLE premio_pendiente (creditos INTEGER,bonos INTEGER,maquina INTEGER,"
    "enfria INTEGER)";

const char* const kPrimeraFila =
    "INSERT INTO juego (creditos,bonos1,bonos2,bonos3,bonos4,bonos5,bonos6,termometro1,"
    "termometro2,termometro3,termometro4,termometro5,termometro6,fecha) "
    "values(50000, 0,0,0,0,0,0,?,?,?,?,?,?,?) ";

// The record in memory starts from a given row rather than the first one.
const char* const kSiembra =
    "INSERT INTO juego (creditos,bonos1,bonos2,bonos3,bonos4,bonos5,bonos6,termometro1,"
    "termometro2,termometro3,termometro4,termometro5,termometro6,fecha) "
    "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

const char* const kCarga = "SELECT * FROM juego";
const char* const kCargaUna = "SELECT * FROM juego LIMIT 1";

const char* const kGuardaTodo =
    "UPDATE juego SET creditos=?, bonos1=?, bonos2=?, bonos3=?, bonos4=?, bonos5=?, bonos6=?, "
    "termometro1=?, termometro2=?, termometro3=?, termometro4=?, termometro5=?, termometro6=?, "
    "fecha=?";

const char* const kResetea =
    "UPDATE juego SET creditos=?, bonos1=0, bonos2=0, bonos3=0, bonos4=0, bonos5=0, bonos6=0, "
    "termometro1=?, termometro2=?, termometro3=?, termometro4=?, termometro5=?, termometro6=?, "
    "fecha=?";

const char* const kGuardaCreditos = "UPDATE juego SET creditos=?";

const char* const kLeePendiente = "SELECT * FROM premio_pendiente LIMIT 1";
const char* const kBorraPendiente = "DELETE FROM premio_pendiente";
const char* const kPonPendiente =
    "INSERT INTO premio_pendiente (creditos,bonos,maquina,enfria) values(?,?,?,?)";

using namespace tablas;

// The columns of `juego`, in their order, with the type each was declared with.
struct Columna {
    const char* nombre;
    const char* tipo;
};
const Columna kColumnas[] = {
    {"creditos", "INTEGER"},    {"bonos1", "INTEGER"},      {"bonos2", "INTEGER"},
    {"bonos3", "INTEGER"},      {"bonos4", "INTEGER"},      {"bonos5", "INTEGER"},
    {"bonos6", "INTEGER"},      {"termometro1", "INTEGER"}, {"termometro2", "INTEGER"},
    {"termometro3", "INTEGER"}, {"termometro4", "INTEGER"}, {"termometro5", "INTEGER"},
    {"termometro6", "INTEGER"}, {"fecha", "integer"}};
constexpr size_t kNumColumnas = std::size(kColumnas);
constexpr size_t kPrimerCalor = 7;
constexpr size_t kColumnaFecha = 13;

constexpr int kEsperaCorta = 2;  // ms, one sleep while the file is busy
constexpr int kCambiadoFuera = -1;  // not SQLite's: a save found the file changed by another

#ifdef __EMSCRIPTEN__
// In a browser the file is in the page's memory, and the page copies it to
// the browser's storage after every save (trasGuardar). A sync means nothing
// there: emscripten would make each one a wait for that storage in the
// middle of the save, which the game's code around a save cannot wait
// through. No log beside the file either: between saves the file alone is
// the whole record, so a copy of it never misses a save.
const char* const kDiario = "PRAGMA journal_mode=DELETE";
const char* const kSincronia = "PRAGMA synchronous=OFF";
#else
const char* const kDiario = "PRAGMA journal_mode=WAL";
const char* const kSincronia = "PRAGMA synchronous=NORMAL";
#endif

Rango rangoDe(size_t columna) {
    if (columna < kPrimerCalor) return kCuenta;
    if (columna < kColumnaFecha) return kCalor;
    return kFecha;
}

std::optional<double> numeroDeTexto(const char* t) {
    if (!t) return std::nullopt;
    char* fin = nullptr;
    const double v = std::strtod(t, &fin);
    if (fin == t) return std::nullopt;
    while (std::isspace(static_cast<unsigned char>(*fin))) ++fin;
    if (*fin != '\0' || std::isnan(v)) return std::nullopt;
    return v;  // an overflowing text such as "1e400" reads as an infinity, then goes in range
}

std::optional<double> leeValor(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER: return double(sqlite3_column_int64(s, c));
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(s, c);
            if (std::isnan(v)) return std::nullopt;
            return v;
        }
        case SQLITE_TEXT:
            return numeroDeTexto(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        default: return std::nullopt;  // NULL, blob
    }
}

std::string minusculas(const char* t) {
    std::string r = t ? t : "";
    for (char& ch : r) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return r;
}

// The steps of a game are the one text the record keeps: given `pasos`, its
// text is kept there ("" when the row has none).
Leida leeFila(sqlite3_stmt* s, std::string* pasos) {
    Leida f;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        std::string nombre = minusculas(sqlite3_column_name(s, c));
        if (pasos && nombre == "pasos" && sqlite3_column_type(s, c) == SQLITE_TEXT)
            *pasos = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
        f[std::move(nombre)] = leeValor(s, c);
    }
    return f;
}

// Whole numbers go in as integers, so `fecha` and large heats stay exact;
// anything else keeps its fraction rather than being silently cut.
void enlazaNumero(sqlite3_stmt* s, int i, double v) {
    if (v == std::trunc(v) && std::fabs(v) < 9.2e18)
        sqlite3_bind_int64(s, i, static_cast<sqlite3_int64>(v));
    else
        sqlite3_bind_double(s, i, v);
}

// Faults of the file itself, the only ones that set it aside. Everything else
// (busy, locked, full, read-only, I/O) says nothing about what the file holds.
bool esDano(int rc) {
    const int primario = rc & 0xff;
    return primario == SQLITE_CORRUPT || primario == SQLITE_NOTADB;
}

// A statement that fails for its own text or values, not for the storage.
bool esDeLaSentencia(int rc) {
    switch (rc & 0xff) {
        case SQLITE_ERROR:
        case SQLITE_MISUSE:
        case SQLITE_RANGE:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_TOOBIG:
        case SQLITE_AUTH: return true;
        default: return false;
    }
}

bool bien(int rc) { return rc == SQLITE_DONE || rc == SQLITE_OK; }

// First column of every row of a statement without values, as text.
int textos(sqlite3* db, const char* sentencia, std::vector<std::string>& fuera) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sentencia, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            fuera.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// SQLite's whole check of the file: every page, every index against its table.
// CHECK constraints are ignored on our connections, so a row that breaks one
// is a row in the wrong shape, not damage.
int compruebaEntero(sqlite3* db) {
    std::vector<std::string> t;
    const int rc = textos(db, "PRAGMA integrity_check", t);
    if (rc != SQLITE_DONE) return rc;
    return t.size() == 1 && t[0] == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
}

// One entry of the file's schema.
struct Objeto {
    std::string tipo, nombre, tabla, sql;
};

int leeEsquema(sqlite3* db, std::vector<Objeto>& fuera) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &s,
                                nullptr);
    auto texto = [&](int c) {
        const unsigned char* t = sqlite3_column_text(s, c);
        return std::string(t ? reinterpret_cast<const char*>(t) : "");
    };
    if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            fuera.push_back({texto(0), texto(1), texto(2), texto(3)});
    sqlite3_finalize(s);
    return rc;
}

// A name taken from the file, quoted so that it can only ever be a name.
std::string quita(const char* que, const std::string& nombre) {
    char* t = sqlite3_mprintf("DROP %s \"%w\"", que, nombre.c_str());
    std::string r = t ? t : "";
    sqlite3_free(t);
    return r;
}

std::vector<double> valoresDe(const Fila& f) {
    std::vector<double> v;
    for (const Columna& c : kColumnas) v.push_back(f.find(c.nombre)->second);
    return v;
}

std::vector<double> valoresDe(const PremioPendiente& p) {
    return {p.creditos, p.bonos, double(p.maquina), p.enfria};
}

PremioPendiente saneaPendiente(const Leida& l) {
    auto valor = [&](const char* c) -> std::optional<double> {
        auto it = l.find(c);
        return it == l.end() ? std::nullopt : it->second;
    };
    PremioPendiente p;
    p.creditos = acota(valor("creditos").value_or(0), kCuenta);
    const double m = valor("maquina").value_or(0);
    // A machine out of range is no machine: its bonuses must not land on another.
    p.maquina = (m == std::trunc(m) && m >= 1 && m <= 6) ? int(m) : 0;
    if (p.maquina != 0) {
        p.bonos = acota(valor("bonos").value_or(0), kCuenta);
        p.enfria = acota(valor("enfria").value_or(0), kEnfria);
    }
    return p;
}

void paga(Fila& f, const PremioPendiente& p) {
    f["creditos"] = acota(f["creditos"] + p.creditos, kCuenta);
    if (p.maquina < 1 || p.maquina > 6) return;
    const std::string n = std::to_string(p.maquina);
    f["bonos" + n] = acota(f["bonos" + n] + p.bonos, kCuenta);
    f["termometro" + n] = acota(f["termometro" + n] - p.enfria, kCalor);
}

// The file's path inside a URI: SQLite reads '?' and '#' as the URI's own.
std::string enUri(const std::string& ruta) {
    std::string r = "file:";
    for (char ch : ruta) {
        if (ch == '%')
            r += "%25";
        else if (ch == '?')
            r += "%3f";
        else if (ch == '#')
            r += "%23";
        else
            r += ch;
    }
    return r;
}

}  // namespace

struct UsoBD::Examen {
    enum class Veredicto { Legible, Vacio, Danado, NoSePuede };
    Veredicto veredicto = Veredicto::NoSePuede;
    std::optional<Leida> fila;       // the row of `juego`, when it could be read
    std::optional<Leida> pendiente;  // the prize on offer, when there is one
    std::vector<Leida> maquinas;     // what the machines keep, as read
    std::optional<LeidaJugada> enCurso;  // the game in flight, as read
    std::vector<LeidaJugada> jugadas;    // the last games, newest first, as read
    // What is not the game's own and goes before anything is written: the
    // triggers, the indexes on the game's tables, then a `juego` or
    // `premio_pendiente` not as the game creates it.
    std::vector<std::string> quitar;
    bool juegoPropio = false;     // `juego` is the game's own table, as it creates it
    bool pendientePropia = false;  // likewise `premio_pendiente`
    bool maquinasPropia = false;   // likewise `pendiente_maquina`
    bool enCursoPropia = false;    // likewise `jugada_en_curso`
    bool jugadasPropia = false;    // likewise `jugadas`
};

UsoBD::UsoBD(std::string dirPrivado, const stage::Reloj& reloj, stage::FuenteAzar& azar)
    : dirPrivado_(std::move(dirPrivado)), reloj_(reloj), azar_(azar) {
    dbDir = carpetaDe(dirPrivado_);
    dbDirFile = dbDir + "/dbquimbala.db";
}

std::string UsoBD::carpetaDe(std::string dirPrivado) {
    if (!dirPrivado.empty() && dirPrivado.back() != '/') dirPrivado += '/';
    return dirPrivado + "quimbala";
}

UsoBD::~UsoBD() { cierra(false); }

void UsoBD::abandona() {
    // Left open on purpose, as a killed process leaves it; kept reachable so
    // that leak checkers see it was meant.
    static auto* abandonadas = new std::vector<sqlite3*>;        // never destroyed, on purpose
    if (sqlCon) sqlite3_busy_handler(sqlCon, nullptr, nullptr);  // it must not call back into us
    abandonadas->push_back(sqlCon);
    sqlExec.clear();
    sqlCon = nullptr;
}

// A statement of a closed connection is never used again: every one is
// finalised before the connection goes.
void UsoBD::cierra(bool sinCheckpoint) {
    cierraSentencias();
    if (!sqlCon) return;
    // A file we are giving up on is left as it lies: closing the last
    // connection would otherwise copy the log into it.
    if (sinCheckpoint) sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(sqlCon);
    sqlCon = nullptr;
}

void UsoBD::cierraSentencias() {
    for (auto& [texto, s] : sqlExec) sqlite3_finalize(s);
    sqlExec.clear();
}

bool UsoBD::conecta(const char* ruta, int flags) {
    if (sqlite3_open_v2(ruta, &sqlCon, flags, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(sqlCon);
        sqlCon = nullptr;
        return false;
    }
    sqlite3_extended_result_codes(sqlCon, 1);
    sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);  // until known good
    // Nothing the file holds runs with the game's rights.
    sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_exec(sqlCon, "PRAGMA ignore_check_constraints=ON", nullptr, nullptr, nullptr);
    sqlite3_busy_handler(sqlCon, &UsoBD::esperaOcupado, this);
#ifdef __EMSCRIPTEN__
    // Before the first read, which may roll back a journal left hot.
    sqlite3_exec(sqlCon, kSincronia, nullptr, nullptr, nullptr);
#endif
    return true;
}

// One allowance for all the waits of a start-up or of a save, however many
// statements hit a busy file: a plain timeout would start again with each.
// Counted in short sleeps, so the store never reads a clock of its own.
int UsoBD::esperaOcupado(void* yo, int) {
    UsoBD& bd = *static_cast<UsoBD*>(yo);
    if (bd.esperasQuedan_ <= 0) return 0;
    --bd.esperasQuedan_;
    sqlite3_sleep(kEsperaCorta);
    return 1;
}

void UsoBD::plazoDe(std::chrono::milliseconds espera) {
    esperasQuedan_ = int((espera.count() + kEsperaCorta - 1) / kEsperaCorta);
}

double UsoBD::valorInicial(size_t columna) {
    if (columna == 0) return 50000;
    if (columna < kPrimerCalor) return 0;
    if (columna < kColumnaFecha) {
        auto& calor = calorInicial_[columna - kPrimerCalor];
        if (!calor) calor = stage::sorteo(azar_, 3000000);
        return *calor;
    }
    return double(reloj_.ahoraMs());
}

Fila UsoBD::sanea(const Leida& leida) {
    Fila f;
    for (const auto& [nombre, valor] : leida) f[nombre] = valor.value_or(0);
    for (size_t i = 0; i < kNumColumnas; ++i) {
        auto it = leida.find(kColumnas[i].nombre);
        f[kColumnas[i].nombre] =
            (it != leida.end() && it->second) ? acota(*it->second, rangoDe(i)) : valorInicial(i);
    }
    return f;
}

// ---- opening -------------------------------------------------------------------

void UsoBD::openDatabase() {
    cierra(false);
    estado = EstadoRegistro::Normal;
    visto_.reset();
    apartado.clear();
    pendienteCobrado.reset();
    jugadaCompletada.reset();
    giroCompletado.reset();
    copiaEnCurso_.reset();
    copiaJugadas_.clear();
    siguienteOrden_ = 1;
    plazoDe(esperaAlAbrir);
    if (dirPrivado_.empty()) return juegaEnMemoria(sanea({}), std::nullopt);
    std::error_code ec;
    fs::create_directories(dbDir, ec);
    if (!fs::exists(dbDirFile, ec)) return creaFichero(true);

    Examen ex = examina();
    switch (ex.veredicto) {
        case Examen::Veredicto::Legible: return abreLegible(ex);
        // Nothing in it at all: a first start killed before its one
        // transaction. Nothing of the player's to keep or to tell about.
        case Examen::Veredicto::Vacio: return creaFichero(false);
        case Examen::Veredicto::Danado:
            if (!apartaFichero()) return juegaEnMemoria(sanea({}), std::nullopt);
            return creaFichero(true);
        case Examen::Veredicto::NoSePuede: break;
    }
    // The file holds the player's record but cannot take saves now: play on
    // a copy of it in memory and leave the file as it is.
    cierra(true);
    std::optional<Leida> leida = ex.fila ? ex.fila : rescata(ex);
    Fila fila = sanea(leida.value_or(Leida{}));
    if (ex.pendiente) {
        pendienteCobrado = saneaPendiente(*ex.pendiente);
        paga(fila, *pendienteCobrado);
    }
    PendientesMaquina maquinas = saneaMaquinas(ex.maquinas);
    completaEnCurso(ex, fila, maquinas, pendienteCobrado);
    juegaEnMemoria(std::move(fila), std::nullopt, maquinas, copiaJugadas_);
}

// Reads only: nothing may touch a file before it is known to be readable,
// not even the switch to the log, so that a file set aside is the file found.
UsoBD::Examen UsoBD::examina() {
    using V = Examen::Veredicto;
    Examen ex;
    auto falla = [&](int rc) {
        ex.veredicto = esDano(rc) ? V::Danado : V::NoSePuede;
        return ex;
    };
    if (!conecta(dbDirFile.c_str(), SQLITE_OPEN_READWRITE)) return ex;

    int rc = compruebaEntero(sqlCon);
    if (rc != SQLITE_OK) return falla(rc);
    std::vector<Objeto> esquema;
    if ((rc = leeEsquema(sqlCon, esquema)) != SQLITE_DONE) return falla(rc);
    if (esquema.empty()) {
        ex.veredicto = V::Vacio;
        return ex;
    }
    const Objeto* juego = nullptr;
    const Objeto* pendiente = nullptr;
    const Objeto* maquinas = nullptr;
    const Objeto* enCurso = nullptr;
    const Objeto* jugadas = nullptr;
    for (const Objeto& o : esquema) {
        const std::string nombre = minusculas(o.nombre.c_str());
        const std::string tabla = minusculas(o.tabla.c_str());
        const bool deFilas = o.tipo == "table" || o.tipo == "view";
        if (o.tipo == "trigger") ex.quitar.push_back(quita("TRIGGER", o.nombre));
        // An index SQLite made for a constraint (no text) goes with its table.
        else if (o.tipo == "index" && !o.sql.empty() &&
                 (tabla == "juego" || tabla == "premio_pendiente" || tabla == "pendiente_maquina" ||
                  tabla == "jugada_en_curso" || tabla == "jugadas"))
            ex.quitar.push_back(quita("INDEX", o.nombre));
        else if (deFilas && nombre == "juego") juego = &o;
        else if (deFilas && nombre == "premio_pendiente") pendiente = &o;
        else if (deFilas && nombre == "pendiente_maquina") maquinas = &o;
        else if (deFilas && nombre == "jugada_en_curso") enCurso = &o;
        else if (deFilas && nombre == "jugadas") jugadas = &o;
    }
    if (!juego) return falla(SQLITE_CORRUPT);
    ex.juegoPropio = juego->tipo == "table" && juego->sql == kCreaTabla;
    ex.pendientePropia =
        pendiente && pendiente->tipo == "table" && pendiente->sql == kCreaPendiente;
    auto quitaTabla = [&](const Objeto& o) {
        ex.quitar.push_back(quita(o.tipo == "view" ? "VIEW" : "TABLE", o.nombre));
    };
    if (!ex.juegoPropio) quitaTabla(*juego);
    if (pendiente && !ex.pendientePropia) quitaTabla(*pendiente);
    ex.maquinasPropia = maquinas && maquinas->tipo == "table" && maquinas->sql == kCreaMaquinas;
    if (maquinas && !ex.maquinasPropia) quitaTabla(*maquinas);
    ex.enCursoPropia = enCurso && enCurso->tipo == "table" && enCurso->sql == kCreaEnCurso;
    if (enCurso && !ex.enCursoPropia) quitaTabla(*enCurso);
    ex.jugadasPropia = jugadas && jugadas->tipo == "table" && jugadas->sql == kCreaJugadas;
    if (jugadas && !ex.jugadasPropia) quitaTabla(*jugadas);

    // A view in the place of a table is read once, for what it gives, and
    // never again: views stay off on every other read.
    bool vistas = false;
    for (const Objeto* o : {juego, pendiente, maquinas, enCurso, jugadas})
        vistas = vistas || (o && o->tipo == "view");
    if (vistas) sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_ENABLE_VIEW, 1, nullptr);
    std::vector<Leida> filas, filasPendiente;
    rc = corre(kCargaUna, {}, &filas);
    // The row is safe: a prize table that cannot be read keeps the file, in memory.
    int rcPendiente = pendiente ? corre(kLeePendiente, {}, &filasPendiente) : SQLITE_DONE;
    if (maquinas && rcPendiente == SQLITE_DONE) rcPendiente = corre(kLeeMaquinas, {}, &ex.maquinas);
    std::vector<LeidaJugada> enVuelo;
    if (enCurso && rcPendiente == SQLITE_DONE) rcPendiente = leeJugadas(kLeeEnCurso, enVuelo);
    if (!enVuelo.empty()) ex.enCurso = std::move(enVuelo[0]);
    if (jugadas && rcPendiente == SQLITE_DONE) rcPendiente = leeJugadas(kLeeJugadas, ex.jugadas);
    if (vistas) {
        sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
        cierraSentencias();  // made while views were on
    }
    if (rc != SQLITE_DONE) return falla(rc);
    if (filas.empty()) return falla(SQLITE_CORRUPT);
    ex.fila = filas[0];
    if (!filasPendiente.empty()) ex.pendiente = filasPendiente[0];
    if (rcPendiente != SQLITE_DONE || sqlite3_db_readonly(sqlCon, "main") == 1) return ex;
    ex.veredicto = V::Legible;
    return ex;
}

// The file is good: the switch to the log, then in one transaction whatever
// the record needs to be whole and the game's own (what is not the game's
// dropped, a table made again, values back in range), the payment of a
// prize left on offer and the completion of a game left in flight.
void UsoBD::abreLegible(Examen& ex) {
    const Leida& cruda = *ex.fila;
    Fila fila = sanea(cruda);
    std::optional<PremioPendiente> pendiente;
    if (ex.pendiente) {
        pendiente = saneaPendiente(*ex.pendiente);
        paga(fila, *pendiente);
    }
    PendientesMaquina maquinas = saneaMaquinas(ex.maquinas);
    completaEnCurso(ex, fila, maquinas, pendiente);
    std::vector<Paso> pasos;
    for (const std::string& q : ex.quitar) pasos.push_back({q, {}});
    if (!ex.juegoPropio) {
        pasos.push_back({kCreaTabla, {}});
        pasos.push_back({kSiembra, valoresDe(fila)});
    } else {
        bool reescribe = pendiente.has_value() || ex.enCurso.has_value();
        for (const Columna& c : kColumnas) {
            auto it = cruda.find(c.nombre);
            if (it == cruda.end() || !it->second || *it->second != fila[c.nombre]) reescribe = true;
        }
        if (reescribe) pasos.push_back({kGuardaTodo, valoresDe(fila)});
    }
    if (!ex.pendientePropia) pasos.push_back({kCreaPendiente, {}});
    else if (pendiente) pasos.push_back({kBorraPendiente, {}});
    // What the machines keep, in the game's own table, in range; a file from
    // before the table gains it empty.
    const bool rehaceMaquinas = !ex.maquinasPropia || ex.maquinas != leidasDe(maquinas);
    if (!ex.maquinasPropia) pasos.push_back({kCreaMaquinas, {}});
    else if (rehaceMaquinas) pasos.push_back({kBorraMaquinas, {}});
    if (rehaceMaquinas)
        for (auto& f : filasDe(maquinas)) pasos.push_back({kPonMaquina, f});
    for (Paso& p : pasosDeJugadas(ex)) pasos.push_back(std::move(p));

    std::vector<Leida> ultimas;
    int rc = SQLITE_OK;
    if (configura() && enTransaccion(pasos, ultimas, rc)) {
        sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        pendienteCobrado = pendiente;
        return;
    }
    // Could not be written (locked past the wait, full, read-only): the same
    // row, whole and paid, in memory; the file keeps its prize and its game
    // in flight for a later start.
    cierra(true);
    pendienteCobrado = pendiente;
    juegaEnMemoria(std::move(fila), std::nullopt, maquinas, copiaJugadas_);
}

// The games' two tables as the game makes them, the last games carried over
// into a table made again, the game in flight gone and, completed, added.
std::vector<UsoBD::Paso> UsoBD::pasosDeJugadas(const Examen& ex) {
    std::vector<Paso> pasos;
    if (!ex.enCursoPropia) pasos.push_back({kCreaEnCurso, {}});
    else if (ex.enCurso) pasos.push_back({kBorraEnCurso, {}});
    if (!ex.jugadasPropia) {
        pasos.push_back({kCreaJugadas, {}});
        for (Paso& p : pasosDeJugadas(copiaJugadas_)) pasos.push_back(std::move(p));
    } else if (jugadaCompletada) {
        pasos.push_back({kPonJugada, valoresDe(*jugadaCompletada, siguienteOrden_ - 1),
                         textoDePasos(jugadaCompletada->pasos)});
    }
    return pasos;
}

// The last games, newest first, written oldest first at the places in
// order that end just before the next game's.
std::vector<UsoBD::Paso> UsoBD::pasosDeJugadas(const std::vector<Jugada>& jugadas) const {
    std::vector<Paso> pasos;
    for (size_t i = jugadas.size(); i-- > 0;)
        pasos.push_back({kPonJugada, valoresDe(jugadas[i], siguienteOrden_ - 1 - double(i)),
                         textoDePasos(jugadas[i].pasos)});
    return pasos;
}

// A game the app was killed in is completed as it would have gone on by
// itself up to the point where it waits for the player: a spin whose reels
// still turned is evaluated and paid, its bags leave their mini-game waiting
// for its machine and its all-alike spin armed there; a game past its
// evaluation has its prize on offer paid above. Either way it joins the last
// games, marked as completed. A mini-game played on its own that paid
// nothing yet is left out: nothing happened, and it still waits.
void UsoBD::completaEnCurso(const Examen& ex, Fila& fila, PendientesMaquina& maquinas,
                            const std::optional<PremioPendiente>& pagado) {
    copiaJugadas_ = jugadasDe(ex.jugadas);
    // Read newest first: the next game's place follows the newest's.
    const double ultima = ex.jugadas.empty() ? 0 : ordenDe(ex.jugadas.front().fila);
    siguienteOrden_ = std::max<double>(ultima, double(copiaJugadas_.size())) + 1;
    jugadaCompletada.reset();
    giroCompletado.reset();
    if (!ex.enCurso) return;
    // A game whose place is taken already ended: its row is only left over.
    if (ordenDe(ex.enCurso->fila) < siguienteOrden_) return;
    const auto enCurso = enCursoDe(ex.enCurso->fila, ex.enCurso->pasos);
    if (!enCurso) return;  // no game any play could have left: dropped
    using Tipo = PasoJugada::Tipo;
    using Minijuego = PendienteMaquina::Minijuego;
    Jugada j = enCurso->jugada;
    PendienteMaquina& suya = maquinas[j.maquina - 1];
    if (enCurso->fase == JugadaEnCurso::Fase::Girando) {
        const Completado c = completaGiro(*enCurso);
        paga(fila, c.pago);
        giroCompletado = c.pago;
        if (c.pago.creditos > 0) j.pasos.push_back({Tipo::Cobra, c.pago.creditos});
        if (c.iguales) suya.iguales = true;
        if (c.minijuego) {
            j.pasos.push_back({Tipo::Enlace, 0});
            if (suya.minijuego == Minijuego::Ninguno) {
                suya.minijuego = Minijuego::Enlace;
                suya.bolsas = j.bolsas;
                suya.apuesta = j.apuesta;
            }
        }
    } else if (pagado && pagado->maquina == j.maquina) {
        if (pagado->creditos > 0) j.pasos.push_back({Tipo::Cobra, pagado->creditos});
        if (pagado->bonos > 0) j.pasos.push_back({Tipo::CobraBonos, pagado->bonos});
    } else if (j.soloMinijuego) {
        return;
    }
    if (j.bolsas >= 1 && suya.minijuego != Minijuego::Ninguno)
        j.pasos.push_back({Tipo::Pendiente, 0});
    if (j.pasos.size() > size_t(kMaxPasos)) j.pasos.erase(j.pasos.begin(), j.pasos.end() - kMaxPasos);
    const std::string n = std::to_string(j.maquina);
    j.completada = true;
    j.fecha = double(reloj_.ahoraMs());
    j.creditosDespues = fila["creditos"];
    j.bonosDespues = fila["bonos" + n];
    jugadaCompletada = j;
    guardada(j);
    siguienteOrden_ += 1;
}

bool UsoBD::configura() {
    std::vector<std::string> modo;
    if (textos(sqlCon, kDiario, modo) != SQLITE_DONE) return false;
    return sqlite3_exec(sqlCon, kSincronia, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void UsoBD::creaFichero(bool abrir) {
    if ((!abrir || conecta(dbDirFile.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) &&
        configura() && creaTablaJuego()) {
        sqlite3_db_config(sqlCon, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        return;
    }
    // Whatever was left holds no table: the next start takes it for a first one.
    juegaEnMemoria(sanea({}), std::nullopt);
}

bool UsoBD::creaTablaJuego() {
    std::vector<double> v;
    for (size_t i = kPrimerCalor; i < kColumnaFecha; ++i) v.push_back(valorInicial(i));
    v.push_back(double(reloj_.ahoraMs()));
    std::vector<Leida> ultimas;
    int rc = SQLITE_OK;
    return enTransaccion({{kCreaTabla, {}},
                          {kCreaPendiente, {}},
                          {kCreaMaquinas, {}},
                          {kCreaEnCurso, {}},
                          {kCreaJugadas, {}},
                          {kPrimeraFila, v}},
                         ultimas, rc);
}

bool UsoBD::apartaFichero() {
    cierra(true);
    // The logs go with the file: an old log left beside a fresh file would be
    // replayed into it. Never over an earlier file set aside in the same ms.
    std::string destino = dbDirFile + ".ilegible-" + std::to_string(reloj_.ahoraMs());
    std::error_code ec;
    for (int n = 2; fs::exists(destino, ec) || fs::exists(destino + "-wal", ec); ++n)
        destino =
            dbDirFile + ".ilegible-" + std::to_string(reloj_.ahoraMs()) + "-" + std::to_string(n);
    fs::rename(dbDirFile, destino, ec);
    if (ec) return false;
    for (const char* extra : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (fs::exists(dbDirFile + extra, e2)) fs::rename(dbDirFile + extra, destino + extra, e2);
    }
    apartado = destino;
    estado = EstadoRegistro::Recreado;
    return true;
}

// The file could not be opened for saving: read its row any way that still
// works, best first.
std::optional<Leida> UsoBD::rescata(Examen& ex) {
    struct Modo {
        std::string ruta;
        int flags;
        bool exclusivo;
    };
    const Modo modos[] = {
        // The log read into private memory: no shared-memory file to create,
        // which is what a full device refuses first.
        {dbDirFile, SQLITE_OPEN_READWRITE, true},
        {enUri(dbDirFile) + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false},
        // The main file alone, as it lies, past any lock: misses only saves
        // still in the log.
        {enUri(dbDirFile) + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false},
    };
    for (const Modo& m : modos) {
        if (!conecta(m.ruta.c_str(), m.flags)) continue;
        std::optional<Leida> fila;
        std::vector<Leida> filas;
        if ((!m.exclusivo || sqlite3_exec(sqlCon, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr,
                                          nullptr) == SQLITE_OK) &&
            compruebaEntero(sqlCon) == SQLITE_OK && corre(kCargaUna, {}, &filas) == SQLITE_DONE &&
            !filas.empty()) {
            fila = filas[0];
            filas.clear();
            if (corre(kLeePendiente, {}, &filas) == SQLITE_DONE && !filas.empty())
                ex.pendiente = filas[0];
            std::vector<Leida> m;
            if (corre(kLeeMaquinas, {}, &m) == SQLITE_DONE) ex.maquinas = std::move(m);
            std::vector<LeidaJugada> enCurso, jugadas;
            if (leeJugadas(kLeeEnCurso, enCurso) == SQLITE_DONE && !enCurso.empty())
                ex.enCurso = enCurso[0];
            if (leeJugadas(kLeeJugadas, jugadas) == SQLITE_DONE) ex.jugadas = std::move(jugadas);
        }
        cierra(true);
        if (fila) return fila;
    }
    return std::nullopt;
}

void UsoBD::juegaEnMemoria(Fila fila, std::optional<PremioPendiente> pendiente,
                           const PendientesMaquina& maquinas, const std::vector<Jugada>& jugadas) {
    for (size_t i = 0; i < kNumColumnas; ++i)
        if (!fila.count(kColumnas[i].nombre)) fila[kColumnas[i].nombre] = valorInicial(i);
    cierra(true);
    estado = EstadoRegistro::EnMemoria;
    visto_.reset();
    if (!conecta(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) return;
    std::vector<Paso> pasos{{kCreaTabla, {}},    {kCreaPendiente, {}}, {kCreaMaquinas, {}},
                            {kCreaEnCurso, {}},  {kCreaJugadas, {}},   {kSiembra, valoresDe(fila)}};
    if (pendiente) pasos.push_back({kPonPendiente, valoresDe(*pendiente)});
    for (auto& f : filasDe(maquinas)) pasos.push_back({kPonMaquina, f});
    if (copiaEnCurso_)
        pasos.push_back({kPonEnCurso, valoresDe(*copiaEnCurso_, siguienteOrden_),
                         textoDePasos(copiaEnCurso_->jugada.pasos)});
    for (Paso& p : pasosDeJugadas(jugadas)) pasos.push_back(std::move(p));
    std::vector<Leida> ultimas;
    int rc = SQLITE_OK;
    enTransaccion(pasos, ultimas, rc);
}

// ---- statements -----------------------------------------------------------------

sqlite3_stmt* UsoBD::prepara(const std::string& sentencia, int* rc) {
    auto it = sqlExec.find(sentencia);
    if (it != sqlExec.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    const int r = sqlCon ? sqlite3_prepare_v3(sqlCon, sentencia.c_str(), -1,
                                              SQLITE_PREPARE_PERSISTENT, &s, nullptr)
                         : SQLITE_MISUSE;
    if (rc) *rc = r;
    if (r != SQLITE_OK || !s) {
        sqlite3_finalize(s);
        if (rc && r == SQLITE_OK) *rc = SQLITE_ERROR;  // no statement in the text
        return nullptr;
    }
    sqlExec.emplace(sentencia, s);
    return s;
}

int UsoBD::corre(const std::string& sentencia, const std::vector<double>& valores,
                 std::vector<Leida>* filas, const std::optional<std::string>& texto,
                 std::vector<std::string>* pasos) {
    int rc = SQLITE_OK;
    sqlite3_stmt* s = prepara(sentencia, &rc);
    if (!s) return rc;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (size_t i = 0; i < valores.size(); ++i) enlazaNumero(s, int(i) + 1, valores[i]);
    if (texto)
        sqlite3_bind_text(s, int(valores.size()) + 1, texto->c_str(), int(texto->size()),
                          SQLITE_TRANSIENT);
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::string p;
        if (filas) filas->push_back(leeFila(s, pasos ? &p : nullptr));
        if (pasos) pasos->push_back(std::move(p));
    }
    sqlite3_reset(s);  // a statement left stepping would hold a read open
    return rc;
}

int UsoBD::leeJugadas(const char* sentencia, std::vector<LeidaJugada>& filas) {
    std::vector<Leida> leidas;
    std::vector<std::string> pasos;
    const int rc = corre(sentencia, {}, &leidas, std::nullopt, &pasos);
    for (size_t i = 0; i < leidas.size(); ++i) filas.push_back({leidas[i], pasos[i]});
    return rc;
}

std::vector<Jugada> UsoBD::jugadasDe(const std::vector<LeidaJugada>& filas) {
    std::vector<Jugada> v;
    for (const LeidaJugada& l : filas)
        if (auto j = jugadaDe(l.fila, l.pasos)) v.push_back(std::move(*j));
    return v;
}

// All or nothing, and the row read back before the commit, so that the copy
// is what the file holds once the commit has gone through.
bool UsoBD::enTransaccion(const std::vector<Paso>& pasos, std::vector<Leida>& ultimas, int& rc) {
    rc = corre("BEGIN IMMEDIATE", {}, nullptr);
    bool hecho = bien(rc);
    if (hecho && cambiadoFuera()) {
        hecho = false;
        rc = kCambiadoFuera;
    }
    for (const Paso& p : pasos) {
        if (!hecho) break;
        ultimas.clear();
        hecho = bien(rc = corre(p.sentencia, p.valores, &ultimas, p.texto));
    }
    Visto visto;
    if (hecho && !lee(visto)) {
        // The record keeps its one row: a statement that took it away is
        // refused, and a save that finds it gone finds a file it cannot trust.
        hecho = false;
        rc = SQLITE_CONSTRAINT;
    }
    if (hecho) hecho = bien(rc = corre("COMMIT", {}, nullptr));
    if (!hecho) {
        if (sqlCon && !sqlite3_get_autocommit(sqlCon)) corre("ROLLBACK", {}, nullptr);
        return false;
    }
    copia_ = sanea(visto.fila);
    copiaPendiente_.reset();
    if (visto.pendiente) copiaPendiente_ = saneaPendiente(*visto.pendiente);
    copiaMaquinas_ = saneaMaquinas(visto.maquinas);
    if (!enFichero()) return true;
    visto_ = std::move(visto);
    if (trasGuardar) trasGuardar();
    return true;
}

bool UsoBD::lee(Visto& visto) {
    std::vector<Leida> filas;
    if (corre(kCargaUna, {}, &filas) != SQLITE_DONE || filas.empty()) return false;
    visto.fila = std::move(filas[0]);
    filas.clear();
    if (corre(kLeePendiente, {}, &filas) != SQLITE_DONE) return false;
    if (!filas.empty()) visto.pendiente = std::move(filas[0]);
    return corre(kLeeMaquinas, {}, &visto.maquinas) == SQLITE_DONE;
}

// Inside a save's transaction, so nobody can change the file between this
// look and the write.
bool UsoBD::cambiadoFuera() {
    if (!visto_ || !enFichero()) return false;
#ifndef __EMSCRIPTEN__
    // Renamed, deleted or replaced by another file since it was opened: the
    // save would go where nobody will read it. (In a browser the file is the
    // page's own, in its memory.)
    int movido = 0;
    if (sqlite3_file_control(sqlCon, "main", SQLITE_FCNTL_HAS_MOVED, &movido) == SQLITE_OK &&
        movido)
        return true;
#endif
    Visto ahora;
    return !lee(ahora) || !(ahora == *visto_);
}

bool UsoBD::enFichero() const {
    return estado == EstadoRegistro::Normal || estado == EstadoRegistro::Recreado;
}

UsoBD::Escrito UsoBD::escribe(const std::vector<Paso>& pasos, bool propios) {
    if (!sqlCon) return {};  // abandoned: as dead as the process it stands for
    const bool aFichero = enFichero();
    plazoDe(esperaAlGuardar);
    std::vector<Leida> ultimas;
    int rc = SQLITE_OK;
    auto hecho = [&] {
        gamedata.clear();
        for (const Leida& l : ultimas) {
            Fila f;
            for (const auto& [nombre, valor] : l) f[nombre] = valor.value_or(0);
            gamedata.push_back(std::move(f));
        }
    };
    if (enTransaccion(pasos, ultimas, rc)) {
        hecho();
        return {true, aFichero};
    }
    // The game's own statements are known good: whatever stops them is the
    // file's doing. Somebody else's may just be wrong, which the file is not.
    if (!aFichero || (!propios && esDeLaSentencia(rc))) return {};
    if (rc == kCambiadoFuera) {
        // The log lies under the file's name, beside whatever file has that
        // name now: left with frames in it, it would be read into that file.
        // Emptied into the file it belongs to, which may be another by now.
        sqlite3_exec(sqlCon, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }
    juegaEnMemoria(copia_, copiaPendiente_, copiaMaquinas_, copiaJugadas_);
    if (rc == kCambiadoFuera) estado = EstadoRegistro::Cambiado;
    if (!enTransaccion(pasos, ultimas, rc)) return {};
    hecho();
    return {true, false};
}

bool UsoBD::sqlquery(const std::string& sentencia, const std::vector<double>& valores) {
    if (!sqlCon) return false;
    plazoDe(esperaAlGuardar);
    int rc = SQLITE_OK;
    sqlite3_stmt* s = prepara(sentencia, &rc);
    if (s && !sqlite3_stmt_readonly(s)) return escribe({{sentencia, valores}}, false).hecho;
    std::vector<Leida> filas;
    if (s && (rc = corre(sentencia, valores, &filas)) == SQLITE_DONE) {
        gamedata.clear();
        for (const Leida& l : filas) {
            Fila f;
            for (const auto& [nombre, valor] : l) f[nombre] = valor.value_or(0);
            gamedata.push_back(std::move(f));
        }
        return true;
    }
    if (esDeLaSentencia(rc) || !enFichero()) return false;
    juegaEnMemoria(copia_, copiaPendiente_, copiaMaquinas_, copiaJugadas_);
    return sqlquery(sentencia, valores);  // once: the store is in memory now
}

void UsoBD::cargaJuego() {
    if (!sqlCon) return;
    plazoDe(esperaAlGuardar);
    std::vector<Leida> filas;
    int rc = corre(kCarga, {}, &filas);
    // What the game loads it plays with: from here on the file must hold it.
    if (rc == SQLITE_DONE && !filas.empty() && enFichero()) {
        Visto visto;
        visto.fila = filas[0];
        std::vector<Leida> pendientes;
        if (corre(kLeePendiente, {}, &pendientes) == SQLITE_DONE &&
            corre(kLeeMaquinas, {}, &visto.maquinas) == SQLITE_DONE) {
            if (!pendientes.empty()) visto.pendiente = pendientes[0];
            visto_ = std::move(visto);
        }
    }
    // A file that fails to give the row back is a file that fails: from now
    // on the row is the one the game last saved, in memory.
    if ((rc != SQLITE_DONE || filas.empty()) && enFichero()) {
        juegaEnMemoria(copia_, copiaPendiente_, copiaMaquinas_, copiaJugadas_);
        filas.clear();
        rc = corre(kCarga, {}, &filas);
    }
    if (rc != SQLITE_DONE) return;
    gamedata.clear();
    for (const Leida& l : filas) gamedata.push_back(sanea(l));
    std::vector<Leida> maquinas;
    maquinasPendientes = corre(kLeeMaquinas, {}, &maquinas) == SQLITE_DONE ? saneaMaquinas(maquinas)
                                                                           : PendientesMaquina{};
}

bool UsoBD::guardaTodo(double creditos, const double (&bonos)[6], const double (&termometros)[6],
                       const std::optional<PremioPendiente>& pendiente,
                       const PendientesMaquina* maquinas, const Partida* partida) {
    std::vector<double> v{creditos};
    v.insert(v.end(), std::begin(bonos), std::end(bonos));
    v.insert(v.end(), std::begin(termometros), std::end(termometros));
    v.push_back(double(reloj_.ahoraMs()));
    std::vector<Paso> pasos{{kGuardaTodo, std::move(v)}, {kBorraPendiente, {}}};
    if (pendiente) pasos.push_back({kPonPendiente, valoresDe(*pendiente)});
    // Rewritten only when it changes: most saves leave it as it is.
    if (maquinas && normaliza(*maquinas) != copiaMaquinas_) {
        pasos.push_back({kBorraMaquinas, {}});
        for (auto& f : filasDe(*maquinas)) pasos.push_back({kPonMaquina, f});
    }
    // The game in flight, written only when it changed: one row, replaced.
    // It stays in the file once its game has ended, and is never deleted
    // during play: its place in order, taken by the ended game, says that
    // it is over.
    const JugadaEnCurso* enCurso = partida ? partida->enCurso : nullptr;
    const bool cambiaEnCurso = enCurso && (!copiaEnCurso_ || *enCurso != *copiaEnCurso_);
    if (cambiaEnCurso)
        pasos.push_back({kPonEnCurso, valoresDe(*enCurso, siguienteOrden_),
                         textoDePasos(enCurso->jugada.pasos)});
    const Jugada* terminada = partida ? partida->terminada : nullptr;
    if (terminada)
        pasos.push_back({kPonJugada, valoresDe(*terminada, siguienteOrden_),
                         textoDePasos(terminada->pasos)});
    const Escrito e = escribe(pasos, true);
    if (e.hecho && cambiaEnCurso) copiaEnCurso_ = *enCurso;
    if (e.hecho && terminada) {
        guardada(*terminada);
        siguienteOrden_ += 1;
        copiaEnCurso_.reset();
    }
    return e.enFichero;
}

// The copy of the last games that a record in memory starts from.
void UsoBD::guardada(const Jugada& j) {
    copiaJugadas_.insert(copiaJugadas_.begin(), j);
    if (copiaJugadas_.size() > size_t(kJugadasGuardadas)) copiaJugadas_.resize(kJugadasGuardadas);
}

std::vector<Jugada> UsoBD::ultimasJugadas(int n) {
    std::vector<LeidaJugada> filas;
    if (!sqlCon || leeJugadas(kLeeJugadas, filas) != SQLITE_DONE) return {};
    auto v = jugadasDe(filas);
    if (n >= 0 && v.size() > size_t(n)) v.resize(size_t(n));
    return v;
}

bool UsoBD::resetea(double creditos) {
    std::vector<double> v{creditos};
    for (int i = 0; i < 6; ++i) v.push_back(stage::sorteo(azar_, 3000000));
    v.push_back(double(reloj_.ahoraMs()));
    return escribe({{kResetea, std::move(v)}}, true).enFichero;
}

bool UsoBD::guardaCreditos(double creditos) {
    return escribe({{kGuardaCreditos, {creditos}}}, true).enFichero;
}

void UsoBD::pasaAMemoria() {
    if (!sqlCon || !enFichero()) return;
    juegaEnMemoria(copia_, copiaPendiente_, copiaMaquinas_, copiaJugadas_);
}

void UsoBD::asegura() {
    if (!sqlCon || !enFichero()) return;
    plazoDe(esperaAlGuardar);
    sqlite3_exec(sqlCon, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

}  // namespace registro
