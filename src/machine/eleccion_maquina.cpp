// The machine scene "Juego": the machine choice screen and its exit to the
// menu. The machines themselves are built on this scene.

#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"

void RaizJuego::entraJuego() {
    stop();
    preparaEscena(escenas::construyeJuego);
    clip("pantalla10maquinas").gotoAndStop(1);
    elemento("pantalla10maquinas").visible = true;
    boton("salir").alClic([this] { sal(); });
}

void RaizJuego::sal() { muestraEscena("MenuPrincipal"); }
