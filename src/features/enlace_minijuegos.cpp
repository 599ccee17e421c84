// The mini-game link: after a credit-game spin that drew bags it waits with
// its button, and a press leads, with even odds, into the bottles game or the
// bank game.
//
// The machine's buttons stay covered from the bag spin's evaluation until the
// mini-game's own count-up has ended, so no spin, stake change or switch of
// game can come in between: the mini-game always reads the bag count and the
// stake of the spin that opened it. The link's button shows only once the
// count-up of a prize won in the same spin is over, so that count-up's end
// never meets a mini-game panel; and a count-up's end closes a mini-game only
// when that count-up is the one paying its prize.
//
// A mini-game once opened is the player's until played: a kill of the app
// while the link waits, before a banker is picked or while the bottles still
// cycle leaves it waiting for its machine (jugada.cpp), with the game the
// link drew and the bank's offers once drawn. From the pick or the stop on,
// its prize is the player's: a banker's prize is credited and saved at the
// pick, and the bottles' total is kept in the record from the stop until it
// is paid.
//
// While a mini-game waits for the player the message line says what to do
// there (its START is covered); a prize's own message keeps the line while
// that prize counts up, and the line offers the next spin again when the
// mini-game closes.

#include "machine/reglas.hpp"
#include "shell/raiz_juego.hpp"

namespace {

constexpr int kVueltaEspera = 38;
constexpr int kFinFrutas = 88;
constexpr int kFinBatidoras = 140;

const char* const kMensajeEnlace = "¡¡¡ MINIJUEGO !!! Pulse el botón";
const char* const kMensajeListo = "Seleccione APUESTA y/o pulse START";

}  // namespace

void RaizJuego::preparaEnlace() {
    stage::Clip& enlace = clip("enlaceminijuegos");
    enlace.alEntrar(1, [&enlace] { enlace.stop(); });
    enlace.alEntrar(2, [this] {
        cubiertaBotones.sujeta(Cubierta::Motivo::Minijuego);
        muestraBotonEnlace();
    });
    enlace.alEntrar(kVueltaEspera, [&enlace] { enlace.gotoAndPlay(2); });
    enlace.alEntrar("juegofrutas", [this] { boton("btn_enlacejuegos").visible = false; });
    // A lead-in is over: the link goes and the game's panel comes, in the
    // same place and at once: the lead-in ends on the game's first look, and
    // a fade would show the reels through the cut.
    auto pasaA = [this, &enlace](Minijuego cual, const char* panel) {
        enlace.stop();
        enlace.visible = false;
        minijuego = cual;
        elemento(panel).visible = true;
    };
    enlace.alEntrar(kFinFrutas, [this, pasaA] {
        pasaA(Minijuego::Botellas, "fonjuebotellas");
        clip("fonjuebotellas").gotoAndPlay(1);
    });
    enlace.alEntrar("juegobatidoras", [this] { boton("btn_enlacejuegos").visible = false; });
    enlace.alEntrar(kFinBatidoras, [this, pasaA] {
        pasaA(Minijuego::Banco, "banco");
        juegobanco();
    });
    enlace.visible = false;
    enlace.gotoAndStop(1);
}

// At the end of the evaluation of a spin that drew bags.
void RaizJuego::abreEnlace() {
    minijuego = Minijuego::Enlace;
    minijuegoPagado = false;
    eligejuego = 0;  // not drawn until the press
    anotaPaso(registro::PasoJugada::Tipo::Enlace);
    cubiertaBotones.sujeta(Cubierta::Motivo::Minijuego);
    elemento("enlaceminijuegos").visible = true;
    escenario().fundeEntrada(elemento("enlaceminijuegos"), 5);
    boton("btn_enlacejuegos").visible = false;  // frame 2 shows it when nothing is counting
    clip("enlaceminijuegos").gotoAndPlay(2);
}

// The button is offered only while the link waits and no count-up runs.
void RaizJuego::muestraBotonEnlace() {
    const stage::Clip& enlace = clip("enlaceminijuegos");
    const bool esperando = minijuego == Minijuego::Enlace && enlace.visible &&
                           enlace.cuadroActual() >= 2 && enlace.cuadroActual() <= kVueltaEspera;
    const bool contando = timerSumaPremioCreditos->activo() || timerSumaPremioBonos->activo();
    boton("btn_enlacejuegos").visible = esperando && !contando;
    if (esperando && !contando) texto("txtMensajes").ponTexto(kMensajeEnlace);
}

// The game is drawn at the press; its lead-in plays with the game's wish of
// luck on the message line, which the game's own message then replaces.
void RaizJuego::enlacejuegos() {
    eligejuego = azar(reglas::kMinijuegos);
    anotaPaso(eligejuego == 1 ? registro::PasoJugada::Tipo::Botellas
                              : registro::PasoJugada::Tipo::Banco);
    guardaDatosJugados();  // drawn once: a restart opens the same game
    texto("txtMensajes").ponTexto("¡¡¡ SUERTE !!!");
    clip("enlaceminijuegos").gotoAndPlay(eligejuego == 1 ? "juegofrutas" : "juegobatidoras");
}

// The prize of the mini-game has been credited: its count-up will close it.
void RaizJuego::cobraMinijuego(Cubierta::Motivo cuenta) {
    minijuegoPagado = true;
    cuentaMinijuego = cuenta;
    guardaDatosJugados();
}

// The panel goes as the count-up ends; a picture of it fades out where it
// was (the scene's own, holding nothing of the game).
void RaizJuego::cierraMinijuego() {
    for (auto [panel, retrato] : {std::pair{"banco", "cierrebanco"},
                                  std::pair{"fonjuebotellas", "cierrebotellas"}})
        if (elemento(panel).visible) clip(retrato).gotoAndPlay("cierra");
    elemento("banco").visible = false;
    elemento("fonjuebotellas").visible = false;
    texto("txtMensajes").ponTexto(kMensajeListo);
    minijuego = Minijuego::Ninguno;
    minijuegoPagado = false;
    cubiertaBotones.suelta(Cubierta::Motivo::Minijuego);
}
