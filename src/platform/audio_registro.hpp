#pragma once
// Sound for headless runs: nothing is heard, everything is kept. The driver
// reads the log of what was played and the state of the music and volumes.

#include "stage/sonido.hpp"

#include <string>
#include <vector>

namespace plataforma {

class AudioRegistro : public stage::Audio {
public:
    void efecto(const std::string& recurso) override { registro.push_back(recurso); }
    int musica(const std::string& recurso, int bucles) override;
    void paraMusica(int canal) override;
    void volumenMusica(int canal, double volumen) override;
    void volumenGlobal(double volumen) override { global = volumen; }

    // What has been played, in order: effect and music asset names.
    std::vector<std::string> registro;
    double global = 1;
    int canalSonando = -1;  // the playing music channel, -1 when none
    double volumenPropio = 1;
    int buclesPedidos = 0;
    int siguienteCanal = 1;
    double volumenOido() const { return canalSonando < 0 ? 0 : volumenPropio * global; }
};

}  // namespace plataforma
