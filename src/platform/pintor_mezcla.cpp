// Our own blends on the software renderer's output (platform/mezcla.hpp).
// Rules:
// - Only when drawing straight onto the output of a software renderer whose
//   pixels we can reach: a window's surface, or the surface the renderer was
//   made on. Never into a still layer or a scratch texture, and never with
//   an accelerated renderer, where blending costs the processor nothing.
// - A picture copied at exactly its raster's size, with or without its
//   colour and opacity multiplied in; one scaled (a zoom, a pulse, a turned
//   picture's scratch), which SDL's own linear stretch scales into a scratch
//   surface for us to blend; and a flat colour that is not opaque (the
//   special display's veil, a panel's shade). Opaque fills and triangles
//   are left to SDL.
// - The scratch surfaces grow to what the largest copy needed and are let go
//   once no copy has needed them for a couple of seconds.
// - Colouring costs our blend next to nothing: where we blend, no colour
//   or opacity is baked into a raster (pintor_cache.cpp), so one raster
//   serves a picture in every tint and every step of a fade.
// - SDL's queued draws are carried out first, so that ours land on top of
//   them in the order the tree gives.

#include "platform/pintor_impl.hpp"

#include "platform/mezcla.hpp"

namespace plataforma {

namespace {

bool esDeCuatroBytes(const SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    return f->BytesPerPixel == 4 && f->Rmask == 0x00ff0000 && f->Gmask == 0x0000ff00 &&
           f->Bmask == 0x000000ff;
}

}  // namespace

// The software output's pixels, if we can reach them.
SDL_Surface* Pintor::Impl::superficieDeSalida() const {
    if (!software) return nullptr;
    SDL_Surface* s = salidaDada;
    if (!s)
        if (SDL_Window* w = SDL_RenderGetWindow(renderer)) s = SDL_GetWindowSurface(w);
    return s && esDeCuatroBytes(s) ? s : nullptr;
}

// The output's pixels, when ours to blend into now (ajusta found them for
// this frame).
SDL_Surface* Pintor::Impl::salida() {
    if (!mezclaPropia || destino || enCapa || SDL_GetRenderTarget(renderer)) return nullptr;
    return superficieSalida;
}

// The part of `caja` the renderer's clip and the output let through.
bool Pintor::Impl::recortaEnSalida(const SDL_Surface& s, const SDL_Rect& caja, SDL_Rect& dentro) const {
    SDL_Rect limite{0, 0, s.w, s.h};
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip;
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&limite, &clip, &limite)) return false;
    }
    return SDL_IntersectRect(&caja, &limite, &dentro);
}

// Pixels (ARGB8888, `paso` bytes a row) whose first lands on the output at
// (x0, y0), blended over the part `zona` of the output, after SDL's queued
// draws.
void Pintor::Impl::mezclaFilas(SDL_Surface& s, const SDL_Rect& zona, const Uint32* pixeles, int paso,
                               int x0, int y0, SDL_Color c) {
    SDL_RenderFlush(renderer);
    if (SDL_MUSTLOCK(&s)) SDL_LockSurface(&s);
    const mezcla::Modulo m{c.r, c.g, c.b, c.a};
    for (int y = zona.y; y < zona.y + zona.h; ++y)
        mezcla::fila(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + size_t(y) * s.pitch) + zona.x,
                     reinterpret_cast<const Uint32*>(reinterpret_cast<const Uint8*>(pixeles) +
                                                     size_t(y - y0) * paso) + (zona.x - x0),
                     zona.w, m);
    if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

// A streaming raster copied into `caja`, at its size or scaled.
bool Pintor::Impl::copiaPropia(SDL_Texture* tex, const SDL_Rect& caja, SDL_Color c) {
    int acceso = 0, w = 0, h = 0;
    Uint32 formato = 0;
    SDL_BlendMode modo;
    if (SDL_QueryTexture(tex, &formato, &acceso, &w, &h) != 0 || acceso != SDL_TEXTUREACCESS_STREAMING ||
        formato != SDL_PIXELFORMAT_ARGB8888 || SDL_GetTextureBlendMode(tex, &modo) != 0 ||
        modo != SDL_BLENDMODE_BLEND)
        return false;
    SDL_ScaleMode escala;
    if ((w != caja.w || h != caja.h) &&
        (SDL_GetTextureScaleMode(tex, &escala) != 0 || escala != SDL_ScaleModeLinear))
        return false;
    if (!salida()) return false;
    void* pixeles = nullptr;
    int paso = 0;
    SDL_RenderFlush(renderer);
    if (SDL_LockTexture(tex, nullptr, &pixeles, &paso) != 0) return false;
    const bool hecho = escaladaDesde(static_cast<const Uint32*>(pixeles), paso, w, h, caja, c);
    SDL_UnlockTexture(tex);
    return hecho;
}

// Pixels of w x h (ARGB8888, `paso` bytes a row) scaled into `caja` and
// blended. Only the part the clip lets through is scaled: the source rows
// and columns that cover it, stretched to where they land, to the pixel.
bool Pintor::Impl::escaladaDesde(const Uint32* pixeles, int paso, int w, int h, const SDL_Rect& caja,
                                 SDL_Color c) {
    SDL_Surface* s = salida();
    if (!s || w <= 0 || h <= 0) return false;
    SDL_Rect dentro;
    if (!recortaEnSalida(*s, caja, dentro)) return true;  // nothing of it shows
    if (w == caja.w && h == caja.h) {
        mezclaFilas(*s, dentro, pixeles, paso, caja.x, caja.y, c);
        return true;
    }
    const double fx = double(w) / caja.w, fy = double(h) / caja.h;
    const int sx0 = std::clamp(int(std::floor((dentro.x - caja.x) * fx)), 0, w - 1);
    const int sy0 = std::clamp(int(std::floor((dentro.y - caja.y) * fy)), 0, h - 1);
    const int sx1 = std::clamp(int(std::ceil((dentro.x + dentro.w - caja.x) * fx)), sx0 + 1, w);
    const int sy1 = std::clamp(int(std::ceil((dentro.y + dentro.h - caja.y) * fy)), sy0 + 1, h);
    const int dx0 = caja.x + int(std::lround(sx0 / fx)), dx1 = caja.x + int(std::lround(sx1 / fx));
    const int dy0 = caja.y + int(std::lround(sy0 / fy)), dy1 = caja.y + int(std::lround(sy1 / fy));
    const int dw = dx1 - dx0, dh = dy1 - dy0;
    if (dw <= 0 || dh <= 0) return true;
    SDL_Surface* fuente = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Uint32*>(pixeles), w, h, 32, paso,
                                                             SDL_PIXELFORMAT_ARGB8888);
    if (!fuente) return false;
    usoEscala = fotograma;
    if (escalada.size() < size_t(dw) * dh) escalada.resize(size_t(dw) * dh);
    SDL_Surface* lienzo = SDL_CreateRGBSurfaceWithFormatFrom(escalada.data(), dw, dh, 32, dw * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect desde{sx0, sy0, sx1 - sx0, sy1 - sy0}, hasta{0, 0, dw, dh};
    const bool estirado = lienzo && SDL_SoftStretchLinear(fuente, &desde, lienzo, &hasta) == 0;
    SDL_FreeSurface(fuente);
    if (lienzo) SDL_FreeSurface(lienzo);
    if (!estirado) return false;
    SDL_Rect zona{dx0, dy0, dw, dh}, visible;
    if (SDL_IntersectRect(&zona, &dentro, &visible))
        mezclaFilas(*s, visible, escalada.data(), dw * 4, dx0, dy0, c);
    return true;
}

// The scratch (and the turned pictures' scratch texture) let go once no
// copy has needed it for two seconds.
void Pintor::Impl::sueltaEscalada() {
    if (fotograma <= usoEscala + 60) return;
    escalada = {};
    leido = {};
    if (borrador) SDL_DestroyTexture(borrador);
    borrador = nullptr;
    anchoBorrador = altoBorrador = 0;
}

bool Pintor::Impl::veloPropio(const SDL_Rect& caja, SDL_Color c) {
    if (c.a == 255) return false;
    SDL_BlendMode modo;
    if (SDL_GetRenderDrawBlendMode(renderer, &modo) != 0 || modo != SDL_BLENDMODE_BLEND) return false;
    SDL_Surface* s = salida();
    if (!s) return false;
    SDL_Rect dentro;
    if (!recortaEnSalida(*s, caja, dentro)) return true;
    SDL_RenderFlush(renderer);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const mezcla::Modulo m{c.r, c.g, c.b, c.a};
    for (int y = dentro.y; y < dentro.y + dentro.h; ++y)
        mezcla::velo(reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + size_t(y) * s->pitch) + dentro.x,
                     dentro.w, m);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

}  // namespace plataforma
