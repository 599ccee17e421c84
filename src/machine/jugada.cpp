// The game in flight: what START drew and took, the steps that follow, and
// its end, when the last of its prizes is credited. Every save carries it
// from the stake on, and the save that pays its last prize adds it to the
// last games instead, so a restart after a kill finds either the game in
// flight, to complete, or the game among the last ones, never both.
//
// The one rule of a kill: the restart leaves credits, bonuses, heats and
// what waits exactly as the game would have left them at the next point
// where it waits for the player, had nobody touched it. A spin with its
// reels still turning is evaluated and paid; a gamble on offer is paid at
// the prize it stood at (its collection is that point); a mini-game not yet
// played waits for its machine with its bags, its stake and the bank's
// offers if they were drawn; an all-alike spin stays armed on its machine.
//
// A mini-game waiting for its machine is opened again at the machine's next
// entry and played as a game of its own, with no reels.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cstdlib>

namespace {

using Tipo = registro::PasoJugada::Tipo;
using MJ = registro::PendienteMaquina::Minijuego;

int numeroDeFigura(const std::string& figura) {
    return figura.rfind("Fig", 0) == 0 ? std::atoi(figura.c_str() + 3) : 0;
}

}  // namespace

// Called at START once the stake is taken from the working numbers and the
// reels are drawn, before any display moves: the displays' saves carry it.
void RaizJuego::empiezaJugada(double creditosAntes, double bonosAntes, int fruta) {
    registro::Jugada j;
    j.fecha = double(reloj().ahoraMs());
    j.maquina = int(maquina);
    j.bonos = pasebonos == 1;
    j.apuesta = entero("txtApuesta");
    for (int r = 0; r < 3; ++r) {
        j.retenidos[r] = pr[r] != 0;
        for (int p = 0; p < 3; ++p) j.figuras[r][p] = numeroDeFigura(FigRod[r][p]);
    }
    j.fruta = fruta;
    j.bolsas = int(nbolsas);
    j.creditosAntes = creditosAntes;
    j.bonosAntes = bonosAntes;
    enCurso = {};
    enCurso.jugada = std::move(j);
    enCurso.bonosMostrados = Bonos;
    hayEnCurso = maquina >= 1 && maquina <= 6;
}

void RaizJuego::anotaPaso(Tipo tipo, double cantidad) {
    if (!hayEnCurso || int(enCurso.jugada.pasos.size()) >= registro::kMaxPasos) return;
    enCurso.jugada.pasos.push_back({tipo, cantidad});
}

// Evaluated, no gamble open, and its mini-game, if its bags opened one, paid.
bool RaizJuego::jugadaAcaba() const {
    if (!hayEnCurso || giroPorEvaluar || enCurso.fase != registro::JugadaEnCurso::Fase::Evaluada)
        return false;
    if (oferta != Oferta::Ninguna) return false;
    const bool conMinijuego = enCurso.jugada.bolsas >= 1 || enCurso.jugada.soloMinijuego;
    return !conMinijuego || minijuegoPagado;
}

registro::Jugada RaizJuego::terminaJugada() {
    registro::Jugada j = enCurso.jugada;
    j.fecha = double(reloj().ahoraMs());
    j.creditosDespues = Creditos;
    j.bonosDespues = bonosMaquina[j.maquina - 1];
    hayEnCurso = false;
    return j;
}

// The mini-game open on the current machine, as a restart would have to
// open it again. The bottles once stopped are not one: their total is the
// prize on offer until it is paid.
registro::PendienteMaquina::Minijuego RaizJuego::minijuegoAbierto() const {
    if (minijuegoPagado) return MJ::Ninguno;
    switch (minijuego) {
        case Minijuego::Banco: return MJ::Banco;
        case Minijuego::Botellas:
            return elemento("sumapremios1").visible ? MJ::Ninguno : MJ::Botellas;
        case Minijuego::Enlace:
            return eligejuego == 1 ? MJ::Botellas : eligejuego == 2 ? MJ::Banco : MJ::Enlace;
        case Minijuego::Ninguno: break;
    }
    // Between the evaluation of a bag spin and the link's opening.
    const bool bolsasSinEnlace = hayEnCurso && !enCurso.jugada.soloMinijuego &&
                                 enCurso.fase == registro::JugadaEnCurso::Fase::Evaluada &&
                                 enCurso.jugada.bolsas >= 1;
    return bolsasSinEnlace ? MJ::Enlace : MJ::Ninguno;
}

registro::PendientesMaquina RaizJuego::loQueGuardan() const {
    registro::PendientesMaquina g = guardanMaquinas;
    for (int i = 0; i < 6; ++i) g[i].iguales = igualesMaquina[i] == 1;
    if (maquina < 1 || maquina > 6) return g;
    registro::PendienteMaquina& suya = g[int(maquina) - 1];
    suya = {.iguales = suya.iguales};
    suya.minijuego = minijuegoAbierto();
    if (suya.minijuego == MJ::Ninguno) return g;
    suya.bolsas = int(nbolsas);
    suya.apuesta = entero("txtApuesta");
    if (suya.minijuego == MJ::Banco && minijuego == Minijuego::Banco)
        for (int i = 0; i < 3; ++i) {
            suya.tipos[i] = int(elegir[i]);
            suya.ofertas[i] = p[i];
        }
    return g;
}

void RaizJuego::reabreMinijuego(int n) {
    const registro::PendienteMaquina espera = guardanMaquinas[n - 1];
    guardanMaquinas[n - 1] = {};  // from here on the play itself holds it
    if (espera.minijuego == MJ::Ninguno) return;
    texto("txtApuesta").ponTexto(cifra(espera.apuesta));
    corregirpremios();
    nbolsas = espera.bolsas;
    enCurso = {};
    enCurso.jugada.fecha = double(reloj().ahoraMs());
    enCurso.jugada.maquina = n;
    enCurso.jugada.apuesta = espera.apuesta;
    enCurso.jugada.bolsas = espera.bolsas;
    enCurso.jugada.soloMinijuego = true;
    enCurso.jugada.creditosAntes = Creditos;
    enCurso.jugada.bonosAntes = Bonos;
    enCurso.fase = registro::JugadaEnCurso::Fase::Evaluada;
    hayEnCurso = true;
    abreEnlace();
    if (espera.minijuego == MJ::Enlace) return;
    // The game was drawn already: straight into it, past the link's lead-in.
    eligejuego = espera.minijuego == MJ::Botellas ? 1 : 2;
    stage::Clip& enlace = clip("enlaceminijuegos");
    enlace.stop();
    enlace.visible = false;
    boton("btn_enlacejuegos").visible = false;
    if (espera.minijuego == MJ::Botellas) {
        anotaPaso(Tipo::Botellas);
        minijuego = Minijuego::Botellas;
        elemento("fonjuebotellas").visible = true;
        clip("fonjuebotellas").gotoAndPlay(1);
        return;
    }
    anotaPaso(Tipo::Banco);
    minijuego = Minijuego::Banco;
    elemento("banco").visible = true;
    abreBanco(espera.tipos[0] != 0 ? &espera : nullptr);
}

// "Minijuego pendiente en la Maquina 2", one for each machine where one
// waits; "" when none does.
std::string RaizJuego::avisoMinijuegosPendientes(const registro::PendientesMaquina& m) {
    std::string aviso;
    for (int i = 0; i < 6; ++i) {
        if (m[i].minijuego == MJ::Ninguno) continue;
        if (!aviso.empty()) aviso += "   ";
        aviso += "Minijuego pendiente en la Maquina " + std::to_string(i + 1);
    }
    return aviso;
}
