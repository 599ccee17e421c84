#pragma once
// Sound through SDL2_mixer. Effects are WAV files in sonidos/ of the assets
// (Ogg Vorbis in a browser), loaded once on first use; the music is one
// track at a time.
// Without a sound device everything here quietly does nothing.

#include "stage/sonido.hpp"

#include <memory>
#include <string>

namespace plataforma {

class AudioSDL : public stage::Audio {
public:
    explicit AudioSDL(std::string dirAssets);
    ~AudioSDL() override;

    void efecto(const std::string& recurso) override;
    int musica(const std::string& recurso, int bucles) override;
    void paraMusica(int canal) override;
    void volumenMusica(int canal, double volumen) override;
    void volumenGlobal(double volumen) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plataforma
