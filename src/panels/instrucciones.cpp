// The instructions: a sheet with both paytables at all three stakes and what
// the main buttons do, and three help overlays (the buttons, the symbols and
// games, the odds) that show their enlarged help while held. Nothing here
// touches the game.
//
// The machine fills the screen, so the sheet lies folded behind a small tab
// (`btnVerInstrucciones`) and opens over the machine, above every cover, so
// it can be read during any part of play. Touching the open sheet shows the
// three overlays in their tray, with the "X". Both the "X" and the tab put away
// everything the player opened, sheet and overlays together: the sheet hides
// the machine's buttons, and a close that left it up would leave the player
// facing a sheet with no close in sight. Each entry to the machine starts with
// all of it closed.

#include "shell/raiz_juego.hpp"

namespace {

const char* const kAyuda[] = {"bandejaInstrucciones", "cerrarinstruciones", "btn_ampliafiguras",
                              "btn_ampliabotones", "btn_ampliaprobabilidades"};

}  // namespace

void RaizJuego::mostrarinstrucciones() {
    for (const char* e : kAyuda) elemento(e).visible = true;
}

void RaizJuego::cierrainstrucciones() {
    elemento("instrucciones").visible = false;
    for (const char* e : kAyuda) elemento(e).visible = false;
}

void RaizJuego::alternaInstrucciones() {
    stage::Elemento& hoja = elemento("instrucciones");
    if (hoja.visible) {
        cierrainstrucciones();
        return;
    }
    hoja.visible = true;
    escenario().fundeEntrada(hoja, 5);
}

void RaizJuego::preparaInstrucciones() { cierrainstrucciones(); }
