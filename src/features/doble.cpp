// The two gambles. The ladder of the credit game climbs with one chance in
// three to the next symbol's prize; the double of the bonus game doubles with
// a chance set by the machine's heat. A lost gamble turns the prize into
// bonuses at a tenth; on the ladder's rungs 8 and 9 it only drops a rung.
//
// At the top rung the climb button draws nothing: there is no rung above, and
// the panel collects the top prize by itself at the end of its pass.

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

}  // namespace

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
        elemento("BloqueoBotones1").visible = true;
        texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! ESPECIAL ");
    });
    escalera.alEntrar(56, [this] { elemento("BloqueoBotones1").visible = true; });
    escalera.alEntrar(94, [this] {
        elemento("BloqueoBotones1").visible = false;
        cobrar();
    });

    stage::Clip& doble = clip("dobleobonos");
    doble.alEntrar(8, [&doble] { doble.gotoAndPlay(1); });
    doble.alEntrar(9, [this] { elemento("BloqueoBotones1").visible = true; });
    doble.alEntrar(19, [this, &doble] {
        if (entero("premiodoblebonos") < 250000) {
            elemento("BloqueoBotones1").visible = false;
            doble.gotoAndPlay(1);
            return;
        }
        doble.stop();
        cobrar();
    });
    doble.alEntrar(20, [this] { elemento("BloqueoBotones1").visible = true; });
    doble.alEntrar(69, [this, &doble] {
        doble.stop();
        cobrar();
    });
}

void RaizJuego::doblenada() {
    elemento("BloqueoBotones").visible = true;
    if (pasebonos != 0 || subedoble >= 10) return;
    dobnad = azar(3);
    if (dobnad == 1) {
        subedoble += 1;
        tocaCue("sube");
        if (const char* sufijo = sufijoDelPeldano(int(subedoble))) ef = sufijo;
        apagarefectospremio();
        ponanimafigrassubonos();
    } else if (subedoble < 8) {
        dobnad = 20;
        tocaCue("bonos");
        clip("doblebonos").gotoAndPlay("et_bonos");
        ef = "bo";
        apagarefectospremio();
        ponanimafigrassubonos();
    } else {
        subedoble -= 1;  // rungs 8 and 9 only fall one rung
    }
}

void RaizJuego::cobrar1() {
    elemento("BloqueoBotones").visible = true;
    clip("doblebonos").gotoAndStop(1);
    elemento("doblebonos").visible = false;
    dobnad = 3;
    cobrar();
}

void RaizJuego::doblenada1() {
    elemento("BloqueoBotones").visible = true;
    if (pasebonos != 1) return;
    // Five rules in order, a later one overriding an earlier one.
    const double h = termometro;
    if (h < 3000000) ter = 10;
    if (h > 1000000 && h < 1100000) ter = 3;
    if (h >= 3000000) ter = 5;
    if (h >= 3100000) ter = 4;
    if (h >= 3200000) ter = 3;
    dobnad = azar(int(ter));
    if (dobnad == 1) {
        Premio = 2 * Premio;
        tocaCue("doble");
        texto("premiodoblebonos").ponTexto(cifra(Premio));
        clip("dobleobonos").gotoAndPlay("eti_doble");
        return;
    }
    elemento("BloqueoBotones1").visible = true;
    Bon = Premio / 10;
    dobnad = 20;
    tocaCue("bonos");
    clip("dobleobonos").gotoAndPlay("eti_bonos");
}

void RaizJuego::cobrar2() {
    elemento("BloqueoBotones").visible = true;
    elemento("BloqueoBotones1").visible = true;
    clip("dobleobonos").gotoAndStop(1);
    elemento("dobleobonos").visible = false;
    dobnad = 3;
    cobrar();
}
