#include "platform/audio_sdl.hpp"

#include "platform/anota.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace plataforma {

namespace {

constexpr int kCanales = 32;


int aMezclador(double v) {
    return int(std::clamp(v, 0.0, 1.0) * MIX_MAX_VOLUME + 0.5);
}

}  // namespace

struct AudioSDL::Impl {
    std::string dir;
    bool abierto = false;
    // A failed load is kept as null, so a missing file is reported once.
    std::unordered_map<std::string, Mix_Chunk*> efectos;
    std::unordered_map<std::string, Mix_Music*> musicas;
    int canalSonando = -1;
    int siguienteCanal = 1;
    double propio = 1, global = 1;

    // The page and the installed game carry their sounds as Ogg Vorbis, a
    // tenth of the WAV files; the build tree has the synthesiser's WAV, and
    // a phone reads its package's files through SDL, where no file exists.
    std::string ruta(const std::string& recurso) const {
        const std::string base = dir + "sonidos/" + recurso;
#ifndef __EMSCRIPTEN__
        std::error_code ec;
        if (!std::filesystem::exists(base + ".ogg", ec)) return base + ".wav";
#endif
        return base + ".ogg";
    }

    Mix_Chunk* efecto(const std::string& recurso) {
        auto [it, nuevo] = efectos.try_emplace(recurso, nullptr);
        if (nuevo) {
            it->second = Mix_LoadWAV(ruta(recurso).c_str());
            if (!it->second)
                anota("quimbala: sin sonido %s: %s", recurso.c_str(), Mix_GetError());
        }
        return it->second;
    }

    Mix_Music* musica(const std::string& recurso) {
        auto [it, nuevo] = musicas.try_emplace(recurso, nullptr);
        if (nuevo) {
            it->second = Mix_LoadMUS(ruta(recurso).c_str());
            if (!it->second)
                anota("quimbala: sin música %s: %s", recurso.c_str(), Mix_GetError());
        }
        return it->second;
    }

    // The mixer's master volume does not reach the music in this SDL_mixer,
    // so the music carries the global volume in its own.
    void aplicaVolumenMusica() const { Mix_VolumeMusic(aMezclador(propio * global)); }
};

AudioSDL::AudioSDL(std::string dirAssets) : impl_(std::make_unique<Impl>()) {
    impl_->dir = std::move(dirAssets);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        anota("quimbala: sin audio: %s", SDL_GetError());
        return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        anota("quimbala: sin dispositivo de sonido: %s", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kCanales);
    impl_->abierto = true;
}

AudioSDL::~AudioSDL() {
    if (!impl_->abierto) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [_, c] : impl_->efectos)
        if (c) Mix_FreeChunk(c);
    for (auto& [_, m] : impl_->musicas)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioSDL::efecto(const std::string& recurso) {
    if (!impl_->abierto) return;
    Mix_Chunk* c = impl_->efecto(recurso);
    if (!c) return;
    if (Mix_PlayChannel(-1, c, 0) >= 0) return;
    // Every channel is busy: the sound that has played longest gives way.
    int viejo = Mix_GroupOldest(-1);
    if (viejo < 0) return;
    Mix_HaltChannel(viejo);
    Mix_PlayChannel(viejo, c, 0);
}

int AudioSDL::musica(const std::string& recurso, int bucles) {
    int canal = impl_->siguienteCanal++;
    impl_->canalSonando = canal;
    impl_->propio = 1;
    if (!impl_->abierto) return canal;
    Mix_Music* m = impl_->musica(recurso);
    if (!m) {
        Mix_HaltMusic();
        return canal;
    }
    impl_->aplicaVolumenMusica();
    // The count is of times played through, as the game counts it: 0 and 1
    // both play once, a negative count plays until stopped.
    Mix_PlayMusic(m, bucles < 0 ? -1 : std::max(bucles, 1));
    return canal;
}

void AudioSDL::paraMusica(int canal) {
    if (canal != impl_->canalSonando) return;
    impl_->canalSonando = -1;
    if (impl_->abierto) Mix_HaltMusic();
}

void AudioSDL::volumenMusica(int canal, double volumen) {
    if (canal != impl_->canalSonando) return;
    impl_->propio = volumen;
    if (impl_->abierto) impl_->aplicaVolumenMusica();
}

void AudioSDL::volumenGlobal(double volumen) {
    impl_->global = volumen;
    if (!impl_->abierto) return;
    Mix_MasterVolume(aMezclador(volumen));
    impl_->aplicaVolumenMusica();
}

}  // namespace plataforma
