/*
 * Turns a play's steps into one line of text and back, and works out what a spin still turning
 * would pay. Reading skips words it cannot accept and keeps the rest, so damaged text yields fewer
 * steps rather than an error.
 */
#include "record/jugadas.hpp"

#include "machine/reglas.hpp"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace registro {

namespace {

// A letter missing here is dropped on reading, though textoDePasos would still write it.
constexpr const char* kLetras = "SBXDCKEFMQTW";

// Fifteen digits keep whole amounts up to the reader's 1e12 exact; the default six would turn
// 1234567 into 1.23457e+06.
std::string numero(double v) {
    std::ostringstream o;
    o.precision(15);
    o << v;
    return o.str();
}

}  // namespace

std::string textoDePasos(const std::vector<PasoJugada>& pasos) {
    std::string t;
    for (const PasoJugada& p : pasos) {
        if (!t.empty()) t += ' ';
        t += char(p.tipo);
        t += numero(p.cantidad);
    }
    return t;
}

std::vector<PasoJugada> pasosDeTexto(const std::string& texto) {
    std::vector<PasoJugada> pasos;
    std::istringstream in(texto);
    std::string palabra;
    while (in >> palabra && int(pasos.size()) < kMaxPasos) {
        if (palabra.size() < 2 || palabra.size() > 16) continue;
        const char letra = palabra[0];
        if (std::string_view(kLetras).find(letra) == std::string_view::npos) continue;
        const char* cifras = palabra.c_str() + 1;
        char* fin = nullptr;
        const double v = std::strtod(cifras, &fin);
        // Written as a negation so that NaN fails too; S12x is skipped, while S12.7 passes and is
        // cut to 12.
        if (fin == cifras || *fin != '\0' || !(v >= 0 && v <= 1e12)) continue;
        pasos.push_back({PasoJugada::Tipo(letra), std::trunc(v)});
    }
    return pasos;
}

Completado completaGiro(const JugadaEnCurso& enCurso) {
    const Jugada& j = enCurso.jugada;
    Completado c;
    c.pago.maquina = j.maquina;
    if (enCurso.fase != JugadaEnCurso::Fase::Girando || j.soloMinijuego) return c;
    const auto e = reglas::evalua(j.figuras, j.bonos, int(j.apuesta));
    const auto va = reglas::destino(e, j.bonos, j.bolsas, enCurso.bonosMostrados);
    // The rung's prize replaces the evaluated one; the two are not added.
    if (va == reglas::Destino::Escalera)
        c.pago.creditos = reglas::premioDePeldano(e.peldano, int(j.apuesta));
    else if (va != reglas::Destino::Nada)
        c.pago.creditos = e.premio;
    // Credits paid cool the machine; a big bonus-game prize three times over.
    c.pago.enfria =
        c.pago.creditos * (j.bonos && c.pago.creditos >= reglas::kPremioSinDoble ? 3 : 1);
    c.minijuego = !j.bonos && j.bolsas >= 1;
    c.iguales = reglas::armaIguales(e, j.bonos, j.bolsas);
    return c;
}

}  // namespace registro
