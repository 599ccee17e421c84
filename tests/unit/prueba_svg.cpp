// A picture rasterised band by band is the same picture, to the pixel, as
// rasterised whole: no seam where two bands meet.

#include "platform/svg.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using plataforma::svgConTamano;
using plataforma::svgFranja;
using plataforma::tamanoSvg;

SDL_Surface* rasteriza(const std::string& texto, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(texto.data(), int(texto.size()));
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

Uint32 pixel(const SDL_Surface* s, int x, int y) {
    return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// How far apart two pixels look: each channel as it shows, its colour
// weighed by its opacity (a clear pixel's colour shows nothing).
int distancia(Uint32 a, Uint32 b) {
    int peor = std::abs(int(a >> 24) - int(b >> 24));
    for (int sh : {0, 8, 16}) {
        const int ca = int((a >> sh) & 0xff) * int(a >> 24) / 255;
        const int cb = int((b >> sh) & 0xff) * int(b >> 24) / 255;
        peor = std::max(peor, std::abs(ca - cb));
    }
    return peor;
}

TEST(Svg, UnaFranjaEsLasFilasDeLaImagenEntera) {
    // Edges at fractions of a pixel, a gradient, a circle across bands, and
    // a viewBox that does not start at 0.
    const std::string texto =
        R"x(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="70" viewBox="10 5 90 70">)x"
        R"x(<defs><linearGradient id="g" gradientUnits="userSpaceOnUse" x1="0" y1="5" x2="0" y2="75">)x"
        R"x(<stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff"/>)x"
        R"x(</linearGradient></defs><rect x="12.3" y="7.7" width="80" height="61" fill="url(#g)"/>)x"
        R"x(<circle cx="55" cy="40" r="23.4" fill="#00ff00" fill-opacity="0.6"/></svg>)x";
    const auto tamano = tamanoSvg(texto);
    ASSERT_TRUE(tamano);
    struct Caso {
        int w, h, filas;
    };
    for (const Caso& c : {Caso{300, 233, 64}, Caso{123, 450, 100}, Caso{90, 70, 7}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + ", bandas de " +
                     std::to_string(c.filas));
        const auto entera = svgConTamano(texto, *tamano, c.w, c.h);
        ASSERT_TRUE(entera);
        SDL_Surface* todo = rasteriza(*entera, c.w, c.h);
        ASSERT_TRUE(todo);
        ASSERT_EQ(todo->w, c.w);
        ASSERT_EQ(todo->h, c.h);
        int peor = 0;
        for (int y0 = 0; y0 < c.h; y0 += c.filas) {
            const int filas = std::min(c.filas, c.h - y0);
            const auto franja = svgFranja(texto, *tamano, c.w, c.h, y0, filas);
            ASSERT_TRUE(franja);
            SDL_Surface* banda = rasteriza(*franja, c.w, filas);
            ASSERT_TRUE(banda);
            ASSERT_EQ(banda->w, c.w);
            ASSERT_EQ(banda->h, filas);
            for (int y = 0; y < filas; ++y)
                for (int x = 0; x < c.w; ++x)
                    peor = std::max(peor, distancia(pixel(banda, x, y), pixel(todo, x, y0 + y)));
            SDL_FreeSurface(banda);
        }
        SDL_FreeSurface(todo);
        // The rasteriser samples an edge that crosses the band's top row a
        // few shades differently; anything more would be a seam.
        EXPECT_LE(peor, 10) << "a band's pixels against the whole picture's";
    }
    EXPECT_FALSE(svgFranja("<rect/>", *tamano, 10, 10, 0, 5)) << "no root tag";
}

}  // namespace
