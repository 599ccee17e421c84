// quimbala-simula: plays the real game headless for many spins, spread over
// every core, and tells what the machine gives back. See --help.
//
// Each worker is a whole game of its own (stage, root, record, draws) on a
// thread of its own; worker i draws from a seed made of (seed, i), so the
// same seed and the same number of workers give the same totals.

#include "simula/ajustes.hpp"
#include "simula/cuentas.hpp"
#include "simula/jugador.hpp"

#include "exactas.hpp"
#include "machine/reglas.hpp"

#include <sqlite3.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace simula;

namespace {

// Scrambles 64 bits with steps that can each be undone (an addition, multiplications by odd
// numbers, shifts xored back in), so two different inputs never give the same output.
uint64_t mezcla(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The seed is scrambled before the worker's number goes in: with a plain semilla ^ hilo, seed 1
// with worker 0 and seed 0 with worker 1 would draw alike. Under one seed, different workers get
// different seeds, because mezcla never joins two inputs.
uint64_t semillaDelHilo(uint64_t semilla, int hilo) { return mezcla(mezcla(semilla) ^ uint64_t(hilo)); }

// CPU time of the calling thread, so both readings of a difference must be taken on the worker
// itself. Time spent waiting for a core doesn't count.
double cpuDelHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

// What one worker did.
struct Trabajo {
    explicit Trabajo(uint64_t bloque) : cuentas(bloque) {}
    Cuentas cuentas;
    // Set by corre before the thread starts; the other fields are the worker's results, read after
    // the join.
    uint64_t tiradas = 0;
    double segundosCpu = 0;
    double creditosIniciales = 0, creditosFinales = 0, bonosIniciales = 0, bonosFinales = 0;
    double recargaCreditos = 0, recargaBonos = 0, calorFinal = 0;
    uint64_t pasos = 0;
    std::array<double, size_t(Seccion::kCuantas)> perfil{};
    std::string error;
};

// Runs on the worker's thread and writes only to its own Trabajo, so it takes no lock. An
// exception that left a thread function would end the whole program; a std::exception is kept as
// text in t.error instead, for corre to report.
void trabaja(const Ajustes& a, int hilo, const fs::path& dir, Trabajo& t) {
    try {
        if (!dir.empty()) fs::create_directories(dir);
        Jugador j(a, semillaDelHilo(a.semilla, hilo), dir);
        j.prepara();
        t.creditosIniciales = j.inicialCreditos();
        t.bonosIniciales = j.inicialBonos();
        // Read after prepara, so the speed per core leaves the setup out.
        const double cpu0 = cpuDelHilo();
        for (uint64_t i = 0; i < t.tiradas; ++i) t.cuentas.anota(j.tira(), a.juego == Juego::Bonos);
        t.segundosCpu = cpuDelHilo() - cpu0;
        t.creditosFinales = j.creditos();
        t.bonosFinales = j.bonos();
        t.recargaCreditos = j.recargadoCreditos();
        t.recargaBonos = j.recargadoBonos();
        t.calorFinal = j.calor();
        t.pasos = j.pasosDados();
        t.perfil = j.perfil();
    } catch (const std::exception& e) {
        t.error = e.what();
    }
}

// mkdtemp writes the final name over the X's in the buffer it is given, so plantilla has to be a
// writable string and is itself the result. Deleting the folder is left to the caller.
fs::path carpetaTemporal() {
    std::error_code ec;
    // /dev/shm is kept in memory on Linux, so the workers' files don't wait for a disk. With the
    // error-code form, a system without it falls back to the usual temporary folder instead of
    // throwing.
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string plantilla = (base / "quimbala-simula.XXXXXX").string();
    if (!mkdtemp(plantilla.data())) throw std::runtime_error("no se puede crear " + plantilla);
    return plantilla;
}

std::string politica(const Ajustes& a) {
    // Asked first: ponMejorJugada has filled subeEn by the time this is printed, and the play
    // would otherwise be shown as a list of rungs.
    if (a.mejor) return "mejor";
    // "sube:" without rungs or doubles is the same play as "cobra", and gets the same name. Rungs
    // 2 and 3 with a double below 5000 give "sube:2,3 dobla-bajo:5000".
    if (a.subeEn.empty() && a.doblaBajoDe == 0 && a.doblaEnBandas.empty()) return "cobra";
    std::string p = "sube:";
    for (size_t i = 0; i < a.subeEn.size(); ++i) p += (i ? "," : "") + std::to_string(a.subeEn[i]);
    if (a.doblaBajoDe > 0) p += " dobla-bajo:" + std::to_string(int64_t(a.doblaBajoDe));
    for (const Banda& b : a.doblaEnBandas)
        p += " dobla-en:" + std::to_string(int64_t(b.desde)) + "-" + std::to_string(int64_t(b.hasta));
    return p;
}

// The workers' results put together by corre. Amounts, steps and CPU time are sums, segundosPared
// is the elapsed time of the run, and calorMedio is a mean in which each worker weighs the same,
// whatever its number of spins.
struct Resumen {
    Cuentas total;
    double segundosPared = 0, segundosCpu = 0;
    double creditosIniciales = 0, creditosFinales = 0, bonosIniciales = 0, bonosFinales = 0;
    double recargaCreditos = 0, recargaBonos = 0;
    double calorMedio = 0, calorHilo0 = 0;
    uint64_t pasos = 0;
    std::array<double, size_t(Seccion::kCuantas)> perfil{};
    explicit Resumen(uint64_t bloque) : total(bloque) {}
};

void imprime(const Ajustes& a, const Resumen& r) {
    const Cuentas& c = r.total;
    const bool bonos = a.juego == Juego::Bonos;
    std::printf("quimbala-simula: juego por %s, apuesta %d, máquina %d, calor %s %.0f, política %s\n",
                bonos ? "bonos" : "créditos", a.apuesta, a.maquina,
                a.calor == Calor::Fijo ? "fijo" : "libre", a.calorInicial, politica(a).c_str());
    std::printf("  tiradas               %" PRIu64 " (%d hilos, semilla %" PRIu64 ", registro %s)\n",
                c.tiradas, a.hilos, a.semilla, a.registro == Registro::Memoria ? "en memoria" : "temporal");
    std::printf("  créditos apostados    %.0f\n", c.creditosApostados);
    if (bonos) std::printf("  bonos apostados       %.0f\n", c.bonosApostados);
    std::printf("  créditos ganados      %.0f (líneas %.0f, tirada igual %.0f, escalera/doble %+.0f, "
                "minijuegos %.0f)\n",
                c.creditosGanados(), c.creditosLineas, c.creditosGranPremio, c.creditosOferta,
                c.creditosMinijuego);
    std::printf("  bonos ganados         %.0f (escalera/doble %.0f, minijuegos %.0f)\n",
                c.bonosGanados(), c.bonosOferta, c.bonosMinijuego);
    std::printf("  recargas              créditos %+.0f, bonos %+.0f\n", r.recargaCreditos, r.recargaBonos);
    const Estimacion d = c.devolucion.estima(), db = c.devolucionBonos.estima(),
                     p = c.premio.estima();
    // Prints two margins. The interval rests on block means, which allow for neighbouring spins
    // being linked (by a heat that moves, say); the one per spin takes them as independent. With
    // fewer than two full blocks e.margen is NaN and the interval prints as nan.
    auto linea = [&](const char* que, const Estimacion& e) {
        std::printf("  %-21s %.6f  IC 95 %% [%.6f, %.6f] (medias de %" PRIu64 " bloques de %" PRIu64
                    "; por tirada ±%.6f)\n",
                    que, e.media, e.media - e.margen, e.media + e.margen, e.bloques, a.bloque,
                    e.margenTirada);
    };
    linea("devolución, créditos", d);
    // In the credits game anota divides the bonuses won by the credits staked, so the same series
    // takes another name.
    linea(bonos ? "devolución, bonos" : "bonos por crédito", db);
    linea("frecuencia de premio", p);
    std::printf("  sucesos               cinco líneas %" PRIu64 ", línea de diamantes azules %" PRIu64
                ", especial %" PRIu64 ", tiradas iguales %" PRIu64 ", minijuegos %" PRIu64 "\n",
                c.cinco, c.diamantes, c.especiales, c.granPremios, c.minijuegos);
    std::printf("  calor al final        %.0f (hilo 0), %.0f (media de los hilos)\n", r.calorHilo0,
                r.calorMedio);
    if (c.descuadres)
        std::printf("  ¡%" PRIu64 " tiradas en que los totales del juego no cuadran con sus contadores!\n",
                    c.descuadres);
    // Divides by the CPU seconds of all workers added up. If 8 workers use 10 s each for 800000
    // spins in all, that is 10000 spins/s per core, and 80000 in total when the wall clock also
    // says 10 s.
    const double porNucleo = r.segundosCpu > 0 ? c.tiradas / r.segundosCpu : 0;
    const double total = r.segundosPared > 0 ? c.tiradas / r.segundosPared : 0;
    std::printf("  velocidad             %.0f tiradas/s por núcleo, %.0f tiradas/s en total "
                "(%.2f s de pared, %.1f pasos del escenario por tirada)\n",
                porNucleo, total, r.segundosPared, c.tiradas ? double(r.pasos) / c.tiradas : 0);
    if (a.perfil) {
        // Indexed by Seccion: the names must keep its order, and a new section needs its name
        // here, as the loop below runs up to kCuantas.
        static const char* const kNombres[] = {"recargas", "toques", "tiempo virtual", "mirada"};
        std::printf("  perfil (s de CPU)    ");
        for (size_t i = 0; i < r.perfil.size(); ++i) std::printf(" %s %.3f", kNombres[i], r.perfil[i]);
        std::printf(" de %.3f\n", r.segundosCpu);
    }
}

// JSON has no NaN, so a margin that could not be worked out is written as 0, and "bloques" below 2
// tells it from a real one. coma is false for the last member, since JSON allows no comma before
// the closing brace.
void escribeEstimacion(std::FILE* f, const char* nombre, const Estimacion& e, bool coma) {
    std::fprintf(f,
                 "  \"%s\": {\"media\": %.17g, \"margen95\": %.17g, \"margen95_por_tirada\": %.17g, "
                 "\"bloques\": %" PRIu64 "}%s\n",
                 nombre, e.media, std::isnan(e.margen) ? 0.0 : e.margen, e.margenTirada, e.bloques,
                 coma ? "," : "");
}

void escribeJson(const Ajustes& a, const Resumen& r) {
    std::FILE* f = std::fopen(a.json.c_str(), "w");
    if (!f) throw std::runtime_error("no se puede escribir " + a.json);
    const Cuentas& c = r.total;
    std::fprintf(f, "{\n");
    std::fprintf(f, "  \"juego\": \"%s\", \"apuesta\": %d, \"maquina\": %d, \"calor\": \"%s\", "
                    "\"calor_inicial\": %.17g, \"politica\": \"%s\",\n",
                 a.juego == Juego::Bonos ? "bonos" : "creditos", a.apuesta, a.maquina,
                 a.calor == Calor::Fijo ? "fijo" : "libre", a.calorInicial, politica(a).c_str());
    std::fprintf(f, "  \"hilos\": %d, \"semilla\": %" PRIu64 ", \"bloque\": %" PRIu64 ", \"tiradas\": %" PRIu64 ",\n",
                 a.hilos, a.semilla, a.bloque, c.tiradas);
    // Puts a comma after its member, so something must follow the last call; the three estimates
    // do. With %.17g the same double can be read back.
    auto num = [&](const char* n, double v) { std::fprintf(f, "  \"%s\": %.17g,\n", n, v); };
    num("creditos_apostados", c.creditosApostados);
    num("bonos_apostados", c.bonosApostados);
    num("creditos_ganados", c.creditosGanados());
    num("creditos_lineas", c.creditosLineas);
    num("creditos_tirada_igual", c.creditosGranPremio);
    num("creditos_escalera_doble", c.creditosOferta);
    num("creditos_minijuegos", c.creditosMinijuego);
    num("bonos_ganados", c.bonosGanados());
    num("bonos_escalera_doble", c.bonosOferta);
    num("bonos_minijuegos", c.bonosMinijuego);
    num("creditos_iniciales", r.creditosIniciales);
    num("creditos_finales", r.creditosFinales);
    num("bonos_iniciales", r.bonosIniciales);
    num("bonos_finales", r.bonosFinales);
    num("recarga_creditos", r.recargaCreditos);
    num("recarga_bonos", r.recargaBonos);
    // Counts pass through double, which is exact for whole numbers up to 2^53 (about 9e15);
    // leeAjustes stops a run at 1e15 spins.
    num("premios", double(c.premios));
    num("cinco_lineas", double(c.cinco));
    num("diamantes_azules", double(c.diamantes));
    num("especiales", double(c.especiales));
    num("tiradas_iguales", double(c.granPremios));
    num("minijuegos", double(c.minijuegos));
    num("descuadres", double(c.descuadres));
    num("calor_final_hilo0", r.calorHilo0);
    num("calor_final_medio", r.calorMedio);
    num("segundos_pared", r.segundosPared);
    num("segundos_cpu", r.segundosCpu);
    num("tiradas_por_segundo_nucleo", r.segundosCpu > 0 ? c.tiradas / r.segundosCpu : 0);
    num("tiradas_por_segundo_total", r.segundosPared > 0 ? c.tiradas / r.segundosPared : 0);
    escribeEstimacion(f, "devolucion_creditos", c.devolucion.estima(), true);
    escribeEstimacion(f, "devolucion_bonos", c.devolucionBonos.estima(), true);
    escribeEstimacion(f, "frecuencia_premio", c.premio.estima(), false);
    std::fprintf(f, "}\n");
    std::fclose(f);
}

// ---- against the exact odds ------------------------------------------------------------

// The exact figures of the configuration played, under the play played.
exactas::Cifras exactasDe(const Ajustes& a) {
    const bool bonos = a.juego == Juego::Bonos;
    // The last field is the play. It stays empty for --politica mejor, which leaves the choice of
    // the best play to calcula.
    exactas::Configuracion c{bonos, a.apuesta, exactas::bandaDe(a.calorInicial), std::nullopt};
    if (!a.mejor) {
        exactas::Jugada j;
        for (int r : a.subeEn)
            if (r < 10) j.sube[r] = true;
        j.doblaBajo = a.doblaBajoDe;
        // Only runs at a fixed heat get here, so a band holds for the whole run or not at all. If
        // it holds, the limit is put above any real prize. The upper end is out: a heat of 100 is
        // not in 0-100.
        for (const Banda& b : a.doblaEnBandas)
            if (a.calorInicial >= b.desde && a.calorInicial < b.hasta) j.doblaBajo = 1e300;
        c.jugada = j;
    }
    return exactas::calcula(c);
}

// The best play, from the odds tool: the rungs to climb and the prizes to double.
void ponMejorJugada(Ajustes& a) {
    // Needs a.mejor set, so that exactasDe leaves the play open, and has to run before corre,
    // whose workers read the settings without a lock.
    const exactas::Cifras f = exactasDe(a);
    // An earlier "--politica sube:..." on the same command line may have left rungs here.
    a.subeEn.clear();
    for (int r = 2; r < int(f.sube.size()); ++r)
        if (f.sube[r]) a.subeEn.push_back(r);
    for (const mpq_class& p : f.doblaCon) a.doblaCon.push_back(p.get_d());
}

// Each measured figure beside the exact one, with its z-score; the number of
// figures further than a.comprueba standard errors.
int comparaConExactas(const Ajustes& a, const Cuentas& c) {
    const exactas::Cifras f = exactasDe(a);
    const bool bonos = a.juego == Juego::Bonos;
    const double coste = bonos ? reglas::kCosteCreditosBono * a.apuesta : a.apuesta;
    int fuera = 0;
    std::printf("  frente a las cifras exactas (banda %s):\n", exactas::bandaDe(a.calorInicial).nombre.c_str());
    auto compara = [&](const char* que, double medida, double exacta, double error) {
        // With an error of zero, or NaN from too few blocks, there is nothing to divide by: equal
        // figures give 0 and different ones infinity.
        const double z = error > 0 ? (medida - exacta) / error : (medida == exacta ? 0 : INFINITY);
        // The negated <= makes a NaN z count as out too. With comprueba at 0 nothing counts, and
        // the table is just for reading.
        const bool mal = a.comprueba > 0 && !(std::fabs(z) <= a.comprueba);
        fuera += mal;
        std::printf("    %-22s medida %.6f  exacta %.6f  z %+.2f%s\n", que, medida, exacta, z,
                    mal ? "  ¡FUERA!" : "");
    };
    // Per spin, by the batch means (the interval's half width is 1.96 errors).
    auto porTirada = [&](const char* que, const Estimacion& e, double exacta) {
        compara(que, e.media, exacta, e.margen / 1.96);
    };
    // Counts of rare events: against n p, with the binomial error.
    auto cuenta = [&](const char* que, uint64_t visto, const mpq_class& p) {
        // The error comes from the exact p, not from the measured share, so it holds even when
        // nothing was seen. With p = 0.001 and 100000 spins it is about 0.0001; 120 sightings
        // measure 0.0012, which gives a z of about 2.
        const double n = double(c.tiradas), q = p.get_d();
        compara(que, double(visto) / n, q, std::sqrt(q * (1 - q) / n));
    };
    // The exact figure is an amount per spin and the measured one a share of the stake, so the
    // first is divided by what a spin costs in credits.
    porTirada("devolución, créditos", c.devolucion.estima(), f.creditosMejor.get_d() / coste);
    porTirada(bonos ? "devolución, bonos" : "bonos por crédito", c.devolucionBonos.estima(),
              f.bonosMejor.get_d() / a.apuesta);
    porTirada("frecuencia de premio", c.premio.estima(), f.aciertos.get_d());
    cuenta("cinco líneas", c.cinco, f.cincoLineas);
    cuenta("especial", c.especiales, f.especial);
    if (!bonos) {
        cuenta("diamantes azules", c.diamantes, f.filaAzul);
        cuenta("minijuegos", c.minijuegos, f.enlace);
    }
    return fuera;
}

// Returns the exit code: 1 if a worker failed or a figure lies too far from the exact one, else 0.
// Results are added in worker order, not in order of arrival, so that rounding is the same from
// run to run.
int corre(const Ajustes& a) {
    const fs::path base = a.registro == Registro::Temporal ? carpetaTemporal() : fs::path();
    std::vector<std::unique_ptr<Trabajo>> trabajos;
    for (int i = 0; i < a.hilos; ++i) {
        trabajos.push_back(std::make_unique<Trabajo>(a.bloque));
        // The remainder goes one each to the first workers: 10 spins over 4 threads make 3, 3, 2
        // and 2.
        trabajos.back()->tiradas = a.tiradas / a.hilos + (uint64_t(i) < a.tiradas % a.hilos ? 1 : 0);
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> hilos;
    // std::thread copies its arguments, so std::ref is what lets a worker fill in the real
    // Trabajo. The settings and the jobs outlive the threads, which are joined below.
    for (int i = 0; i < a.hilos; ++i)
        hilos.emplace_back(trabaja, std::cref(a), i,
                           base.empty() ? fs::path() : base / ("hilo-" + std::to_string(i)),
                           std::ref(*trabajos[i]));
    for (auto& h : hilos) h.join();
    Resumen r(a.bloque);
    r.segundosPared = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::error_code ec;
    // Done before the errors are looked at, so the folder goes even when a worker failed. A
    // deletion that fails ends up in ec and doesn't cost the run its figures.
    if (!base.empty()) fs::remove_all(base, ec);
    for (int i = 0; i < a.hilos; ++i) {
        const Trabajo& t = *trabajos[i];
        // One failed worker voids the run, since its totals would lack part of the spins asked
        // for.
        if (!t.error.empty()) {
            std::fprintf(stderr, "quimbala-simula: hilo %d: %s\n", i, t.error.c_str());
            return 1;
        }
        r.total.junta(t.cuentas);
        r.segundosCpu += t.segundosCpu;
        r.creditosIniciales += t.creditosIniciales;
        r.creditosFinales += t.creditosFinales;
        r.bonosIniciales += t.bonosIniciales;
        r.bonosFinales += t.bonosFinales;
        r.recargaCreditos += t.recargaCreditos;
        r.recargaBonos += t.recargaBonos;
        r.calorMedio += t.calorFinal / a.hilos;
        r.pasos += t.pasos;
        for (size_t k = 0; k < r.perfil.size(); ++k) r.perfil[k] += t.perfil[k];
    }
    // leeAjustes leaves at least one thread, so there is a worker 0.
    r.calorHilo0 = trabajos[0]->calorFinal;
    imprime(a, r);
    const int fuera = a.calor == Calor::Fijo ? comparaConExactas(a, r.total) : 0;
    // Written before the verdict, so a run that fails the check still leaves its figures.
    if (!a.json.empty()) escribeJson(a, r);
    if (fuera > 0) {
        std::fprintf(stderr, "quimbala-simula: %d cifras a más de %g errores típicos de las exactas\n",
                     fuera, a.comprueba);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every worker has its own connection and never shares it: SQLite's
    // locks around each connection and its count of all the memory it holds
    // (one lock for the whole process, taken at every allocation) would only
    // make the workers wait for one another.
    sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
    // SQLite takes these settings only before it is initialised, so they come ahead of anything
    // that could open a database.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    // hardware_concurrency may answer 0 when it can't tell.
    const unsigned nucleos = std::max(1u, std::thread::hardware_concurrency());
    std::optional<Ajustes> a;
    try {
        a = leeAjustes(argc, argv, nucleos);
    } catch (const ErrorAjustes& e) {
        std::fprintf(stderr, "quimbala-simula: %s\n(quimbala-simula --help dice las opciones)\n", e.what());
        return 2;
    }
    if (!a) return 0;
    try {
        if (a->mejor) ponMejorJugada(*a);
        return corre(*a);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quimbala-simula: %s\n", e.what());
        return 1;
    }
}
