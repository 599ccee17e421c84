#pragma once
// The game's sounds leave the synthesiser as 16-bit PCM WAV, the one format
// SDL_mixer loads everywhere without extra decoders.

#include "sintesis.hpp"

#include <cstdint>
#include <vector>

namespace quimbala::sonidos {

// The whole file image: RIFF header, "fmt " and "data" chunks. Interleaved
// samples outside [-1, 1] are clamped, never wrapped.
std::vector<std::uint8_t> codificaWav(const Muestras& muestras, int canales,
                                      int frecuencia = kFrecuenciaMuestreo);

}  // namespace quimbala::sonidos
