// The instructions: a sheet with both paytables at all three stakes and what
// the main buttons do, and two help overlays that show their enlarged help
// while held. Nothing here touches the game.
//
// The machine fills the screen, so the sheet lies folded behind a small tab
// (`btnVerInstrucciones`) and opens over the machine, above every cover, so
// it can be read during any part of play. Touching the open sheet shows the
// two overlays in their tray, with their close button; the tab folds the
// sheet away again, overlays and all. Each entry to the machine starts with all of it closed.

#include "shell/raiz_juego.hpp"

namespace {

const char* const kAyuda[] = {"bandejaInstrucciones", "cerrarinstruciones", "btn_ampliafiguras",
                              "btn_ampliabotones"};

}  // namespace

void RaizJuego::mostrarinstrucciones() {
    for (const char* e : kAyuda) elemento(e).visible = true;
}

void RaizJuego::cierrainstrucciones() {
    for (const char* e : kAyuda) elemento(e).visible = false;
}

void RaizJuego::alternaInstrucciones() {
    stage::Elemento& hoja = elemento("instrucciones");
    if (hoja.visible) cierrainstrucciones();
    else escenario().fundeEntrada(hoja, 5);
    hoja.visible = !hoja.visible;
}

void RaizJuego::preparaInstrucciones() {
    elemento("instrucciones").visible = false;
    cierrainstrucciones();
}
