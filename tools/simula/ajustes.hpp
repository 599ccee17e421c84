#pragma once
// What one run of the simulator plays: the game, the stake, the machine and
// its heat, how the player answers every offer, and how the work is spread.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace simula {

enum class Juego { Creditos, Bonos };
enum class Calor { Fijo, Libre };
enum class Registro { Temporal, Memoria };

// A band of heat [desde, hasta) in which the double is played.
struct Banda {
    double desde = 0, hasta = 0;
};

struct Ajustes {
    Juego juego = Juego::Creditos;
    int apuesta = 1000;
    int maquina = 1;
    uint64_t tiradas = 100000;
    int hilos = 0;  // 0: one per core
    uint64_t semilla = 1;
    Calor calor = Calor::Libre;
    double calorInicial = 1;
    // The ladder: the rungs (2..10) at which SUBE is pressed; COBRA elsewhere.
    std::vector<int> subeEn;
    // The double: pressed while the prize is below this (0: never), or while
    // the heat is in one of the bands.
    double doblaBajoDe = 0;
    std::vector<Banda> doblaEnBandas;
    // ... or at exactly these prizes (the best play, worked out exactly).
    std::vector<double> doblaCon;
    bool mejor = false;  // the ladder and the double played as the odds tool finds best
    // Beside each figure the exact one and the z-score; with comprueba > 0
    // the run fails (exit 1) when a figure lies further than that many
    // standard errors from the exact one. Only at a fixed heat.
    double comprueba = 0;
    // The bonus display is kept below this between spins (0: left alone), so
    // that the ladder and the double stay on offer.
    double topeBonos = 75000;
    Registro registro = Registro::Temporal;
    bool toquesReales = false;  // every tap through the stage's hit test
    uint64_t bloque = 1000;     // spins per batch, for the batch means
    std::string json;
    bool perfil = false;        // time the sections of the play
};

// Bad input: the message for standard error; the program ends with 2.
struct ErrorAjustes : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads the command line; nullopt after --help (printed).
std::optional<Ajustes> leeAjustes(int argc, char** argv, unsigned nucleos);
extern const char* const kAyuda;

}  // namespace simula
