// The effects. Direction for all of them: a polished machine in a Spanish
// bar, bright and arcade-like, never harsh; each ends with remata() so it
// starts and stops at silence and peaks at the same level as the others.

#include "sintesis.hpp"

#include "instrumentos.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace quimbala::sonidos {

using namespace instrumentos;

namespace {

constexpr double kFs = kFrecuenciaMuestreo;

// Notes one after another every `paso` seconds; the last one rings `ultima` s.
template <typename Voz>
void arpegio(Muestras& m, Voz voz, std::initializer_list<std::string_view> notas, double inicio,
             double paso, double duracion, double ultima, float ganancia = 1) {
    double t = inicio;
    std::size_t quedan = notas.size();
    for (std::string_view nota : notas) {
        mezcla(m, voz(hz(nota), --quedan == 0 ? ultima : duracion), t, ganancia);
        t += paso;
    }
}

Muestras campanaClara(double f, double segundos) { return campana(f, segundos, 0.8); }
Muestras campanaDulce(double f, double segundos) { return campana(f, segundos, 0.5); }

// Filtered noise whose band sweeps from `desde` to `hasta` Hz, swelling in
// and out: the air moving as the machine changes game.
Muestras barrido(std::uint32_t semilla, double desde, double hasta, double segundos) {
    Muestras m(muestrasDe(segundos));
    Ruido ruido(semilla);
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double u = segundosDe(n) / segundos;
        const double corte = desde * std::pow(hasta / desde, u);
        const double hinchado = std::sin(std::numbers::pi * u);
        m[n] = static_cast<float>(hinchado * hinchado * filtro.procesa(ruido.blanco(), corte, 1.4).banda);
    }
    return m;
}

// Reels spinning up: ratchet ticks that speed up while their pitch rises.
Muestras carraca(double segundos) {
    Muestras m(muestrasDe(segundos));
    Ruido ruido(7);
    Filtro filtro;
    double fase = 0;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double u = t / segundos;
        fase += (14 + 26 * u) / kFs;
        fase -= std::floor(fase);
        // Gating before the band-pass lets the filter round off each tick.
        const float tick = static_cast<float>(std::exp(-7 * fase));
        const double corte = 700 * std::pow(3.0, u);
        const double nivel = std::min(1.0, t / 0.05) * std::pow(1 - u, 1.5);
        m[n] = static_cast<float>(nivel * filtro.procesa(ruido.blanco() * tick, corte, 2.5).banda);
    }
    return m;
}

// Timelines run at 30 frames a second; the mini-games' effects land their
// hits on the frames their animations do.
constexpr double kCuadro = 1.0 / 30;

// A drop into liquid: a bubble's ring, its pitch climbing as it closes.
Muestras gota(double hzInicio, double hzFin, double segundos) {
    Muestras m(muestrasDe(segundos));
    Oscilador o;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double f = hzInicio * std::pow(hzFin / hzInicio, std::min(1.0, t / (0.4 * segundos)));
        m[n] = static_cast<float>(o.seno(f) * std::exp(-t / (0.3 * segundos)));
    }
    fundidos(m, 0.001, 0.004);
    return m;
}

// An electric motor spinning up to `hz` in `arranque` s and down in
// `parada` s: the rotor's buzz through the body's resonance, which opens
// with the speed, and the whoosh of what the blades stir, chopped at their
// own rate.
Muestras motor(std::uint32_t semilla, double segundos, double hz, double arranque, double parada) {
    Muestras m(muestrasDe(segundos));
    Oscilador rotor, armonico, palas, vaiven;
    Ruido ruido(semilla);
    Filtro cuerpo, aire;
    const auto suave = [](double u) {
        u = std::clamp(u, 0.0, 1.0);
        return u * u * (3 - 2 * u);
    };
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double marcha = std::min(suave(t / arranque), suave((segundos - t) / parada));
        const double v = 0.25 + 0.75 * marcha;
        // the load on the blades makes the speed waver a little
        const double f = hz * v * (1 + 0.02 * vaiven.seno(5.5));
        const float x = 0.6f * rotor.sierra(f) + 0.3f * armonico.cuadrada(2 * f);
        const double zumbido = cuerpo.procesa(x, 500 + 900 * v, 1.3).banda;
        const double corte = 0.5 + 0.5 * palas.seno(f / 3);
        const double soplo = aire.procesa(ruido.blanco(), 2400, 0.9).banda * corte;
        const double nivel = std::pow(marcha, 1.5) * std::min(1.0, t / 0.01);
        m[n] = static_cast<float>(nivel * (zumbido + 0.4 * soplo));
    }
    return m;
}

// Juice running out of a jar: a hiss of liquid with bubbles popping in it.
Muestras chorro(std::uint32_t semilla, double segundos) {
    Muestras m = soplo(semilla, Banda::banda, 1300, segundos, segundos, 0.8);
    const Adsr adsr{0.04, 0.2, 0.8, 0.12};
    for (std::size_t n = 0; n < m.size(); ++n)
        m[n] *= 0.5f * envolvente(adsr, segundosDe(n), segundos - adsr.suelta);
    Ruido azar(semilla + 1);
    for (double t = 0.02; t < segundos - 0.08; t += 0.045 + 0.03 * (azar.blanco() + 1) / 2) {
        const double f = 190 + 140 * (azar.blanco() + 1);
        mezcla(m, gota(f, 2.2 * f, 0.05), t, 0.5f);
    }
    return m;
}

}  // namespace

Muestras sumaCreditos() {
    // High bar partials plus a metallic tick on top: it has to sparkle over
    // the music at every step of the count.
    Muestras m = campana(hz("C7"), 0.12, 1.0);
    mezcla(m, soplo(11, Banda::altos, 6000, 0.003, 0.012), 0, 0.5f);
    return remata(std::move(m));
}

Muestras sumaBonos() {
    // The same coin an octave and a half down with its overtones tamed, and
    // quieter: it repeats faster, so it must tire the ear less.
    return remata(campana(hz("A5"), 0.09, 0.25), -5);
}

Muestras correcto() {
    // A major triad climbing reads as "yes" in any language.
    Muestras m;
    arpegio(m, campanaDulce, {"C6", "E6", "G6"}, 0, 0.08, 0.3, 0.34);
    arpegio(m, blip, {"C6", "E6", "G6"}, 0, 0.08, 0.07, 0.1, 0.3f);
    return remata(std::move(m));
}

Muestras incorrecto() {
    // Low, falling and dull: a miss, said gently.
    return remata(zumbido(hz("G3"), hz("C3"), 0.5));
}

Muestras cueSuerte() {
    Muestras m = carraca(0.9);
    arpegio(m, blip, {"G5", "C6", "E6", "G6"}, 0.3, 0.07, 0.09, 0.35);
    return remata(std::move(m));
}

Muestras cueCambioApuesta() {
    // Down a fourth: "one less".
    Muestras m;
    arpegio(m, blip, {"E6", "B5"}, 0, 0.13, 0.11, 0.16);
    return remata(std::move(m));
}

Muestras cueNoPara() {
    // "Uh-uh": two short low buzzes, the second sagging a little.
    Muestras m = zumbido(hz("E3"), hz("E3"), 0.12);
    mezcla(m, zumbido(hz("E3"), hz("Eb3"), 0.14), 0.16);
    return remata(std::move(m));
}

Muestras cueParaRodillo() {
    // The hold latch snapping in, then the brake shoe landing on the drum.
    Muestras m = soplo(21, Banda::altos, 3000, 0.004, 0.02);
    mezcla(m, campana(hz("D7"), 0.03, 0.5), 0, 0.5f);
    mezcla(m, golpe(150, 70, 0.04, 0.15), 0.045);
    mezcla(m, soplo(22, Banda::bajos, 700, 0.02, 0.1), 0.045, 0.5f);
    return remata(std::move(m));
}

Muestras rodilloPara() {
    // Heavier and lower than the hold: the whole drum stops, then settles.
    Muestras m = golpe(110, 55, 0.045, 0.15);
    mezcla(m, soplo(31, Banda::bajos, 900, 0.015, 0.08), 0, 0.6f);
    mezcla(m, soplo(32, Banda::banda, 2200, 0.006, 0.03, 2.0), 0.012, 0.25f);
    return remata(std::move(m));
}

Muestras boton() {
    // A tap pitched to read as a key, never as a coin.
    Muestras m = golpe(1600, 1200, 0.008, 0.05);
    mezcla(m, soplo(41, Banda::altos, 4000, 0.0015, 0.01), 0, 0.4f);
    return remata(std::move(m));
}

Muestras cuePremio() {
    // Up to the octave fast, the top note doubled a fifth higher for sparkle.
    Muestras m;
    arpegio(m, campanaClara, {"C6", "E6", "G6", "C7"}, 0, 0.045, 0.4, 0.5);
    mezcla(m, campana(hz("G7"), 0.4, 0.5), 0.135, 0.3f);
    return remata(std::move(m));
}

Muestras cuePiano() {
    Muestras m;
    arpegio(m, piano, {"C6", "E6", "G6", "C7"}, 0, 0.09, 0.6, 0.55);
    return remata(std::move(m));
}

Muestras cueJuegaPorBonos() {
    // Air rising, then a high chime: going up to the bonus game.
    Muestras m = barrido(51, 300, 6000, 0.5);
    mezcla(m, campana(hz("C7"), 0.35, 0.8), 0.38);
    mezcla(m, campana(hz("G7"), 0.3, 0.6), 0.42, 0.5f);
    return remata(std::move(m));
}

Muestras cueJuegaPorCreditos() {
    // The mirror image: air falling, then a low chime dropping a fifth.
    Muestras m = barrido(52, 6000, 300, 0.5);
    mezcla(m, campana(hz("G5"), 0.35, 0.5), 0.38);
    mezcla(m, campana(hz("C5"), 0.32, 0.5), 0.42, 0.8f);
    return remata(std::move(m));
}

Muestras cueSube() {
    // One rung, one note: the ladder climbs a chord.
    Muestras m;
    arpegio(m, blip, {"C5", "E5", "G5", "C6", "E6", "G6"}, 0, 0.06, 0.08, 0.28);
    mezcla(m, campana(hz("G6"), 0.28, 0.5), 0.3, 0.4f);
    return remata(std::move(m));
}

Muestras cueBonos() {
    // A loss, but the player keeps something: a long sliding tone with a
    // sympathetic wobble rather than a buzz.
    const double largo = 0.8;
    const Adsr adsr{0.01, 0.3, 0.8, 0.2};
    Muestras m(muestrasDe(largo));
    Oscilador tono, octava, vaiven;
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double u = t / largo;
        const double f = hz("G5") * std::pow(hz("C4") / hz("G5"), std::pow(u, 1.3)) *
                         (1 + 0.012 * u * vaiven.seno(6));
        const float x = 0.7f * tono.triangulo(f) + 0.3f * octava.seno(2 * f);
        m[n] = envolvente(adsr, t, largo - adsr.suelta) * filtro.procesa(x, 2500).bajos;
    }
    return remata(std::move(m));
}

Muestras cueDoble() {
    // Ta-ta-ta-taaa on brass, landing on a full C major chord.
    Muestras m;
    for (int i = 0; i < 3; ++i) mezcla(m, metal(hz("G5"), 0.1), 0.11 * i);
    constexpr double kAcorde = 0.33;
    mezcla(m, metal(hz("C6"), 0.6), kAcorde);
    for (std::string_view nota : {"C5", "E5", "G5"}) mezcla(m, metal(hz(nota), 0.6), kAcorde, 0.5f);
    mezcla(m, campana(hz("C7"), 0.5, 0.6), kAcorde, 0.3f);
    return remata(std::move(m));
}

Muestras entradilla() {
    // The machine says hello: a run up two octaves of C major, a sparkle at
    // the top, and a held chord with a soft cymbal and a timpani under it.
    Muestras m;
    constexpr std::string_view kEscala[] = {"C5", "D5", "E5", "F5", "G5", "A5", "B5", "C6",
                                            "D6", "E6", "F6", "G6", "A6", "B6", "C7"};
    constexpr double kPaso = 0.05;
    double t = 0;
    float crece = 0.35f;
    for (std::string_view nota : kEscala) {
        mezcla(m, blip(hz(nota), 0.09), t, crece);
        t += kPaso;
        crece += 0.03f;
    }

    const double acorde = t + 0.03;
    arpegio(m, campanaClara, {"C7", "E7", "G7", "C8"}, acorde - 0.08, 0.04, 0.4, 0.9, 0.35f);
    for (std::string_view nota : {"C4", "C5", "E5", "G5", "C6"}) mezcla(m, metal(hz(nota), 1.45), acorde, 0.45f);
    arpegio(m, campanaDulce, {"C6", "E6", "G6"}, acorde, 0, 1.2, 1.2, 0.3f);
    mezcla(m, golpe(65, 45, 0.4, 1.2), acorde, 0.6f);
    mezcla(m, soplo(61, Banda::altos, 6000, 0.5, 1.5), acorde, 0.12f);
    eco(m, 0.16, 0.25f, 3);
    return remata(std::move(m));
}

Muestras enlaceFrutas() {
    // Frame 39 of the link: the bags blow away in a flash, then six fruit
    // land in the glasses on frames 55, 60 ... 80, each with a plop and a
    // clink a step higher, and the full glasses ring together on 86.
    Muestras m = barrido(71, 900, 7000, 0.32);
    constexpr std::string_view kNotas[] = {"E6", "G6", "A6", "C7", "D7", "E7"};
    for (int k = 0; k < 6; ++k) {
        const double t = (16 + 5 * k) * kCuadro;
        mezcla(m, gota(320, 900, 0.07), t, 0.7f);
        mezcla(m, cristal(hz(kNotas[k]), 0.4), t + 0.012, 0.55f);
    }
    for (std::string_view nota : {"A6", "E7"}) mezcla(m, cristal(hz(nota), 0.6), 47 * kCuadro, 0.35f);
    return remata(std::move(m));
}

Muestras enlaceBatidoras() {
    // Frame 89: the flash, then three blenders slide in and brake on frames
    // 101, 107 and 113, each with a scrape and a thump, and from 119 their
    // motors rev once together.
    Muestras m = barrido(72, 900, 7000, 0.32);
    for (int j = 0; j < 3; ++j) {
        const double frena = (12 + 6 * j) * kCuadro;
        mezcla(m, barrido(73 + j, 3200, 900, 0.26), frena - 0.24, 0.7f);
        mezcla(m, golpe(170 - 15 * j, 75, 0.05, 0.2), frena, 0.9f);
        mezcla(m, soplo(76 + j, Banda::bajos, 900, 0.02, 0.08), frena, 0.4f);
    }
    mezcla(m, motor(79, 0.5, 180, 0.2, 0.22), 30 * kCuadro, 0.8f);
    return remata(std::move(m));
}

Muestras batidora() {
    // Frame 8 of a banker: the lid pops, the bag lands in the juice on 14,
    // the lid shuts on 18, the motor runs from 19 and stops by 34, and the
    // juice runs into the glass from 41 to about 50.
    Muestras m = golpe(650, 380, 0.012, 0.06);
    mezcla(m, soplo(81, Banda::altos, 3500, 0.004, 0.02), 0, 0.4f);
    const double cae = 6 * kCuadro;
    mezcla(m, golpe(130, 60, 0.06, 0.22), cae, 0.8f);
    mezcla(m, soplo(82, Banda::banda, 1200, 0.05, 0.22, 1.2), cae, 0.6f);
    mezcla(m, gota(240, 650, 0.09), cae + 0.02, 0.5f);
    const double cierra = 10 * kCuadro;
    mezcla(m, golpe(420, 260, 0.012, 0.05), cierra, 0.6f);
    mezcla(m, soplo(83, Banda::altos, 3000, 0.005, 0.02), cierra, 0.3f);
    mezcla(m, motor(84, 15 * kCuadro, 120, 0.12, 0.14), 11 * kCuadro, 0.9f);
    mezcla(m, chorro(85, 0.32), 33 * kCuadro, 0.8f);
    return remata(std::move(m));
}

Muestras botellasAviso() {
    // "Now!": two quick taps on a glass, the second higher, as the stop
    // button lights.
    Muestras m = cristal(hz("A6"), 0.22);
    mezcla(m, cristal(hz("E7"), 0.3), 0.09);
    mezcla(m, blip(hz("E7"), 0.05), 0.09, 0.25f);
    return remata(std::move(m));
}

Muestras botellasTotal() {
    // Frame 169: the six vessels fill one after another on frames 170, 174
    // ... 190, a glug and a clink each, climbing, and the total rings out
    // on a chord with a soft boom under it.
    Muestras m;
    constexpr std::string_view kNotas[] = {"A5", "C#6", "E6", "A6", "C#7", "E7"};
    for (int k = 0; k < 6; ++k) {
        const double t = (1 + 4 * k) * kCuadro;
        mezcla(m, gota(260 + 40 * k, 700 + 90 * k, 0.08), t, 0.5f);
        mezcla(m, cristal(hz(kNotas[k]), 0.45), t + 0.01, 0.6f);
    }
    const double acorde = 26 * kCuadro;
    for (std::string_view nota : {"A6", "C#7", "E7", "A7"}) mezcla(m, cristal(hz(nota), 0.9), acorde, 0.35f);
    mezcla(m, golpe(110, 70, 0.25, 0.7), acorde, 0.5f);
    eco(m, 0.12, 0.25f, 2);
    return remata(std::move(m));
}

std::span<const Sonido> catalogo() {
    static constexpr Sonido kSonidos[] = {
        {"musica", 2, true, musica},
        {"SoundSumaCreditos", 1, false, sumaCreditos},
        {"SoundSumaBonos", 1, false, sumaBonos},
        {"soundCorrecto", 1, false, correcto},
        {"soundIncorrecto", 1, false, incorrecto},
        {"cue_suerte", 1, false, cueSuerte},
        {"cue_cambioapuesta", 1, false, cueCambioApuesta},
        {"cue_nopara", 1, false, cueNoPara},
        {"cue_paraRodillo", 1, false, cueParaRodillo},
        {"cue_premio", 1, false, cuePremio},
        {"cue_Piano", 1, false, cuePiano},
        {"cue_juegaporbonos", 1, false, cueJuegaPorBonos},
        {"cue_juegaporcreditos", 1, false, cueJuegaPorCreditos},
        {"cue_sube", 1, false, cueSube},
        {"cue_bonos", 1, false, cueBonos},
        {"cue_doble", 1, false, cueDoble},
        {"rodillo_para", 1, false, rodilloPara},
        {"boton", 1, false, boton},
        {"entradilla", 1, false, entradilla},
        {"enlace_frutas", 1, false, enlaceFrutas},
        {"enlace_batidoras", 1, false, enlaceBatidoras},
        {"batidora", 1, false, batidora},
        {"botellas_aviso", 1, false, botellasAviso},
        {"botellas_total", 1, false, botellasTotal},
    };
    return kSonidos;
}

}  // namespace quimbala::sonidos
