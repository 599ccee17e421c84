// What is not an axis-aligned box. Rules:
// - A picture turned in the plane, or about the horizontal or vertical axis
//   through the stage's perspective, is drawn as a grid of small textured
//   triangles, each corner through the perspective; a flat one as two.
// - The software renderer blends a turned texture through its slowest path:
//   there it is turned unblended into a scratch texture as large as the stage
//   and blended in place once, as a plain copy.
// - Its rasteriser multiplies texel coordinates by twice a triangle's area in
//   32 bits: big textured triangles are cut smaller until well inside that.
// - A picture of light (only polygons filled with radial gradients, read by
//   malla_svg) is never rasterised: its triangles are coloured at their
//   corners and drawn as they are; on the software renderer, through the same
//   scratch texture.

#include "platform/pintor_impl.hpp"

namespace plataforma {

namespace {

// A grid this fine keeps the texture's affine distortion per triangle below
// what the eye sees on a card turning through the perspective.
constexpr int kRejilla = 8;

}  // namespace

// One textured (or plain, with tex null) rectangle of local space, through
// the element's transform.
void Pintor::Impl::cuadro(const Raster* tex, const Matriz& m, double x0, double y0, double x1, double y1,
            SDL_Color c) {
    bool plana = m.esPlana();
    if (plana && alineadaConEjes(m)) {
        SDL_Rect caja = cajaAlineada(m, x0, y0, x1, y1);
        if (caja.w > 0 && caja.h > 0) cuadroEn(tex ? tex->tex : nullptr, caja, c);
        return;
    }
    if (tex && software) {
        cuadroPorBorrador(*tex, m, x0, y0, x1, y1, c);
        return;
    }
    int n = plana ? 1 : kRejilla;
    // The software rasteriser multiplies texel coordinates by twice a
    // triangle's area in 32 bits and crashes past 2^29 (SDL 2.26): big
    // textured triangles are cut smaller until they are well inside that.
    double texeles = tex && software ? std::max(tex->w, tex->h) : 0;
    while (!rejilla(tex ? tex->tex : nullptr, m, x0, y0, x1, y1, n, c, texeles)) n *= 2;
}

// The software renderer blends a turned texture pixel by pixel through
// its slowest path. Turned into a scratch texture with no blending, then
// blended in place as a plain copy, it costs a third as much.
void Pintor::Impl::cuadroPorBorrador(const Raster& tex, const Matriz& m, double x0, double y0, double x1,
                       double y1, SDL_Color c) {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
        SDL_FPoint p = pantalla(m, x, y);
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    }
    SDL_Rect cubre{int(std::floor(l)), int(std::floor(t)), 0, 0}, caja;
    cubre.w = int(std::ceil(r)) - cubre.x;
    cubre.h = int(std::ceil(b)) - cubre.y;
    if (!SDL_IntersectRect(&cubre, &recorteActual, &caja)) return;
    // A raster smaller than what it covers (a glow grown past its
    // largest raster) is turned at its own resolution and scaled up as
    // it is copied: fewer pixels through the slow part.
    SDL_FPoint a = pantalla(m, x0, y0), bx = pantalla(m, x1, y0), by = pantalla(m, x0, y1);
    double f = std::max({1.0, double(std::hypot(bx.x - a.x, bx.y - a.y)) / tex.w,
                         double(std::hypot(by.x - a.x, by.y - a.y)) / tex.h});
    // Soft light (a flash bursting over the glass) is turned at half the
    // resolution it shows at: its edges are soft already, and the turn is
    // the dearest part of the draw. A small one is turned as it is.
    constexpr int kSuaveDesde = 256;
    if (tex.suave && std::max(caja.w, caja.h) > kSuaveDesde) f = std::max(f, 2.0);
    SDL_Rect dentro{0, 0, std::max(1, int(std::ceil(caja.w / f))),
                    std::max(1, int(std::ceil(caja.h / f)))};
    if (!borradorPara(dentro.w, dentro.h)) return;
    SDL_SetRenderTarget(renderer, borrador);
    SDL_RenderSetClipRect(renderer, &dentro);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &dentro);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Encaje fuera = enc;
    enc.x0 = (enc.x0 - caja.x) / f;
    enc.y0 = (enc.y0 - caja.y) / f;
    enc.escala /= f;
    SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_NONE);
    int n = m.esPlana() ? 1 : kRejilla;
    const SDL_Color blanco{255, 255, 255, 255};
    while (!rejilla(tex.tex, m, x0, y0, x1, y1, n, blanco, std::max(tex.w, tex.h))) n *= 2;
    SDL_SetTextureBlendMode(tex.tex, SDL_BLENDMODE_BLEND);
    enc = fuera;
    // Where we blend ourselves, the turned pixels are read back and scaled
    // and blended as any scaled picture is (pintor_mezcla.cpp).
    bool leidos = false;
    if (!destino && !enCapa) {
        leido.resize(size_t(dentro.w) * dentro.h);
        leidos = SDL_RenderReadPixels(renderer, &dentro, SDL_PIXELFORMAT_ARGB8888, leido.data(),
                                      dentro.w * 4) == 0;
    }
    SDL_SetRenderTarget(renderer, destino);
    SDL_RenderSetClipRect(renderer, &recorteActual);
    if (leidos && escaladaDesde(leido.data(), dentro.w * 4, dentro.w, dentro.h, caja, c)) return;
    SDL_SetTextureColorMod(borrador, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(borrador, c.a);
    SDL_RenderCopy(renderer, borrador, &dentro, &caja);
}

// One scratch texture, as large as the largest turned picture drawn
// lately (at its raster's resolution, seldom a screen), let go with the
// scaled copies' scratch when nothing has needed it for a while.
bool Pintor::Impl::borradorPara(int w, int h) {
    usoEscala = fotograma;
    if (borrador && w <= anchoBorrador && h <= altoBorrador) return true;
    if (borrador) SDL_DestroyTexture(borrador);
    anchoBorrador = std::max(w, anchoBorrador);
    altoBorrador = std::max(h, altoBorrador);
    borrador = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 anchoBorrador, altoBorrador);
    if (!borrador) return false;
    SDL_SetTextureBlendMode(borrador, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(borrador, SDL_ScaleModeLinear);
    return true;
}

// Draws the rectangle as an n x n grid; false, drawing nothing, when a
// triangle is too large for `texeles` (0: no limit) and n can still grow.
bool Pintor::Impl::rejilla(SDL_Texture* tex, const Matriz& m, double x0, double y0, double x1, double y1,
             int n, SDL_Color c, double texeles) {
    constexpr double kTopeArea = double(1 << 27);
    constexpr int kMaxRejilla = 128;
    vertices.resize(size_t(n + 1) * (n + 1));
    indices.resize(size_t(n) * n * 6);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = float(i) / n, w = float(j) / n;
            vertices[j * (n + 1) + i] = {
                pantalla(m, x0 + (x1 - x0) * u, y0 + (y1 - y0) * w), c, {u, w}};
        }
    auto dobleArea = [&](int a, int b, int d) {
        SDL_FPoint p = vertices[a].position, q = vertices[b].position, r = vertices[d].position;
        return std::abs(double(q.x - p.x) * (r.y - p.y) - double(q.y - p.y) * (r.x - p.x));
    };
    int k = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int a = j * (n + 1) + i, b = a + 1, d = a + n + 1, e = d + 1;
            if (texeles > 0 &&
                std::max(dobleArea(a, b, e), dobleArea(a, e, d)) * texeles > kTopeArea) {
                if (n < kMaxRejilla) return false;
                continue;  // a cell still this big lies far beyond any screen
            }
            for (int q : {a, b, e, a, e, d}) indices[k++] = q;
        }
    SDL_RenderGeometry(renderer, tex, vertices.data(), int(vertices.size()), indices.data(), k);
    ++dibujados;
    return true;
}

// Light made of triangles: each corner through the element's transform,
// its colour times the one carried down the tree.
void Pintor::Impl::pintaMalla(const MallaSvg& malla, const stage::Imagen& img, const Matriz& m, const Tono& t) {
    const double x0 = -img.pivoteX, y0 = -img.pivoteY;
    const double kx = img.ancho / malla.vw, ky = img.alto / malla.vh;
    vertices.resize(malla.vertices.size());
    for (size_t i = 0; i < malla.vertices.size(); ++i) {
        const VerticeMalla& v = malla.vertices[i];
        vertices[i] = {pantalla(m, x0 + (v.x - malla.vx) * kx, y0 + (v.y - malla.vy) * ky),
                       {canal(v.r * t.r), canal(v.g * t.g), canal(v.b * t.b), canal(v.a * t.a)},
                       {0, 0}};
    }
    ++dibujados;
    if (software && mallaPorBorrador(malla)) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()),
                       malla.indices.data(), int(malla.indices.size()));
}

// The software renderer blends each coloured triangle through a scratch
// surface of its own, allocated, cleared and blended whole: the mesh
// written unblended into one scratch texture and blended in place once
// costs the special display's rays some 40 % less.
bool Pintor::Impl::mallaPorBorrador(const MallaSvg& malla) {
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const SDL_Vertex& v : vertices) {
        l = std::min(l, v.position.x), r = std::max(r, v.position.x);
        t = std::min(t, v.position.y), b = std::max(b, v.position.y);
    }
    SDL_Rect cubre{int(std::floor(l)), int(std::floor(t)), 0, 0}, caja;
    cubre.w = int(std::ceil(r)) - cubre.x + 1;
    cubre.h = int(std::ceil(b)) - cubre.y + 1;
    if (!SDL_IntersectRect(&cubre, &recorteActual, &caja)) return true;
    if (!borradorPara(caja.w, caja.h)) return false;
    for (SDL_Vertex& v : vertices) v.position.x -= float(caja.x), v.position.y -= float(caja.y);
    SDL_Rect dentro{0, 0, caja.w, caja.h};
    SDL_SetRenderTarget(renderer, borrador);
    SDL_RenderSetClipRect(renderer, &dentro);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderFillRect(renderer, &dentro);
    SDL_RenderGeometry(renderer, nullptr, vertices.data(), int(vertices.size()),
                       malla.indices.data(), int(malla.indices.size()));
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer, destino);
    SDL_RenderSetClipRect(renderer, &recorteActual);
    SDL_SetTextureColorMod(borrador, 255, 255, 255);
    SDL_SetTextureAlphaMod(borrador, 255);
    SDL_RenderCopy(renderer, borrador, &dentro, &caja);
    return true;
}

}  // namespace plataforma
