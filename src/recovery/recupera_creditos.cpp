// The memory game scene "RecuperaCreditos": for now its frame, with the way
// back to the menu; the game itself is built on this scene.

#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"

void RaizJuego::entraRecupera() {
    stop();
    preparaEscena(escenas::construyeRecupera);
    boton("btnVuelveMenu").alClic([this] { VuelveMenu(); });
}

void RaizJuego::VuelveMenu() { muestraEscena("MenuPrincipal"); }
