// The special prize display, which announces top prizes over the machine.
// It holds the button cover from its frame 2 to its frame 97; the count-up of
// the same prize holds it too, and the buttons come back only when both are
// done.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

void RaizJuego::preparaEspecial() {
    stage::Clip& especial = clip("elespecial");
    especial.alEntrar(1, [this, &especial] {
        especial.visible = false;
        especial.stop();
        cubiertaBotones.suelta(Cubierta::Motivo::Especial);
    });
    especial.alEntrar(2, [this, &especial] {
        especial.visible = true;
        cubiertaBotones.sujeta(Cubierta::Motivo::Especial);
    });
    especial.alEntrar(97, [this] { cubiertaBotones.suelta(Cubierta::Motivo::Especial); });
}

void RaizJuego::muestraEspecial(double cantidad) {
    clip("elespecial").gotoAndPlay(2);
    texto("premioespecial").ponTexto(cifra(cantidad));
}
