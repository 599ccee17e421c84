// The real game, killed with SIGKILL at seeded instants of a session full of
// big prizes, gambles, mini-games and spins of the bonus game, and started
// again on what it left. The restart must leave machine 2 exactly as the
// uninterrupted session stood at the point where it next waited for the
// player: credits, bonuses and heat with a prize on offer paid, a spin whose
// reels still turned evaluated and paid, a mini-game waiting for the machine,
// the all-alike spin armed, and each game recalled once.
//
// The session is a script whose every command is followed by a `print`, so
// the last line the killed process wrote says how far it got. For each
// command the test knows what the player held as it stood: after the kill the
// record must hold what stood after the last command printed, or after the
// one that was under way.

#include "machine/reglas.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the player holds on machine 2 as the record would give it back at
// the next start: credits and bonuses with a prize on offer counted in, the
// heat with the heat that prize takes off, the mini-game waiting there (0
// none, 1 the link, 2 the bottles, 3 the bank), its all-alike spin, and how
// many games the recall holds.
struct Tenencia {
    double creditos = 50000, bonos = 0, calor = 0;
    int minijuego = 0;
    bool iguales = false;
    int jugadas = 0;
    bool operator==(const Tenencia&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Tenencia& t) {
    return o << t.creditos << " credits, " << t.bonos << " bonuses, heat " << t.calor
             << ", mini-game " << t.minijuego << (t.iguales ? ", all-alike armed" : "") << ", "
             << t.jugadas << " games recalled";
}

// One command of the session and what the player holds once it is done, at
// the point where the game waits for the player next: a spin is counted as
// evaluated from its START on, since a kill while its reels turn completes it.
struct Orden {
    std::string linea;
    Tenencia tras;
};

// Spins on machine 2 at 1000, over and over: two lines of blue diamonds paid
// at once (800000, arming the all-alike spin), the all-alike spin on bananas
// (five lines, 20000), a row of green diamonds on the ladder at 100000 climbed
// to 200000 and collected, a row of cherries on the ladder at 500 lost to 50
// bonuses, a bag that leads to the bottles, stopped on a total of 6000, and a
// bag that leads to the bank, whose second blender pays 2500. While the
// machine holds 500 bonuses (it starts with 1500), two spins of the bonus
// game at 250 (250 bonuses and 1000 credits each): one on three reels without
// a line, one on a line of kiwis whose 2500 are doubled to 5000 and collected.
std::vector<Orden> sesion(int vueltas, double calorInicial) {
    Tenencia t;
    t.calor = calorInicial;
    std::vector<Orden> o;
    auto pon = [&](std::string linea) { o.push_back({std::move(linea), t}); };
    // A spin's START: its stake, and the prize its evaluation pays or offers.
    auto giro = [&](double apuesta, double premio) {
        t.creditos += premio - apuesta;
        t.calor += apuesta - premio;
        t.jugadas += 1;
        pon("tap BottonStart");
    };
    auto cobra = [&](double creditos) {
        t.creditos += creditos;
        t.calor -= creditos;
    };
    pon("wait 3500");
    t.bonos = 1500;
    pon("set record bonos2 1500");
    pon("tap btnJugar");
    pon("tap btnmaquina2");
    for (int v = 0; v < vueltas; ++v) {
        pon("random 0.1  0.0105 0.0105 0.0357  0.0105 0.0105 0.0693  0.0105 0.0105 0.1954");
        t.iguales = true;
        giro(1000, 800000);
        pon("frames 81");
        pon("wait 4000");

        pon("random 0.1  0.0105 0.0357 0.0693 0.124 0.1954 0.292 0.418 0.586 0.0105  0.9");
        t.iguales = false;
        giro(1000, 20000);
        pon("frames 81");
        pon("wait 3000");

        pon("random 0.1  0.0693 0.0105 0.0357  0.0693 0.1954 0.292  0.0693 0.418 0.586");
        giro(1000, 100000);
        pon("frames 81");
        pon("random 0.1");
        cobra(100000);
        pon("tap btndoblenada");
        pon("frames 10");
        pon("tap btncobrar");
        pon("wait 3000");

        pon("random 0.1  0.838 0.0105 0.0357  0.838 0.0693 0.1954  0.838 0.292 0.418");
        giro(1000, 500);
        pon("frames 81");
        pon("random 0.5");
        cobra(-500);
        t.bonos += 50;
        pon("tap btndoblenada");
        pon("wait 4000");

        pon("random 0.1  0.838 0.999 0.0357  0.586 0.0693 0.1954  0.292 0.418 0.0105");
        t.minijuego = 1;
        giro(1000, 0);
        pon("frames 81");
        pon("random 0.3");
        t.minijuego = 2;
        pon("tap btn_enlacejuegos");
        pon("random 0.9 0.9 0.9 0.9 0.9 0.9");
        pon("frames 129");
        t.minijuego = 0;
        cobra(6000);
        t.calor += reglas::subidaPorMinijuego(t.calor + 6000);
        pon("tap btn_juegobotellas");
        pon("frames 36");
        pon("wait 3000");

        pon("random 0.1  0.838 0.999 0.0357  0.586 0.0693 0.1954  0.292 0.418 0.0105");
        t.minijuego = 1;
        giro(1000, 0);
        pon("frames 81");
        pon("random 0.7");
        t.minijuego = 3;
        pon("tap btn_enlacejuegos");
        pon("random 0.2 0.1  0.2 0.9  0.7 0.9");
        pon("frames 51");
        t.minijuego = 0;
        cobra(2500);
        pon("tap banquero2");
        pon("wait 3000");

        if (t.bonos >= 500) {
            pon("tap btnbonos");
            pon("random 0.125  0.0909 0.2727 0.5227  0.2727 0.0909 0.5227  0.0909 0.2727 0.8409");
            t.bonos -= 250;
            giro(1000, 0);
            pon("frames 81");
            pon("random 0.1  0.523 0.068 0.25  0.523 0.25 0.841  0.523 0.841 0.068");
            t.bonos -= 250;
            giro(1000, 2500);
            pon("frames 81");
            pon("random 0.05");
            cobra(2500);
            pon("tap btndobleonada");
            pon("frames 10");
            pon("tap btncobrardobleonada");
            pon("wait 3000");
            pon("tap btnbonos");
        }
    }
    // Out of credits, two sequences of the memory game: each prize is saved
    // as it is won.
    t.creditos = 500;
    pon("set record creditos 500");
    pon("restart");
    pon("wait 4000");
    pon("release btnRecuperaCreditos");
    pon("random 0.05 0.05 0.05");
    pon("tap btnStartJuegoRecuperacion");
    pon("wait 5100");
    pon("tap btnEscribeSecuenciaFruta1");
    pon("tap btnEscribeSecuenciaFruta1");
    t.creditos += 10000;
    pon("tap btnEscribeSecuenciaFruta1");
    pon("wait 2750");
    pon("random 0.95 0.95 0.95 0.95");
    pon("tap btnStartJuegoRecuperacion");
    pon("wait 6800");
    for (int i = 0; i < 3; ++i) pon("tap btnEscribeSecuenciaFruta9");
    t.creditos += 15000;
    pon("tap btnEscribeSecuenciaFruta9");
    pon("wait 4000");
    return o;
}

std::string guion(const std::vector<Orden>& ordenes) {
    std::string s = "clock 1766458800000\n";
    for (const Orden& o : ordenes) s += o.linea + "\nprint scene\n";
    return s;
}

// The script's line of command i (1 for the clock, then a command and its
// print on each two lines).
int lineaDeLaOrden(size_t i) { return int(2 + 2 * i); }

struct Proceso {
    pid_t pid;
    int salida;  // read end of its standard output
};

Proceso lanza(const fs::path& datos, const fs::path& guion) {
    int tubo[2];
    if (pipe(tubo) != 0) throw std::runtime_error("pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(tubo[1], 1);
        close(tubo[0]);
        close(tubo[1]);
        execl(QUIMBALA_EXE, QUIMBALA_EXE, "--headless", "--data", datos.c_str(), "--seed", "7",
              "--script", guion.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    return {pid, tubo[0]};
}

std::string leeTodo(int fd) {
    std::string s;
    char b[4096];
    ssize_t n;
    while ((n = read(fd, b, sizeof b)) > 0) s.append(b, size_t(n));
    close(fd);
    return s;
}

// The highest script line the process printed for.
int ultimaLineaImpresa(const std::string& salida) {
    static const std::regex linea(R"(línea (\d+): scene)");
    int ultima = 0;
    for (std::sregex_iterator it(salida.begin(), salida.end(), linea), fin; it != fin; ++it)
        ultima = std::max(ultima, std::stoi((*it)[1]));
    return ultima;
}

// Reads what the process writes until it has printed for script line
// `linea` (or has ended).
std::string leeHasta(int fd, int linea) {
    std::string s;
    char b[512];
    ssize_t n;
    while (ultimaLineaImpresa(s) < linea && (n = read(fd, b, sizeof b)) > 0) s.append(b, size_t(n));
    return s;
}

// Started again on what the kill left: the start completes a game in flight
// and pays a prize left on offer, then the record is read through the driver
// (what machine 2 keeps as the machine scene finds it).
Tenencia loQueQueda(const fs::path& datos, const fs::path& dir) {
    const fs::path comprueba = dir / "comprueba.guion";
    // A little later on the session's own clock, so no rule of time away applies.
    std::ofstream(comprueba) << "clock 1766460000000\nwait 4000\nexpect scene MenuPrincipal\n"
                                "print record creditos\nprint record bonos2\n"
                                "print record termometro2\nprint field minijuego2\n"
                                "print field jugadasGuardadas\ntap btnJugar\nprint field iguales2\n";
    Proceso p = lanza(datos, comprueba);
    const std::string salida = leeTodo(p.salida);
    int estado = 0;
    waitpid(p.pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << salida;
    std::vector<double> v;
    static const std::regex valor(R"(= (-?[0-9.e+]+)\n)");
    for (std::sregex_iterator it(salida.begin(), salida.end(), valor), fin; it != fin; ++it)
        v.push_back(std::stod((*it)[1]));
    if (v.size() != 6) {
        ADD_FAILURE() << "the check printed: " << salida;
        return {-1, -1, -1, -1, false, -1};
    }
    return {v[0], v[1], v[2], int(v[3]), v[5] == 1, int(v[4])};
}

TEST(Matanza, AKillAtAnyInstantKeepsEveryCommittedCreditAndEveryWonPrize) {
    const fs::path dir =
        fs::temp_directory_path() / ("quimbala-prueba-matanza-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Machine 2's heat at the first start: every start draws it the same.
    const fs::path nueva = dir / "nueva.guion";
    std::ofstream(nueva) << "clock 1766458800000\nwait 100\n";
    Proceso primera = lanza(dir / "entera", nueva);
    leeTodo(primera.salida);
    waitpid(primera.pid, nullptr, 0);
    const double calorInicial = loQueQueda(dir / "entera", dir).calor;
    fs::remove_all(dir / "entera");
    const std::vector<Orden> ordenes = sesion(6, calorInicial);
    const fs::path fichero = dir / "sesion.guion";
    std::ofstream(fichero) << guion(ordenes);

    // The whole session once, untouched: it ends where the table says.
    Proceso entera = lanza(dir / "entera", fichero);
    const std::string salidaEntera = leeTodo(entera.salida);
    int estado = 0;
    waitpid(entera.pid, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << salidaEntera;
    ASSERT_EQ(loQueQueda(dir / "entera", dir), ordenes.back().tras);

    std::vector<Tenencia> halladas;  // what each kill's restart found
    // A kill waits for the game to report command `orden`, then lets it run
    // on for `espera`, and judges what the next start finds. Gives the command
    // under way when it struck, or the session's length when it had finished.
    auto mata = [&](const std::string& nombre, size_t orden, std::chrono::microseconds espera) {
        const fs::path datos = dir / nombre;
        Proceso p = lanza(datos, fichero);
        std::string salida = leeHasta(p.salida, lineaDeLaOrden(orden));
        std::this_thread::sleep_for(espera);
        kill(p.pid, SIGKILL);
        salida += leeTodo(p.salida);
        waitpid(p.pid, &estado, 0);
        const int impresa = ultimaLineaImpresa(salida);
        // The command whose print came last, and the one after it.
        size_t hecha = 0;
        while (hecha + 1 < ordenes.size() && lineaDeLaOrden(hecha + 1) <= impresa) ++hecha;
        if (hecha + 1 >= ordenes.size()) return ordenes.size();  // it had finished
        const Tenencia queda = loQueQueda(datos, dir);
        halladas.push_back(queda);
        const Tenencia a = ordenes[hecha].tras, b = ordenes[hecha + 1].tras;
        EXPECT_TRUE(queda == a || queda == b)
            << nombre << ", killed after \"" << ordenes[hecha].linea << "\" (line " << impresa
            << "): kept " << queda << "; stood at " << a << " or " << b;
        return hecha + 1;
    };

    // Seeded commands and moments: the instants fall all over the session.
    std::mt19937_64 azar(424242);
    std::uniform_int_distribution<size_t> orden(3, ordenes.size() - 2);
    std::uniform_int_distribution<int> demora(0, 3000);
    int muertasAMedias = 0;
    for (int i = 0; i < 36; ++i) {
        const size_t tras = orden(azar);
        if (mata("muerte" + std::to_string(i), tras, std::chrono::microseconds(demora(azar))) <
            ordenes.size())
            ++muertasAMedias;
    }
    EXPECT_GE(muertasAMedias, 24) << "too few kills landed inside the session";

    // The bonus spin, from its START to the return to credits, goes by in
    // a few dozen microseconds, where a kill spread over the session seldom
    // lands: a few more strike just after one of the commands before its
    // START. The game runs on through a few commands between the print a
    // kill waits for and the kill itself, and how many depends on how fast
    // it plays, so the kills wait for each of the four commands before.
    size_t giroDeBonos = 1;
    while (giroDeBonos < ordenes.size() &&
           ordenes[giroDeBonos].tras.bonos >= ordenes[giroDeBonos - 1].tras.bonos)
        ++giroDeBonos;
    ASSERT_LT(giroDeBonos, ordenes.size()) << "the session never played the bonus game";
    std::uniform_int_distribution<int> demoraCorta(0, 60);
    int enElGiroDeBonos = 0;
    for (int i = 0; i < 12; ++i) {
        const size_t antes = std::max<size_t>(1, giroDeBonos - 1 - size_t(i % 4));
        const size_t en = mata("giro" + std::to_string(i), antes,
                               std::chrono::microseconds(demoraCorta(azar)));
        if (en >= giroDeBonos && en <= giroDeBonos + 2) ++enElGiroDeBonos;
    }
    EXPECT_GT(enElGiroDeBonos, 0) << "no kill landed in the bonus spin";

    // A kill just after each command of the first round, and of the memory
    // game, that opens or plays something a restart must complete or keep
    // waiting: a spin, the link, the bank's offers, the bottles' stop, the
    // ladder, the double, a sequence answered.
    size_t primeraRonda = 0, memoria = 0;
    while (ordenes[primeraRonda].linea != "tap btnbonos") ++primeraRonda;
    while (ordenes[memoria].linea != "restart") ++memoria;
    for (size_t i = 0; i < ordenes.size(); ++i) {
        if (i >= primeraRonda && i < memoria) continue;
        const std::string& l = ordenes[i].linea;
        if (l.rfind("random", 0) == 0 || l.rfind("wait", 0) == 0) continue;
        for (int j = 0; j < 2; ++j)
            mata("tras" + std::to_string(i) + "-" + std::to_string(j), i,
                 std::chrono::microseconds(demoraCorta(azar)));
    }
    // The waits in between: every kind of mini-game a kill can leave
    // waiting was found waiting by some restart.
    std::set<int> esperando;
    for (const Tenencia& t : halladas) esperando.insert(t.minijuego);
    EXPECT_EQ(esperando, (std::set<int>{0, 1, 2, 3}));
    fs::remove_all(dir);
}

}  // namespace
