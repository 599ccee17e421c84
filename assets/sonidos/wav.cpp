/*
 * Serialises float samples into one in-memory byte vector: a 44-byte header, then two bytes per
 * sample. The helpers append at the end, so the order of the calls is the file layout. The data
 * size is worked out first because the header states it before any sample is written.
 */
#include "wav.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace quimbala::sonidos {

namespace {

// RIFF is little-endian whatever the machine writing it.
void pon16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xff));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void pon32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}

void ponEtiqueta(std::vector<std::uint8_t>& b, std::string_view etiqueta) {
    b.insert(b.end(), etiqueta.begin(), etiqueta.end());
}

}  // namespace

std::vector<std::uint8_t> codificaWav(const Muestras& muestras, int canales, int frecuencia) {
    constexpr std::uint16_t kBits = 16;
    const auto nCanales = static_cast<std::uint16_t>(canales);
    // Bytes for one sample of every channel: 2 channels * 16 / 8 = 4.
    const std::uint16_t bloque = nCanales * kBits / 8;
    const auto datos = static_cast<std::uint32_t>(muestras.size() * 2);

    std::vector<std::uint8_t> b;
    b.reserve(44 + datos);
    ponEtiqueta(b, "RIFF");
    // The RIFF size leaves out the tag and this field itself, 8 of the 44 header bytes.
    pon32(b, 36 + datos);
    ponEtiqueta(b, "WAVE");
    ponEtiqueta(b, "fmt ");
    pon32(b, 16);
    pon16(b, 1);   // integer PCM
    pon16(b, nCanales);
    pon32(b, static_cast<std::uint32_t>(frecuencia));
    pon32(b, static_cast<std::uint32_t>(frecuencia) * bloque);
    pon16(b, bloque);
    pon16(b, kBits);
    ponEtiqueta(b, "data");
    pon32(b, datos);
    for (float x : muestras) {
        const long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        // Going through int16 keeps the two's complement pattern: -1 is written as ff ff.
        pon16(b, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    return b;
}

}  // namespace quimbala::sonidos
