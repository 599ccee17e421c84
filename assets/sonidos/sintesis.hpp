#pragma once
// Every sound of the game is computed by this code at build time; the WAV
// files are only its output, never shipped recordings.
//
// Each sound is a pure function: it takes nothing, reads nothing and returns
// the same samples on every call, so every build writes the same bytes.
//
// Layout of the samples: floats in [-1, 1] at kFrecuenciaMuestreo.
//   - effects are mono;
//   - the music is stereo, interleaved left, right, left, right...

#include <span>
#include <string_view>
#include <vector>

namespace quimbala::sonidos {

inline constexpr int kFrecuenciaMuestreo = 44100;

using Muestras = std::vector<float>;

// The bar music, stereo interleaved, 32 bars of 4 at 135 bpm (56.9 s). It
// loops: the last sample carries straight on into the first. The meter is
// here for anything that wants to move in time with it.
inline constexpr double kPulsosPorMinutoMusica = 135;
inline constexpr int kTiemposPorCompasMusica = 4;
inline constexpr int kCompasesMusica = 32;
Muestras musica();

// Coin ticks for the count-ups. Each one is shorter than the interval at which
// the counter repeats it (250 ms for credits, 175 ms for bonuses) so ticks
// never pile up; the bonus one is softer and lower.
Muestras sumaCreditos();
Muestras sumaBonos();

// Memory game answers.
Muestras correcto();
Muestras incorrecto();

// Cue sounds, one per cue label the game plays.
Muestras cueSuerte();          // a spin starts
Muestras cueCambioApuesta();   // the stake went down
Muestras cueNoPara();          // refused action
Muestras cueParaRodillo();     // a reel hold accepted
Muestras cuePremio();          // a winning line
Muestras cuePiano();           // flourish after a win
Muestras cueJuegaPorBonos();   // over to the bonus game
Muestras cueJuegaPorCreditos();// back to the credit game
Muestras cueSube();            // one step up the gamble ladder
Muestras cueBonos();           // gamble lost, the prize becomes bonuses
Muestras cueDoble();           // prize doubled

// Effects for the animations.
Muestras rodilloPara();        // a reel comes to rest
Muestras boton();              // on-screen button
Muestras entradilla();         // intro jingle

// The mini-games' own effects, each timed to the frames of its animation.
Muestras enlaceFrutas();       // fruit drop into three glasses: the way into the bottles
Muestras enlaceBatidoras();    // three blenders slide in and rev: the way into the bank
Muestras batidora();           // a banker takes the bag, blends it and pours the juice
Muestras botellasAviso();      // the bottles' stop button lights
Muestras botellasTotal();      // the bottles fill and show their total

struct Sonido {
    std::string_view nombre;   // asset name; the file is nombre + ".wav"
    int canales;               // 1 mono, 2 stereo interleaved
    bool enBucle;              // looped by the game: joins end to start, so no fades
    Muestras (*sintetiza)();
};

// Every sound the game loads, under the asset name the game asks for.
std::span<const Sonido> catalogo();

}  // namespace quimbala::sonidos
