/*
 * Records each sound request, then forwards it to the optional device, swapping its own channel
 * numbers for the device's, so callers see the same numbers with or without one.
 */
#include "platform/audio_registro.hpp"

namespace plataforma {

void AudioRegistro::efecto(const std::string& recurso) {
    registro.push_back(recurso);
    if (destino_) destino_->efecto(recurso);
}

int AudioRegistro::musica(const std::string& recurso, int bucles) {
    registro.push_back(recurso);
    canalSonando = siguienteCanal++;
    volumenPropio = 1;
    buclesPedidos = bucles;
    if (destino_) canalDestino_ = destino_->musica(recurso, bucles);
    return canalSonando;
}

void AudioRegistro::paraMusica(int canal) {
    // A stale channel, say 1 after a second musica() returned 2, must not stop the newer track.
    if (canal != canalSonando) return;
    canalSonando = -1;
    if (destino_) destino_->paraMusica(canalDestino_);
}

void AudioRegistro::volumenMusica(int canal, double volumen) {
    if (canal != canalSonando) return;
    volumenPropio = volumen;
    if (destino_) destino_->volumenMusica(canalDestino_, volumen);
}

void AudioRegistro::volumenGlobal(double volumen) {
    global = volumen;
    if (destino_) destino_->volumenGlobal(volumen);
}

}  // namespace plataforma
