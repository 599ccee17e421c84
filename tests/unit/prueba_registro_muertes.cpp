// The app killed at any instant of the record's work. A child process runs the
// record, or the whole game headless, over SQLite's own file layer with a
// watch on every write, sync, truncation and deletion, and ends itself before
// the n-th one, exactly as a kill between two system calls would; the test
// tries every n in turn and looks at what the next start finds. The operating
// system keeps whatever was written before the kill, as it does for a killed
// process.

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"
#include "record/uso_bd.hpp"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using registro::EstadoRegistro;
using registro::PremioPendiente;
using registro::UsoBD;

namespace {

constexpr int kMuerto = 37;  // the child ended itself at the chosen instant
constexpr int kAcabo = 0;    // the child ran to the end: fewer instants than asked for

// ---- a file layer that dies on cue -------------------------------------------------

namespace vigia {

sqlite3_vfs* real = nullptr;
long quedan = -1;  // instants left before the end; -1: never

void instante() {
    if (quedan >= 0 && quedan-- == 0) _exit(kMuerto);
}

struct Fichero {
    sqlite3_file base;
    sqlite3_file* real;
};
sqlite3_file* de(sqlite3_file* f) { return reinterpret_cast<Fichero*>(f)->real; }

int cierra(sqlite3_file* f) { return de(f)->pMethods->xClose(de(f)); }
int lee(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return de(f)->pMethods->xRead(de(f), b, n, o);
}
int escribe(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    instante();
    return de(f)->pMethods->xWrite(de(f), b, n, o);
}
int trunca(sqlite3_file* f, sqlite3_int64 n) {
    instante();
    return de(f)->pMethods->xTruncate(de(f), n);
}
int sincroniza(sqlite3_file* f, int flags) {
    instante();
    return de(f)->pMethods->xSync(de(f), flags);
}
int tamano(sqlite3_file* f, sqlite3_int64* n) { return de(f)->pMethods->xFileSize(de(f), n); }
int bloquea(sqlite3_file* f, int n) { return de(f)->pMethods->xLock(de(f), n); }
int desbloquea(sqlite3_file* f, int n) { return de(f)->pMethods->xUnlock(de(f), n); }
int reservado(sqlite3_file* f, int* r) { return de(f)->pMethods->xCheckReservedLock(de(f), r); }
int control(sqlite3_file* f, int op, void* a) {
    return de(f)->pMethods->xFileControl(de(f), op, a);
}
int sector(sqlite3_file* f) { return de(f)->pMethods->xSectorSize(de(f)); }
int caracteristicas(sqlite3_file* f) { return de(f)->pMethods->xDeviceCharacteristics(de(f)); }
int shmMapa(sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return de(f)->pMethods->xShmMap(de(f), i, n, e, p);
}
int shmCierre(sqlite3_file* f, int o, int n, int fl) {
    return de(f)->pMethods->xShmLock(de(f), o, n, fl);
}
void shmBarrera(sqlite3_file* f) { de(f)->pMethods->xShmBarrier(de(f)); }
int shmSuelta(sqlite3_file* f, int borra) { return de(f)->pMethods->xShmUnmap(de(f), borra); }
int trae(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
    return de(f)->pMethods->xFetch(de(f), o, n, p);
}
int devuelve(sqlite3_file* f, sqlite3_int64 o, void* p) {
    return de(f)->pMethods->xUnfetch(de(f), o, p);
}

const sqlite3_io_methods kMetodos = {
    3,         cierra,     lee,       escribe, trunca,  sincroniza,      tamano,
    bloquea,   desbloquea, reservado, control, sector,  caracteristicas, shmMapa,
    shmCierre, shmBarrera, shmSuelta, trae,    devuelve};

int abre(sqlite3_vfs*, const char* nombre, sqlite3_file* f, int flags, int* salida) {
    auto* p = reinterpret_cast<Fichero*>(f);
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    const int rc = real->xOpen(real, nombre, p->real, flags, salida);
    p->base.pMethods = p->real->pMethods ? &kMetodos : nullptr;
    return rc;
}
int borra(sqlite3_vfs*, const char* nombre, int sync) {
    instante();
    return real->xDelete(real, nombre, sync);
}
int accede(sqlite3_vfs*, const char* n, int f, int* r) { return real->xAccess(real, n, f, r); }
int ruta(sqlite3_vfs*, const char* n, int t, char* r) { return real->xFullPathname(real, n, t, r); }
int azar(sqlite3_vfs*, int n, char* r) { return real->xRandomness(real, n, r); }
int duerme(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
int hora(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
int error(sqlite3_vfs*, int n, char* t) { return real->xGetLastError(real, n, t); }
int hora64(sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); }

sqlite3_vfs vigilado;

// In the child only: from here on every connection goes through the watch.
void instala(long instantes) {
    real = sqlite3_vfs_find(nullptr);
    vigilado = sqlite3_vfs{};
    vigilado.iVersion = 2;
    vigilado.szOsFile = int(sizeof(Fichero)) + real->szOsFile;
    vigilado.mxPathname = real->mxPathname;
    vigilado.zName = "vigilado";
    vigilado.xOpen = abre;
    vigilado.xDelete = borra;
    vigilado.xAccess = accede;
    vigilado.xFullPathname = ruta;
    vigilado.xRandomness = azar;
    vigilado.xSleep = duerme;
    vigilado.xCurrentTime = hora;
    vigilado.xGetLastError = error;
    vigilado.xCurrentTimeInt64 = hora64;
    sqlite3_vfs_register(&vigilado, 1);
    quedan = instantes;
}

}  // namespace vigia

// ---- the runs ----------------------------------------------------------------------

// A finger on one of the game's buttons, down and up at its centre.
void toca(driver::Sesion& juego, const char* nombre) {
    const auto q = juego.escenario().esquinas(juego.raiz().elemento(nombre));
    const stage::Punto c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    juego.escenario().toque(stage::FaseToque::Baja, c);
    juego.escenario().toque(stage::FaseToque::Sube, c);
}

struct RelojFijo : stage::Reloj {
    int64_t ms = 1766458800123;
    int64_t ahoraMs() const override { return ms; }
};

struct Muertes : ::testing::Test {
    fs::path dir;
    RelojFijo reloj;
    stage::AzarSembrado azar{7};

    Muertes() {
        dir = fs::temp_directory_path() /
              ("quimbala-prueba-muertes-" + std::to_string(::getpid()) + "-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
    }
    ~Muertes() override { fs::remove_all(dir); }

    fs::path fichero() const { return dir / "quimbala" / "dbquimbala.db"; }

    // The next start, in this process, over the plain file layer.
    std::unique_ptr<UsoBD> abre() {
        auto bd = std::make_unique<UsoBD>(dir.string(), reloj, azar);
        bd->openDatabase();
        return bd;
    }
    static registro::Fila fila(UsoBD& bd) {
        bd.cargaJuego();
        return bd.gamedata.empty() ? registro::Fila{} : bd.gamedata[0];
    }

    // Runs `acto` in a child killed at its n-th instant, for n = 0, 1, ...
    // until one runs to its end; `prepara` makes the files before each run and
    // `mira` judges what the next start finds. Gives the number of instants.
    int matandoEnCadaInstante(const std::function<void()>& prepara,
                              const std::function<void(UsoBD&)>& acto,
                              const std::function<void(bool muerto)>& mira) {
        return matandoAlHijoEnCadaInstante(
            prepara,
            [&](long n) {
                vigia::instala(n);
                UsoBD bd(dir.string(), reloj, azar);
                bd.openDatabase();
                acto(bd);
                bd.abandona();
            },
            mira);
    }

    // The same with the whole child in the caller's hands: `hijo(n)` installs
    // the watch and sets it to end the child at the n-th instant from
    // wherever its story starts.
    int matandoAlHijoEnCadaInstante(const std::function<void()>& prepara,
                                    const std::function<void(long n)>& hijo,
                                    const std::function<void(bool muerto)>& mira) {
        for (long n = 0; n < 2000; ++n) {
            fs::remove_all(dir);
            prepara();
            const pid_t pid = fork();
            if (pid == 0) {
                hijo(n);
                _exit(kAcabo);
            }
            int estado = 0;
            waitpid(pid, &estado, 0);
            if (!WIFEXITED(estado) ||
                (WEXITSTATUS(estado) != kMuerto && WEXITSTATUS(estado) != kAcabo)) {
                ADD_FAILURE() << "the child failed on its own at instant " << n;
                return -1;
            }
            const bool muerto = WEXITSTATUS(estado) == kMuerto;
            SCOPED_TRACE("killed before instant " + std::to_string(n));
            mira(muerto);
            if (!muerto) {
                ::testing::Test::RecordProperty("instantes", int(n));
                return int(n);
            }
            if (::testing::Test::HasFailure()) return -1;  // one instant's story is enough
        }
        ADD_FAILURE() << "the child never ran to its end";
        return -1;
    }

    // The raw file, as SQLite alone reads it: credits and the prize rows.
    std::pair<double, int> creditosYPendientes() {
        sqlite3* db = nullptr;
        sqlite3_open_v2(fichero().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        double creditos = -1;
        int pendientes = -1;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(
                db, "SELECT creditos, (SELECT count(*) FROM premio_pendiente) FROM juego", -1, &s,
                nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            creditos = sqlite3_column_double(s, 0);
            pendientes = sqlite3_column_int(s, 1);
        }
        sqlite3_finalize(s);
        sqlite3_close(db);
        return {creditos, pendientes};
    }
};

// A first start killed at any instant: the next start is either a first start
// again or finds the record whole, never a table without its row called damage.
TEST_F(Muertes, AFirstStartKilledAnywhereLeavesAFreshInstallOrAWholeRecord) {
    const int instantes = matandoEnCadaInstante([] {}, [](UsoBD&) {},
                                                [&](bool) {
                                                    auto bd = abre();
                                                    EXPECT_EQ(bd->estado, EstadoRegistro::Normal);
                                                    EXPECT_TRUE(bd->apartado.empty());
                                                    EXPECT_EQ(fila(*bd)["creditos"], 50000);
                                                });
    EXPECT_GT(instantes, 0);
}

// A prize on offer when the app died is paid by the next start; that start
// killed at any instant leaves it pending or paid, never both, never neither.
TEST_F(Muertes, APrizePaidAtStartUpIsPaidExactlyOnceWhereverThatStartIsKilled) {
    auto prepara = [&] {
        auto bd = abre();
        const double bonos[6] = {0, 0, 5, 0, 0, 0};
        const double calores[6] = {1, 2, 100, 4, 5, 6};
        bd->guardaTodo(1000, bonos, calores, PremioPendiente{800, 7, 3, 40});
    };
    const int instantes = matandoEnCadaInstante(
        prepara, [](UsoBD&) {},
        [&](bool muerto) {
            const auto [creditos, pendientes] = creditosYPendientes();
            if (muerto) {
                EXPECT_TRUE((creditos == 1000 && pendientes == 1) ||
                            (creditos == 1800 && pendientes == 0))
                    << creditos << " credits with " << pendientes << " prizes pending";
            }
            auto bd = abre();
            auto f = fila(*bd);
            EXPECT_EQ(f["creditos"], 1800);
            EXPECT_EQ(f["bonos3"], 12);
            EXPECT_EQ(f["termometro3"], 60);
            bd.reset();
            EXPECT_EQ(creditosYPendientes(), std::make_pair(1800.0, 0));
        });
    EXPECT_GT(instantes, 0);
}

// A spin left with its reels turning is completed by the next start; that
// start killed at any instant leaves it in flight or completed, never both:
// its prize paid once, its game recalled once.
TEST_F(Muertes, ASpinCompletedAtStartUpIsPaidAndRecalledExactlyOnce) {
    auto prepara = [&] {
        auto bd = abre();
        const double bonos[6] = {};
        const double calores[6] = {1, 2, 3, 4, 5, 6};
        registro::JugadaEnCurso e;
        e.jugada.maquina = 3;
        e.jugada.apuesta = 1000;
        const int f[3][3] = {{9, 7, 1}, {9, 7, 2}, {9, 7, 3}};  // two lines: 2500
        for (int r = 0; r < 3; ++r)
            for (int p = 0; p < 3; ++p) e.jugada.figuras[r][p] = f[r][p];
        const registro::UsoBD::Partida partida{&e, nullptr};
        bd->guardaTodo(1000, bonos, calores, std::nullopt, nullptr, &partida);
    };
    const int instantes = matandoEnCadaInstante(prepara, [](UsoBD&) {}, [&](bool) {
        auto bd = abre();
        auto f = fila(*bd);
        EXPECT_EQ(f["creditos"], 3500);
        EXPECT_EQ(f["termometro3"], 3 - 2500);
        EXPECT_TRUE(bd->maquinasPendientes[2].iguales);
        EXPECT_EQ(bd->ultimasJugadas(10).size(), 1u);
    });
    EXPECT_GT(instantes, 0);
}

// The game's own saves around a prize, killed at any instant: the prize
// offered, then collected. The next start shows the game before the win (it
// was never saved), or the prize paid once.
TEST_F(Muertes, APrizeOfferedThenCollectedIsNeverPaidTwiceNorLost) {
    auto prepara = [&] {
        auto bd = abre();
        const double bonos[6] = {};
        const double calores[6] = {1, 2, 3, 4, 5, 6};
        bd->guardaTodo(1000, bonos, calores);
    };
    auto acto = [](UsoBD& bd) {
        const double bonos[6] = {};
        const double calores[6] = {1, 2, 3, 4, 5, 6};
        bd.guardaTodo(1000, bonos, calores, PremioPendiente{800, 0, 0, 0});  // the offer
        bd.guardaTodo(1800, bonos, calores);                                 // collected
    };
    const int instantes = matandoEnCadaInstante(prepara, acto, [&](bool muerto) {
        auto bd = abre();
        const double creditos = fila(*bd)["creditos"];
        if (muerto) {
            EXPECT_TRUE(creditos == 1000 || creditos == 1800) << creditos;
        } else {
            EXPECT_EQ(creditos, 1800);
        }
        bd.reset();
        EXPECT_EQ(creditosYPendientes().second, 0) << "nothing left to pay twice";
    });
    EXPECT_GT(instantes, 0);
}

// The real game in the child: a START in the bonus game, killed at any instant
// from the press until the reels are back at rest. The spin takes 250 bonuses,
// 1000 credits and adds 1000 to the machine's heat, all three or none: a kill
// never keeps the credits of a spin whose bonuses are gone.
TEST_F(Muertes, ABonusSpinKilledAnywhereTakesItsWholePriceOrNone) {
    struct Libros {
        double creditos, bonos, calor;
        bool operator==(const Libros&) const = default;
    };
    const Libros antes{50000, 1000, 100000}, despues{49000, 750, 101000};
    auto prepara = [&] {
        auto bd = abre();
        const double bonos[6] = {0, antes.bonos, 0, 0, 0, 0};
        const double calores[6] = {1, antes.calor, 3, 4, 5, 6};
        bd->guardaTodo(antes.creditos, bonos, calores);
    };
    auto hijo = [&](long n) {
        vigia::instala(-1);  // the game's connection goes through the watch, not yet counting
        plataforma::AudioRegistro audio;
        driver::Sesion juego(dir.string(), audio, reloj, azar);
        juego.arranca();
        juego.escenario().avanza(4000);
        toca(juego, "btnJugar");
        toca(juego, "btnmaquina2");
        toca(juego, "btnbonos");
        // The hot symbol, then three reels without a line: the spin pays nothing.
        for (double u : {0.125, 0.0909, 0.2727, 0.5227, 0.2727, 0.0909, 0.5227, 0.0909, 0.2727,
                         0.8409})
            azar.encola(u);
        vigia::quedan = n;
        toca(juego, "BottonStart");
        juego.escenario().avanza(5000);
        juego.mata();
    };
    const int instantes = matandoAlHijoEnCadaInstante(prepara, hijo, [&](bool muerto) {
        auto bd = abre();
        auto f = fila(*bd);
        const Libros quedan{f["creditos"], f["bonos2"], f["termometro2"]};
        if (muerto) {
            EXPECT_TRUE(quedan == antes || quedan == despues)
                << quedan.creditos << " credits, " << quedan.bonos << " bonuses, heat "
                << quedan.calor;
        } else {
            EXPECT_TRUE(quedan == despues) << "the spin was not played out: " << quedan.creditos
                                           << " credits, " << quedan.bonos << " bonuses";
        }
    });
    EXPECT_GT(instantes, 0);
}

}  // namespace
