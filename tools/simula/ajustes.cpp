/*
 * Turns the command line into an Ajustes, or refuses it with a message. leeAjustes walks the
 * arguments once and passes the values through small readers that throw ErrorAjustes at the first
 * thing wrong. Rules that tie options together (stake and game, policy and heat, threads and
 * spins) wait until the walk is over, so those options may come in any order. An Ajustes that is
 * returned has at least one thread and one spin, and a stake its game accepts.
 */
#include "ajustes.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace simula {

// The values in brackets repeat by hand the defaults of Ajustes and those leeAjustes fills in;
// change them together.
const char* const kAyuda =
    "uso: quimbala-simula [opciones]\n"
    "\n"
    "Juega muchas tiradas con el código real del juego, sin ventana y en tiempo\n"
    "virtual, repartidas entre los núcleos, y dice cuánto devuelve la máquina.\n"
    "\n"
    "Opciones:\n"
    "  --juego creditos|bonos   el juego que se juega (creditos)\n"
    "  --apuesta N              1000, 2000, 3000 por créditos; 250, 500, 750 por bonos\n"
    "                           (1000 o 250)\n"
    "  --maquina N              la máquina elegida, de 1 a 6 (1)\n"
    "  --tiradas N              tiradas en total, repartidas entre los hilos (100000)\n"
    "  --hilos N                hilos de juego, hasta 4 por núcleo (uno por núcleo)\n"
    "  --semilla N              la semilla; el hilo i sortea con una semilla hecha de\n"
    "                           (N, i): la misma semilla y los mismos hilos dan lo mismo (1)\n"
    "  --calor fijo H           antes de cada tirada la máquina vuelve al calor H\n"
    "  --calor libre H          el calor empieza en H y se mueve como lo mueve el juego\n"
    "                           (libre 1: una máquina fría)\n"
    "  --politica cobra         COBRA en cada oferta, en la escalera y en el doble\n"
    "  --politica mejor         la escalera y el doble como los juega el mejor jugador, según\n"
    "                           las cuentas exactas de quimbala-probabilidades (calor fijo)\n"
    "  --politica sube:R,R...   en la escalera SUBE en esos peldaños (2 a 10) y COBRA en\n"
    "                           los demás; en el peldaño 10 se deja que cobre el panel\n"
    "  --dobla-bajo N           en el doble, DOBLE mientras el premio sea menor que N\n"
    "  --dobla-en A-B[,A-B...]  en el doble, DOBLE cuando el calor esté en [A, B)\n"
    "                           (con --politica sube:..., o solo el doble con\n"
    "                           --politica sube: sin peldaños)\n"
    "  --comprueba Z            con calor fijo, falla (sale con 1) si alguna cifra medida\n"
    "                           se aleja de la exacta más de Z errores típicos\n"
    "  --tope-bonos N           entre tiradas los bonos se bajan si llegan a N, para que\n"
    "                           la escalera y el doble sigan ofreciéndose; 0: nunca (75000)\n"
    "  --registro temporal|memoria\n"
    "                           cada hilo guarda en un fichero propio en una carpeta\n"
    "                           temporal (en /dev/shm si lo hay), o en la base en memoria\n"
    "                           del juego (temporal)\n"
    "  --toques reales          cada toque pasa por la búsqueda de blanco del escenario\n"
    "                           (más lento; sin ella se pulsa el botón que se ve y que la\n"
    "                           cubierta no tapa)\n"
    "  --bloque N               tiradas por bloque para el intervalo por medias de\n"
    "                           bloques (1000)\n"
    "  --json FICHERO           las mismas cifras, exactas, en JSON\n"
    "  --perfil                 mide el tiempo de cada parte del juego\n"
    "  --help                   muestra esta ayuda y termina\n"
    "\n"
    "Los créditos se recargan entre tiradas (y los bonos por bonos) escribiendo los\n"
    "campos del juego; lo recargado se cuenta aparte y nunca como premio.\n"
    "Termina con 0, o con 2 y un mensaje si una opción no vale.\n";

namespace {

// Being noreturn, it lets the readers go on after a failed check without an else, and the compiler
// knows that nothing past it runs.
[[noreturn]] void mal(const std::string& que) { throw ErrorAjustes(que); }

// Goes through strtold, so "1e6" counts as a whole number, while "2.5" fails the trunc test and
// "12x" leaves fin short of the end. Infinities, NaN and values too big for a double are refused.
// v means something only when the result is true.
bool entero(const std::string& s, long double& v) {
    if (s.empty()) return false;
    char* fin = nullptr;
    v = std::strtold(s.c_str(), &fin);
    return fin == s.c_str() + s.size() && std::isfinite(double(v)) && v == std::trunc(v);
}

long double enteroDe(const std::string& opcion, const std::string& valor) {
    long double v;
    if (!entero(valor, v)) mal("el valor de " + opcion + " no es un número entero: '" + valor + "'");
    return v;
}

double numeroDe(const std::string& opcion, const std::string& valor) {
    char* fin = nullptr;
    const double v = std::strtod(valor.c_str(), &fin);
    // Empty text needs its own test: strtod reads nothing from it and leaves fin at the start,
    // which is also the end.
    if (valor.empty() || fin != valor.c_str() + valor.size() || !std::isfinite(v))
        mal("el valor de " + opcion + " no es un número: '" + valor + "'");
    return v;
}

// getline gives no last empty piece: "2,3," yields 2 and 3, and an empty string yields nothing,
// which is what lets "sube:" stand without rungs. An empty piece in the middle, as in "2,,3", is
// kept and then refused by whoever reads it.
std::vector<std::string> trozos(const std::string& s, char sep) {
    std::vector<std::string> r;
    std::stringstream in(s);
    std::string t;
    while (std::getline(in, t, sep)) r.push_back(t);
    return r;
}

// juega tells leeAjustes whether the policy may press anything but COBRA; the options for the
// double are checked against it at the end.
void leePolitica(const std::string& p, Ajustes& a, bool& juega) {
    if (p == "cobra") {
        juega = false;
        return;
    }
    if (p == "mejor") {
        a.mejor = juega = true;
        return;
    }
    // rfind from position 0 can match only at the start, so this is a test for the prefix;
    // substr(5) below drops those five characters.
    if (p.rfind("sube:", 0) != 0)
        mal("política desconocida: '" + p + "' (cobra, mejor o sube:R,R,...)");
    juega = true;
    for (const std::string& r : trozos(p.substr(5), ',')) {
        long double v;
        // The order counts: entero may leave v unset when it fails, and the range is looked at
        // only after it succeeds.
        if (!entero(r, v) || v < 2 || v > 10)
            mal("peldaño de la escalera no válido: '" + r + "' (de 2 a 10)");
        a.subeEn.push_back(int(v));
    }
}

void leeBandas(const std::string& s, Ajustes& a) {
    for (const std::string& b : trozos(s, ',')) {
        // The search starts at the second character so that a leading minus stays with the number:
        // "-50--10" is cut at position 3 into -50 and -10.
        const size_t guion = b.find('-', 1);
        if (guion == std::string::npos) mal("banda de calor no válida: '" + b + "' (A-B)");
        Banda banda{numeroDe("--dobla-en", b.substr(0, guion)),
                    numeroDe("--dobla-en", b.substr(guion + 1))};
        // The upper end is outside the band, so "5-5" would hold no heat at all and is refused
        // like a reversed one.
        if (!(banda.desde < banda.hasta)) mal("banda de calor vacía: '" + b + "'");
        a.doblaEnBandas.push_back(banda);
    }
}

// Called after all the options are read, because --juego may come later than --apuesta and decides
// which stakes are valid.
void compruebaApuesta(const Ajustes& a) {
    const bool creditos = a.juego == Juego::Creditos;
    const int v = a.apuesta;
    const bool vale = creditos ? (v == 1000 || v == 2000 || v == 3000)
                               : (v == 250 || v == 500 || v == 750);
    if (!vale)
        mal("apuesta desconocida: " + std::to_string(v) +
            (creditos ? " (por créditos: 1000, 2000 o 3000)" : " (por bonos: 250, 500 o 750)"));
}

}  // namespace

// Throws ErrorAjustes on bad input. nucleos must be at least 1: it sets the limit for --hilos and
// is the number of threads when none is given.
std::optional<Ajustes> leeAjustes(int argc, char** argv, unsigned nucleos) {
    Ajustes a;
    bool apuestaDada = false, juega = false, dobleDado = false;
    for (int i = 1; i < argc; ++i) {
        const std::string o = argv[i];
        // Moves i on to the value, so after a call argv[i] is the value itself, and the messages
        // below quote it as it was typed.
        auto valor = [&]() -> std::string {
            if (i + 1 >= argc) mal("falta el valor de " + o);
            return argv[++i];
        };
        // Returns at once: options after it are not read, though a wrong one before it has already
        // thrown.
        if (o == "--help" || o == "-h") {
            std::fputs(kAyuda, stdout);
            return std::nullopt;
        }
        if (o == "--juego") {
            const std::string j = valor();
            if (j == "creditos") a.juego = Juego::Creditos;
            else if (j == "bonos") a.juego = Juego::Bonos;
            else mal("juego desconocido: '" + j + "' (creditos o bonos)");
        } else if (o == "--apuesta") {
            const long double v = enteroDe(o, valor());
            // The range is checked before the cast, here and in the options below, because turning
            // a floating value that doesn't fit into an int is undefined.
            if (v < 0 || v > 1e6) mal(std::string("apuesta desconocida: ") + argv[i]);
            a.apuesta = int(v);
            apuestaDada = true;
        } else if (o == "--maquina") {
            const long double v = enteroDe(o, valor());
            if (v < 1 || v > 6) mal("no hay máquina " + std::string(argv[i]) + " (de 1 a 6)");
            a.maquina = int(v);
        } else if (o == "--tiradas") {
            const long double v = enteroDe(o, valor());
            if (v <= 0) mal("el número de tiradas debe ser mayor que cero, no " + std::string(argv[i]));
            // The limit also keeps the number of spins within what a double holds exactly, as the
            // reports need.
            if (v > 1e15) mal("demasiadas tiradas: " + std::string(argv[i]));
            a.tiradas = uint64_t(v);
        } else if (o == "--hilos") {
            const long double v = enteroDe(o, valor());
            if (v < 1) mal("el número de hilos debe ser al menos 1, no " + std::string(argv[i]));
            if (v > 4.0L * nucleos)
                mal("demasiados hilos: " + std::string(argv[i]) + " (como mucho 4 por núcleo, " +
                    std::to_string(4 * nucleos) + " en esta máquina)");
            a.hilos = int(v);
        } else if (o == "--semilla") {
            const long double v = enteroDe(o, valor());
            if (v < 0 || v > 18446744073709551615.0L) mal("semilla no válida: " + std::string(argv[i]));
            a.semilla = std::strtoull(argv[i], nullptr, 10);
        } else if (o == "--calor") {
            const std::string modo = valor();
            if (modo == "fijo") a.calor = Calor::Fijo;
            else if (modo == "libre") a.calor = Calor::Libre;
            else mal("modo de calor desconocido: '" + modo + "' (fijo H o libre H)");
            // --calor takes two words, so valor is called twice, in separate statements that fix
            // the order: first the mode, then the heat.
            a.calorInicial = numeroDe(o, valor());
            if (std::fabs(a.calorInicial) > 1e12) mal("calor fuera de rango: " + std::string(argv[i]));
        } else if (o == "--politica") {
            leePolitica(valor(), a, juega);
        } else if (o == "--dobla-bajo") {
            a.doblaBajoDe = numeroDe(o, valor());
            dobleDado = true;
        } else if (o == "--dobla-en") {
            leeBandas(valor(), a);
            dobleDado = true;
        } else if (o == "--tope-bonos") {
            const long double v = enteroDe(o, valor());
            if (v < 0) mal("el tope de bonos no puede ser negativo");
            a.topeBonos = double(v);
        } else if (o == "--registro") {
            const std::string r = valor();
            if (r == "temporal") a.registro = Registro::Temporal;
            else if (r == "memoria") a.registro = Registro::Memoria;
            else mal("registro desconocido: '" + r + "' (temporal o memoria)");
        } else if (o == "--toques") {
            const std::string t = valor();
            if (t == "reales") a.toquesReales = true;
            else if (t == "directos") a.toquesReales = false;
            else mal("modo de toques desconocido: '" + t + "' (reales o directos)");
        } else if (o == "--bloque") {
            const long double v = enteroDe(o, valor());
            if (v < 1) mal("el bloque debe tener al menos una tirada");
            a.bloque = uint64_t(v);
        } else if (o == "--json") {
            a.json = valor();
        } else if (o == "--perfil") {
            a.perfil = true;
        } else if (o == "--comprueba") {
            a.comprueba = numeroDe(o, valor());
            if (!(a.comprueba > 0)) mal("--comprueba pide un número de errores típicos mayor que 0");
        } else {
            mal("opción desconocida: " + o);
        }
    }
    // The default stake hangs on the game, which is known only now. A stake that was given is left
    // alone, even if it belongs to the other game, and the check below refuses it.
    if (!apuestaDada) a.apuesta = a.juego == Juego::Creditos ? 1000 : 250;
    compruebaApuesta(a);
    if (a.mejor && a.calor != Calor::Fijo)
        mal("--politica mejor pide un calor fijo: la mejor jugada depende de la banda de calor");
    if (a.comprueba > 0 && a.calor != Calor::Fijo)
        mal("--comprueba pide un calor fijo: las cifras exactas son las de una banda de calor");
    // "cobra" never reaches the double and "mejor" brings its own prizes to double at, so a limit
    // or a band would have no part in either.
    if (dobleDado && (!juega || a.mejor))
        mal("--dobla-bajo y --dobla-en piden una política que juegue (--politica sube:...), "
            "no cobra ni mejor");
    // 0 stands for no --hilos given. It must be filled in before the next line, which compares it
    // with the spins.
    if (a.hilos == 0) a.hilos = int(nucleos);
    // No worker is left without spins: 3 spins on 8 cores run on 3 threads. The cast fits, since
    // tiradas is here smaller than an int.
    if (uint64_t(a.hilos) > a.tiradas) a.hilos = int(a.tiradas);
    return a;
}

}  // namespace simula
