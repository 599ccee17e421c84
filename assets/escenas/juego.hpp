#pragma once
// The machine scene "Juego" is built in layers, bottom to top; each builder
// adds its elements to the root in drawing order.

#include "stage/clip.hpp"
#include "stage/sonido.hpp"

namespace escenas {

// The cabinet: `fondo` (with `fondoColor`, `cristalCreditos`, the heat signs
// and the bonus-reel pictures), `cristalPremios` and both paytables.
void construyeMueble(stage::Clip& capa, stage::Audio& audio);
// `GiroRodillos` with the three reel clips, and the 126 win highlights.
void construyeRodillos(stage::Clip& capa, stage::Audio& audio);
// Displays, emblem, buttons, holds and their hints, the all-alike banner and
// the button cover `BloqueoBotones`.
void construyeMandos(stage::Clip& capa, stage::Audio& audio);
// The special prize display, the ladder and the double panels, and the panel
// cover `BloqueoBotones1`.
void construyePaneles(stage::Clip& capa, stage::Audio& audio);
// The mini-games a spin with bags opens, over the reels and the displays:
// the link `enlaceminijuegos`, the bank `banco` and the bottles
// `fonjuebotellas`, all hidden and at rest.
void construyeMinijuegos(stage::Clip& capa, stage::Audio& audio);
// The instructions over everything of the machine, covers included: the tab
// `btnVerInstrucciones`, the sheet `instrucciones`, the help cards
// `btn_ampliabotones`, `btn_ampliafiguras` and `btn_ampliaprobabilidades`
// and their close button `cerrarinstruciones`; all but the tab hidden.
void construyeInstrucciones(stage::Clip& capa, stage::Audio& audio);
// The statistics panel and its cover.
void construyeEstadisticas(stage::Clip& capa, stage::Audio& audio);

}  // namespace escenas
