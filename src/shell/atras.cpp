// The Back key of a phone: one step back, through the way out that the
// screen shown offers the player, and never a way the player has not got.
//
//   last games' recall       "Cerrar", back to the menu or the statistics
//   menu, start-up           nothing to go back to: the app ends
//   memory game              "Volver" to the menu
//   machine, instructions    their close button, else the tab that folds them
//   machine choice           "Menú"
//   statistics panel         "Volver al Juego", or to the menu when it is
//                            covered (no credits to play on)
//   machine                  "SALIR", which opens the statistics
//
// A way out counts only while a finger could press it: shown, and the first
// thing under its centre. So Back does nothing while the machine's cover is
// up (a spin, a gamble on offer, a count-up, a mini-game), just as a touch
// on SALIR would do nothing then.

#include "shell/raiz_juego.hpp"

#include "stage/boton.hpp"

bool RaizJuego::pulsable(std::string_view nombre) const {
    auto* b = dynamic_cast<stage::Boton*>(buscaEnEscena(nombre));
    if (!b) return false;
    stage::Punto centro;
    for (const stage::Punto& q : servicios_.escenario.esquinas(*b)) {
        centro.x += q.x / 4;
        centro.y += q.y / 4;
    }
    return servicios_.escenario.blancoEn(centro) == b;
}

bool RaizJuego::atras() {
    const std::string escena = escenaActual();
    // The recall of the last games lies over everything of its scene.
    if (stage::Elemento* jugadas = buscaEnEscena("ultimasJugadas"); jugadas && jugadas->visible) {
        if (pulsable("btnCerrarJugadas")) cierraUltimasJugadas();
        return true;
    }
    if (escena == "RecuperaCreditos") {
        if (pulsable("btnVuelveMenu")) VuelveMenu();
        return true;
    }
    if (escena != "Juego") return false;

    // What lies on top first: the instructions open over everything.
    if (elemento("instrucciones").visible) {
        if (elemento("cerrarinstruciones").visible && pulsable("cerrarinstruciones"))
            cierrainstrucciones();
        else if (pulsable("btnVerInstrucciones"))
            alternaInstrucciones();
        return true;
    }
    if (elemento("pantalla10maquinas").visible) {
        if (pulsable("salir")) sal();
        return true;
    }
    if (elemento("estadisticasfinales").visible) {
        if (pulsable("volver"))
            volver();
        else if (pulsable("botonVuelveMenu"))
            estadisticasVuelveMenu();
        return true;
    }
    if (pulsable("btnsalir")) salir();
    return true;
}

bool RaizJuego::jugando() const {
    const std::string escena = escenaActual();
    return escena == "Juego" || escena == "RecuperaCreditos";
}
