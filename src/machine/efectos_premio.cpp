// The win highlights: one clip per place and symbol family, named "effig" +
// place + suffix, drawn over the place while its picture is made transparent.

#include "machine/lineas.hpp"
#include "shell/raiz_juego.hpp"

namespace {

// The order in which everything is switched off.
const char* const kFamilias[14] = {"bo", "",   "na", "li",     "pl", "pi", "ca",
                                   "da", "dv", "dr", "yarvel", "fr", "uv", "ki"};

std::string n(int v) { return std::to_string(v); }

}  // namespace

void RaizJuego::ponEfectoPosicion(int lugar, const std::string& sufijo) {
    const int reel = (lugar - 1) % 3 + 1, fila = (lugar - 1) / 3 + 1;
    elemento("Rod" + n(reel) + "Pos" + n(fila)).alfa = 0;
    stage::Clip& efecto = clip("effig" + n(lugar) + sufijo);
    efecto.visible = true;
    efecto.gotoAndPlay(1);
}

void RaizJuego::ponEfectoLinea(int linea, const std::string& sufijo) {
    for (int i = 0; i < 3; ++i) ponEfectoPosicion(maquina::lugaresDeLinea(linea)[i], sufijo);
}

void RaizJuego::apagarefectospremio() {
    for (int r = 1; r <= 3; ++r) clip("efectobtnparar" + n(r)).gotoAndStop(25);
    for (const char* familia : kFamilias)
        for (int lugar = 1; lugar <= 9; ++lugar) {
            stage::Clip& efecto = clip("effig" + n(lugar) + familia);
            efecto.visible = false;
            efecto.gotoAndStop(1);
        }
}

// The win shown again with the suffix the gamble has reached.
void RaizJuego::ponanimafigrassubonos() {
    for (int l = 1; l <= 5; ++l)
        if (maquina::lineaIgual(FigRod, l)) ponEfectoLinea(l, ef);
}

void RaizJuego::apagaCampanas() {
    for (int lugar = 1; lugar <= 9; ++lugar) clip("effig" + n(lugar) + "ca").gotoAndStop(1);
}
