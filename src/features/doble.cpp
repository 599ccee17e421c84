// The two gambles. The ladder of the credit game climbs with one chance in
// three to the next symbol's prize; the double of the bonus game doubles with
// a chance set by the machine's heat. A lost gamble turns the prize into
// bonuses at a tenth; on the ladder's rungs 8 and 9 it only drops a rung.
//
// At the top rung the climb button draws nothing: there is no rung above, and
// the panel collects the top prize by itself at the end of its pass.
//
// An open offer holds the button cover until it is collected, and its prize
// is kept in the record whenever it changes: a kill of the app while a gamble
// is open pays the prize on the next start, as it stood (in credits, or in
// bonuses once a conversion has begun).

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

namespace {


// The ladder's segments, one per rung: each lights the prize a climb reaches.
const char* segmentoDe(int rung) {
    static const char* const kSegmentos[11] = {"",       "",      "Naranja", "Limon",
                                               "Platanos", "Sandia", "Campana", "DVerde",
                                               "DRojo",  "DAzul", "DAzul"};
    return rung >= 2 && rung <= 10 ? kSegmentos[rung] : nullptr;
}

// The suffix of the highlight a climb reaches at each rung.
const char* sufijoDelPeldano(int rung) {
    static const char* const kSufijos[11] = {nullptr, nullptr, nullptr, "na", "li", "pl",
                                             "pi",    "ca",    "dv",    "dr", "da"};
    return rung >= 3 && rung <= 10 ? kSufijos[rung] : nullptr;
}

// What COBRA pays on the ladder now: the paytable's row of the rung the
// player stands on, as the collection reads it.
double premioDeLaEscalera(const RaizJuego& juego) {
    const int rung = int(juego.subedoble);
    return rung >= 2 && rung <= 10 ? juego.premioDelPeldano() : juego.Premio;
}

// The ladder shows the player what they hold: the prize at stake on its
// display and a steady mark on the rung it comes from. Set at the offer and
// after every climb and fall, so that it never lags a press.
void muestraLaEscalera(RaizJuego& juego) {
    juego.texto("premioescalera").ponTexto(cifra(premioDeLaEscalera(juego)));
    const int rung = int(juego.subedoble);
    for (int r = 2; r <= 10; ++r)
        juego.elemento("peldanoActual" + std::to_string(r)).visible = r == rung;
}

}  // namespace

double RaizJuego::premioDelPeldano() const {
    return enteroDe(stage::requiere<stage::Texto>(
        clip("Pergamino"), "Premio" + std::to_string(11 - int(subedoble))));
}

void RaizJuego::abreOferta(Oferta cual) {
    oferta = cual;
    dobnad = 0;  // no press yet: an outcome of an earlier offer says nothing of this one
    cubiertaBotones.sujeta(Cubierta::Motivo::Oferta);
    if (cual == Oferta::Escalera) muestraLaEscalera(*this);
    guardaDatosJugados();
}

// What collecting the open offer now would pay; or the bottles' total, the
// player's from the stop until its payment, with the heat its payment moves
// (the mini-game's rise on a hot machine, less the credits it pays).
std::optional<registro::PremioPendiente> RaizJuego::premioEnJuego() const {
    registro::PremioPendiente premio;
    premio.maquina = int(maquina);
    if (minijuego == Minijuego::Botellas && !minijuegoPagado && elemento("sumapremios1").visible) {
        premio.creditos = entero("sumapremios1");
        premio.enfria = premio.creditos - reglas::subidaPorMinijuego(termometro);
        return premio;
    }
    if (oferta == Oferta::Ninguna) return std::nullopt;
    const bool convertido = dobnad == 20;
    if (oferta == Oferta::Escalera) {
        const int rung = int(subedoble);
        if (convertido)
            premio.bonos = rung >= 2 && rung < reglas::kPeldanoCaida
                               ? premioDelPeldano() / reglas::kDivisorConversion
                               : Bon;
        else premio.creditos = premioDeLaEscalera(*this);
    } else if (convertido) {
        premio.bonos = Bon;
    } else {
        premio.creditos = Premio;
    }
    // Credits paid cool the machine; a big bonus-game prize three times over.
    premio.enfria =
        premio.creditos * (pasebonos == 1 && premio.creditos >= reglas::kPremioSinDoble ? 3 : 1);
    return premio;
}

void RaizJuego::preparaPanelesDoble() {
    stage::Clip& escalera = clip("doblebonos");
    escalera.alEntrar(6, [this, &escalera] {
        const int rung = int(subedoble);
        if (rung == 0) escalera.gotoAndStop(1);
        else if (const char* segmento = segmentoDe(rung)) escalera.gotoAndPlay(segmento);
    });
    for (int fin : {12, 18, 24, 30, 36, 42, 48})
        escalera.alEntrar(fin, [&escalera] { escalera.gotoAndPlay(1); });
    escalera.alEntrar(54, [this, &escalera] {
        if (subedoble != 10) return escalera.gotoAndPlay(1);
        escalera.stop();
        dobnad = 3;
        cobrar();
    });
    escalera.alEntrar(55, [this] {
        cubiertaPaneles.sujeta(Cubierta::Motivo::Animacion);
        texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! ESPECIAL ");
    });
    escalera.alEntrar(56, [this] { cubiertaPaneles.sujeta(Cubierta::Motivo::Animacion); });
    escalera.alEntrar(94, [this] {
        cubiertaPaneles.suelta(Cubierta::Motivo::Animacion);
        cobrar();
    });

    stage::Clip& doble = clip("dobleobonos");
    doble.alEntrar(8, [&doble] { doble.gotoAndPlay(1); });
    doble.alEntrar(9, [this] { cubiertaPaneles.sujeta(Cubierta::Motivo::Animacion); });
    doble.alEntrar(19, [this, &doble] {
        if (entero("premiodoblebonos") < reglas::kPremioSinDoble) {
            cubiertaPaneles.suelta(Cubierta::Motivo::Animacion);
            doble.gotoAndPlay(1);
            return;
        }
        doble.stop();
        cobrar();
    });
    doble.alEntrar(20, [this] { cubiertaPaneles.sujeta(Cubierta::Motivo::Animacion); });
    doble.alEntrar(69, [this, &doble] {
        doble.stop();
        cobrar();
    });
}

// The presses on the panels find the button cover already held by the open
// offer, so they leave it to the offer.
void RaizJuego::doblenada() {
    if (pasebonos != 0 || subedoble >= reglas::kPeldanoTope) return;
    dobnad = azar(reglas::kChancesSubida);
    if (dobnad == 1) {
        subedoble += 1;
        tocaCue("sube");
        if (const char* sufijo = sufijoDelPeldano(int(subedoble))) ef = sufijo;
        apagarefectospremio();
        ponanimafigrassubonos();
    } else if (subedoble < reglas::kPeldanoCaida) {
        dobnad = 20;
        tocaCue("bonos");
        clip("doblebonos").gotoAndPlay("et_bonos");
        ef = "bo";
        apagarefectospremio();
        ponanimafigrassubonos();
    } else {
        subedoble -= 1;  // rungs 8 and 9 only fall one rung
    }
    if (dobnad != 20) muestraLaEscalera(*this);
    using Tipo = registro::PasoJugada::Tipo;
    if (dobnad == 20) {
        const int rung = int(subedoble);
        anotaPaso(Tipo::ABonos, rung >= 2 && rung < reglas::kPeldanoCaida
                                    ? premioDelPeldano() / reglas::kDivisorConversion
                                    : Bon);
    } else {
        anotaPaso(dobnad == 1 ? Tipo::Sube : Tipo::Baja, premioDeLaEscalera(*this));
    }
    guardaDatosJugados();
}

void RaizJuego::cobrar1() {
    clip("doblebonos").gotoAndStop(1);
    elemento("doblebonos").visible = false;
    dobnad = 3;
    cobrar();
}

void RaizJuego::doblenada1() {
    if (pasebonos != 1) return;
    ter = reglas::divisorDoble(termometro);
    dobnad = azar(int(ter));
    if (dobnad == 1) {
        Premio = 2 * Premio;
        tocaCue("doble");
        texto("premiodoblebonos").ponTexto(cifra(Premio));
        clip("dobleobonos").gotoAndPlay("eti_doble");
        anotaPaso(registro::PasoJugada::Tipo::Dobla, Premio);
        guardaDatosJugados();
        return;
    }
    cubiertaPaneles.sujeta(Cubierta::Motivo::Animacion);
    Bon = Premio / reglas::kDivisorConversion;
    dobnad = 20;
    tocaCue("bonos");
    clip("dobleobonos").gotoAndPlay("eti_bonos");
    anotaPaso(registro::PasoJugada::Tipo::ABonos, Bon);
    guardaDatosJugados();
}

void RaizJuego::cobrar2() {
    cubiertaPaneles.sujeta(Cubierta::Motivo::Cobro);
    clip("dobleobonos").gotoAndStop(1);
    elemento("dobleobonos").visible = false;
    dobnad = 3;
    cobrar();
}
