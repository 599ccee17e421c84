// The words of the recall of the last games (texto_jugadas.hpp).

#include "panels/texto_jugadas.hpp"

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"

#include <cstdio>
#include <ctime>

namespace jugadas {

namespace {

using registro::Jugada;
using registro::PasoJugada;
using Tipo = PasoJugada::Tipo;

std::string figura(int f) { return "Fig" + std::to_string(f); }

// Anything but CobraBonos reads as credits here, so the caller has to check the step with esCobro
// first.
std::string dondeVa(const PasoJugada& cobro) {
    return cifra(cobro.cantidad) + (cobro.tipo == Tipo::CobraBonos ? " Bonos" : " Créditos");
}

bool esCobro(const PasoJugada& p) { return p.tipo == Tipo::Cobra || p.tipo == Tipo::CobraBonos; }

// A step on its own; `siguiente` is the one after it, if any, for the two
// that read as one with it. Returns how many steps it told.
int cuentaPaso(const PasoJugada& p, const PasoJugada* siguiente, std::string& texto) {
    const std::string c = cifra(p.cantidad);
    switch (p.tipo) {
        case Tipo::Sube: texto = "Sube: " + c; return 1;
        case Tipo::Baja: texto = "Baja: " + c; return 1;
        case Tipo::ABonos: texto = "Pierde: " + c + " Bonos"; return 1;
        case Tipo::Dobla: texto = "Dobla: " + c; return 1;
        case Tipo::Cobra: texto = "Cobra " + c + " Créditos"; return 1;
        case Tipo::CobraBonos: texto = "Cobra " + c + " Bonos"; return 1;
        case Tipo::Enlace: texto = "Minijuego"; return 1;
        case Tipo::Banco: texto = "Banco"; return 1;
        case Tipo::Pendiente: texto = "Minijuego a la espera"; return 1;
        case Tipo::Para: texto = "Para en " + c; return 1;
        // The stop is a step of its own, right after the bottles. When it is there both are told
        // together and 2 is returned, so that the Para is not told again. With any other step
        // next, or none, the bottles stand alone.
        case Tipo::Botellas:
            if (siguiente && siguiente->tipo == Tipo::Para) {
                texto = "Botellas: para en " + cifra(siguiente->cantidad);
                return 2;
            }
            texto = "Botellas";
            return 1;
        case Tipo::Banquero:
            // The quantity here is the pick, not money; what it paid comes from the following
            // step. A Banquero of 2 followed by a Cobra of 5000 reads "Batidora 2: 5000 Créditos"
            // and uses up both steps. Without a payment next, only the pick is told.
            texto = "Batidora " + c;
            if (siguiente && esCobro(*siguiente)) {
                texto += ": " + dondeVa(*siguiente);
                return 2;
            }
            return 1;
    }
    // A kind with no case above still counts as one step told: returning 0 would keep the loop in
    // pasosDeJugada on the same step for ever.
    texto = "?";
    return 1;
}

// Each number brings its own leading space, so the result goes straight after a word: "Retenidos"
// and {1, 3} give "Retenidos 1 3".
std::string numeros(const std::vector<int>& v) {
    std::string s;
    for (int n : v) s += " " + std::to_string(n);
    return s;
}

std::string rodillos(const Jugada& j) {
    if (j.soloMinijuego) return "Minijuego pendiente";
    std::string s;
    // The grid is stored reel first, then position. Walking positions outside and reels inside
    // makes the text read across the reels: figuras[0][0], figuras[1][0], figuras[2][0], then " /
    // ".
    for (int p = 0; p < 3; ++p) {
        if (p > 0) s += " / ";
        for (int r = 0; r < 3; ++r) s += (r > 0 ? " " : "") + figura(j.figuras[r][p]);
    }
    return s;
}

}  // namespace

std::vector<int> lineasGanadoras(const Jugada& j) {
    std::vector<int> ganan;
    if (j.soloMinijuego) return ganan;
    for (int l = 0; l < 5; ++l) {
        const int f = reglas::figuraEn(j.figuras, reglas::kLineas[l][0]);
        // An empty place is 0, and three of them would otherwise match as a winning line.
        if (f == reglas::kBolsa || f == 0) continue;
        if (f == reglas::figuraEn(j.figuras, reglas::kLineas[l][1]) &&
            f == reglas::figuraEn(j.figuras, reglas::kLineas[l][2]))
            ganan.push_back(l + 1);
    }
    return ganan;
}

std::string fechaDeJugada(double ms) {
    // The division leaves seconds with a fraction, which the cast drops: 1500 ms becomes second 1.
    const std::time_t t = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    localtime_r(&t, &local);
    char b[32];
    std::strftime(b, sizeof b, "%d/%m/%Y %H:%M:%S", &local);
    return b;
}

std::vector<std::string> pasosDeJugada(const Jugada& j) {
    std::vector<std::string> pasos;
    // The advance is what cuentaPaso returns, so a step told with the one before it is skipped.
    // Botellas, Para, Cobra moves i from 0 to 2 to 3 and gives two texts.
    for (size_t i = 0; i < j.pasos.size();) {
        const PasoJugada* siguiente = i + 1 < j.pasos.size() ? &j.pasos[i + 1] : nullptr;
        std::string texto;
        i += cuentaPaso(j.pasos[i], siguiente, texto);
        pasos.push_back(std::move(texto));
    }
    return pasos;
}

std::vector<Renglon> renglonesDeJugada(const Jugada& j) {
    using T = Renglon::Tipo;
    std::vector<Renglon> r{
        {T::Fecha, fechaDeJugada(j.fecha)},
        {T::Maquina, "Maquina " + std::to_string(j.maquina)},
        {T::Juego, j.bonos ? "Bonos" : "Créditos"},
        {T::Apuesta, "Apuesta " + cifra(j.apuesta)},
        {T::Rodillos, rodillos(j)},
    };
    std::vector<int> retenidos;
    for (int k = 0; k < 3; ++k)
        if (j.retenidos[k]) retenidos.push_back(k + 1);
    if (!retenidos.empty()) r.push_back({T::Retenidos, "Retenidos" + numeros(retenidos)});
    // A mini-game alone has no spin to judge; its empty list would wrongly read as "Sin líneas".
    if (!j.soloMinijuego) {
        const std::vector<int> ganan = lineasGanadoras(j);
        r.push_back({T::Lineas, ganan.empty() ? "Sin líneas" : "Líneas" + numeros(ganan)});
    }
    if (j.fruta != 0) r.push_back({T::Iguales, "Todas iguales " + figura(j.fruta)});
    if (j.bolsas > 0) r.push_back({T::Bolsas, "Bolsas " + std::to_string(j.bolsas)});
    for (std::string& p : pasosDeJugada(j)) r.push_back({T::Paso, std::move(p)});
    r.push_back({T::Creditos, "Créditos " + cifra(j.creditosAntes) + " → " + cifra(j.creditosDespues)});
    r.push_back({T::Bonos, "Bonos " + cifra(j.bonosAntes) + " → " + cifra(j.bonosDespues)});
    if (j.completada) r.push_back({T::Completada, "Completada al volver a abrir el juego"});
    return r;
}

std::string lineaDeJugada(const Jugada& j) {
    std::string linea;
    for (const Renglon& r : renglonesDeJugada(j)) {
        if (!linea.empty()) linea += " · ";
        linea += r.texto;
    }
    return linea;
}

}  // namespace jugadas
