// sintetiza OUTDIR [NOMBRE...]
//
// Writes every sound of the game into OUTDIR as NOMBRE.wav. The build passes
// the names it expects as well, so a sound added to the catalogue but not to
// the build (or the other way round) stops the build instead of leaving a
// stale or missing file behind.

#include "sintesis.hpp"
#include "wav.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace quimbala::sonidos;

namespace {

bool coincideConLaConstruccion(const std::set<std::string>& esperados) {
    std::set<std::string> nuestros;
    for (const Sonido& s : catalogo()) nuestros.emplace(s.nombre);
    if (nuestros == esperados) return true;
    for (const std::string& n : nuestros)
        if (!esperados.count(n)) std::cerr << "sintetiza: " << n << " falta en la lista de la construcción\n";
    for (const std::string& n : esperados)
        if (!nuestros.count(n)) std::cerr << "sintetiza: " << n << " no está en el catálogo\n";
    return false;
}

bool escribe(const fs::path& ruta, const std::vector<std::uint8_t>& bytes) {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "uso: sintetiza DIRECTORIO [NOMBRE...]\n";
        return 2;
    }
    const fs::path destino = argv[1];
    if (argc > 2 && !coincideConLaConstruccion(std::set<std::string>(argv + 2, argv + argc))) return 1;

    std::error_code error;
    fs::create_directories(destino, error);
    if (error) {
        std::cerr << "sintetiza: no puedo crear " << destino << ": " << error.message() << '\n';
        return 1;
    }
    for (const Sonido& s : catalogo()) {
        const fs::path ruta = destino / (std::string(s.nombre) + ".wav");
        if (!escribe(ruta, codificaWav(s.sintetiza(), s.canales))) {
            std::cerr << "sintetiza: no puedo escribir " << ruta << '\n';
            return 1;
        }
    }
    return 0;
}
