#include "platform/audio_registro.hpp"

namespace plataforma {

int AudioRegistro::musica(const std::string& recurso, int bucles) {
    registro.push_back(recurso);
    canalSonando = siguienteCanal++;
    volumenPropio = 1;
    buclesPedidos = bucles;
    return canalSonando;
}

void AudioRegistro::paraMusica(int canal) {
    if (canal == canalSonando) canalSonando = -1;
}

void AudioRegistro::volumenMusica(int canal, double volumen) {
    if (canal == canalSonando) volumenPropio = volumen;
}

}  // namespace plataforma
