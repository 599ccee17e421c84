#pragma once
// The building blocks the effects and the music are made of: oscillators,
// envelopes, a filter, our own noise, and a few voices shared by both.
// Internal to the synthesiser; the game only sees sintesis.hpp.

#include "sintesis.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace quimbala::sonidos::instrumentos {

std::size_t muestrasDe(double segundos);
double segundosDe(std::size_t muestra);
double hzDeNota(int midi);   // 60 = C4, 69 = A4 = 440 Hz

// Note names as musicians write them, "C4", "F#3", "Bb5", so the scores read
// like scores. 60 = C4.
constexpr int notaMidi(std::string_view nombre) {
    constexpr int kSemitonos[] = {9, 11, 0, 2, 4, 5, 7};   // A B C D E F G
    if (nombre.size() < 2 || nombre[0] < 'A' || nombre[0] > 'G')
        throw std::invalid_argument("nota ilegible");
    int semitono = kSemitonos[nombre[0] - 'A'];
    std::size_t i = 1;
    if (nombre[i] == '#') { ++semitono; ++i; }
    else if (nombre[i] == 'b') { --semitono; ++i; }
    if (i + 1 != nombre.size() || nombre[i] < '0' || nombre[i] > '9')
        throw std::invalid_argument("nota ilegible");
    return 12 * (nombre[i] - '0' + 1) + semitono;
}
inline double hz(std::string_view nota) { return hzDeNota(notaMidi(nota)); }

// Noise from a generator of our own: the standard distributions are not
// guaranteed to give the same numbers on every library, and the WAVs must not
// change when the toolchain does.
class Ruido {
public:
    explicit Ruido(std::uint32_t semilla);
    float blanco();   // uniform in [-1, 1)

private:
    std::uint32_t estado_;
};

// A phase accumulator; each call gives the current sample and moves on by one
// sample at the given frequency, so the pitch may change smoothly every sample.
class Oscilador {
public:
    float seno(double hz, double desfase = 0);   // desfase in cycles, for FM
    float triangulo(double hz);
    float sierra(double hz);     // band-limited (polyBLEP): no aliasing whistle
    float cuadrada(double hz);   // band-limited (polyBLEP)

private:
    double avanza(double hz);
    double fase_ = 0;
    double paso_ = 0;
};

// Levels while a key is held for `pulsada` seconds, then let go.
struct Adsr {
    double ataque;      // s
    double caida;       // s, time constant towards the sustain level
    double sostenido;   // 0..1
    double suelta;      // s after release until silence
};
float envolvente(const Adsr& adsr, double t, double pulsada);

// State-variable filter (trapezoidal), stable while its cutoff sweeps.
struct Bandas {
    float bajos, banda, altos;
};
class Filtro {
public:
    Bandas procesa(float x, double corte, double q = 0.7071);

private:
    double ic1_ = 0, ic2_ = 0;
};

// Adds `fuente` into `destino` from `segundo` on, growing `destino` if needed.
void mezcla(Muestras& destino, const Muestras& fuente, double segundo, float ganancia = 1);
// Repeats of the sound fading by `realimentacion` each time; lengthens it.
void eco(Muestras& m, double retardo, float realimentacion, int repeticiones);
// Raised-cosine ramps at both ends.
void fundidos(Muestras& m, double entrada, double salida);
// Scales so the loudest sample sits at `dbfs`.
void ajustaPico(Muestras& m, double dbfs);
// Finishes an effect: short fades so it never clicks, then its level: peaks
// at `picoDbfs`, unless the sound is so dense that it would then be louder
// on average than the others.
Muestras remata(Muestras m, double picoDbfs = -3);

// A stereo buffer exactly one loop long. Whatever is added past its end
// goes on from its start, as it will sound when the track comes round again,
// so no tail is ever cut at the loop point.
class MezclaEnBucle {
public:
    explicit MezclaEnBucle(std::size_t muestras);

    // Adds a mono voice at `segundo`. `pan` -1 left .. 1 right, at constant
    // power; `eco` is how much of it goes to the echo.
    void suma(const Muestras& voz, double segundo, float ganancia, float pan, float eco = 0);
    // Repeats of what was sent to the echo, alternating left and right.
    void ecoAlterno(double retardo, float realimentacion, int repeticiones);
    Muestras entrelazada() const;

private:
    Muestras izquierda_, derecha_, envio_;
};

// Voices. Each returns a note that starts and ends at silence, so mixing
// notes together can never leave a step inside a sound.

// Struck metal bar (glockenspiel partials); `brillo` 0..1 scales the upper ones.
Muestras campana(double hz, double segundos, double brillo = 1);
// Arcade blip: softened square.
Muestras blip(double hz, double segundos);
// A glass tapped with a spoon: few partials, far apart and not those of a
// bar, ringing long, with a slow shimmer where two of them beat.
Muestras cristal(double hz, double segundos);
// Hammered strings, bright; upper partials die first as on a real piano.
Muestras piano(double hz, double segundos);
// Brass-like: the filter opens with the attack.
Muestras metal(double hz, double segundos);
// Soft low buzz gliding from hzInicio to hzFin.
Muestras zumbido(double hzInicio, double hzFin, double segundos);
// Body of a knock: a sine that drops in pitch as it dies away; the pitch
// settles four times faster than the level, which is what makes it a thud.
Muestras golpe(double hzInicio, double hzFin, double caida, double segundos);
// A burst of filtered noise dying away with time constant `caida`.
enum class Banda { bajos, banda, altos };
Muestras soplo(std::uint32_t semilla, Banda banda, double corte, double caida, double segundos, double q = 0.7071);

}  // namespace quimbala::sonidos::instrumentos
