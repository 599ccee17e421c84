#pragma once
// The layout of every scene: which elements it holds, their names, pictures,
// places, texts and timelines. This is art, not logic: the builders create
// elements as they are placed and define the clips' frames, labels and
// animations; the game code finds the elements by name, attaches its handlers
// and frame actions, and drives them.
//
// Each builder adds the scene's elements as children of `capa` (the root clip
// of the game), in drawing order.

#include "stage/clip.hpp"
#include "stage/sonido.hpp"

namespace escenas {

// The perspective every scene is drawn in: the field of view across the
// stage, in degrees, seen from above its middle. The game sets it as it
// starts; a turn that must keep its face to the eye reckons with it.
inline constexpr double kCampoDeVision = 74.2652;

// The start-up scene: the intro clip "entradilla" (101 frames).
void construyeArranque(stage::Clip& capa, stage::Audio& audio);
// "MenuPrincipal".
void construyeMenu(stage::Clip& capa, stage::Audio& audio);
// "RecuperaCreditos".
void construyeRecupera(stage::Clip& capa, stage::Audio& audio);
// "Juego".
void construyeJuego(stage::Clip& capa, stage::Audio& audio);
// The recall of the last games, hidden, over everything of the menu and of
// the machine: `ultimasJugadas` with its buttons `btnJugadaReciente`,
// `btnJugadaAntigua` and `btnCerrarJugadas` (escenas/jugadas.cpp).
void construyeUltimasJugadas(stage::Clip& capa);

}  // namespace escenas
