#pragma once
// The window (full screen on phones and tablets, resizable on a desktop), its
// renderer and its events, turned into stage touches and app notices.

#include "platform/pintor.hpp"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace plataforma {

// What the window tells the game, and asks it.
struct AvisosApp {
    std::function<void()> alDesactivar;  // to the background, or focus lost
    std::function<void()> alActivar;     // back to the foreground, or focus regained
    // The system's Back key: true when the game went one step back; false
    // when it has nowhere to go back to, and the app then ends, as a phone's
    // apps do. Without it Back ends the app.
    std::function<bool()> alVolver;
    // Whether a game is under way: the screen is kept awake while it is and
    // the player is touching it now and then, and may sleep otherwise.
    // Without it the screen is left as the system has it.
    std::function<bool()> jugando;
};

// No window could be opened, or nothing to draw it with: no display, a
// display that refuses, no renderer.
struct SinVentana : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Ventana {
public:
    // Throws SinVentana.
    Ventana(const std::string& titulo, std::string dirAssets);
    ~Ventana();
    Ventana(const Ventana&) = delete;
    Ventana& operator=(const Ventana&) = delete;

    // Handles every pending event; false once the player or the system quits.
    // Touches and the mouse reach the stage; notices, the Back key and the
    // question of the screen reach `avisos`. The platform's background
    // notices are delivered from an event filter, as they come, since the app
    // may get no more time after them. Short of memory, the caches of
    // pictures not on screen are let go.
    bool atiende(stage::Escenario& escenario, AvisosApp& avisos);

    // Draws the stage and presents it (waits for the display's refresh).
    // Nothing is drawn, and it only waits a moment and says false, while the
    // window is minimised or the app is in the background, and when the
    // stage has not changed since the last frame presented.
    bool presenta(const stage::Escenario& escenario);
    // What drawing the last frame presented took, in ms: the stage painted
    // and the renderer's work done, without the waits around it.
    double msUltimoDibujo() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The app's private storage directory, with a trailing slash; "" if none
// (in a browser: when the page could not load the saved game from the
// browser's storage, which then keeps what it has untouched).
std::string directorioPrivado();
// A save reached the record's file. Where the platform keeps a copy of the
// directory elsewhere (a browser's storage), it brings the copy up to date
// soon after; elsewhere nothing.
void guardadoHecho();
// True once, when the platform found it could not keep that copy (a
// browser's storage full or refused); always false elsewhere.
bool guardadoPerdido();
// The folder of the game's pictures, fonts and sounds, with a trailing
// slash: assets/ beside the executable in the build tree, or, installed,
// share/quimbala/ beside its bin/. "" on a phone, whose package holds them.
std::string directorioAssets();
// Milliseconds since 1970, from the system.
int64_t relojDelSistema();
// Milliseconds from a steady clock, for pacing the real-time loop.
int64_t relojMonotono();

}  // namespace plataforma
