// The special prize display, which announces top prizes over the machine.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

void RaizJuego::preparaEspecial() {
    stage::Clip& especial = clip("elespecial");
    especial.alEntrar(1, [&especial] {
        especial.visible = false;
        especial.stop();
    });
    especial.alEntrar(2, [this, &especial] {
        especial.visible = true;
        elemento("BloqueoBotones").visible = true;
    });
    especial.alEntrar(97, [this] { elemento("BloqueoBotones").visible = false; });
}

void RaizJuego::muestraEspecial(double cantidad) {
    clip("elespecial").gotoAndPlay(2);
    texto("premioespecial").ponTexto(cifra(cantidad));
}
