#pragma once
// What must hold on the machine after every touch, wait or notice, whatever
// the player does, and what must agree whenever the machine is at rest.

#include "partida_de_prueba.hpp"

#include <string>

namespace reglas {

inline bool enPantalla(const RaizJuego& r, const char* nombre) {
    return r.elemento(nombre).visibleEnPantalla();
}

inline bool cuentaEnMarcha(const RaizJuego& r) {
    return (r.timerSumaPremioCreditos && r.timerSumaPremioCreditos->activo()) ||
           (r.timerSumaPremioBonos && r.timerSumaPremioBonos->activo());
}

// The buttons are uncovered only when nothing is under way: a START, a stake
// change, a hold or a switch of game could otherwise reach a running spin.
// Empty when it holds; what is wrong otherwise.
inline std::string cubiertaSinMotivo(const RaizJuego& r) {
    if (r.escenaActual() != "Juego" || r.elemento("BloqueoBotones").visible) return {};
    for (int n = 1; n <= 3; ++n)
        if (r.rodilloGirando(n)) return "uncovered with reel " + std::to_string(n) + " turning";
    for (const char* panel : {"doblebonos", "dobleobonos", "estadisticasfinales",
                              "enlaceminijuegos", "banco", "fonjuebotellas"})
        if (r.elemento(panel).visible) return std::string("uncovered with ") + panel + " open";
    if (cuentaEnMarcha(r)) return "uncovered during a count-up";
    const stage::Clip& especial = r.clip("elespecial");
    if (especial.visible && especial.cuadroActual() >= 2 && especial.cuadroActual() < 97)
        return "uncovered under the special display";
    return {};
}

// At rest on a chosen machine: nothing covered, nothing counting.
inline bool enReposo(const RaizJuego& r) {
    return r.escenaActual() == "Juego" && r.maquina >= 1 && !r.elemento("BloqueoBotones").visible &&
           !cuentaEnMarcha(r) && !enPantalla(r, "pantalla10maquinas") &&
           !r.elemento("estadisticasfinales").visible && !r.elemento("enlaceminijuegos").visible &&
           !r.elemento("banco").visible && !r.elemento("fonjuebotellas").visible;
}

// At rest the displays, the game's fields and the saved row all say the same.
inline std::string librosEnDesacuerdo(const RaizJuego& r, const PartidaDePrueba& p) {
    auto dif = [](const char* que, double a, double b) {
        return a == b ? std::string{}
                      : std::string(que) + ": " + std::to_string(a) + " vs " + std::to_string(b);
    };
    const int m = int(r.maquina);
    const std::string bonos = "bonos" + std::to_string(m);
    for (std::string d : {dif("txtCreditos/Creditos", r.entero("txtCreditos"), r.Creditos),
                          dif("txtBonos/Bonos", r.entero("txtBonos"), r.Bonos),
                          dif("Bonos/bonosN", r.Bonos, r.bonosMaquina[m - 1]),
                          dif("record creditos", p.columna("creditos"), r.Creditos),
                          dif("record bonosN", p.columna(bonos.c_str()), r.Bonos)})
        if (!d.empty()) return d;
    return {};
}

}  // namespace reglas
