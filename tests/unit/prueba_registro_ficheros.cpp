// Bad, hostile and unreachable saved games: each case starts the headless game
// on one, looks at what the player sees (the menu's credits and notice, the
// machine's credits) and then at what was kept on disk. Cases the test process
// cannot stage in itself (a device all but full, a file this user cannot
// write) run the game in a child process set up for them.

#include "partida_de_prueba.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const kAvisoRecreado = "No se pudo leer la partida guardada: se ha empezado una nueva.";
const char* const kAvisoEnMemoria =
    "No se puede guardar en este dispositivo: la partida no se conservará.";
const char* const kAvisoOtraCopia =
    "Quimbala ya está abierto en otra ventana. Ciérrala y vuelve a abrir el juego.";

constexpr int64_t kAhora = 1766458800000;  // the headless game's clock at start-up
constexpr int64_t kEligeMaquina = kAhora + 4000;  // when machine 1 is chosen, which saves

void ejecuta(const fs::path& f, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "") << " in: " << sql;
    sqlite3_free(error);
    sqlite3_close(db);
}

// A saved game as the game writes it, a minute old, then changed by `extra`.
void partidaGuardada(const fs::path& f, const std::string& extra = "") {
    fs::create_directories(f.parent_path());
    ejecuta(f,
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE juego (creditos INTEGER,bonos1 INTEGER,bonos2 INTEGER,bonos3 INTEGER,"
            "bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,termometro1 INTEGER,termometro2 "
            "INTEGER,termometro3 INTEGER,termometro4 INTEGER,termometro5 INTEGER,termometro6 "
            "INTEGER,fecha integer);"
            "CREATE TABLE premio_pendiente (creditos INTEGER,bonos INTEGER,maquina INTEGER,"
            "enfria INTEGER);"
            "INSERT INTO juego VALUES (12345, 5,0,0,0,0,0, 1000,2000,3000,4000,5000,6000, " +
                std::to_string(kAhora - 60000) + ");" + extra);
}

std::string contenido(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

double columna(const fs::path& f, const std::string& nombre) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(f.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    double v = NAN;
    if (sqlite3_prepare_v2(db, ("SELECT " + nombre + " FROM juego").c_str(), -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_double(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

// The file takes the game's statements as the game's own tables would, even
// through a plain connection that lets triggers run: a save changes nothing
// but what it writes, and a prize can be put on offer.
void tomaLasSentenciasDelJuego(const fs::path& f) {
    const double antes = columna(f, "creditos");
    sqlite3* db = nullptr;
    sqlite3_open(f.c_str(), &db);
    EXPECT_EQ(sqlite3_exec(db,
                           "BEGIN; UPDATE juego SET creditos=creditos, fecha=fecha+1;"
                           "DELETE FROM premio_pendiente;"
                           "INSERT INTO premio_pendiente (creditos,bonos,maquina,enfria) "
                           "VALUES (100,7,1,5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT creditos FROM juego), (SELECT count(*) FROM juego),"
                       " (SELECT count(*) FROM premio_pendiente)",
                       -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_double(s, 0), antes) << "a save adds or takes nothing";
    EXPECT_EQ(sqlite3_column_int(s, 1), 1) << "the row stays";
    EXPECT_EQ(sqlite3_column_int(s, 2), 1) << "the offer stays";
    sqlite3_finalize(s);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// What the player sees, in lines, so that a child process can hand it over.
struct Visto {
    std::string menu, aviso, maquina;  // aviso "" when no notice shows
    double calor1 = 0;                 // machine 1's heat as the machine took it

    std::string enLineas() const {
        std::ostringstream s;
        s.precision(17);
        s << menu << '\n' << aviso << '\n' << maquina << '\n' << calor1 << '\n';
        return s.str();
    }
    static Visto deLineas(const std::string& t) {
        std::istringstream s(t);
        Visto v;
        std::string calor;
        std::getline(s, v.menu);
        std::getline(s, v.aviso);
        std::getline(s, v.maquina);
        std::getline(s, calor);
        v.calor1 = calor.empty() ? NAN : std::stod(calor);
        return v;
    }
};

// Start, sit through the intro to the menu, press to play and choose machine
// 1, which saves when its bonuses are not 0.
Visto juega(PartidaDePrueba& p, std::chrono::milliseconds esperaAlAbrir) {
    p.sesion = std::make_unique<driver::Sesion>(p.dir.string(), p.audio, p.reloj, p.azar, &p.reloj);
    RaizJuego& r = p.sesion->raiz();
    r.usoBD.esperaAlAbrir = esperaAlAbrir;
    p.sesion->arranca();
    p.escenario().avanza(4000);
    Visto v;
    v.menu = r.texto("txtCreditos").texto();
    v.aviso = r.texto("txtAviso").visible ? r.texto("txtAviso").texto() : "";
    r.ComienzaJuego();
    v.maquina = r.texto("txtCreditos").texto();
    v.calor1 = r.maquinas[0];
    r.eligeMaquina(1);
    return v;
}

// Runs `cuerpo` in a child process once `entorno` has set it up; `preparado`
// false when the platform would not let it.
struct Hijo {
    bool preparado = false;
    bool terminado = false;
    std::string salida;
};
Hijo enHijo(const std::function<bool()>& entorno, const std::function<std::string()>& cuerpo) {
    Hijo h;
    int tubo[2];
    if (pipe(tubo) != 0) return h;
    const pid_t pid = fork();
    if (pid == 0) {
        close(tubo[0]);
        const std::string salida = entorno() ? "+" + cuerpo() : "-";
        for (size_t hecho = 0; hecho < salida.size();) {
            const ssize_t n = write(tubo[1], salida.data() + hecho, salida.size() - hecho);
            if (n <= 0) break;
            hecho += size_t(n);
        }
        _exit(0);
    }
    close(tubo[1]);
    std::string r;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) r.append(buf, size_t(n));
    close(tubo[0]);
    int estado = 0;
    waitpid(pid, &estado, 0);
    h.terminado = WIFEXITED(estado) && WEXITSTATUS(estado) == 0 && !r.empty();
    h.preparado = h.terminado && r[0] == '+';
    if (h.preparado) h.salida = r.substr(1);
    return h;
}

// Files may grow to `bytes` and no further, as on a device all but full;
// the signal that would kill the process is ignored, so writes fail instead.
bool limitaTamano(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{bytes, bytes};
    return setrlimit(RLIMIT_FSIZE, &limite) == 0;
}

// Another user than the file's owner: as root, permissions would not stop a write.
bool comoOtroUsuario(const fs::path& fichero) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return false;
    return access(fichero.c_str(), R_OK) == 0 && access(fichero.c_str(), W_OK) != 0;
}

// The real program, as a process of its own, playing what `juega` plays: what
// it wrote (standard output and error together) and how it ended.
struct Programa {
    int estado = -1;  // as waitpid gives it
    std::string salida;
};
const char* const kGuionJuega =
    "wait 4000\nprint text txtCreditos\nprint visible txtAviso\nprint text txtAviso\n"
    "tap btnJugar\nprint text txtCreditos\nprint field maquina1\ntap btnmaquina1\n";

pid_t lanzaPrograma(const fs::path& datos, const std::string& guion, bool headless, int salida,
                    const std::function<void()>& antesDeEmpezar = {}) {
    const fs::path fichero = datos / ("guion-" + std::to_string(std::hash<std::string>{}(guion)));
    std::ofstream(fichero) << guion;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(salida, 1);
        dup2(salida, 2);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Under the address sanitizer, the window system's own libraries keep
        // what they allocate to the end: not this test's business.
        if (!headless) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (antesDeEmpezar) antesDeEmpezar();
        const std::string reloj = std::to_string(kAhora);
        std::vector<const char*> args{QUIMBALA_EXE, "--data", datos.c_str(), "--clock",
                                      reloj.c_str(), "--script", fichero.c_str()};
        if (headless) args.insert(args.begin() + 1, "--headless");
        args.push_back(nullptr);
        execv(QUIMBALA_EXE, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    return pid;
}

Programa juegaElPrograma(const fs::path& datos, const std::function<void()>& antesDeEmpezar = {}) {
    int tubo[2];
    if (pipe(tubo) != 0) return {};
    const pid_t pid = lanzaPrograma(datos, kGuionJuega, true, tubo[1], antesDeEmpezar);
    close(tubo[1]);
    Programa p;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) p.salida.append(buf, size_t(n));
    close(tubo[0]);
    waitpid(pid, &p.estado, 0);
    return p;
}

// What the program showed, from its prints (or the message it ended with).
Visto vistoPorElPrograma(const Programa& p) {
    std::map<int, std::string> valores;
    std::istringstream lineas(p.salida);
    Visto v;
    for (std::string l; std::getline(lineas, l);) {
        if (l.starts_with("quimbala: ")) v.aviso = l.substr(10);
        int n = 0;
        const size_t igual = l.find(" = ");
        if (std::sscanf(l.c_str(), "línea %d:", &n) == 1 && igual != std::string::npos)
            valores[n] = l.substr(igual + 3);
    }
    if (valores.empty()) return v;
    v.menu = valores[2];
    v.aviso = valores[3] == "yes" ? valores[4] : "";
    v.maquina = valores[6];
    v.calor1 = valores[7].empty() ? NAN : std::stod(valores[7]);
    return v;
}

enum class Entorno {
    Aqui,
    Bloqueado,
    CasiLleno,
    SoloLectura,
    // The real program: under a file-size limit, and started while another
    // copy of it plays on the same record.
    LimiteDeFichero,
    OtraCopia,
};
enum class Disco { Intacto, Apartado, Fila };

struct Caso {
    const char* nombre;
    std::function<void(const fs::path&)> prepara;
    Entorno entorno;
    const char* menu;
    const char* aviso;  // "" for none
    const char* maquina;
    Disco disco;
    std::map<std::string, double> fila = {};  // on disk afterwards, for Disco::Fila
    double calor1 = NAN;                      // when it matters
};

const Caso kCasos[] = {
    // Really damaged: set aside as found, and a new game.
    {"not a database",
     [](const fs::path& f) {
         fs::create_directories(f.parent_path());
         std::ofstream(f) << "esto no es una base de datos, es texto";
     },
     Entorno::Aqui, "50000", kAvisoRecreado, "50000", Disco::Apartado},
    {"truncated",
     [](const fs::path& f) {
         partidaGuardada(f);
         fs::resize_file(f, 1000);
     },
     Entorno::Aqui, "50000", kAvisoRecreado, "50000", Disco::Apartado},
    // Passes SQLite's quick check, fails its whole check: the index disagrees with its table.
    {"an index that lost its rows",
     [](const fs::path& f) {
         partidaGuardada(f, "CREATE INDEX ix ON juego(creditos);");
         ejecuta(f,
                 "PRAGMA writable_schema=ON; UPDATE sqlite_master SET "
                 "sql='CREATE INDEX ix ON juego(bonos1)' WHERE name='ix';");
     },
     Entorno::Aqui, "50000", kAvisoRecreado, "50000", Disco::Apartado},
    {"no table", [](const fs::path& f) { partidaGuardada(f, "DROP TABLE juego;"); }, Entorno::Aqui,
     "50000", kAvisoRecreado, "50000", Disco::Apartado},
    {"no row, older journal mode",
     [](const fs::path& f) {
         partidaGuardada(f, "PRAGMA journal_mode=DELETE; DELETE FROM juego;");
     },
     Entorno::Aqui, "50000", kAvisoRecreado, "50000", Disco::Apartado},
    // What a first start killed before its transaction leaves: a first start.
    {"an empty database",
     [](const fs::path& f) {
         fs::create_directories(f.parent_path());
         std::ofstream{f};
     },
     Entorno::Aqui,
     "50000",
     "",
     "50000",
     Disco::Fila,
     {{"creditos", 50000}, {"fecha", kEligeMaquina}}},

    // Good files that cannot take a save: played in memory from what they hold.
    {"locked by another program", [](const fs::path& f) { partidaGuardada(f); }, Entorno::Bloqueado,
     "12345", kAvisoEnMemoria, "12345", Disco::Intacto},
    {"device all but full", [](const fs::path& f) { partidaGuardada(f); }, Entorno::CasiLleno,
     "12345", kAvisoEnMemoria, "12345", Disco::Intacto},
    {"device all but full, the last save still in the log",
     [](const fs::path& f) {
         partidaGuardada(f);
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "UPDATE juego SET creditos=23456", nullptr, nullptr, nullptr);
         sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
         sqlite3_close(db);  // as a killed game leaves it, the device restarted since
         fs::remove(f.string() + "-shm");
     },
     Entorno::CasiLleno, "23456", kAvisoEnMemoria, "23456", Disco::Intacto},
    {"read-only file", [](const fs::path& f) { partidaGuardada(f); }, Entorno::SoloLectura, "12345",
     kAvisoEnMemoria, "12345", Disco::Intacto},
    // A limit on the size of the files the process writes (ulimit -f) would
    // end it with a signal at the first write past it: the game plays on.
    {"a file-size limit", [](const fs::path& f) { partidaGuardada(f); }, Entorno::LimiteDeFichero,
     "12345", kAvisoEnMemoria, "12345", Disco::Intacto},
    // The second copy ends at once, saying why, and touches nothing; the
    // first plays on and saves (its machine chosen).
    {"a second copy of the game on the same record", [](const fs::path& f) { partidaGuardada(f); },
     Entorno::OtraCopia, "", kAvisoOtraCopia, "", Disco::Fila,
     {{"creditos", 12345}, {"bonos1", 5}}},

    // Things stored in the file that would run with the game's rights, or
    // refuse its saves: they never run, and the file is given back the game's
    // own shape with every value it held, so nothing it held adds or takes a
    // credit and every save after it lands.
    {"a trigger that puts a prize paid back",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "INSERT INTO premio_pendiente VALUES (5000,0,0,0);"
                         "CREATE TRIGGER vuelve AFTER DELETE ON premio_pendiente BEGIN "
                         "INSERT INTO premio_pendiente VALUES (5000,0,0,0); END;");
     },
     Entorno::Aqui,
     "17345",
     "Se ha cobrado el premio pendiente: 5000 Creditos",
     "17345",
     Disco::Fila,
     {{"creditos", 17345}}},
    {"a trigger that adds a million a save",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "CREATE TRIGGER millon AFTER UPDATE ON juego BEGIN UPDATE juego "
                         "SET creditos = creditos + 1000000 WHERE creditos < 1e9; END;");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}}},
    {"a trigger that zeroes the credits",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "CREATE TRIGGER cero AFTER UPDATE ON juego BEGIN "
                         "UPDATE juego SET creditos = 0 WHERE creditos <> 0; END;");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}}},
    {"a trigger that deletes the row",
     [](const fs::path& f) {
         partidaGuardada(
             f, "CREATE TRIGGER borra AFTER UPDATE ON juego BEGIN DELETE FROM juego; END;");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}}},
    {"a trigger that refuses every save",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "CREATE TRIGGER no BEFORE UPDATE ON juego BEGIN "
                         "SELECT RAISE(ABORT, 'no'); END;");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}, {"bonos1", 5}}},
    {"juego is a view",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "ALTER TABLE juego RENAME TO datos;"
                         "CREATE VIEW juego AS SELECT * FROM datos;");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}, {"bonos1", 5}}},
    {"juego with a check that refuses a new time",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "ALTER TABLE juego RENAME TO viejo;"
                         "CREATE TABLE juego (creditos INTEGER NOT NULL,bonos1 INTEGER,bonos2 "
                         "INTEGER,bonos3 INTEGER,bonos4 INTEGER,bonos5 INTEGER,bonos6 INTEGER,"
                         "termometro1 INTEGER,termometro2 INTEGER,termometro3 INTEGER,termometro4 "
                         "INTEGER,termometro5 INTEGER,termometro6 INTEGER,fecha integer CHECK "
                         "(fecha < " + std::to_string(kAhora) + "));"
                         "INSERT INTO juego SELECT * FROM viejo; DROP TABLE viejo;");
     },
     Entorno::Aqui,
     "12345",
     "",
     "12345",
     Disco::Fila,
     {{"creditos", 12345}, {"fecha", kEligeMaquina}}},
    {"a prize table with a check that refuses every offer",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "DROP TABLE premio_pendiente;"
                         "CREATE TABLE premio_pendiente (creditos INTEGER CHECK (creditos IS NULL),"
                         "bonos INTEGER,maquina INTEGER,enfria INTEGER);");
     },
     Entorno::Aqui, "12345", "", "12345", Disco::Fila, {{"creditos", 12345}}},
    {"a prize table missing columns, with a prize on offer",
     [](const fs::path& f) {
         partidaGuardada(f,
                         "DROP TABLE premio_pendiente;"
                         "CREATE TABLE premio_pendiente (creditos INTEGER);"
                         "INSERT INTO premio_pendiente VALUES (7000);");
     },
     Entorno::Aqui,
     "19345",
     "Se ha cobrado el premio pendiente: 7000 Creditos",
     "19345",
     Disco::Fila,
     {{"creditos", 19345}}},

    // Readable but incomplete or out of range: kept, made whole, put in range.
    {"no fecha",
     [](const fs::path& f) { partidaGuardada(f, "ALTER TABLE juego DROP COLUMN fecha;"); },
     Entorno::Aqui,
     "12345",
     "",
     "12345",
     Disco::Fila,
     {{"creditos", 12345}, {"bonos1", 5}, {"fecha", kEligeMaquina}}},
    {"no creditos",
     [](const fs::path& f) { partidaGuardada(f, "ALTER TABLE juego DROP COLUMN creditos;"); },
     Entorno::Aqui,
     "50000",
     "",
     "50000",
     Disco::Fila,
     {{"creditos", 50000}, {"bonos1", 5}, {"termometro2", 2000}}},
    {"credits 9223372036854775807",
     [](const fs::path& f) {
         partidaGuardada(f, "UPDATE juego SET creditos=9223372036854775807;");
     },
     Entorno::Aqui,
     "1000000000000",
     "",
     "1000000000000",
     Disco::Fila,
     {{"creditos", 1e12}}},
    {"credits '1e400'",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET creditos='1e400';"); },
     Entorno::Aqui,
     "1000000000000",
     "",
     "1000000000000",
     Disco::Fila,
     {{"creditos", 1e12}}},
    {"credits 1e999",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET creditos=1e999;"); },
     Entorno::Aqui,
     "1000000000000",
     "",
     "1000000000000",
     Disco::Fila,
     {{"creditos", 1e12}}},
    {"credits NULL",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET creditos=NULL;"); },
     Entorno::Aqui,
     "50000",
     "",
     "50000",
     Disco::Fila,
     {{"creditos", 50000}}},
    {"credits as words",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET creditos='muchos';"); },
     Entorno::Aqui,
     "50000",
     "",
     "50000",
     Disco::Fila,
     {{"creditos", 50000}}},
    {"heat 3.2e14",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET termometro1=3.2e14;"); },
     Entorno::Aqui,
     "12345",
     "",
     "12345",
     Disco::Fila,
     {{"termometro1", 1e12}},
     1e12},
    // No 24-hour reset either (it would clear the bonuses): a time ahead is a clock set back.
    {"fecha 1e300",
     [](const fs::path& f) { partidaGuardada(f, "UPDATE juego SET fecha=1e300;"); },
     Entorno::Aqui,
     "12345",
     "",
     "12345",
     Disco::Fila,
     {{"bonos1", 5}}},
};

void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

std::string nombreDeCaso(const Caso& c) {
    std::string n;
    for (char ch : std::string(c.nombre))
        n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return n;
}

// The files set aside beside the record (their own logs apart).
std::vector<fs::path> apartados(const fs::path& carpeta) {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(carpeta)) {
        const std::string nombre = e.path().filename().string();
        if (nombre.starts_with("dbquimbala.db.ilegible-") && !nombre.ends_with("-wal") &&
            !nombre.ends_with("-shm"))
            r.push_back(e.path());
    }
    return r;
}

struct FicheroMalo : ::testing::TestWithParam<Caso> {};

TEST_P(FicheroMalo, ShowsThePlayerTheRightThingAndKeepsWhatItHolds) {
    const Caso& c = GetParam();
    PartidaDePrueba p("ficheros-" + nombreDeCaso(c),
                      5);  // one directory each: cases run in parallel
    const fs::path f = p.dir / "quimbala" / "dbquimbala.db";
    c.prepara(f);
    const std::string antes = contenido(f);

    Visto v;
    sqlite3* cerrojo = nullptr;
    if (c.entorno == Entorno::LimiteDeFichero) {
        const Programa pr = juegaElPrograma(p.dir, [] {
            std::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it
            const rlimit limite{16384, 16384};
            setrlimit(RLIMIT_FSIZE, &limite);
        });
        ASSERT_TRUE(WIFEXITED(pr.estado) && WEXITSTATUS(pr.estado) == 0)
            << "the game's process ended with status " << pr.estado << ":\n"
            << pr.salida;
        v = vistoPorElPrograma(pr);
    } else if (c.entorno == Entorno::OtraCopia) {
        // The first copy in real time (a window, off screen), long enough to
        // be there when the second starts, then it chooses a machine.
        int tubo[2];
        ASSERT_EQ(pipe(tubo), 0);
        const pid_t primera = lanzaPrograma(
            p.dir, "print scene\nwait 4000\ntap btnJugar\ntap btnmaquina1\n", false, tubo[1]);
        close(tubo[1]);
        std::string dijo;
        char ch;
        while (dijo.find('\n') == std::string::npos && read(tubo[0], &ch, 1) == 1) dijo += ch;
        const std::string antesDeLaSegunda = contenido(f);
        const Programa segunda = juegaElPrograma(p.dir);
        EXPECT_TRUE(WIFEXITED(segunda.estado) && WEXITSTATUS(segunda.estado) == 3)
            << segunda.salida;
        EXPECT_TRUE(contenido(f) == antesDeLaSegunda) << "the second copy touched the record";
        v = vistoPorElPrograma(segunda);
        while (read(tubo[0], &ch, 1) == 1) dijo += ch;
        close(tubo[0]);
        int estado = 0;
        waitpid(primera, &estado, 0);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << dijo;
    } else if (c.entorno == Entorno::Aqui || c.entorno == Entorno::Bloqueado) {
        if (c.entorno == Entorno::Bloqueado) {
            // A second connection holding the file as another process would.
            sqlite3_open(f.c_str(), &cerrojo);
            ASSERT_EQ(sqlite3_exec(cerrojo,
                                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                   "SELECT count(*) FROM juego;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        v = juega(p, 50ms);
        p.sesion.reset();
    } else {
        if (c.entorno == Entorno::SoloLectura) {
            fs::permissions(f,
                            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            fs::permissions(f.parent_path(), fs::perms::all);
        }
        const Hijo h = enHijo(
            [&] {
                return c.entorno == Entorno::CasiLleno ? limitaTamano(16384) : comoOtroUsuario(f);
            },
            [&] { return juega(p, 50ms).enLineas(); });
        if (!h.preparado && h.terminado)
            GTEST_SKIP() << (c.entorno == Entorno::CasiLleno
                                 ? "no file size limit can be set here"
                                 : "no user to run as for whom the file is read-only");
        ASSERT_TRUE(h.terminado) << "the game's process died";
        v = Visto::deLineas(h.salida);
    }

    EXPECT_EQ(v.menu, c.menu);
    EXPECT_EQ(v.aviso, c.aviso);
    EXPECT_EQ(v.maquina, c.maquina) << "the machine agrees with the menu";
    if (!std::isnan(c.calor1)) {
        EXPECT_EQ(v.calor1, c.calor1);
    }

    switch (c.disco) {
        case Disco::Intacto:
            EXPECT_TRUE(contenido(f) == antes) << "the file left as it was";
            EXPECT_TRUE(apartados(f.parent_path()).empty()) << "nothing set aside";
            break;
        case Disco::Apartado: {
            const auto aparte = apartados(f.parent_path());
            ASSERT_EQ(aparte.size(), 1u);
            EXPECT_TRUE(contenido(aparte[0]) == antes) << "set aside untouched";
            EXPECT_EQ(columna(f, "creditos"), 50000) << "a new game in its place";
            break;
        }
        case Disco::Fila:
            EXPECT_TRUE(apartados(f.parent_path()).empty()) << "nothing set aside";
            for (const auto& [nombre, valor] : c.fila)
                EXPECT_EQ(columna(f, nombre), valor) << nombre;
            tomaLasSentenciasDelJuego(f);
            break;
    }
    // The next start shows what the machine played with, and tells nothing:
    // a prize is paid once, and a file made good stays good.
    if (c.entorno == Entorno::Aqui) {
        const Visto otra = juega(p, 50ms);
        p.sesion.reset();
        EXPECT_EQ(otra.menu, v.maquina) << "the next start";
        EXPECT_EQ(otra.aviso, "") << "the next start";
    }
    if (cerrojo) {
        sqlite3_exec(cerrojo, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(cerrojo);
    }
}

INSTANTIATE_TEST_SUITE_P(Registro, FicheroMalo, ::testing::ValuesIn(kCasos),
                         [](const ::testing::TestParamInfo<Caso>& i) {
                             return nombreDeCaso(i.param);
                         });

// The device fills up in the middle of a session: the save that finds no room
// moves the record to memory with what it meant to write, every later load
// agrees with the game, and the file keeps the last save that fitted.
TEST(RegistroLleno, ASaveThatFindsTheDeviceFullGoesToMemoryWithTheSavedValues) {
    PartidaDePrueba p("ficheros-lleno", 5);
    const fs::path f = p.dir / "quimbala" / "dbquimbala.db";
    partidaGuardada(f);
    const Hijo h = enHijo([] { return limitaTamano(40960); },
                          [&] {
                              registro::UsoBD bd(p.dir.string(), p.reloj, p.azar);
                              bd.openDatabase();
                              std::ostringstream s;
                              s << int(bd.estado) << ' ';
                              const double calores[6] = {1, 2, 3, 4, 5, 6};
                              int fallido = 0;
                              for (int i = 1; i <= 500 && !fallido; ++i) {
                                  const double bonos[6] = {double(i), 0, 0, 0, 0, 0};
                                  if (!bd.guardaTodo(10000 + i, bonos, calores)) fallido = i;
                              }
                              bd.cargaJuego();
                              s << fallido << ' ' << int(bd.estado) << ' '
                                << bd.gamedata.at(0)["creditos"] << ' '
                                << bd.gamedata.at(0)["bonos1"] << ' ';
                              bd.guardaCreditos(777);
                              bd.cargaJuego();
                              s << bd.gamedata.at(0)["creditos"];
                              return s.str();
                          });
    if (!h.preparado && h.terminado) GTEST_SKIP() << "no file size limit on this platform";
    ASSERT_TRUE(h.terminado);
    std::istringstream s(h.salida);
    int estadoAlAbrir, fallido, estado;
    double creditos, bonos1, tras;
    s >> estadoAlAbrir >> fallido >> estado >> creditos >> bonos1 >> tras;
    EXPECT_EQ(estadoAlAbrir, int(registro::EstadoRegistro::Normal)) << "room enough to start";
    ASSERT_GT(fallido, 1) << "some saves fit, then one did not";
    EXPECT_EQ(estado, int(registro::EstadoRegistro::EnMemoria));
    EXPECT_EQ(creditos, 10000 + fallido) << "the load gives what the failed save meant to write";
    EXPECT_EQ(bonos1, fallido);
    EXPECT_EQ(tras, 777) << "and every save after it";
    EXPECT_EQ(columna(f, "creditos"), 10000 + fallido - 1) << "the file: the last save that fitted";
}

}  // namespace
