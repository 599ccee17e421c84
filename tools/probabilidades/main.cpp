// quimbala-probabilidades: the exact return and odds of every machine state
// and stake, from the game's own rules, printed as tables and written as JSON.

#include "exactas.hpp"

#include "machine/reglas.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace {

const char* const kAyuda =
    "Uso: quimbala-probabilidades [--juego creditos|bonos] [--apuesta N] [--calor H]\n"
    "                             [--json FICHERO] [--tarjeta FICHERO]\n"
    "Calcula, por enumeración exacta de todas las tiradas y con aritmética racional, el\n"
    "retorno de cada juego, apuesta y banda de calor de la máquina, la frecuencia de premio\n"
    "y las probabilidades de los premios mayores.\n"
    "  --juego     solo ese juego (por omisión los dos)\n"
    "  --apuesta   solo esa apuesta (1000, 2000, 3000 en créditos; 250, 500, 750 en bonos)\n"
    "  --calor     solo la banda de calor que contiene H\n"
    "  --json      escribe también las cifras en FICHERO\n"
    "  --tarjeta   escribe en FICHERO las cifras de la tarjeta \"Probabilidades\" de las\n"
    "              instrucciones (assets/escenas/probabilidades.inc)\n";

struct Opciones {
    std::optional<bool> bonos;
    std::optional<int> apuesta;
    std::optional<double> calor;
    std::string json;
    std::string tarjeta;
};

[[noreturn]] void malUso(const std::string& porque) {
    std::cerr << "quimbala-probabilidades: " << porque << "\n" << kAyuda;
    std::exit(2);
}

bool entero(const char* texto, long& valor) {
    char* fin = nullptr;
    valor = std::strtol(texto, &fin, 10);
    return *texto && *fin == '\0';
}

Opciones lee(int argc, char** argv) {
    Opciones o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << kAyuda;
            std::exit(0);
        }
        if (i + 1 >= argc) malUso("falta el valor de " + a);
        const char* v = argv[++i];
        long n = 0;
        if (a == "--juego") {
            if (std::strcmp(v, "creditos") && std::strcmp(v, "bonos")) malUso("juego desconocido: " + std::string(v));
            o.bonos = std::strcmp(v, "bonos") == 0;
        } else if (a == "--apuesta") {
            if (!entero(v, n)) malUso("la apuesta no es un número: " + std::string(v));
            o.apuesta = int(n);
        } else if (a == "--calor") {
            if (!entero(v, n)) malUso("el calor no es un número entero: " + std::string(v));
            o.calor = double(n);
        } else if (a == "--json") {
            o.json = v;
        } else if (a == "--tarjeta") {
            o.tarjeta = v;
        } else {
            malUso("opción desconocida: " + a);
        }
    }
    if (o.apuesta) {
        const bool deBonos = reglas::apuestaValida(*o.apuesta, true);
        if (!deBonos && !reglas::apuestaValida(*o.apuesta, false))
            malUso("apuesta desconocida: " + std::to_string(*o.apuesta) +
                   " (1000, 2000, 3000, 250, 500 o 750)");
        if (o.bonos && *o.bonos != deBonos)
            malUso("la apuesta " + std::to_string(*o.apuesta) + " no es del juego pedido");
        o.bonos = deBonos;
    }
    return o;
}

// "1 en N" for a chance per spin.
std::string unaEn(const mpq_class& p) {
    if (p == 0) return "nunca";
    return "1 en " + exactas::decimal(1 / p, 0);
}

std::string pct(const mpq_class& p) { return exactas::decimal(100 * p, 2) + " %"; }

struct Fila {
    exactas::Configuracion c;
    exactas::Cifras f;
};

void imprime(const std::vector<Fila>& filas) {
    bool bonos = !filas.front().c.bonos;
    int apuesta = 0;
    for (const Fila& r : filas) {
        if (r.c.bonos != bonos || r.c.apuesta != apuesta) {
            bonos = r.c.bonos;
            apuesta = r.c.apuesta;
            std::cout << "\n" << (bonos ? "Juego de bonos" : "Juego de créditos") << ", apuesta "
                      << apuesta
                      << (bonos ? " bonos + " + std::to_string(reglas::kCosteCreditosBono * apuesta) + " créditos"
                                : std::string(" créditos"))
                      << "\n";
            std::cout << (bonos ? "  calor                 líneas   mejor    aciertos  5 líneas         "
                                  "valor bono\n"
                                : "  calor                 líneas   +iguales +minij.  mejor    aciertos  "
                                  "5 líneas         fila azul        especial         valor bono\n");
        }
        const exactas::Cifras& f = r.f;
        char linea[400];
        if (bonos)
            std::snprintf(linea, sizeof linea, "  %-21s %8s %8s %9s %-16s %s\n", r.c.banda.nombre.c_str(),
                          pct(f.retornoLineas).c_str(), pct(f.retornoMejor).c_str(), pct(f.aciertos).c_str(),
                          unaEn(f.cincoLineas).c_str(), exactas::decimal(f.valorBono, 3).c_str());
        else
            std::snprintf(linea, sizeof linea, "  %-21s %8s %8s %8s %8s %9s %-16s %-16s %-16s %s\n",
                          r.c.banda.nombre.c_str(), pct(f.retornoLineas).c_str(), pct(f.retornoIguales).c_str(),
                          pct(f.retornoMinijuegos).c_str(), pct(f.retornoMejor).c_str(),
                          pct(f.aciertos).c_str(), unaEn(f.cincoLineas).c_str(), unaEn(f.filaAzul).c_str(),
                          unaEn(f.especial).c_str(), exactas::decimal(f.valorBono, 3).c_str());
        std::cout << linea;
    }
}

std::string numero(const mpq_class& q) { return exactas::decimal(q, 12); }

void campo(std::ostream& o, const char* nombre, const mpq_class& q) {
    o << ", \"" << nombre << "\": " << numero(q) << ", \"" << nombre << "Exacto\": \"" << q.get_str() << "\"";
}

void escribe(const std::string& ruta, const std::string& texto);

void escribeJson(const std::vector<Fila>& filas, const std::string& ruta) {
    std::ostringstream o;
    o << "{\"configuraciones\": [\n";
    for (size_t i = 0; i < filas.size(); ++i) {
        const auto& [c, f] = filas[i];
        o << "  {\"juego\": \"" << (c.bonos ? "bonos" : "creditos") << "\", \"apuesta\": " << c.apuesta
          << ", \"banda\": \"" << c.banda.nombre << "\", \"desde\": "
          << (std::isinf(c.banda.desde) ? std::string("null") : std::to_string(long(c.banda.desde)))
          << ", \"hasta\": " << long(c.banda.hasta);
        campo(o, "retornoLineas", f.retornoLineas);
        campo(o, "retornoIguales", f.retornoIguales);
        campo(o, "retornoMinijuegos", f.retornoMinijuegos);
        campo(o, "retornoMejor", f.retornoMejor);
        campo(o, "creditosCobra", f.creditosCobra);
        campo(o, "bonosCobra", f.bonosCobra);
        campo(o, "creditosMejor", f.creditosMejor);
        campo(o, "bonosMejor", f.bonosMejor);
        campo(o, "aciertos", f.aciertos);
        campo(o, "cincoLineas", f.cincoLineas);
        campo(o, "filaAzul", f.filaAzul);
        campo(o, "especial", f.especial);
        campo(o, "enlace", f.enlace);
        campo(o, "valorBono", f.valorBono);
        o << ", \"sube\": [";
        bool primero = true;
        for (size_t r = 0; r < f.sube.size(); ++r)
            if (f.sube[r]) o << (primero ? "" : ", ") << r, primero = false;
        o << "], \"dobla\": [";
        for (size_t k = 0; k < f.doblaCon.size(); ++k) o << (k ? ", " : "") << numero(f.doblaCon[k]);
        o << "]}" << (i + 1 < filas.size() ? "," : "") << "\n";
    }
    o << "]}\n";
    escribe(ruta, o.str());
}

// "55,3 %": the player's figures, with the decimal comma.
std::string porcentaje(const mpq_class& p) {
    std::string d = exactas::decimal(100 * p, 1);
    d[d.find('.')] = ',';
    return d + " %";
}

void escribe(const std::string& ruta, const std::string& texto) {
    std::ofstream fichero(ruta);
    fichero << texto;
    if (!fichero) {
        std::cerr << "quimbala-probabilidades: no se puede escribir " << ruta << "\n";
        std::exit(1);
    }
}

// The card shows each stake cold and as the machine turns hot (its lowest
// hot band, "desde": hotter pays more), everything collected at once and the
// bonuses at their worth, and how often a spin pays a line.
void escribeTarjeta(const std::string& ruta) {
    const exactas::Banda fria = exactas::bandaDe(1), caliente = exactas::bandaDe(reglas::kCaliente);
    std::ostringstream o;
    o << "// The figures of the instructions' odds card, written by\n"
         "// `quimbala-probabilidades --tarjeta` from the rules table: do not edit.\n"
         "// A test writes them again and compares.\n\n";
    auto fila = [&](const char* nombre, bool bonos, const exactas::Banda& b, bool aciertos) {
        o << "inline constexpr const char* " << nombre << "[3] = {";
        for (int k = 0; k < 3; ++k) {
            const int apuesta = (bonos ? reglas::kApuestasBonos : reglas::kApuestasCreditos)[k];
            const exactas::Cifras f = exactas::calcula({bonos, apuesta, b});
            o << (k ? ", " : "") << '"' << porcentaje(aciertos ? f.aciertos : f.retornoMinijuegos) << '"';
        }
        o << "};\n";
    };
    fila("kRetornoCreditosFria", false, fria, false);
    fila("kRetornoCreditosCaliente", false, caliente, false);
    fila("kAciertosCreditos", false, fria, true);
    fila("kRetornoBonosFria", true, fria, false);
    fila("kRetornoBonosCaliente", true, caliente, false);
    fila("kAciertosBonosFria", true, fria, true);
    fila("kAciertosBonosCaliente", true, caliente, true);
    escribe(ruta, o.str());
}

}  // namespace

int main(int argc, char** argv) {
    const Opciones o = lee(argc, argv);
    if (!o.tarjeta.empty()) {
        escribeTarjeta(o.tarjeta);
        return 0;
    }
    std::vector<exactas::Banda> bandas = exactas::bandas();
    if (o.calor) bandas = {exactas::bandaDe(*o.calor)};
    std::vector<Fila> filas;
    for (bool bonos : {false, true}) {
        if (o.bonos && *o.bonos != bonos) continue;
        for (int apuesta : bonos ? reglas::kApuestasBonos : reglas::kApuestasCreditos) {
            if (o.apuesta && *o.apuesta != apuesta) continue;
            for (const exactas::Banda& b : bandas) {
                exactas::Configuracion c{bonos, apuesta, b};
                filas.push_back({c, exactas::calcula(c)});
            }
        }
    }
    imprime(filas);
    if (!o.json.empty()) escribeJson(filas, o.json);
    return 0;
}
