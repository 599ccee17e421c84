// The bars around the stage. Rules:
// - They show the topmost exterior picture on screen as it lies in stage
//   units beyond the stage, over the bars' own colour.
// - Each bar has a raster of its own, opaque and at a third of its pixels each
//   way, scaled up as it is drawn (nearest, a plain copy's cost): the bars hold
//   a dim, soft backdrop the eye does not rest on.
// - Bars covered by opaque pictures need no clearing under them; a scene's
//   bars go with it and are made again, ahead, if it comes back.
// - Where we draw into the software output ourselves (pintor_mezcla.cpp),
//   its pixels stay between frames: bars the same as the last frame's are
//   not drawn again.

#include "platform/pintor_impl.hpp"

#include <cstdio>

namespace plataforma {

// The output outside the stage: the bars at its sides, then those above
// and below it; a rounding may leave a pixel of both.
int Pintor::Impl::barras(std::array<SDL_Rect, 4>& r) const {
    int w = 0, h = 0, n = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const int derecha = escena.x + escena.w, abajo = escena.y + escena.h;
    for (SDL_Rect b : {SDL_Rect{0, 0, escena.x, h}, SDL_Rect{derecha, 0, w - derecha, h},
                       SDL_Rect{escena.x, 0, escena.w, escena.y},
                       SDL_Rect{escena.x, abajo, escena.w, h - abajo}})
        if (b.w > 0 && b.h > 0) r[n++] = b;
    return n;
}

// An exterior picture fills the bars as it lies in stage units; `dibuja`
// false only makes its rasters, ahead of the frame that shows them. With
// `soloOpacas` it draws only if it can cover every bar opaquely. True when
// every bar was covered so.
bool Pintor::Impl::pintaFranjas(const Elemento& e, bool dibuja, bool soloOpacas) {
    auto* img = dynamic_cast<const stage::Imagen*>(&e);
    if (!img || img->ancho <= 0 || img->alto <= 0 || img->recurso.empty()) return false;
    Svg& s = svg(img->recurso);
    if (!s.valido) return false;
    const Matriz m = escenario->matrizMundo(e);
    if (!alineadaConEjes(m)) return false;
    const SDL_Rect caja = cajaAlineada(m, -e.pivoteX, -e.pivoteY, e.ancho - e.pivoteX,
                                       e.alto - e.pivoteY);
    if (caja.w <= 0 || caja.h <= 0) return false;
    Tono t;
    for (const Elemento* p = &e; p; p = p->padre()) {
        t.a *= std::clamp(p->alfa, 0.0, 1.0);
        t = tinta(t, p->tinte);
    }
    const SDL_Color c = colorDe(t);
    if (soloOpacas && c.a != 255) return false;
    std::array<SDL_Rect, 4> bs;
    const int n = barras(bs);
    bool cubiertas = c.a == 255;
    std::vector<DibujoDeFranja> dibujo;
    for (int i = 0; i < n && (c.a > 0 || !dibuja); ++i) {
        const SDL_Rect& b = bs[i];
        auto it = std::find_if(franjas.begin(), franjas.end(), [&](const Franja& f) {
            return f.svg == &s && SDL_RectEquals(&f.caja, &caja) && SDL_RectEquals(&f.franja, &b);
        });
        if (it == franjas.end()) it = nuevaFranja(s, caja, b);
        it->usado = fotograma;
        if (!it->tex) {
            cubiertas = false;
            continue;
        }
        if (dibuja) dibujo.push_back({it->tex, b, empaqueta(c)});
    }
    if (!dibuja) return cubiertas;
    // Where we draw into the output ourselves its pixels stay from one frame
    // to the next, and nothing is drawn outside the stage: bars the last
    // frame drew, the same, are still there.
    SDL_Surface* sup = salida();
    if (sup && cubiertas && sup == superficieFranjas && sup->w == anchoFranjas &&
        sup->h == altoFranjas && fotogramaFranjas + 1 == fotograma && dibujo == franjasDibujadas) {
        fotogramaFranjas = fotograma;
        return true;
    }
    for (const DibujoDeFranja& d : dibujo) {
        SDL_SetTextureBlendMode(d.tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(d.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(d.tex, c.a);
        SDL_RenderCopy(renderer, d.tex, nullptr, &d.caja);
    }
    franjasDibujadas = std::move(dibujo);
    superficieFranjas = sup;
    anchoFranjas = sup ? sup->w : 0;
    altoFranjas = sup ? sup->h : 0;
    fotogramaFranjas = cubiertas ? fotograma : 0;
    return cubiertas;
}

// The bar's share of the picture, rasterised over the bars' own colour: a group scales and shifts the drawing so that the
// picture's viewBox, stretched over `caja`, shows only what falls on `b`.
auto Pintor::Impl::nuevaFranja(const Svg& s, const SDL_Rect& caja, const SDL_Rect& b) -> std::vector<Franja>::iterator {
    constexpr size_t kMaxFranjas = 8;  // the bars of a few scenes
    if (franjas.size() >= kMaxFranjas) {
        auto vieja = std::min_element(franjas.begin(), franjas.end(),
                                      [](auto& a, auto& z) { return a.usado < z.usado; });
        if (vieja->tex) SDL_DestroyTexture(vieja->tex);
        fotogramaFranjas = 0;  // a new texture may come at its address
        franjas.erase(vieja);
    }
    Franja f{&s, caja, b, nullptr, fotograma};
    double vx = 0, vy = 0, vw = s.tamano.ancho, vh = s.tamano.alto;
    const std::string& svgTexto = textoDe(s);
    const size_t raiz = svgTexto.find("<svg");
    const size_t cierre = raiz == std::string::npos ? raiz : svgTexto.find('>', raiz);
    const size_t fin = svgTexto.rfind("</svg>");
    if (cierre != std::string::npos && fin != std::string::npos && fin > cierre) {
        const std::string etiqueta = svgTexto.substr(raiz, cierre - raiz);
        if (size_t v = etiqueta.find("viewBox=\""); v != std::string::npos) {
            std::string numeros = etiqueta.substr(v + 9, etiqueta.find('"', v + 9) - v - 9);
            std::replace(numeros.begin(), numeros.end(), ',', ' ');
            double a, z, w, h;
            if (std::sscanf(numeros.c_str(), "%lf %lf %lf %lf", &a, &z, &w, &h) == 4 && w > 0 &&
                h > 0)
                vx = a, vy = z, vw = w, vh = h;
        }
        const double kx = double(caja.w) / b.w, ky = double(caja.h) / b.h;
        char grupo[200];
        std::snprintf(grupo, sizeof grupo, "<g transform=\"matrix(%.9g 0 0 %.9g %.9g %.9g)\">",
                      kx, ky, vx + (caja.x - b.x) * vw / b.w - vx * kx,
                      vy + (caja.y - b.y) * vh / b.h - vy * ky);
        std::string texto = svgTexto.substr(0, cierre + 1) + grupo +
                            svgTexto.substr(cierre + 1, fin - cierre - 1) + "</g>" +
                            svgTexto.substr(fin);
        // A third of the bar's pixels each way, scaled up as it is
        // drawn (nearest, which costs what a plain copy costs): the bars
        // hold a dim, soft backdrop the eye does not rest on, and a wide
        // screen's pair at full size would be megabytes a scene.
        constexpr int kReduccion = 3;
        const int w = (b.w + kReduccion - 1) / kReduccion, h = (b.h + kReduccion - 1) / kReduccion;
        auto ajustado = svgConTamano(texto, s.tamano, w, h);
        SDL_Surface* sup = rasteriza(ajustado ? *ajustado : texto, w, h);
        SDL_Surface* opaca = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (sup && opaca) {
            SDL_FillRect(opaca, nullptr,
                         SDL_MapRGBA(opaca->format, kFranjas.r, kFranjas.g, kFranjas.b, 255));
            SDL_SetSurfaceBlendMode(sup, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(sup, nullptr, opaca, nullptr);
            f.tex = SDL_CreateTextureFromSurface(renderer, opaca);
            if (f.tex) SDL_SetTextureScaleMode(f.tex, SDL_ScaleModeNearest);
        }
        if (sup) SDL_FreeSurface(sup);
        if (opaca) SDL_FreeSurface(opaca);
    }
    franjas.push_back(f);
    return franjas.end() - 1;
}

}  // namespace plataforma
