// The main menu: the saved credits, the 24-hour rule, the five-hour refill
// with its countdown, the way into the machine or into the memory game, the
// music switch and the front panel.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"

#include <cmath>

namespace {

// Below this many credits the menu hides the play button and lets the player into the memory game;
// exactly 1000 still counts as enough to play.
constexpr double kApuestaMinima = 1000;
constexpr double kEsperaRecarga = 18000;  // s, five hours
// Compared with a strict "greater than", so an absence of exactly 86400 s does not count as long,
// while the five-hour wait is already served at exactly 18000 s.
constexpr double kAusenciaLarga = 86400;  // s, 24 hours
// Granted when the wait was over before the menu opened. The larger amount below goes to a player
// whose countdown reaches zero with the menu on screen.
constexpr double kRecargaAlEntrar = 50000;
constexpr double kRecargaAlEsperar = 150000;
constexpr int kCuadroReposoFrontal = 60;
constexpr int kCuadroShowFrontal = 61;

const char* const kHintSinCreditos = "<- Juega aquí para conseguir Créditos";
const char* const kHintNormal = "<- Pulsa aquí cuando no tengas Créditos";
const char* const kInfo24h =
    "Más de 24h sin jugar, perdidos bonos y calentamiento de máquinas variado ->";
const char* const kInfoRecargado =
    "Recuperados Créditos, perdidos bonos y calentamiento máquinas variado ->";
const char* const kInfoEsperando =
    "Tiempo recuperación Créditos, perderás bonos y calentamiento máquinas ->";

const char* const kAvisoRecreado =
    "No se pudo leer la partida guardada: se ha empezado una nueva.";
const char* const kAvisoEnMemoria =
    "No se puede guardar en este dispositivo: la partida no se conservará.";
const char* const kAvisoCambiado =
    "La partida guardada ha cambiado fuera del juego: desde ahora no se guardará.";

std::string avisoDelRegistro(registro::EstadoRegistro estado) {
    switch (estado) {
        case registro::EstadoRegistro::Recreado: return kAvisoRecreado;
        case registro::EstadoRegistro::Cambiado: return kAvisoCambiado;
        default: return kAvisoEnMemoria;
    }
}

// "Se ha cobrado el premio pendiente: 8000 Creditos", or its bonuses and the
// machine that holds them. Bonuses the menu's rules have just cleared are not
// told of: the player never sees them. "" when there is nothing to tell.
std::string avisoDelPendiente(const registro::PremioPendiente& p, bool bonosBorrados) {
    std::string que;
    if (p.creditos > 0) que = cifra(p.creditos) + " Creditos";
    else if (p.bonos > 0 && !bonosBorrados)
        que = cifra(p.bonos) + " Bonos en la Maquina " + cifra(p.maquina);
    return que.empty() ? "" : "Se ha cobrado el premio pendiente: " + que;
}

// "Se ha completado la jugada interrumpida de la Maquina 2: 8000 Creditos": a
// spin the app was killed in with its reels turning, evaluated and paid at
// start-up.
std::string avisoDelGiro(const registro::PremioPendiente& p) {
    return "Se ha completado la jugada interrumpida de la Maquina " + cifra(p.maquina) + ": " +
           (p.creditos > 0 ? cifra(p.creditos) + " Creditos" : "sin premio");
}

// What stands in a place of the menu when its own piece is away: "Jugar"
// unlit while the player has no credits to play, and each message display's
// quiet picture while it has nothing to say.
void muestraJugar(RaizJuego& r, bool si) {
    r.boton("btnJugar").visible = si;
    r.elemento("JugarApagado").visible = !si;
}

void muestraPista(RaizJuego& r, bool si) {
    r.texto("txtRecuperaCréditos").visible = si;
    r.elemento("PistaEnReposo").visible = !si;
}

void muestraInformacion(RaizJuego& r, bool si) {
    r.texto("txtMasInformacion").visible = si;
    r.elemento("InformacionEnReposo").visible = !si;
}

}  // namespace

void RaizJuego::entraMenu() {
    stop();
    preparaEscena(escenas::construyeMenu);
    menuMusicaYFrontal();
    boton("btnMenuInfoOn").visible = false;
    texto("txtReloj").ponTexto("?");
    elemento("tiempoRecuperarCreditos").visible = false;
    elemento("tiempoCreditosRecuperados").visible = false;
    menuAvisoRegistro(menuReglas());
    menuManejadores();
    muestraInformacion(*this, false);
}

// Starts the music only while PrimeraVezMenu is set, then clears it. Later entries leave the
// playing music alone and rebuild the switch from MusicaOn, since the buttons are new in each
// scene.
void RaizJuego::menuMusicaYFrontal() {
    if (usoBD.PrimeraVezMenu) {
        // The front panel plays its opening by itself and rests on frame 60.
        usoBD.PrimeraVezMenu = false;
        canalmusica = musicafondo.play(9999);
        sonidotransform.volume = 0.25;
        canalmusica.ponVolumen(sonidotransform.volume);
        MusicaOn = true;
        boton("btnMenuMusicaOff").visible = false;
        return;
    }
    clip("FrontalQuimbala").gotoAndStop(kCuadroReposoFrontal);
    boton("btnMenuMusica").visible = MusicaOn;
    boton("btnMenuMusicaOff").visible = !MusicaOn;
}

// The three rules run in order, each seeing what the one before left. True
// when one of them cleared the bonuses.
bool RaizJuego::menuReglas() {
    usoBD.cargaJuego();
    if (!usoBD.gamedata.empty()) {
        creditosGuardados = usoBD.gamedata[0]["creditos"];
        fechaGuardada = usoBD.gamedata[0]["fecha"];
    }
    fechaActual = double(reloj().ahoraMs());
    difFechasSegundos = std::floor((fechaActual - fechaGuardada) / 1000);
    // A record dated ahead (the device's clock set back) never asks for more
    // than the five hours of the rule.
    segundosTiempoRestante = std::min(kEsperaRecarga, kEsperaRecarga - difFechasSegundos);
    timerTiempoRestante = std::make_unique<stage::Temporizador>(
        escenario(), 1000, [this] { RelojTiempoRestante(); });

    stage::Texto& info = texto("txtMasInformacion");
    stage::Texto& reloj = texto("txtReloj");
    bool bonosBorrados = false;
    if (difFechasSegundos > kAusenciaLarga) {
        info.ponTexto(kInfo24h);
        reloj.ponTexto("24h");
        reseteaDatos();
        bonosBorrados = true;
    }
    if (creditosGuardados < kApuestaMinima && difFechasSegundos >= kEsperaRecarga) {
        creditosGuardados = kRecargaAlEntrar;
        info.ponTexto(kInfoRecargado);
        reseteaDatos();
        bonosBorrados = true;
        reloj.ponTexto("¡$$$!");
        elemento("tiempoMasInformacion").visible = false;
        elemento("tiempoCreditosRecuperados").visible = true;
    }
    stage::Texto& hint = texto("txtRecuperaCréditos");
    if (creditosGuardados < kApuestaMinima) {
        muestraJugar(*this, false);
        reloj.ponTexto("");
        elemento("tiempoMasInformacion").visible = false;
        elemento("tiempoRecuperarCreditos").visible = true;
        info.ponTexto(kInfoEsperando);
        timerTiempoRestante->inicia();
        hint.ponTexto(kHintSinCreditos);
        muestraPista(*this, true);
    } else {
        muestraJugar(*this, true);
        hint.ponTexto(kHintNormal);
        muestraPista(*this, false);
    }
    texto("txtCreditos").ponTexto(cifra(creditosGuardados));
    return bonosBorrados;
}


// Each told once per run, on the first menu that follows it: a game the app
// was killed in, completed at start-up, or a prize it was closed on, paid
// there; and trouble with the record, unless the machine has told it
// already. Told at every menu while it lasts: a mini-game waiting.
void RaizJuego::menuAvisoRegistro(bool bonosBorrados) {
    stage::Texto& aviso = texto("txtAviso");
    aviso.visible = false;
    std::string lineas;
    auto junta = [&lineas](const std::string& mas) {
        if (!mas.empty()) lineas += (lineas.empty() ? "" : "   ") + mas;
    };
    if (const auto& g = usoBD.giroCompletado) junta(avisoDelGiro(*g));
    if (const auto& p = usoBD.pendienteCobrado) junta(avisoDelPendiente(*p, bonosBorrados));
    usoBD.giroCompletado.reset();
    usoBD.pendienteCobrado.reset();
    junta(avisoMinijuegosPendientes(usoBD.maquinasPendientes));
    if (!avisoRegistroDado && usoBD.estado != registro::EstadoRegistro::Normal) {
        avisoRegistroDado = true;
        junta(avisoDelRegistro(usoBD.estado));
    }
    if (lineas.empty()) return;
    aviso.ponTexto(lineas);
    aviso.visible = true;
}

// A save that failed during play: the record has gone to memory, and the
// player is told at once, over the machine, rather than at the next menu.
void RaizJuego::avisaSiNoSeGuarda() {
    // Shares its flag with menuAvisoRegistro: whichever speaks first silences the other.
    if (avisoRegistroDado || usoBD.estado == registro::EstadoRegistro::Normal) return;
    avisoRegistroDado = true;
    texto("txtAvisoJuego").ponTexto(avisoDelRegistro(usoBD.estado));
    clip("avisoJuego").gotoAndPlay(2);
}

void RaizJuego::menuManejadores() {
    boton("btnJugar").alClic([this] { ComienzaJuego(); });
    boton("btnRecuperaCreditos").alPulsar([this] { btnRecuperaCreditosDown(); });
    // Pressing shows the hint; letting go hides it and, if credits are short, leads to the memory
    // game.
    boton("btnRecuperaCreditos").alSoltar([this] { ComienzaRecuperaCreditos(); });
    boton("btnMenuMusica").alClic([this] { OffMusica(); });
    boton("btnMenuMusicaOff").alClic([this] { OnMusica(); });
    boton("btnMenuInfo").alClic([this] { OffInfo(); });
    boton("btnMenuInfoOn").alClic([this] { OnInfo(); });
    boton("btnMenuCreditos").alPulsar([this] { btnMenuCreditosDown(); });
    boton("btnMenuCreditos").alSoltar([this] { btnMenuCreditosUp(); });
    boton("btnMasInformacion").alPulsar([this] { btnMasInformacionDown(); });
    boton("btnMasInformacion").alSoltar([this] { btnMasInformacionUp(); });
}

void RaizJuego::reseteaDatos() { usoBD.resetea(creditosGuardados); }

// ---- handlers -----------------------------------------------------------------

void RaizJuego::ComienzaJuego() { muestraEscena("Juego"); }

void RaizJuego::btnRecuperaCreditosDown() { muestraPista(*this, true); }

void RaizJuego::ComienzaRecuperaCreditos() {
    muestraPista(*this, false);
    if (creditosGuardados < kApuestaMinima) {
        timerTiempoRestante->para();
        muestraEscena("RecuperaCreditos");
    }
}

// The panel's show runs on from frame 61, just past the resting frame, and the two buttons swap so
// that the next press calls OnInfo.
void RaizJuego::OffInfo() {
    clip("FrontalQuimbala").gotoAndPlay(kCuadroShowFrontal);
    boton("btnMenuInfo").visible = false;
    boton("btnMenuInfoOn").visible = true;
}

void RaizJuego::OnInfo() {
    clip("FrontalQuimbala").gotoAndStop(kCuadroReposoFrontal);
    boton("btnMenuInfo").visible = true;
    boton("btnMenuInfoOn").visible = false;
}

void RaizJuego::btnMenuCreditosDown() { texto("txtCreditos").ponTexto("CREDITOS"); }

// Rewritten from the field rather than from a remembered text, so a refill that arrives during the
// press is shown.
void RaizJuego::btnMenuCreditosUp() { texto("txtCreditos").ponTexto(cifra(creditosGuardados)); }

void RaizJuego::btnMasInformacionDown() { muestraInformacion(*this, true); }

void RaizJuego::btnMasInformacionUp() { muestraInformacion(*this, false); }

void RaizJuego::RelojTiempoRestante() {
    segundosTiempoRestante -= 1;
    const long long resto = static_cast<long long>(segundosTiempoRestante);
    const long long minutos = static_cast<long long>(std::floor(segundosTiempoRestante / 60));
    const long long segundos = resto - minutos * 60;
    texto("txtReloj").ponTexto(std::to_string(minutos) + ":" + (segundos < 10 ? "0" : "") +
                               std::to_string(segundos));
    if (segundosTiempoRestante > 0) return;
    timerTiempoRestante->para();
    stage::Texto& hint = texto("txtRecuperaCréditos");
    hint.ponTexto(kHintNormal);
    muestraPista(*this, false);
    creditosGuardados = kRecargaAlEsperar;
    texto("txtCreditos").ponTexto(cifra(creditosGuardados));
    reseteaDatos();
    elemento("tiempoRecuperarCreditos").visible = false;
    elemento("tiempoCreditosRecuperados").visible = true;
    texto("txtMasInformacion").ponTexto(kInfoRecargado);
    muestraJugar(*this, true);
}
