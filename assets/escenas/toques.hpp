#pragma once
// Where each control of a scene takes touches. Many pictures of buttons are
// smaller than a fingertip on a phone; their touch areas reach past them, as
// far as the layout leaves room, so that every control in sight can be hit
// over at least kToqueMinimo x kToqueMinimo stage units and no touch meant for
// one lands on another. The layout comes from the scene itself, not from a
// table: move a button and its area follows.

#include "stage/clip.hpp"

namespace escenas {

// 48 dp, what phone platforms ask of a touch target, on a phone 360 dp tall
// showing the stage's 400 units across its height.
inline constexpr double kToqueMinimo = 53;

// Lays out the touch areas of the scene just built under `capa`, which is on
// a stage. Run once after each scene is built, before anything is shown.
void ajustaToques(stage::Clip& capa);

}  // namespace escenas
