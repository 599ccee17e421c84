#pragma once
// Our own blending on the software renderer's output.
//
// SDL's software blitters blend a picture over the output at about 1.5 ns a
// pixel, and at 4 ns once its colour or opacity is multiplied in (a win's
// beating highlight, a panel fading, the special display's veil): the frames
// a player feels. These do the same sums on whole pixels four at a time (SSE2
// where the processor has it, plain C++ elsewhere, both giving the same
// bytes), straight into the output's pixels.
//
// Pixels are 32-bit 0xAARRGGBB (SDL's ARGB8888, XRGB8888 alike). The output
// is opaque: what comes out of a blend has alpha 255.

#include <cstdint>

namespace plataforma::mezcla {

// What each channel of the picture is multiplied by, 255 leaving it be.
struct Modulo {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// n pixels of a picture with straight alpha, multiplied by m, over n opaque
// pixels of the output: out = s*m*a + d*(1 - a), a = s.alpha * m.a.
void fila(uint32_t* d, const uint32_t* s, int n, Modulo m);

// A flat colour (m.r, m.g, m.b) at opacity m.a over n opaque pixels.
void velo(uint32_t* d, int n, Modulo m);

// The same sums one pixel at a time, as the reference the fast ones keep to.
uint32_t pixel(uint32_t d, uint32_t s, Modulo m);

}  // namespace plataforma::mezcla
