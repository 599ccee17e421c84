// The real game, killed with SIGKILL at a few dozen seeded instants of a
// session full of big prizes and a spin of the bonus game, and started again
// on what it left: every credit it had committed and every prize it had won is
// there, none paid twice, no spin half paid for, and the file always opens.
//
// The session is a script whose every command is followed by a `print`, so
// the last line the killed process wrote says how far it got. For each
// command the test knows what the player held as it stood (credits, and the
// bonuses of the machine, a prize on offer counted in): after the kill the
// record must hold what stood after the last command printed, or after the
// one that was under way.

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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Tenencia {
    double creditos, bonos;
    bool operator==(const Tenencia&) const = default;
};

// One command of the session and what the player holds once it is done.
struct Orden {
    std::string linea;
    Tenencia tras;
};

// Four spins on machine 2 at 1000, over and over: two lines of blue diamonds
// paid at once (800000, arming the all-alike spin), the all-alike spin on
// bananas (five lines, 20000), a row of green diamonds on the ladder at 100000
// climbed to 200000 and collected, a row of cherries on the ladder at 500 lost
// to 50 bonuses, a bag that leads to the bottles, stopped on a total of 6000.
// Once the lost ladders have given 250 bonuses, one spin of the bonus game at
// 250 (250 bonuses and 1000 credits) on three reels without a line.
std::vector<Orden> sesion(int vueltas) {
    Tenencia t{50000, 0};
    std::vector<Orden> o;
    auto pon = [&](std::string linea) { o.push_back({std::move(linea), t}); };
    pon("wait 3500");
    pon("tap btnJugar");
    pon("tap btnmaquina2");
    for (int v = 0; v < vueltas; ++v) {
        pon("random 0.1  0.0105 0.0105 0.0357  0.0105 0.0105 0.0693  0.0105 0.0105 0.1954");
        t.creditos -= 1000;
        pon("tap BottonStart");
        t.creditos += 800000;
        pon("frames 81");
        pon("wait 4000");

        pon("random 0.1  0.0105 0.0357 0.0693 0.124 0.1954 0.292 0.418 0.586 0.0105  0.9");
        t.creditos -= 1000;
        pon("tap BottonStart");
        t.creditos += 20000;
        pon("frames 81");
        pon("wait 3000");

        pon("random 0.1  0.0693 0.0105 0.0357  0.0693 0.1954 0.292  0.0693 0.418 0.586");
        t.creditos -= 1000;
        pon("tap BottonStart");
        t.creditos += 100000;
        pon("frames 81");
        pon("random 0.1");
        t.creditos += 100000;
        pon("tap btndoblenada");
        pon("frames 10");
        pon("tap btncobrar");
        pon("wait 3000");

        pon("random 0.1  0.838 0.0105 0.0357  0.838 0.0693 0.1954  0.838 0.292 0.418");
        t.creditos -= 1000;
        pon("tap BottonStart");
        t.creditos += 500;
        pon("frames 81");
        pon("random 0.5");
        t.creditos -= 500;
        t.bonos += 50;
        pon("tap btndoblenada");
        pon("wait 4000");

        pon("random 0.1  0.838 0.999 0.0357  0.586 0.0693 0.1954  0.292 0.418 0.0105");
        t.creditos -= 1000;
        pon("tap BottonStart");
        pon("frames 81");
        pon("random 0.3");
        pon("tap btn_enlacejuegos");
        pon("random 0.9 0.9 0.9 0.9 0.9 0.9");
        pon("frames 129");
        t.creditos += 6000;
        pon("tap btn_juegobotellas");
        pon("frames 36");
        pon("wait 3000");

        if (t.bonos >= 250) {
            pon("tap btnbonos");
            pon("random 0.125  0.0909 0.2727 0.5227  0.2727 0.0909 0.5227  0.0909 0.2727 0.8409");
            t.creditos -= 1000;
            t.bonos -= 250;
            pon("tap BottonStart");
            pon("frames 81");
            pon("tap btnbonos");
        }
    }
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

// Started again on what the kill left: the menu pays a prize left on offer,
// then the record is read through the driver.
Tenencia loQueQueda(const fs::path& datos, const fs::path& dir) {
    const fs::path comprueba = dir / "comprueba.guion";
    // A little later on the session's own clock, so no rule of time away applies.
    std::ofstream(comprueba) << "clock 1766460000000\nwait 4000\nexpect scene MenuPrincipal\n"
                                "print record creditos\nprint record bonos2\n";
    Proceso p = lanza(datos, comprueba);
    const std::string salida = leeTodo(p.salida);
    int estado = 0;
    waitpid(p.pid, &estado, 0);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << salida;
    std::smatch m;
    Tenencia t{-1, -1};
    if (std::regex_search(salida, m, std::regex(R"(record = (-?[0-9.e+]+)\n.*record = (-?[0-9.e+]+))")))
        t = {std::stod(m[1]), std::stod(m[2])};
    return t;
}

TEST(Matanza, AKillAtAnyInstantKeepsEveryCommittedCreditAndEveryWonPrize) {
    const fs::path dir =
        fs::temp_directory_path() / ("quimbala-prueba-matanza-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::vector<Orden> ordenes = sesion(6);
    const fs::path fichero = dir / "sesion.guion";
    std::ofstream(fichero) << guion(ordenes);

    // The whole session once, untouched: it ends where the table says.
    Proceso entera = lanza(dir / "entera", fichero);
    const std::string salidaEntera = leeTodo(entera.salida);
    int estado = 0;
    waitpid(entera.pid, &estado, 0);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << salidaEntera;
    ASSERT_EQ(loQueQueda(dir / "entera", dir), ordenes.back().tras);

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
        const Tenencia a = ordenes[hecha].tras, b = ordenes[hecha + 1].tras;
        EXPECT_TRUE(queda == a || queda == b)
            << nombre << ", killed after \"" << ordenes[hecha].linea << "\" (line " << impresa
            << "): kept " << queda.creditos << " credits, " << queda.bonos
            << " bonuses; stood at " << a.creditos << "/" << a.bonos << " or " << b.creditos
            << "/" << b.bonos;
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
    fs::remove_all(dir);
}

}  // namespace
