// The memory game scene "RecuperaCreditos": a player out of credits repeats
// growing sequences of fruits, from three to seven, and each correct one pays
// a prize, saved at once and then counted into the credit display.
//
// A visit is in one state at a time (ready, showing, answering, right, wrong,
// finished), and a press that does not belong to the state is ignored: "Jugar"
// only starts a sequence when the game is ready, and the fruit buttons only
// take an answer while one is asked for. So no press pays twice, skips a
// length or judges a sequence half shown. The timers belong to the scene and
// go with it: "Volver" at any moment leaves nothing acting on the next scene,
// and a prize already won was saved before its count-up began.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"

#include <cmath>

namespace {

constexpr int kLongitudMaxima = 7;
constexpr int kCuadroFinFallo = 30;
constexpr double kPasoCuenta = 1000;
constexpr double kOpacidadHueco = 0.33;

// The scene's own line, which a first wrong answer's verdict replaces.
const char* const kInstrucciones =
    "Memoriza las secuencias de frutas para conseguir sumar créditos";
const char* const kFallaPrimera =
    "¡¡¡ HAS FALLADO A LA PRIMERA !!!       Pero puedes volver a intentarlo...";
const char* const kFalla =
    "¡¡¡ HAS FALLADO !!!   Pero ya has conseguido suficientes Créditos para jugar";
const char* const kPerfecto =
    "¡¡¡ PERFECTO !!!         Has conseguido el máximo de Créditos.     Ahora a gastarlos...";
const char* const kMuyBien =
    "¡¡¡ MUY BIEN !!!         Ya tienes creditos    para jugar, pero aún puedes conseguir más";

std::string n(int v) { return std::to_string(v); }

// The visit is over: "Jugar" goes, and stands unlit in its place.
void quitaJugar(RaizJuego& r) {
    r.boton("btnStartJuegoRecuperacion").visible = false;
    r.elemento("JugarRecuperacionApagado").visible = true;
}

}  // namespace

void RaizJuego::entraRecupera() {
    usoBD.cargaJuego();
    stop();
    preparaEscena(escenas::construyeRecupera);
    for (const char* capa : {"CapaMostrarSecuencia", "CapaEscribirSecuencia", "AnimacionCorrecto",
                             "AnimacionIncorrecto"})
        elemento(capa).visible = false;
    SonidoSumaCreditos.emplace(audio(), "SoundSumaCreditos");
    SonidoCorrecto.emplace(audio(), "soundCorrecto");
    SonidoIncorrecto.emplace(audio(), "soundIncorrecto");

    memoria = Memoria::Listo;
    longitudSecuencia = 3;
    posicionSecuencia = 1;
    arraySecuenciaAleatoria.clear();
    arraySecuenciaEscrita.clear();
    arrayFigurasEscritas.clear();
    for (int i = 1; i <= kLongitudMaxima; ++i) arrayFigurasEscritas.push_back(&clip("EscribeFigura" + n(i)));
    arrayPremios = {10000, 15000, 25000, 40000, 60000};

    creditosAcumulados = usoBD.gamedata.empty() ? 0 : usoBD.gamedata[0]["creditos"];
    texto("txtCreditosAcumulados").ponTexto(cifra(creditosAcumulados));
    texto("txtCreditosPremio").ponTexto("+" + cifra(arrayPremios[0]));

    timerSecuencia = std::make_unique<stage::Temporizador>(escenario(), 1700,
                                                           [this] { muestraSecuencia(); });
    timerSumaPremios = std::make_unique<stage::Temporizador>(escenario(), 250,
                                                             [this] { animacionSumarPremios(); });
    boton("btnStartJuegoRecuperacion").alClic([this] { StartJuegoRecuperacion(); });
    boton("btnVuelveMenu").alClic([this] { VuelveMenu(); });
    for (int f = 1; f <= 9; ++f)
        boton("btnEscribeSecuenciaFruta" + n(f)).alClic([this, f] { escribeSecuencia(f); });

    stage::Clip& fallo = clip("AnimacionIncorrecto");
    fallo.alEntrar(kCuadroFinFallo, [this] { finDelFallo(); });
    fallo.gotoAndStop(1);
    clip("AnimacionCorrecto").gotoAndStop(1);
}

void RaizJuego::StartJuegoRecuperacion() {
    if (memoria != Memoria::Listo) return;
    memoria = Memoria::Mostrando;
    arraySecuenciaAleatoria.clear();
    for (int i = 0; i < int(longitudSecuencia); ++i) arraySecuenciaAleatoria.push_back(azar(9));
    arraySecuenciaEscrita.assign(size_t(longitudSecuencia), 0);
    elemento("CapaMostrarSecuencia").visible = true;
    clip("MostrarFigura").gotoAndStop(arraySecuenciaAleatoria[0]);
    clip("AnimaSecuencia").gotoAndPlay(1);
    posicionSecuencia += 1;
    timerSecuencia->inicia();
}

void RaizJuego::muestraSecuencia() {
    if (posicionSecuencia <= longitudSecuencia) {
        clip("MostrarFigura").gotoAndStop(arraySecuenciaAleatoria[size_t(posicionSecuencia) - 1]);
        clip("AnimaSecuencia").gotoAndPlay(1);
        posicionSecuencia += 1;
        return;
    }
    timerSecuencia->para();
    posicionSecuencia = 1;
    elemento("CapaMostrarSecuencia").visible = false;
    elemento("CapaEscribirSecuencia").visible = true;
    for (int i = 0; i < kLongitudMaxima; ++i) {
        arrayFigurasEscritas[size_t(i)]->gotoAndStop(1);
        arrayFigurasEscritas[size_t(i)]->alfa = i < longitudSecuencia ? 1 : kOpacidadHueco;
    }
    memoria = Memoria::Respondiendo;
}

void RaizJuego::escribeSecuencia(int fruta) {
    if (memoria != Memoria::Respondiendo) return;
    const size_t i = size_t(posicionSecuencia) - 1;
    arraySecuenciaEscrita[i] = fruta;
    figuraEscrita = arrayFigurasEscritas[i];
    figuraEscrita->gotoAndStop(fruta + 1);
    if (posicionSecuencia < longitudSecuencia) {
        posicionSecuencia += 1;
        return;
    }
    posicionSecuencia = 1;
    secuenciaEscritaCorrecta = arraySecuenciaEscrita == arraySecuenciaAleatoria;
    if (secuenciaEscritaCorrecta) {
        memoria = Memoria::Acierto;
        // a right answer takes back the verdict of the wrong one before it
        stage::Texto& mensaje = texto("txtMensajeRecuperaCreditos");
        if (mensaje.texto() == kFallaPrimera) mensaje.ponTexto(kInstrucciones);
        elemento("AnimacionCorrecto").visible = true;
        clip("AnimacionCorrecto").gotoAndPlay(1);
        SonidoCorrecto->play();
        creditosAcumulados += arrayPremios[size_t(longitudSecuencia) - 3];
        usoBD.guardaCreditos(creditosAcumulados);
        timerSumaPremios->inicia();
        return;
    }
    memoria = Memoria::Fallo;
    elemento("AnimacionIncorrecto").visible = true;
    clip("AnimacionIncorrecto").gotoAndPlay(1);
    SonidoIncorrecto->play();
    stage::Texto& mensaje = texto("txtMensajeRecuperaCreditos");
    if (creditosAcumulados < 1000) {
        mensaje.ponTexto(kFallaPrimera);
    } else {
        mensaje.ponTexto(kFalla);
        texto("txtCreditosPremio").ponTexto("0");
        quitaJugar(*this);
    }
}

// Frame 30 of the wrong answer's animation.
void RaizJuego::finDelFallo() {
    clip("AnimacionIncorrecto").stop();
    elemento("CapaEscribirSecuencia").visible = false;
    elemento("AnimacionIncorrecto").visible = false;
    if (memoria == Memoria::Fallo)
        memoria = creditosAcumulados < 1000 ? Memoria::Listo : Memoria::Terminado;
}

// Moves the prize from its display into the credit display, 1000 a step.
void RaizJuego::animacionSumarPremios() {
    stage::Texto& premio = texto("txtCreditosPremio");
    const double queda = enteroDe(premio);
    if (queda != 0) {
        SonidoSumaCreditos->play();
        stage::Texto& creditos = texto("txtCreditosAcumulados");
        creditos.ponTexto(cifra(enteroDe(creditos) + kPasoCuenta));
        premio.ponTexto(cifra(queda - kPasoCuenta));
        return;
    }
    timerSumaPremios->para();
    stage::Texto& mensaje = texto("txtMensajeRecuperaCreditos");
    if (longitudSecuencia == kLongitudMaxima) {
        premio.ponTexto("0");
        mensaje.ponTexto(kPerfecto);
        quitaJugar(*this);
        memoria = Memoria::Terminado;
    } else {
        longitudSecuencia += 1;
        premio.ponTexto("+" + cifra(arrayPremios[size_t(longitudSecuencia) - 3]));
        mensaje.ponTexto(kMuyBien);
        memoria = Memoria::Listo;
    }
    elemento("CapaEscribirSecuencia").visible = false;
    elemento("AnimacionCorrecto").visible = false;
}

void RaizJuego::VuelveMenu() { muestraEscena("MenuPrincipal"); }
