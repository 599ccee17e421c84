// The Pintor itself: made with its renderer and the assets' folder, handed
// each frame to draw and the time frames leave over, and let go. Its workings
// live in the pintor_*.cpp files beside this one (see pintor_impl.hpp).
//
// Screenshots draw a frame with a software renderer of their own, every
// picture prepared first, so that a screenshot never depends on how far a
// preparation had gone.

#include "platform/pintor_impl.hpp"

#include "platform/anota.hpp"

#include <SDL_image.h>

#include <limits>

namespace plataforma {

Pintor::Impl::Impl(SDL_Renderer* r, std::string d) : renderer(r), dir(std::move(d)) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        software = info.flags & SDL_RENDERER_SOFTWARE;
        if (info.max_texture_width > 0)
            maxTextura = std::min(info.max_texture_width, info.max_texture_height);
    }
    maxTextura = std::min(maxTextura, 8192);
}

Pintor::Impl::~Impl() {
    for (auto& [_, s] : svgs)
        for (auto& [_, r] : s.rasters)
            if (r.tex) SDL_DestroyTexture(r.tex);
    for (auto& [_, r] : textos)
        if (r.tex) SDL_DestroyTexture(r.tex);
    for (auto& c : capas) SDL_DestroyTexture(c.tex);
    for (auto& f : franjas)
        if (f.tex) SDL_DestroyTexture(f.tex);
    if (borrador) SDL_DestroyTexture(borrador);
    for (auto& [_, f] : fuentes) TTF_CloseFont(f.font);
    for (auto& c : caras) SDL_free(c.datos);
}

Pintor::Pintor(SDL_Renderer* renderer, std::string dirAssets, SDL_Surface* salida) {
    // Counted: every Pintor holds one reference and returns it when it goes.
    if (TTF_Init() != 0) anota("quimbala: TTF_Init: %s", TTF_GetError());
    impl_ = std::make_unique<Impl>(renderer, std::move(dirAssets));
    impl_->salidaDada = salida;
}

Pintor::~Pintor() {
    impl_.reset();
    TTF_Quit();
}

void Pintor::pinta(const stage::Escenario& escenario) {
    impl_->pinta(escenario);
}

void Pintor::adelanta(const stage::Escenario& escenario, double ms) {
    if (impl_->podaPendiente) impl_->poda();
    impl_->ajusta(escenario);
    impl_->adelanta(ms);
}

Pintor::Encaje Pintor::encaje() const {
    return impl_->calculaEncaje();
}

Pintor::Cuentas Pintor::rasterizados() const {
    return impl_->cuentas;
}

void Pintor::olvidaCaches() {
    impl_->olvidaCaches();
}

void Pintor::sinSuplentes() {
    impl_->provisionales = false;
}

void Pintor::anotaCostes(std::vector<Coste>* destino) {
    impl_->costes = destino;
}

// ---- screenshots -----------------------------------------------------------------------

namespace {

struct Captura {
    int ancho = 0, alto = 0;
    std::string dir;
    SDL_Surface* superficie = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Pintor> pintor;

    void suelta() {
        pintor.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (superficie) SDL_FreeSurface(superficie);
        renderer = nullptr;
        superficie = nullptr;
    }
};

}  // namespace

bool capturaPNG(const stage::Escenario& escenario, const std::string& dirAssets, int ancho,
                int alto, const std::string& fichero) {
    // Kept for the life of the process, on purpose: a run of screenshots of
    // one size shares the rasters. Never torn down at exit, where SDL may
    // already be gone.
    static Captura* c = new Captura;
    if (ancho <= 0 || alto <= 0) return false;
    if (!c->renderer || c->ancho != ancho || c->alto != alto || c->dir != dirAssets) {
        c->suelta();
        c->superficie =
            SDL_CreateRGBSurfaceWithFormat(0, ancho, alto, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!c->superficie) return false;
        c->renderer = SDL_CreateSoftwareRenderer(c->superficie);
        if (!c->renderer) {
            c->suelta();
            return false;
        }
        c->ancho = ancho;
        c->alto = alto;
        c->dir = dirAssets;
        c->pintor = std::make_unique<Pintor>(c->renderer, dirAssets, c->superficie);
        c->pintor->sinSuplentes();
    }
    // Every picture ready first, so that a screenshot never depends on how
    // far the preparation had gone.
    c->pintor->adelanta(escenario, std::numeric_limits<double>::infinity());
    c->pintor->pinta(escenario);
    SDL_RenderPresent(c->renderer);
    // The frame is opaque: without the alpha channel the file is written in
    // little more than half the time.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(c->superficie, SDL_PIXELFORMAT_RGB24, 0);
    bool hecho = IMG_SavePNG(rgb ? rgb : c->superficie, fichero.c_str()) == 0;
    if (rgb) SDL_FreeSurface(rgb);
    return hecho;
}

}  // namespace plataforma
