#pragma once
// Sound as the driver sees it: everything played is kept in a log, with the
// state of the music and the volumes. Headless, nothing is heard; in a window
// the sound also goes on to the real device.

#include "stage/sonido.hpp"

#include <string>
#include <vector>

namespace plataforma {

class AudioRegistro : public stage::Audio {
public:
    explicit AudioRegistro(stage::Audio* destino = nullptr) : destino_(destino) {}
    void efecto(const std::string& recurso) override;
    int musica(const std::string& recurso, int bucles) override;
    void paraMusica(int canal) override;
    void volumenMusica(int canal, double volumen) override;
    void volumenGlobal(double volumen) override;

    // What has been played, in order: effect and music asset names.
    std::vector<std::string> registro;
    double global = 1;
    int canalSonando = -1;  // the playing music channel, -1 when none
    double volumenPropio = 1;
    int buclesPedidos = 0;
    int siguienteCanal = 1;
    double volumenOido() const { return canalSonando < 0 ? 0 : volumenPropio * global; }

private:
    stage::Audio* destino_;
    int canalDestino_ = -1;
};

}  // namespace plataforma
