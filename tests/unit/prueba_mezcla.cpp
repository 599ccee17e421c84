// Our own blending on the software output: the fast rows give the bytes the
// one-pixel sums give, and those look as SDL's own blend does.

#include "platform/mezcla.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

namespace mz = plataforma::mezcla;

const mz::Modulo kModulos[] = {
    {255, 255, 255, 255},  // a plain copy
    {255, 255, 255, 96},   // a fade
    {250, 190, 40, 255},   // a tint
    {120, 200, 255, 170},  // both
    {255, 255, 255, 0},    // gone
};

// Pixels of every kind: clear, opaque, half-seen, and runs of each, which
// the fast rows take four at a time.
std::vector<uint32_t> pixeles(size_t n, uint32_t semilla) {
    std::mt19937 azar(semilla);
    std::vector<uint32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t rgb = azar() & 0xffffff;
        switch ((i / 4 + azar() % 2) % 4) {
            case 0: v[i] = rgb; break;
            case 1: v[i] = 0xff000000u | rgb; break;
            default: v[i] = (azar() & 0xff000000u) | rgb;
        }
    }
    return v;
}

TEST(Mezcla, LasFilasRapidasDanLoQueDaCadaPixel) {
    for (const mz::Modulo& m : kModulos)
        for (int n : {0, 1, 3, 4, 5, 8, 13, 64, 67}) {
            const auto s = pixeles(size_t(n), uint32_t(n) * 7 + m.a);
            auto d = pixeles(size_t(n), uint32_t(n) * 11 + 1);
            for (auto& p : d) p |= 0xff000000u;  // the output is opaque
            std::vector<uint32_t> esperado(d.size());
            for (size_t i = 0; i < d.size(); ++i)
                esperado[i] = (s[i] >> 24) ? mz::pixel(d[i], s[i], m) : d[i];
            mz::fila(d.data(), s.data(), n, m);
            EXPECT_EQ(d, esperado) << "n " << n << ", modulo " << int(m.r) << "," << int(m.g)
                                   << "," << int(m.b) << "," << int(m.a);

            auto v = pixeles(size_t(n), uint32_t(n) + 3);
            for (auto& p : v) p |= 0xff000000u;
            std::vector<uint32_t> velado(v.size());
            const uint32_t color = 0xff000000u | uint32_t(m.r) << 16 | uint32_t(m.g) << 8 | m.b;
            for (size_t i = 0; i < v.size(); ++i)
                velado[i] = m.a ? mz::pixel(v[i], color, {255, 255, 255, m.a}) : v[i];
            mz::velo(v.data(), n, m);
            EXPECT_EQ(v, velado) << "velo, n " << n;
        }
}

TEST(Mezcla, LasSumasDeUnPixel) {
    struct Caso {
        const char* que;
        uint32_t d, s;
        mz::Modulo m;
        uint32_t sale;
    };
    const Caso casos[] = {
        {"opaque white replaces", 0xff000000, 0xffffffff, {}, 0xffffffff},
        {"clear leaves the output", 0xff123456, 0x00ffffff, {}, 0xff123456},
        {"half white over black is mid grey", 0xff000000, 0x80ffffff, {}, 0xff808080},
        {"opacity 0 multiplied in leaves it", 0xff123456, 0xffffffff, {255, 255, 255, 0}, 0xff123456},
        {"a tint multiplies each channel", 0xff000000, 0xffffffff, {255, 128, 0, 255}, 0xffff8000},
        {"channels stay in place", 0xff000000, 0xff102030, {}, 0xff102030},
    };
    for (const Caso& c : casos) EXPECT_EQ(mz::pixel(c.d, c.s, c.m), c.sale) << c.que;
}

// What SDL's own blend makes of the same pixels: ours must look the same,
// within the few shades that SDL's dividing by 256 where we divide by 255
// moves a channel.
TEST(Mezcla, SeVeComoLaMezclaDeSdl) {
    const int w = 64, h = 8;
    for (const mz::Modulo& m : kModulos) {
        auto s = pixeles(size_t(w) * h, 5u + m.r);
        auto d = pixeles(size_t(w) * h, 9u + m.a);
        for (auto& p : d) p |= 0xff000000u;
        auto sdl = d;
        SDL_Surface* fuente =
            SDL_CreateRGBSurfaceWithFormatFrom(s.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* salida =
            SDL_CreateRGBSurfaceWithFormatFrom(sdl.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(fuente && salida);
        SDL_SetSurfaceBlendMode(fuente, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(fuente, m.r, m.g, m.b);
        SDL_SetSurfaceAlphaMod(fuente, m.a);
        SDL_BlitSurface(fuente, nullptr, salida, nullptr);
        SDL_FreeSurface(fuente);
        SDL_FreeSurface(salida);
        mz::fila(d.data(), s.data(), w * h, m);
        int peor = 0;
        for (size_t i = 0; i < d.size(); ++i)
            for (int sh : {0, 8, 16})
                peor = std::max(peor, std::abs(int((d[i] >> sh) & 0xff) - int((sdl[i] >> sh) & 0xff)));
        EXPECT_LE(peor, 3) << "modulo " << int(m.r) << "," << int(m.g) << "," << int(m.b) << ","
                           << int(m.a);
    }
}

}  // namespace
