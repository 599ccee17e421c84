// The still layer. Rules:
// - A run of siblings marked fijo, drawn first of all over the whole stage,
//   becomes one opaque picture of the stage: every later frame copies it
//   instead of blending their layers.
// - It is kept for as long as its signature holds: everything in the run that
//   can change its picture, where and in what colour it is drawn, and the
//   output's size. A run that changed within the last few frames is drawn as
//   it is, not made into a layer every frame.
// - Two are kept: the machine's and the one before it, and neither once ten
//   seconds have passed without it (the menu's, after the machine is
//   entered: a screenful of pixels). The pictures a layer was made of, that
//   nothing else draws, are let go once it is made.

#include "platform/pintor_impl.hpp"

#include <functional>
#include <string_view>

namespace plataforma {

namespace {

// Still layers kept: the machine's and the one before it, each for as long
// as a frame drew it in the last ten seconds.
constexpr size_t kMaxCapas = 2;
constexpr uint64_t kCuadrosCapa = 300;

}  // namespace

// A run of still siblings drawn first of all becomes one opaque picture
// of the stage: every later frame copies it instead of blending their
// layers. False when it is not kept so and must be drawn as it is.
bool Pintor::Impl::pintaCapa(Tramo tramo, const Matriz& m, const Tono& t) {
    uint64_t f = firma(tramo, m, t);
    auto it = std::find_if(capas.begin(), capas.end(), [&](const Capa& c) {
        return c.firma == f && c.w == escena.w && c.h == escena.h;
    });
    auto [inq, nueva] = inquietudes.try_emplace(tramo.front().get(), Inquietud{f, 0});
    if (!nueva && inq->second.firma != f) inq->second = {f, fotograma};
    bool inquieta = inq->second.cambio != 0 && fotograma - inq->second.cambio < kCuadrosQuieto;
    if (it == capas.end()) {
        if (inquieta) return false;
        SDL_Texture* tex = haceCapa(tramo, m, t);
        if (!tex) return false;
        if (capas.size() >= kMaxCapas) {
            auto vieja = std::min_element(capas.begin(), capas.end(),
                                          [](auto& a, auto& b) { return a.usado < b.usado; });
            SDL_DestroyTexture(vieja->tex);
            capas.erase(vieja);
        }
        capas.push_back({tex, f, escena.w, escena.h, 0});
        it = capas.end() - 1;
    }
    it->usado = fotograma;
    SDL_RenderCopy(renderer, it->tex, nullptr, &escena);
    ++dibujados;
    return true;
}

SDL_Texture* Pintor::Impl::haceCapa(Tramo tramo, const Matriz& m, const Tono& t) {
    SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, escena.w, escena.h);
    if (!tex) return nullptr;
    if (SDL_SetRenderTarget(renderer, tex) != 0) {
        SDL_DestroyTexture(tex);
        return nullptr;
    }
    // The layer's pixel (0, 0) is the stage's corner; what lies under the
    // run is what every frame starts from.
    Encaje fuera = enc;
    enc.x0 -= escena.x;
    enc.y0 -= escena.y;
    SDL_Rect todo{0, 0, escena.w, escena.h};
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, kFranjas.r, kFranjas.g, kFranjas.b, kFranjas.a);
    SDL_RenderClear(renderer);
    ponRecorte(todo);
    destino = tex;
    enCapa = true;
    for (const auto& h : tramo) pintaArbol(*h, m, t, todo);
    enCapa = false;
    enc = fuera;
    destino = nullptr;
    SDL_SetRenderTarget(renderer, nullptr);
    ponRecorte(escena);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    capaHecha = true;
    return tex;
}

// Everything in the run that can change its picture, folded into one
// number; the place and colour it is drawn at and the output size too.
uint64_t Pintor::Impl::firma(Tramo tramo, const Matriz& m, const Tono& t) const {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    auto mezcla = [&h](auto v) { h = (h ^ std::hash<decltype(v)>{}(v)) * 0x100000001b3ull; };
    for (double v : m.m) mezcla(v);
    for (double v : {t.r, t.g, t.b, t.a, enc.escala}) mezcla(v);
    mezcla(escena.w);
    mezcla(escena.h);
    for (const auto& e : tramo) firmaDe(*e, mezcla);
    return h;
}

template <class F>
void Pintor::Impl::firmaDe(const Elemento& e, F& mezcla) {
    mezcla(e.visible);
    if (!e.visible || e.exterior) return;
    for (double v : {e.x, e.y, e.escalaX, e.escalaY, e.rotacion, e.rotacionX, e.rotacionY,
                     e.alfa})
        mezcla(v);
    for (double v : {e.ancho, e.alto, e.pivoteX, e.pivoteY}) mezcla(v);
    mezcla(empaqueta({e.tinte.r, e.tinte.g, e.tinte.b, e.tinte.a}));
    mezcla(e.recorta);
    if (auto* img = dynamic_cast<const stage::Imagen*>(&e)) {
        mezcla(std::string_view(img->recurso));
    } else if (auto* txt = dynamic_cast<const stage::Texto*>(&e)) {
        mezcla(std::string_view(txt->texto()));
        mezcla(std::string_view(txt->apagado));
        mezcla(empaqueta({txt->color.r, txt->color.g, txt->color.b, txt->color.a}));
        mezcla(txt->tamano);
    } else if (auto* rect = dynamic_cast<const stage::Rectangulo*>(&e)) {
        mezcla(empaqueta({rect->color.r, rect->color.g, rect->color.b, rect->color.a}));
    }
    mezcla(e.hijos().size());
    for (const auto& hijo : e.hijos()) firmaDe(*hijo, mezcla);
}

// Between frames: the layers no frame has drawn for a while.
void Pintor::Impl::sueltaCapasViejas() {
    std::erase_if(capas, [&](const Capa& c) {
        if (c.usado + kCuadrosCapa > fotograma) return false;
        SDL_DestroyTexture(c.tex);
        podado = true;
        return true;
    });
}

}  // namespace plataforma
