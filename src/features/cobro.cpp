// Paying a prize: into the credits or the bonuses at once, then the display
// climbs to the new value in ten steps with a tick each, the buttons covered,
// and every step saves the record.
//
// A count-up ends when the display reaches its target. When the ten steps
// cannot land on it exactly (a prize that is not a multiple of ten, or a
// second payment of the same kind that moved the target while the count-up
// ran), the step that would reach or pass the target writes the target
// itself, and the next tick ends the count-up as usual: it always ends, and
// always shows what the player holds.
//
// A payment that arrives while a count-up of its kind still runs adds to
// that count-up's target, not to the number the display has reached so far:
// otherwise the part of the first prize not yet counted would be lost.
//
// A prize is saved the moment it is credited, before the count-up shows its
// first step: a kill of the app during the count-up costs the player nothing.
// Each count-up holds the button cover while it runs.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

namespace {


// The next value a climbing display shows, never past the target and never
// stuck on a step too small to move a whole number.
double siguientePaso(double mostrado, double objetivo, double paso) {
    double siguiente = std::trunc(mostrado + paso);
    if (siguiente <= mostrado) siguiente = mostrado + 1;
    return std::min(siguiente, objetivo);
}

}  // namespace

void RaizJuego::cobrarcreditos() {
    const double base = timerSumaPremioCreditos->activo() ? Creditos : entero("txtCreditos");
    anotaPaso(registro::PasoJugada::Tipo::Cobra, Premio);
    Creditos = Premio;
    termometro -= Premio;
    pontermaq();
    texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! Creditos " + cifra(Premio));
    Creditos = Creditos + base;
    totalcreditos += Premio;
    texto("tc").ponTexto(cifra(totalcreditos));
    if (pasebonos == 1 && Premio >= 250000) {
        termometro -= 2 * Premio;
        pontermaq();
    }
    empiezaCuentaCreditos();
    guardaDatosJugados();
}

// The offer is over before the payment is saved, so the one save that
// credits the prize also takes it off the record's prize on offer.
void RaizJuego::cobrar() {
    elemento("doblebonos").visible = false;
    const int rung = int(subedoble);
    const bool estabaEnOferta = oferta != Oferta::Ninguna;
    oferta = Oferta::Ninguna;
    if (dobnad < 20) {
        if (pasebonos == 0 && rung >= 2 && rung <= 10) {
            Premio = premioDelPeldano();
            if (rung == 10) muestraEspecial(Premio);
        }
        cobrarcreditos();
    } else {
        if (pasebonos == 0 && rung >= 2 && rung <= 7) Bon = premioDelPeldano() / 10;
        const double base = timerSumaPremioBonos->activo() ? Bonos : entero("txtBonos");
        anotaPaso(registro::PasoJugada::Tipo::CobraBonos, Bon);
        Bonos = Bon;
        totalbonos += Bon;
        texto("tb").ponTexto(cifra(totalbonos));
        texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! Bonos " + cifra(Bon));
        Bonos = Bonos + base;
        empiezaCuentaBonos();
        if (maquina >= 1 && maquina <= 6) bonosMaquina[int(maquina) - 1] = Bonos;
        guardaDatosJugados();
    }
    subedoble = 0;
    clip("doblebonos").gotoAndStop(1);
    // Let go only now: the count-up holds the cover from here, so there is no
    // instant in which the buttons are uncovered with the prize unpaid.
    if (estabaEnOferta) cubiertaBotones.suelta(Cubierta::Motivo::Oferta);
}

// A count-up starts: it holds the buttons covered until its end. Starting
// one that already runs keeps its rhythm.
void RaizJuego::empiezaCuentaCreditos() {
    cubiertaBotones.sujeta(Cubierta::Motivo::CuentaCreditos);
    timerSumaPremioCreditos->inicia();
}

void RaizJuego::empiezaCuentaBonos() {
    cubiertaBotones.sujeta(Cubierta::Motivo::CuentaBonos);
    timerSumaPremioBonos->inicia();
}

void RaizJuego::animacionSumarPremioCreditos() {
    pasoDeCuenta(*timerSumaPremioCreditos, Cubierta::Motivo::CuentaCreditos, texto("txtCreditos"),
                 Creditos, Premio / 10, *SonidoSumaPremioCreditos);
}

void RaizJuego::animacionSumarPremioBonos() {
    pasoDeCuenta(*timerSumaPremioBonos, Cubierta::Motivo::CuentaBonos, texto("txtBonos"), Bonos,
                 Bon / 10, *SonidoSumaPremioBonos);
}

// One tick: the test comes before the step, so ten steps take eleven ticks
// and a prize of 0 ends on the first. The end closes the gamble panels, and
// a mini-game only when this count-up is the one paying it (a link opened by
// the same spin must not lose its game to the spin's count-up); it lets go of
// the cover, which another count-up, the special display or a mini-game may
// still hold, and offers the link's button if a link waits.
void RaizJuego::pasoDeCuenta(stage::Temporizador& reloj, Cubierta::Motivo motivo,
                             stage::Texto& pantalla, double objetivo, double paso,
                             const stage::Sonido& tic) {
    cubiertaBotones.sujeta(motivo);
    const double mostrado = enteroDe(pantalla);
    if (mostrado >= objetivo) {
        reloj.para();
        for (const char* panel : {"doblebonos", "dobleobonos"}) elemento(panel).visible = false;
        if (minijuegoPagado && cuentaMinijuego == motivo) cierraMinijuego();
        cubiertaPaneles.sueltaTodo();
        cubiertaBotones.suelta(motivo);
        muestraBotonEnlace();
        return;
    }
    tic.play();
    pantalla.ponTexto(cifra(siguientePaso(mostrado, objetivo, paso)));
}

// ---- saving -------------------------------------------------------------------------

// The working heat goes into its machine's slot with every save, so that the
// heat a stake, a payment or a mini-game moved is saved with the credits it
// goes with, and a restart finds the machine as hot as play left it. The
// game in flight and what the machines keep go into the same transaction;
// the save that pays a game's last prize adds it to the last games.
void RaizJuego::guardaDatosJugados() {
    pontermaq();
    const registro::PendientesMaquina guardan = loQueGuardan();
    std::optional<registro::Jugada> terminada;
    if (jugadaAcaba()) terminada = terminaJugada();
    const registro::UsoBD::Partida partida{hayEnCurso ? &enCurso : nullptr,
                                           terminada ? &*terminada : nullptr};
    usoBD.guardaTodo(Creditos, bonosMaquina, maquinas, premioEnJuego(), &guardan, &partida);
    avisaSiNoSeGuarda();
}

void RaizJuego::txtCreditosCambiado() { guardaDatosJugados(); }

void RaizJuego::txtBonosCambiado() {
    if (maquina >= 1 && maquina <= 6) bonosMaquina[int(maquina) - 1] = Bonos;
    guardaDatosJugados();
}
