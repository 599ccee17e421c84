// The statistics panel: the way out of a machine, and what opens by itself
// when the credits cannot pay any stake.
//
// Its cover lies over "Volver al Juego" only: a player without credits can
// still change machine or go to the menu, and nothing else hides the cover.
// The panel itself takes every touch on the stage while it is open, so the
// machine beneath cannot be played through it.

#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

namespace {


}  // namespace

void RaizJuego::mostrarestadisticas(bool congelaCampanas) {
    texto("nummaq").ponTexto(cifra(maquina));
    texto("txtCreditosActuales").ponTexto(cifra(Creditos));
    texto("txtBonosActuales").ponTexto(cifra(Bonos));
    stage::Elemento& panel = elemento("estadisticasfinales");
    if (!panel.visible) escenario().fundeEntrada(panel, 5);  // opening, not already open
    panel.visible = true;
    cubiertaBotones.sujeta(Cubierta::Motivo::Panel);
    if (Creditos < 1000) elemento("BloqueoBotonesEstadisticas").visible = true;
    if (congelaCampanas) apagaCampanas();
}

void RaizJuego::salir() { mostrarestadisticas(true); }

void RaizJuego::volver() {
    elemento("estadisticasfinales").visible = false;
    cubiertaBotones.suelta(Cubierta::Motivo::Panel);
    elemento("BloqueoBotonesEstadisticas").visible = false;
}

void RaizJuego::salir1() {
    texto("txtMinijuegoPendiente").ponTexto(avisoMinijuegosPendientes(loQueGuardan()));
    elemento("pantalla10maquinas").visible = true;
    elemento("BloqueoBotonesEstadisticas").visible = false;
}

void RaizJuego::estadisticasVuelveMenu() { muestraEscena("MenuPrincipal"); }
