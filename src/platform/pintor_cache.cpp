// The rasters of pictures. Rules:
// - A picture at rest gets a raster of exactly the pixels it covers; one that
//   moves or turns is drawn from the smallest raster that covers it, made in
//   steps of a quarter, and only ever scaled down.
// - Only SDL's software blitters pay for colouring as they draw: where they
//   draw (a software output we cannot blend into ourselves) a picture's
//   colour is baked into its raster once it has held, never into a still
//   layer's, and a beating opacity is served in steps of 1/32, each step a
//   raster of its own made from the pixels of one already there. Where we
//   blend ourselves (pintor_mezcla.cpp) colouring costs nothing and one
//   raster serves every tint and every step of a fade.
// - A large raster a moving picture needs and nobody made ahead is drawn
//   from a stand-in of a quarter of its pixels while it is made between
//   frames; one at rest is made whole.
// - Pictures and texts have budgets sized to the output, in screens of the
//   stage. Past one, the rasters the current frame did not draw are let go,
//   those the tree was not prepared with first, least recently drawn first,
//   down to three quarters of it.
// - A new tree lets go at once of every picture it does not show; short of
//   memory, everything the last frame did not draw goes.

#include "platform/pintor_impl.hpp"

#include "platform/anota.hpp"
#include "platform/memoria.hpp"

#include <SDL_image.h>

#include <cstring>

namespace plataforma {

namespace {

// A raster drawn this recently survives a change of tree.
constexpr uint64_t kCuadrosRecientes = 60;
// Past these budgets, in screens of the stage at the output's size, the
// rasters not drawn in the current frame are dropped, least recently used
// first. Texts change every tick, so theirs fills up. The machine's scene,
// with every panel and display it may open, wants some 8 or 9 screens of
// pictures, one raster a picture and size whatever its tints where we blend
// ourselves, the views a tap opens readied only when they show; the
// preparation ahead fills three quarters of the budget (the rest is for
// what frames make as they go) with what shows first and the smaller
// guesses next.
constexpr size_t kPantallasImagenes = 12;
constexpr size_t kPantallasTextos = 1;
constexpr size_t kMinimoImagenes = 16u << 20;
constexpr size_t kMinimoTextos = 4u << 20;
// No raster of a moving picture is larger than this share of the stage.
constexpr double kParteDePantalla = 0.5;
constexpr size_t kMaxTextos = 400;
// A raster past this size is made in bands (rasterPorFranjas).
constexpr size_t kMayorDeUnaVez = 1u << 20;
// An SVG text past this size is not kept once read (see svg()).
constexpr size_t kTextoQueSeGuarda = 256u << 10;
// A raster a frame must make past this size gets a stand-in first: about
// 2 ms of rasterising at most.
constexpr size_t kMayorSinSuplente = 256u << 10;

}  // namespace

size_t Pintor::Impl::presupuestoImagenes() const {
    return std::max(kPantallasImagenes * pantalla(), kMinimoImagenes);
}

size_t Pintor::Impl::presupuestoTextos() const {
    return std::max(kPantallasTextos * pantalla(), kMinimoTextos);
}

auto Pintor::Impl::svg(const std::string& recurso) -> Svg& {
    auto [it, nuevo] = svgs.try_emplace(recurso);
    Svg& s = it->second;
    if (!nuevo) return s;
    std::string ruta = "imagenes/" + recurso + ".svg";
    size_t n = 0;
    SDL_RWops* rw = abre(ruta);
    void* datos = rw ? SDL_LoadFile_RW(rw, &n, 1) : nullptr;
    if (!datos) {
        anota("quimbala: falta la imagen %s%s", dir.c_str(), ruta.c_str());
        return s;
    }
    s.texto.assign(static_cast<const char*>(datos), n);
    SDL_free(datos);
    if (auto t = tamanoSvg(s.texto)) {
        s.tamano = *t;
    } else {
        // A size we cannot read from the tag: ask the rasteriser once.
        SDL_Surface* sup = rasteriza(s.texto, 0, 0);
        if (!sup) {
            anota("quimbala: imagen ilegible %s: %s", ruta.c_str(), IMG_GetError());
            return s;
        }
        s.tamano = {double(sup->w), double(sup->h)};
        SDL_FreeSurface(sup);
    }
    s.malla = mallaSvg(s.texto);
    s.suave = esSuave(s.texto);
    s.valido = true;
    // A picture of many shapes (the reel strips are megabytes of them) is
    // read again from its file the few times it is rasterised.
    if (s.texto.size() > kTextoQueSeGuarda) {
        s.texto = {};
        s.ruta = ruta;
    }
    return s;
}

// The picture's SVG text: the one kept, or read again from its file.
const std::string& Pintor::Impl::textoDe(const Svg& s) {
    if (s.ruta.empty()) return s.texto;
    textoLeido.clear();
    size_t n = 0;
    SDL_RWops* rw = abre(s.ruta);
    if (void* datos = rw ? SDL_LoadFile_RW(rw, &n, 1) : nullptr) {
        textoLeido.assign(static_cast<const char*>(datos), n);
        SDL_free(datos);
    }
    return textoLeido;
}

SDL_Surface* Pintor::Impl::rasteriza(const std::string& texto, int w, int h) {
    ++cuentas.imagenes;
    SDL_RWops* rw = SDL_RWFromConstMem(texto.data(), int(texto.size()));
    SDL_Surface* sup = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return sup;
}

// A raster of exactly w x h pixels: the picture stretched to that box as
// the element shows it, not merely scaled until it covers it.
auto Pintor::Impl::nuevoRaster(Svg& s, ClaveRaster clave) -> Raster* {
    Raster r;
    if (software && clave.bytes() > kMayorDeUnaVez && s.ruta.empty()) r = rasterPorFranjas(s, clave);
    if (!r.tex) {
        const std::string& fuente = textoDe(s);
        auto texto = svgConTamano(fuente, s.tamano, clave.w, clave.h);
        if (SDL_Surface* sup = rasteriza(texto ? *texto : fuente, clave.w, clave.h)) {
            r = aTextura(sup, clave.tono);
            SDL_FreeSurface(sup);
        }
    }
    r.usado = fotograma;
    r.quiere = preparacion;
    r.suave = s.suave;
    if (preparando) r.previsto = preparacion;
    r.fuera = enCapa ? 0 : fotograma;
    bytesImagenes += r.bytes();
    return &s.rasters.insert_or_assign(clave, r).first->second;
}

// A large picture rasterised band by band straight into its texture: the
// rasteriser's surface and the texture's copy of it are never both held
// whole (a screenful each, at the peak of the game's memory). The bands are
// the rows of the whole picture to the pixel, so no seam shows. Nothing
// when a band fails: the picture is then rasterised whole.
auto Pintor::Impl::rasterPorFranjas(const Svg& s, ClaveRaster clave) -> Raster {
    constexpr int kFilas = 128;
    Raster r;
    r.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              clave.w, clave.h);
    if (!r.tex) return {};
    void* pixeles = nullptr;
    int paso = 0;
    if (SDL_LockTexture(r.tex, nullptr, &pixeles, &paso) != 0) {
        SDL_DestroyTexture(r.tex);
        return {};
    }
    const Pintor::Cuentas antes = cuentas;
    bool bien = true;
    for (int y0 = 0; y0 < clave.h && bien; y0 += kFilas) {
        const int filas = std::min(kFilas, clave.h - y0);
        auto texto = svgFranja(s.texto, s.tamano, clave.w, clave.h, y0, filas);
        SDL_Surface* sup = texto ? rasteriza(*texto, clave.w, filas) : nullptr;
        SDL_Surface* argb = sup && sup->format->format != SDL_PIXELFORMAT_ARGB8888
                                ? SDL_ConvertSurfaceFormat(sup, SDL_PIXELFORMAT_ARGB8888, 0)
                                : sup;
        bien = argb && argb->w == clave.w && argb->h == filas;
        if (bien) {
            if (clave.tono != kSinTono) hornea(argb, clave.tono);
            for (int y = 0; y < filas; ++y)
                std::memcpy(static_cast<Uint8*>(pixeles) + size_t(y0 + y) * paso,
                            static_cast<const Uint8*>(argb->pixels) + size_t(y) * argb->pitch,
                            size_t(clave.w) * 4);
        }
        if (argb && argb != sup) SDL_FreeSurface(argb);
        if (sup) SDL_FreeSurface(sup);
    }
    SDL_UnlockTexture(r.tex);
    cuentas = antes;
    ++cuentas.imagenes;  // one picture, however many bands
    if (!bien) {
        SDL_DestroyTexture(r.tex);
        return {};
    }
    r.w = clave.w, r.h = clave.h;
    SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
    return r;
}

// A raster a moving picture needs and nobody made ahead. A large one
// costs rasterising milliseconds for every hundred thousand pixels: the
// frame gets a stand-in of half its width and height, a quarter of the
// work, drawn scaled up (a panel's first frames of zooming or fading in, a
// glow), and the raster itself is made in the time after the frame. Never into a still
// layer, which keeps what it is given, nor where stand-ins are refused (a
// screenshot shows things as they settle).
auto Pintor::Impl::rasterYa(Svg& s, ClaveRaster clave) -> Raster* {
    if (preparando || enCapa || !provisionales || clave.bytes() <= kMayorSinSuplente)
        return nuevoRaster(s, clave);
    encarga(s, clave);
    auto it = s.rasters.find(suplenteDe(clave));
    return it != s.rasters.end() ? &it->second : nuevoRaster(s, suplenteDe(clave));
}

// A stand-in's key: half the width and height, the same colour.
auto Pintor::Impl::suplenteDe(ClaveRaster clave) -> ClaveRaster {
    return {std::max(1, (clave.w + 1) / 2), std::max(1, (clave.h + 1) / 2), clave.tono};
}

// The stand-in goes once the raster it stood in for is there, unless a
// frame drew it just now.
void Pintor::Impl::sueltaSuplente(Svg& s, ClaveRaster clave) {
    auto it = s.rasters.find(suplenteDe(clave));
    if (it != s.rasters.end() && it->second.usado != fotograma && it->second.previsto != preparacion) {
        destruye(it->second, bytesImagenes);
        s.rasters.erase(it);
    }
}

// The colour each channel of a raster's pixels is multiplied by when
// drawn: what its own colour leaves of the one asked for.
SDL_Color Pintor::Impl::modulo(Uint32 tonoRaster, SDL_Color c) {
    if (tonoRaster == kSinTono) return c;
    if (tonoRaster == empaqueta(c)) return {255, 255, 255, 255};
    return {255, 255, 255, c.a};  // the colour baked, the opacity not
}

// A raster of exactly this size in this colour, or failing that one of
// this size whose colour can still be multiplied in; made when `crea`.
auto Pintor::Impl::exacto(Svg& s, int w, int h, SDL_Color c, bool crea) -> Eleccion {
    Uint32 tono = tonoHorneado(c);
    Uint32 opaco = tono == kSinTono ? kSinTono : empaqueta({c.r, c.g, c.b, 255});
    if (auto it = s.rasters.find({w, h, tono}); it != s.rasters.end() && it->second.tex)
        return usa(it->second, tono, c);
    if (tono != kSinTono && c.a < 255 && !crea && !preparando)
        if (Eleccion e = aSuNivel(s, w, h, c); e.r) return e;
    for (Uint32 t : {tono, opaco, kSinTono}) {
        auto it = s.rasters.find({w, h, t});
        if (it == s.rasters.end()) continue;
        if (it->second.tex) return usa(it->second, t, c);
        if (t == tono) crea = false;  // it failed once: it would fail again
    }
    if (!crea) return {};
    // A picture at rest is made whole even in a frame: a stand-in would
    // show it blurred where the eye rests on it.
    Raster* r = nuevoRaster(s, {w, h, tono});
    return r->tex ? usa(*r, tono, c) : Eleccion{};
}

// A picture whose opacity beats (a win's highlight) would be blended
// every frame through the software renderer's slowest blitter, the one
// that multiplies each pixel's alpha, at well over twice a plain blend's
// cost. Its opacity in steps of 1/32 (no eye tells 1/64 apart), each
// baked into a raster of its own, makes every frame of the beat a plain
// blend. A step is made from a raster of the same size already there. Only
// for pictures of a beat's size: a large one's steps would cost screens.
auto Pintor::Impl::aSuNivel(Svg& s, int w, int h, SDL_Color c) -> Eleccion {
    // A large picture that fades (a panel, the special display's plates)
    // would keep a screenful of steps for a few frames of fade: it takes the
    // multiplying blitter for those frames instead.
    constexpr size_t kMayorConNiveles = 512u << 10;
    if (size_t(w) * h * 4 > kMayorConNiveles) return {};
    constexpr int kNiveles = 32;
    const int nivel = (c.a * kNiveles + 127) / 255;
    const SDL_Color cn{c.r, c.g, c.b, Uint8((nivel * 255 + kNiveles / 2) / kNiveles)};
    if (cn.a == 0) return {};
    Raster* r = horneadoDesde(s, {w, h, empaqueta(cn)}, empaqueta({c.r, c.g, c.b, 255}));
    return r ? usa(*r, empaqueta(cn), cn) : Eleccion{};
}

// The raster `clave` (of a size the picture has a raster of, and a colour
// to bake), made now from that raster's pixels: the one in `opaco` (its
// colour baked, not its opacity) or the one with none. Tens of
// microseconds, against a rasterisation's milliseconds, so no frame waits
// for the time between frames to get it. Only the software renderer
// bakes colours, and only its textures can be read back.
auto Pintor::Impl::horneadoDesde(Svg& s, ClaveRaster clave, Uint32 opaco) -> Raster* {
    if (!software) return nullptr;
    if (auto it = s.rasters.find(clave); it != s.rasters.end())
        return it->second.tex ? &it->second : nullptr;
    for (Uint32 tonoBase : {opaco, kSinTono}) {
        auto base = s.rasters.find({clave.w, clave.h, tonoBase});
        if (base == s.rasters.end() || !base->second.tex) continue;
        Raster r = deriva(base->second, tonoBase, clave.tono);
        if (!r.tex) return nullptr;
        r.suave = s.suave;
        r.usado = fotograma;
        r.fuera = enCapa ? 0 : fotograma;
        bytesImagenes += r.bytes();
        return &s.rasters.emplace(clave, r).first->second;
    }
    return nullptr;
}

// A raster's pixels multiplied by what `tono` has that `tonoBase`, baked
// into them already, has not: all of it from none, or its opacity alone
// from its opaque colour.
auto Pintor::Impl::deriva(const Raster& base, Uint32 tonoBase, Uint32 tono) -> Raster {
    void* pixeles = nullptr;
    int paso = 0;
    if (SDL_LockTexture(base.tex, nullptr, &pixeles, &paso) != 0) return {};
    SDL_Surface* sup = SDL_CreateRGBSurfaceWithFormat(0, base.w, base.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (sup)
        for (int y = 0; y < base.h; ++y)
            std::memcpy(static_cast<Uint8*>(sup->pixels) + y * sup->pitch,
                        static_cast<const Uint8*>(pixeles) + y * paso, size_t(base.w) * 4);
    SDL_UnlockTexture(base.tex);
    if (!sup) return {};
    hornea(sup, tonoBase == kSinTono ? tono : (tono | 0xffffff00));
    Raster r = aTextura(sup);
    SDL_FreeSurface(sup);
    return r;
}

auto Pintor::Impl::usa(Raster& r, Uint32 tono, SDL_Color c) -> Eleccion {
    r.quiere = preparacion;
    if (preparando) {
        // found for the tree, not drawn
        r.previsto = preparacion;
        return {&r, modulo(tono, c)};
    }
    r.usado = fotograma;
    if (!enCapa) r.fuera = fotograma;
    return {&r, modulo(tono, c)};
}

// The raster made for a picture that moves to cover pw x ph pixels: the
// next step of a quarter up, no larger than a share of the stage.
auto Pintor::Impl::claveQueCubre(const Svg& s, double pw, double ph) const -> std::optional<ClaveRaster> {
    double necesaria = std::max(pw / s.tamano.ancho, ph / s.tamano.alto);
    // Only a flash or a glow grows past most of the screen, and a soft
    // picture loses nothing scaled up the rest of the way.
    double mayorLado = std::min<double>(maxTextura, kParteDePantalla * std::max(escena.w, escena.h));
    double tope = mayorLado / std::max(s.tamano.ancho, s.tamano.alto);
    necesaria = std::min(necesaria, tope);
    if (!(necesaria > 0)) return std::nullopt;
    int k = int(std::ceil(std::log(necesaria) / std::log(kPasoCubeta) - 1e-6));
    double escala = std::min(std::pow(kPasoCubeta, k), tope);
    return ClaveRaster{std::max(1, int(std::ceil(s.tamano.ancho * escala - 1e-3))),
                       std::max(1, int(std::ceil(s.tamano.alto * escala - 1e-3))), kSinTono};
}

// For a picture that moves or turns: the smallest raster that covers
// pw x ph pixels and takes colour c, or a new one in steps of a quarter,
// so a growing picture is rasterised again only every 25 %.
auto Pintor::Impl::cercano(Svg& s, double pw, double ph, SDL_Color c, Horneo horneo,
                 bool crea) -> Eleccion {
    Uint32 tono = tonoHorneado(c), opaco = empaqueta({c.r, c.g, c.b, 255});
    int w = int(std::ceil(pw - 0.01)), h = int(std::ceil(ph - 0.01));
    Raster* mejor = nullptr;
    Uint32 tonoMejor = kSinTono;
    for (auto& [clave, r] : s.rasters) {
        if (!r.tex || clave.w < w || clave.h < h) continue;
        if (clave.tono != kSinTono && clave.tono != tono && clave.tono != opaco) continue;
        if (!mejor || size_t(clave.w) * clave.h < size_t(mejor->w) * mejor->h)
            mejor = &r, tonoMejor = clave.tono;
    }
    if (!mejor && !crea) return {};
    if (!mejor) {
        auto clave = claveQueCubre(s, pw, ph);
        if (!clave) return {};
        auto it = s.rasters.find(*clave);
        mejor = it != s.rasters.end() ? &it->second : rasterYa(s, *clave);
        tonoMejor = kSinTono;
        if (!mejor->tex) return {};
    }
    const Uint32 horneado = horneo == Horneo::Todo ? tono : opaco;
    if (horneo != Horneo::Nada && tono != kSinTono && tonoMejor != tono && tonoMejor != horneado &&
        !preparando) {
        // Its colour has settled: a raster of the same size with it baked
        // in spares the colouring blitter every frame it moves.
        if (Raster* r = horneadoDesde(s, {mejor->w, mejor->h, horneado}, opaco))
            mejor = r, tonoMejor = horneado;
    }
    if (software && !mezclaPropia && tonoMejor == opaco && tono != opaco && !preparando)
        if (Eleccion e = aSuNivel(s, mejor->w, mejor->h, c); e.r) return e;
    return usa(*mejor, tonoMejor, c);
}

auto Pintor::Impl::aTextura(SDL_Surface* sup, Uint32 tono) -> Raster {
    Raster r;
    SDL_Surface* convertida = nullptr;
    if ((software || tono != kSinTono) && sup->format->format != SDL_PIXELFORMAT_ARGB8888) {
        // The software blitters only have their fast paths in this layout.
        convertida = SDL_ConvertSurfaceFormat(sup, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!convertida) return r;
        sup = convertida;
    }
    if (tono != kSinTono) hornea(sup, tono);
    if (software) {
        // Streaming, so that its pixels can be read back: a beating
        // picture's steps of opacity are made from them.
        r.tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                  SDL_TEXTUREACCESS_STREAMING, sup->w, sup->h);
        if (r.tex && SDL_UpdateTexture(r.tex, nullptr, sup->pixels, sup->pitch) != 0) {
            SDL_DestroyTexture(r.tex);
            r.tex = nullptr;
        }
    } else {
        r.tex = SDL_CreateTextureFromSurface(renderer, sup);
    }
    if (r.tex) r.w = sup->w, r.h = sup->h;
    if (convertida) SDL_FreeSurface(convertida);
    if (!r.tex) return r;
    SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
    return r;
}

// Multiplies every pixel of an ARGB8888 surface by a colour, as the
// renderer's colour and alpha modulation would when drawing it.
void Pintor::Impl::hornea(SDL_Surface* sup, Uint32 tono) {
    const Uint32 mr = tono >> 24, mg = (tono >> 16) & 0xff, mb = (tono >> 8) & 0xff,
                 ma = tono & 0xff;
    auto por = [](Uint32 v, Uint32 m) { return (v * m + 127) / 255; };
    if (SDL_MUSTLOCK(sup)) SDL_LockSurface(sup);
    for (int y = 0; y < sup->h; ++y) {
        auto* fila = reinterpret_cast<Uint32*>(static_cast<Uint8*>(sup->pixels) + y * sup->pitch);
        for (int x = 0; x < sup->w; ++x) {
            Uint32 p = fila[x];
            fila[x] = por(p >> 24, ma) << 24 | por((p >> 16) & 0xff, mr) << 16 |
                      por((p >> 8) & 0xff, mg) << 8 | por(p & 0xff, mb);
        }
    }
    if (SDL_MUSTLOCK(sup)) SDL_UnlockSurface(sup);
}

// Lets go of rasters until the cache is below `tope`: first those the
// tree was not prepared with (a size an animation passed through, a
// colour baked for a while), then, with `tambienPrevistos`, those it
// was, least recently drawn first in each. The prepared ones a frame has
// not needed yet are the least recently drawn of all: going first they
// would be rasterised again in the middle of the moment they were
// prepared for. Never what the last frame drew, nor, for room for the
// preparation, what the last few frames drew. True if below `tope`.
bool Pintor::Impl::poda(size_t tope, bool tambienPrevistos) {
    using Entrada = std::pair<Svg*, std::map<ClaveRaster, Raster>::iterator>;
    std::vector<Entrada> viejos;
    const uint64_t reciente = tambienPrevistos ? 1 : kCuadrosRecientes;
    for (auto& [_, s] : svgs)
        for (auto it = s.rasters.begin(); it != s.rasters.end(); ++it) {
            const Raster& r = it->second;
            if (r.usado + reciente > fotograma) continue;
            if (tambienPrevistos || r.previsto != preparacion) viejos.emplace_back(&s, it);
        }
    auto orden = [&](const Entrada& e) {
        const Raster& r = e.second->second;
        return std::pair{r.previsto == preparacion, r.usado};
    };
    std::sort(viejos.begin(), viejos.end(),
              [&](const Entrada& a, const Entrada& b) { return orden(a) < orden(b); });
    for (auto [s, it] : viejos) {
        if (bytesImagenes < tope) break;
        destruye(it->second, bytesImagenes);
        s->rasters.erase(it);
    }
    return bytesImagenes < tope;
}

// What the tree no longer wants: a picture it does not show at all goes
// at once, so that the scene left behind does not fill the budget the
// new one is prepared in; one it shows keeps what a recent frame drew of
// it (a size a moving picture passed through, say).
void Pintor::Impl::sueltaLoQueNoSeQuiere() {
    auto reciente = [&](const Raster& r) { return r.usado + kCuadrosRecientes > fotograma; };
    for (auto& [_, s] : svgs) {
        const bool loMuestra = s.enArbol == preparacion;
        std::erase_if(s.rasters, [&](auto& par) {
            const Raster& r = par.second;
            return r.quiere != preparacion && !(loMuestra && reciente(r)) &&
                   destruye(r, bytesImagenes);
        });
    }
    std::erase_if(textos, [&](auto& par) {
        return !reciente(par.second) && destruye(par.second, bytesTextos);
    });
    // A wide screen's bars are megabytes each: those of a scene that is
    // gone go with it, and are made again, ahead, if it comes back.
    std::erase_if(franjas, [&](const Franja& f) {
        const bool quiere =
            std::any_of(exteriores.begin(), exteriores.end(), [&](const Elemento* e) {
                auto* img = dynamic_cast<const stage::Imagen*>(e);
                auto it = img ? svgs.find(img->recurso) : svgs.end();
                return it != svgs.end() && &it->second == f.svg;
            });
        if (quiere || f.usado + kCuadrosRecientes > fotograma) return false;
        if (f.tex) SDL_DestroyTexture(f.tex);
        fotogramaFranjas = 0;  // a new texture may come at its address
        return true;
    });
}

// What only a view showed, once it has hidden (and nothing drew it) for a
// couple of seconds: the tree does not keep it ready, the view readies it
// again when it next opens.
void Pintor::Impl::sueltaVistasCerradas() {
    for (auto& [_, s] : svgs) {
        if (s.enVista == 0 || s.enArbol == preparacion || s.enVista + kCuadrosRecientes > fotograma)
            continue;
        std::erase_if(s.rasters, [&](auto& par) {
            const Raster& r = par.second;
            return r.usado + kCuadrosRecientes <= fotograma && destruye(r, bytesImagenes) &&
                   (podado = true);
        });
    }
}

// The pictures a layer was just made of, that nothing else draws: the
// layer holds them now, and a new one is rare enough to rasterise again.
void Pintor::Impl::sueltaLoDeLaCapa() {
    capaHecha = false;
    for (auto& [_, s] : svgs)
        std::erase_if(s.rasters, [&](auto& par) {
            const Raster& r = par.second;
            bool fueraHaPoco = r.fuera != 0 && r.fuera + kCuadrosRecientes > fotograma;
            return r.usado == fotograma && !fueraHaPoco && destruye(r, bytesImagenes);
        });
}

// Past its budget a cache drops the rasters not drawn in this frame, least
// recently drawn first, down to three quarters of the budget.
void Pintor::Impl::podaTextos() {
    size_t presupuesto = presupuestoTextos();
    if (bytesTextos <= presupuesto && textos.size() <= kMaxTextos) return;
    std::vector<decltype(textos)::iterator> viejos;
    for (auto it = textos.begin(); it != textos.end(); ++it)
        if (it->second.usado < fotograma) viejos.push_back(it);
    std::sort(viejos.begin(), viejos.end(),
              [](auto a, auto b) { return a->second.usado < b->second.usado; });
    for (auto it : viejos) {
        if (bytesTextos <= presupuesto * 3 / 4 && textos.size() <= kMaxTextos * 3 / 4) break;
        destruye(it->second, bytesTextos);
        textos.erase(it);
    }
    podado = true;
}

void Pintor::Impl::podaImagenes() {
    size_t presupuesto = presupuestoImagenes();
    if (bytesImagenes <= presupuesto) return;
    poda(presupuesto * 3 / 4, true);
    podado = true;
}

// The caches back within their budgets after a frame, and what that let
// go handed back to the system: milliseconds, when it comes, so it is
// done between frames.
void Pintor::Impl::poda() {
    podaPendiente = false;
    podado = false;
    podaTextos();
    podaImagenes();
    sueltaVistasCerradas();
    sueltaCapasViejas();
    sueltaEscalada();
    if (podado) devuelveLaMemoriaLibre();
}

void Pintor::Impl::olvidaCaches() {
    for (auto& [_, s] : svgs)
        std::erase_if(s.rasters, [&](auto& par) { return suelta(par.second, bytesImagenes); });
    std::erase_if(textos, [&](auto& par) { return suelta(par.second, bytesTextos); });
    std::erase_if(capas, [&](const Capa& c) {
        if (c.usado == fotograma) return false;
        SDL_DestroyTexture(c.tex);
        return true;
    });
    std::erase_if(franjas, [&](const Franja& f) {
        if (f.usado == fotograma) return false;
        if (f.tex) SDL_DestroyTexture(f.tex);
        fotogramaFranjas = 0;
        return true;
    });
    if (borrador) SDL_DestroyTexture(borrador);
    borrador = nullptr;
    anchoBorrador = altoBorrador = 0;
    std::erase_if(fuentes, [&](auto& par) {
        if (par.second.usado == fotograma) return false;
        TTF_CloseFont(par.second.font);
        return true;
    });
    pendientes.clear();
    encargados.clear();
    siguiente = 0;
    devuelveLaMemoriaLibre();
}

// Lets a raster go unless the last frame drew it.
bool Pintor::Impl::suelta(const Raster& r, size_t& bytes) const {
    return r.usado != fotograma && destruye(r, bytes);
}

// A raster let go: its texture and its share of the budget. True, so it
// can stand in a condition that erases it.
bool Pintor::Impl::destruye(const Raster& r, size_t& bytes) {
    bytes -= r.bytes();
    if (r.tex) SDL_DestroyTexture(r.tex);
    return true;
}

}  // namespace plataforma
