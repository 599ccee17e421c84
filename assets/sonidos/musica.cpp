// The bar music: 32 bars of cheerful C major at 135 bpm, stereo. 135 bpm
// gives exactly 19600 samples a beat, so every step of the score lands on a
// whole sample and the loop is an exact number of bars long.
//
// It plays for hours under the effects at a quarter of their volume, so it
// is written to stay out of their way: the lead sits between the bass and
// the chimes, the drums are light, and the B section and the bells in the
// later sections keep it from wearing thin.
//
// Seamless loop: every sound is written into a MezclaEnBucle, a buffer
// exactly one loop long, and whatever rings past its end (the last notes'
// releases, the fill's snare, the echoes) is wrapped round and added at its
// start, just as it will sound when the track comes round again. Musically
// the join is one more section change: the last bar is a dominant with the
// same drum fill as every section's end, and the melody steps into the
// first bar's opening note.

#include "sintesis.hpp"

#include "instrumentos.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace quimbala::sonidos {

using namespace instrumentos;

namespace {

constexpr double kSegundosPorTiempo = 60 / kPulsosPorMinutoMusica;
constexpr int kTiemposPorCompas = kTiemposPorCompasMusica;
constexpr int kCompasesPorSeccion = 8;

// ---- reading the score ----
//
// Scores are written tracker style, one token per step: a note name (or a
// symbol) starts a sound, '-' holds it one more step, '.' is silence. '|' marks
// the bars; every bar must have the same number of steps, which catches typos.

struct Evento {
    int paso;
    int pasos;
    std::string_view simbolo;
};

std::vector<Evento> leePauta(std::string_view pauta, int pasosPorCompas) {
    std::vector<Evento> eventos;
    int paso = 0;
    int enCompas = 0;
    bool sonando = false;
    const auto cierraCompas = [&] {
        if (enCompas != pasosPorCompas) throw std::logic_error("compás cojo en la partitura");
        enCompas = 0;
    };
    std::size_t i = 0;
    while (i < pauta.size()) {
        if (pauta[i] == ' ') {
            ++i;
            continue;
        }
        if (pauta[i] == '|') {
            cierraCompas();
            ++i;
            continue;
        }
        const std::size_t fin = std::min(pauta.find_first_of(" |", i), pauta.size());
        const std::string_view token = pauta.substr(i, fin - i);
        i = fin;
        if (token == "-") {
            if (sonando) ++eventos.back().pasos;
        } else if (token == ".") {
            sonando = false;
        } else {
            eventos.push_back({paso, 1, token});
            sonando = true;
        }
        ++paso;
        ++enCompas;
    }
    if (enCompas != 0) cierraCompas();
    return eventos;
}

struct Acorde {
    int raiz;                      // pitch class, 0 = C
    std::vector<int> intervalos;   // semitones above the root
};

Acorde leeAcorde(std::string_view nombre) {
    const std::size_t largo = nombre.size() > 1 && (nombre[1] == '#' || nombre[1] == 'b') ? 2 : 1;
    const int raiz = notaMidi(std::string(nombre.substr(0, largo)) + "4") % 12;
    const std::string_view tipo = nombre.substr(largo);
    if (tipo == "") return {raiz, {0, 4, 7}};
    if (tipo == "m") return {raiz, {0, 3, 7}};
    if (tipo == "7") return {raiz, {0, 4, 7, 10}};
    throw std::logic_error("acorde desconocido en la partitura");
}

std::vector<Acorde> leeAcordes(std::string_view pauta) {
    std::vector<Acorde> acordes;
    for (const Evento& e : leePauta(pauta, 1)) acordes.push_back(leeAcorde(e.simbolo));
    return acordes;
}

// The pitch of `clase` in the octave starting at `grave`. Voicing every
// chord inside one fixed octave gives smooth voice leading for free.
int enOctava(int clase, int grave) { return grave + ((clase - grave) % 12 + 12) % 12; }

std::vector<int> voces(const Acorde& a, int grave) {
    std::vector<int> notas;
    for (int i : a.intervalos) notas.push_back(enOctava(a.raiz + i, grave));
    std::sort(notas.begin(), notas.end());
    return notas;
}

// ---- the arrangement ----

struct Bateria {   // one bar each, sixteen steps; x hit, o soft hit
    std::string_view bombo, caja, charles, maraca;
};

constexpr Bateria kRitmo = {
    "x . . . . . . . x . x . . . . . |",
    ". . . . x . . . . . . . x . . . |",
    ". . x . . . x . . . x . . . x . |",
    "o o x o o o x o o o x o o o x o |",
};
// Tresillo kick and soft backbeat: the B section breathes.
constexpr Bateria kRitmoSuave = {
    "x . . . . . x . . . . . x . . . |",
    ". . . . o . . . . . . . o . . . |",
    "o . x . o . x . o . x . o . x . |",
    "o o x o o o x o o o x o o o x o |",
};
// The last bar of every section, the loop's last bar included.
constexpr Bateria kRedoble = {
    "x . . . . . . . x . . . . . . . |",
    ". . . . x . . . o . o . x o x x |",
    ". . x . . . x . . . . . . . . . |",
    "o o x o o o x o o o x o o o x o |",
};

struct Seccion {
    std::string_view acordes;   // one chord a bar
    std::string_view frase;     // lead, eight steps a bar, first six bars
    std::string_view cierre;    // lead, last two bars: how the section hands over
    std::string_view bajo;      // one bar: R root, 5 fifth, 8 octave above
    std::string_view rasgueo;   // one bar: when the chord is plucked
    const Bateria* bateria;
    float colchon;              // level of the sustained pad
    bool campanitas;            // bells arpeggiating the chords
};

constexpr std::string_view kAcordesA = "C | Am | F | G | C | Am | Dm | G |";
constexpr std::string_view kAcordesB = "F | G | Em | Am | F | G | Am | G7 |";

constexpr std::string_view kFraseA =
    "E5 -  G5 -  A5 G5 E5 -  | C5 -  E5 -  A5 -  -  .  | F5 -  A5 -  C6 A5 F5 -  |"
    "G5 -  -  .  D5 E5 F5 G5 | E5 -  G5 -  C6 -  B5 A5 | A5 -  E5 -  C5 -  E5 -  |";
constexpr std::string_view kFraseB =
    "A5 -  -  -  C6 -  A5 -  | B5 -  -  -  D6 -  B5 -  | G5 -  -  -  B5 -  G5 -  |"
    "A5 -  -  -  E5 -  -  .  | F5 -  A5 -  C6 -  F6 -  | D6 -  -  -  B5 -  G5 -  |";
// Each ending steps into the first note of what follows; the last one into
// the first bar of the loop.
constexpr std::string_view kCierreA1 = "F5 -  A5 -  D6 -  C6 A5 | B5 -  -  -  G5 -  .  .  |";
constexpr std::string_view kCierreA2 = "F5 E5 D5 F5 A5 -  C6 -  | B5 -  A5 B5 G5 -  -  .  |";
constexpr std::string_view kCierreB = "C6 -  B5 -  A5 -  E5 -  | D5 -  E5 -  F5 -  G5 -  |";
constexpr std::string_view kCierreA3 = "F5 -  A5 -  D6 -  C6 A5 | B5 -  G5 -  F5 -  D5 -  |";

constexpr std::string_view kBajoA = "R -  .  R  5 -  8 -  |";
constexpr std::string_view kBajoB = "R -  -  R  -  -  5 -  |";
constexpr std::string_view kRasgueoA = ". x . x . x . x |";
constexpr std::string_view kRasgueoB = "x - - x - - x - |";

constexpr Seccion kForma[] = {
    {kAcordesA, kFraseA, kCierreA1, kBajoA, kRasgueoA, &kRitmo, 0.05f, false},
    {kAcordesA, kFraseA, kCierreA2, kBajoA, kRasgueoA, &kRitmo, 0.05f, true},
    {kAcordesB, kFraseB, kCierreB, kBajoB, kRasgueoB, &kRitmoSuave, 0.09f, false},
    {kAcordesA, kFraseA, kCierreA3, kBajoA, kRasgueoA, &kRitmo, 0.05f, true},
};
static_assert(kCompasesPorSeccion * std::size(kForma) == kCompasesMusica);

// ---- voices ----

Muestras vozSolista(double f, double segundos) {
    const Adsr adsr{0.006, 0.15, 0.65, 0.09};
    Muestras m(muestrasDe(segundos + adsr.suelta));
    Oscilador cuadrada, triangulo, vaiven;
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        // Vibrato only once the note has settled, as a singer would.
        const double vibrato = 1 + 0.004 * std::clamp((t - 0.15) / 0.2, 0.0, 1.0) * vaiven.seno(5.5);
        const float x = 0.5f * cuadrada.cuadrada(f * vibrato) + 0.5f * triangulo.triangulo(f * vibrato);
        m[n] = envolvente(adsr, t, segundos) * filtro.procesa(x, 2600).bajos;
    }
    return m;
}

Muestras vozBajo(double f, double segundos) {
    const Adsr adsr{0.004, 0.12, 0.6, 0.05};
    Muestras m(muestrasDe(segundos + adsr.suelta));
    Oscilador seno, cuadrada;
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        // The filtered square adds the overtones that let small cabinet
        // speakers suggest a bass they cannot reproduce.
        const float x = 0.8f * seno.seno(f) + 0.35f * filtro.procesa(cuadrada.cuadrada(f), 4 * f).bajos;
        m[n] = envolvente(adsr, segundosDe(n), segundos) * x;
    }
    return m;
}

Muestras vozPulsada(double f) {
    Muestras m(muestrasDe(0.35));
    Oscilador a, b;
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const float x = 0.5f * (a.sierra(f * 1.004) + b.sierra(f * 0.996));
        const double corte = 500 + 3500 * std::exp(-t / 0.05);
        m[n] = static_cast<float>(std::exp(-t / 0.12) * filtro.procesa(x, corte).bajos);
    }
    fundidos(m, 0.001, 0.01);
    return m;
}

Muestras vozColchon(double f, double segundos) {
    const Adsr adsr{0.12, 0.5, 0.8, 0.35};
    Muestras m(muestrasDe(segundos + adsr.suelta));
    Oscilador a, b;
    Filtro filtro;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const float x = 0.5f * (a.triangulo(f * 1.003) + b.sierra(f * 0.997));
        m[n] = envolvente(adsr, segundosDe(n), segundos) * filtro.procesa(x, 1200).bajos;
    }
    return m;
}

// Drum voices last long enough to die away by themselves: a tail cut short
// at a low pitch is heard as a thump of its own.
Muestras bombo(std::uint32_t semilla) {
    Muestras m = golpe(160, 48, 0.16, 0.6);
    mezcla(m, soplo(semilla, Banda::bajos, 2500, 0.002, 0.01), 0, 0.3f);   // the beater
    return m;
}

Muestras caja(std::uint32_t semilla) {
    Muestras m = golpe(220, 180, 0.06, 0.2);                                  // the shell
    // The wires: a broad band around 4 kHz rather than bare hiss up to 22.
    mezcla(m, soplo(semilla, Banda::banda, 4000, 0.07, 0.32, 0.6), 0, 0.9f);
    return m;
}

Muestras charles(std::uint32_t semilla) { return soplo(semilla, Banda::altos, 7500, 0.025, 0.08); }
Muestras maraca(std::uint32_t semilla) { return soplo(semilla, Banda::banda, 5000, 0.02, 0.06, 1.0); }

// ---- playing the score into the loop ----

double segundos(double tiempos) { return tiempos * kSegundosPorTiempo; }

void tocaSolista(MezclaEnBucle& mezcla, const Seccion& s, double inicio) {
    const std::string melodia = std::string(s.frase) + std::string(s.cierre);
    for (const Evento& e : leePauta(melodia, 8)) {
        // Slightly short of the written length, so repeated notes articulate.
        const double largo = segundos(0.5 * e.pasos) * 0.92;
        mezcla.suma(vozSolista(hz(e.simbolo), largo), segundos(inicio + 0.5 * e.paso), 0.28f, 0.0f, 0.35f);
    }
}

// Pad held through the bar, plucks on the strumming pattern.
void tocaAcorde(MezclaEnBucle& mezcla, const Seccion& s, const Acorde& acorde, double compas) {
    const std::vector<int> medio = voces(acorde, notaMidi("G3"));
    const std::vector<Evento> rasgueo = leePauta(s.rasgueo, 8);
    for (std::size_t i = 0; i < medio.size(); ++i) {
        // Plucks fan out across the stereo field, the pad mirrors them.
        const float pan = -0.4f + 0.8f * static_cast<float>(i) / static_cast<float>(medio.size() - 1);
        const double hzNota = hzDeNota(medio[i]);
        mezcla.suma(vozColchon(hzNota, segundos(kTiemposPorCompas) * 0.95), segundos(compas), s.colchon, -pan);
        for (const Evento& e : rasgueo)
            mezcla.suma(vozPulsada(hzNota), segundos(compas + 0.5 * e.paso), 0.12f, pan);
    }
}

void tocaBajo(MezclaEnBucle& mezcla, std::string_view pauta, const Acorde& acorde, double compas) {
    const int raiz = enOctava(acorde.raiz, notaMidi("E2"));
    for (const Evento& e : leePauta(pauta, 8)) {
        const int salto = e.simbolo == "5" ? 7 : e.simbolo == "8" ? 12 : 0;
        const double largo = segundos(0.5 * e.pasos) * 0.9;
        mezcla.suma(vozBajo(hzDeNota(raiz + salto), largo), segundos(compas + 0.5 * e.paso), 0.5f, 0.0f);
    }
}

// Eighth-note bells up and down the chord, high above the lead.
void tocaCampanitas(MezclaEnBucle& mezcla, const Acorde& acorde, double compas) {
    std::vector<int> arriba = voces(acorde, notaMidi("C6"));
    for (int i = 0, n = static_cast<int>(arriba.size()); i < n; ++i) arriba.push_back(arriba[i] + 12);
    constexpr int kSubeYBaja[] = {0, 1, 2, 3, 4, 3, 2, 1};
    for (int paso = 0; paso < 8; ++paso) {
        const int nota = arriba[static_cast<std::size_t>(kSubeYBaja[paso])];
        const float fuerza = paso == 0 ? 0.11f : 0.08f;
        mezcla.suma(campana(hzDeNota(nota), 0.35, 0.5), segundos(compas + 0.5 * paso), fuerza, 0.3f);
    }
}

void tocaBateria(MezclaEnBucle& mezcla, const Bateria& b, double compas, std::uint32_t& semilla) {
    const auto toca = [&](std::string_view pauta, auto instrumento, float ganancia, float pan) {
        for (const Evento& e : leePauta(pauta, 16)) {
            const float fuerza = e.simbolo == "x" ? 1.0f : 0.5f;
            // A fresh seed per hit: no two hats are the same, yet every build is.
            mezcla.suma(instrumento(++semilla), segundos(compas + 0.25 * e.paso), ganancia * fuerza, pan);
        }
    };
    toca(b.bombo, bombo, 0.8f, 0.0f);
    toca(b.caja, caja, 0.35f, 0.1f);
    toca(b.charles, charles, 0.12f, 0.35f);
    toca(b.maraca, maraca, 0.07f, -0.4f);
}

}  // namespace

Muestras musica() {
    MezclaEnBucle mezcla(muestrasDe(segundos(kCompasesMusica * kTiemposPorCompas)));
    std::uint32_t semilla = 1;
    for (std::size_t i = 0; i < std::size(kForma); ++i) {
        const Seccion& s = kForma[i];
        const double inicio = static_cast<double>(i) * kCompasesPorSeccion * kTiemposPorCompas;
        tocaSolista(mezcla, s, inicio);
        const std::vector<Acorde> acordes = leeAcordes(s.acordes);
        if (acordes.size() != kCompasesPorSeccion) throw std::logic_error("sección sin sus ocho acordes");
        for (int c = 0; c < kCompasesPorSeccion; ++c) {
            const double compas = inicio + c * kTiemposPorCompas;
            const Acorde& acorde = acordes[static_cast<std::size_t>(c)];
            tocaAcorde(mezcla, s, acorde, compas);
            tocaBajo(mezcla, s.bajo, acorde, compas);
            if (s.campanitas) tocaCampanitas(mezcla, acorde, compas);
            tocaBateria(mezcla, c == kCompasesPorSeccion - 1 ? kRedoble : *s.bateria, compas, semilla);
        }
    }
    // A dotted eighth: the repeats fall between the melody's own notes.
    mezcla.ecoAlterno(segundos(0.75), 0.35f, 6);

    Muestras m = mezcla.entrelazada();
    ajustaPico(m, -3);
    return m;
}

}  // namespace quimbala::sonidos
