#pragma once
// Sound as the game sees it: one-shot effects, a music track played with a
// loop count on a channel with its own volume, and one global volume over
// everything. The platform supplies the Audio behind it; headless runs use one
// that only keeps a log.

#include <string>

namespace stage {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void efecto(const std::string& recurso) = 0;
    // Starts the track from its beginning; returns a channel number.
    virtual int musica(const std::string& recurso, int bucles) = 0;
    virtual void paraMusica(int canal) = 0;
    virtual void volumenMusica(int canal, double volumen) = 0;
    virtual void volumenGlobal(double volumen) = 0;
};

// A one-shot sound asset.
class Sonido {
public:
    Sonido(Audio& audio, std::string recurso) : audio_(&audio), recurso_(std::move(recurso)) {}
    void play() const { audio_->efecto(recurso_); }
    const std::string& recurso() const { return recurso_; }

private:
    Audio* audio_;
    std::string recurso_;
};

// A playing music track; an empty handle does nothing.
class CanalMusica {
public:
    CanalMusica() = default;
    CanalMusica(Audio& audio, int canal) : audio_(&audio), canal_(canal) {}
    void para() const { if (audio_) audio_->paraMusica(canal_); }
    void ponVolumen(double v) const { if (audio_) audio_->volumenMusica(canal_, v); }
    bool vacio() const { return audio_ == nullptr; }

private:
    Audio* audio_ = nullptr;
    int canal_ = -1;
};

// A music asset, ready to be played.
class Musica {
public:
    Musica(Audio& audio, std::string recurso) : audio_(&audio), recurso_(std::move(recurso)) {}
    CanalMusica play(int bucles) const { return {*audio_, audio_->musica(recurso_, bucles)}; }
    const std::string& recurso() const { return recurso_; }

private:
    Audio* audio_;
    std::string recurso_;
};

}  // namespace stage
