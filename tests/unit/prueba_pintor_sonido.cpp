// The SDL_mixer sound, on SDL's silent "dummy" device, which still plays in
// real time: what is sounding and at what volume can be asked of the mixer.

#include "platform/audio_sdl.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

namespace fs = std::filesystem;

void escribeWav(const fs::path& fichero, double segundos) {
    const uint32_t frecuencia = 44100;
    std::vector<int16_t> muestras(size_t(frecuencia * segundos));
    for (size_t i = 0; i < muestras.size(); ++i) muestras[i] = int16_t(6000 * std::sin(i * 0.06));
    uint32_t datos = uint32_t(muestras.size() * 2);
    std::ofstream f(fichero, std::ios::binary);
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4), u32(36 + datos), f.write("WAVEfmt ", 8);
    u32(16), u16(1), u16(1), u32(frecuencia), u32(frecuencia * 2), u16(2), u16(16);
    f.write("data", 4), u32(datos);
    f.write(reinterpret_cast<const char*>(muestras.data()), datos);
}

class PruebaSonido : public testing::Test {
protected:
    static void SetUpTestSuite() {
        raiz_ = fs::temp_directory_path() / ("quimbala_sonido_" + std::to_string(::getpid()));
        fs::create_directories(raiz_ / "sonidos");
        escribeWav(raiz_ / "sonidos" / "largo.wav", 3);
        escribeWav(raiz_ / "sonidos" / "corto.wav", 0.5);
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(raiz_, ec);
    }
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    std::string dir() const { return raiz_.string() + "/"; }

    static fs::path raiz_;
};
fs::path PruebaSonido::raiz_;

TEST_F(PruebaSonido, UnEfectoNuevoNoCortaLosQueSuenan) {
    plataforma::AudioSDL audio(dir());
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no abrió el dispositivo";
    for (int i = 0; i < 3; ++i) audio.efecto("largo");
    EXPECT_EQ(Mix_Playing(-1), 3);

    int canales = Mix_AllocateChannels(-1);
    for (int i = 3; i < canales; ++i) audio.efecto("largo");
    ASSERT_EQ(Mix_Playing(-1), canales);
    // With every channel busy, the new sound still plays, in one of them.
    audio.efecto("corto");
    std::set<Mix_Chunk*> sonando;
    for (int c = 0; c < canales; ++c)
        if (Mix_Playing(c)) sonando.insert(Mix_GetChunk(c));
    EXPECT_EQ(Mix_Playing(-1), canales);
    EXPECT_EQ(sonando.size(), 2u);
}

TEST_F(PruebaSonido, LaMusicaSuenaASuVolumenPorElGlobal) {
    plataforma::AudioSDL audio(dir());
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no abrió el dispositivo";
    int primera = audio.musica("largo", 9999);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    audio.volumenMusica(primera, 0.5);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    // The mixer's master volume alone would leave the music as it was.
    audio.volumenGlobal(0.5);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4);

    // A new track starts at its own full volume, under the same global one.
    int segunda = audio.musica("largo", 1);
    EXPECT_NE(segunda, primera);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    // The old handle no longer reaches the music.
    audio.volumenMusica(primera, 0);
    audio.paraMusica(primera);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);

    audio.paraMusica(segunda);
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(PruebaSonido, LaCuentaDeBuclesEsDeVecesQueSuena) {
    plataforma::AudioSDL audio(dir());
    ASSERT_NE(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "no abrió el dispositivo";
    // "corto" lasts half a second.
    for (auto [bucles, veces] : {std::pair{1, 1}, {2, 2}}) {
        SCOPED_TRACE(bucles);
        audio.musica("corto", bucles);
        Uint32 inicio = SDL_GetTicks();
        while (Mix_PlayingMusic() && SDL_GetTicks() - inicio < 3000) SDL_Delay(10);
        double duro = (SDL_GetTicks() - inicio) / 500.0;
        // Late rather than early on a loaded machine.
        EXPECT_GT(duro, veces - 0.4);
        EXPECT_LT(duro, veces + 0.8);
    }
}

TEST_F(PruebaSonido, SinDispositivoTodoCallaSinFallar) {
    setenv("SDL_AUDIODRIVER", "no_existe", 1);
    plataforma::AudioSDL audio(dir());
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    audio.efecto("largo");
    int a = audio.musica("largo", 1), b = audio.musica("largo", 1);
    EXPECT_NE(a, b);  // the game's handles stay distinct all the same
    audio.volumenMusica(b, 0.3);
    audio.volumenGlobal(0.2);
    audio.paraMusica(b);
}

}  // namespace
