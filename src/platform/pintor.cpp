#include "platform/pintor.hpp"

#include "platform/anota.hpp"
#include "platform/malla_svg.hpp"
#include "platform/memoria.hpp"
#include "platform/svg.hpp"

#include "stage/texto.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plataforma {

using stage::Elemento;
using stage::Matriz;
using stage::matrizLocal;

namespace {

constexpr SDL_Color kFranjas{0x0a, 0x08, 0x10, 255};

// A picture at rest is rasterised at exactly the pixels it covers and in the
// colour it is drawn in, so drawing it is a plain copy. One that moves or
// turns is drawn from a raster at least as large as what it covers, made in
// steps of this ratio: one that grows smoothly is rasterised again only every
// 25 %, and it is only ever scaled down.
constexpr double kPasoCubeta = 1.25;
// Frames an element must keep its colour and size to count as at rest.
constexpr uint64_t kCuadrosQuieto = 3;
// A raster drawn this recently survives a change of tree.
constexpr uint64_t kCuadrosRecientes = 60;
// A grid this fine keeps the texture's affine distortion per triangle below
// what the eye sees on a card turning through the perspective.
constexpr int kRejilla = 8;
// Past these budgets, in screens of the stage at the output's size, the
// rasters not drawn in the current frame are dropped, least recently used
// first. Texts change every tick, so theirs fills up. The machine's scene,
// with every panel and display it may open, wants some 16 screens of
// pictures; the preparation ahead fills three quarters of the budget (the
// rest is for what frames make as they go) with what shows first and the
// smaller guesses next.
constexpr size_t kPantallasImagenes = 16;
constexpr size_t kPantallasTextos = 2;
constexpr size_t kMinimoImagenes = 16u << 20;
constexpr size_t kMinimoTextos = 4u << 20;
// Still layers kept: the machine's and the one before it.
constexpr size_t kMaxCapas = 2;
// No raster of a moving picture is larger than this share of the stage.
constexpr double kParteDePantalla = 0.5;
constexpr size_t kMaxTextos = 400;
constexpr size_t kMaxFuentes = 48;


// Colour multiplier carried down the tree, each channel in 0..1.
struct Tono {
    double r = 1, g = 1, b = 1, a = 1;
};

Tono tinta(Tono t, stage::Color c) {
    t.r *= c.r / 255.0;
    t.g *= c.g / 255.0;
    t.b *= c.b / 255.0;
    t.a *= c.a / 255.0;
    return t;
}

Uint8 canal(double v) {
    return Uint8(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

SDL_Color colorDe(const Tono& t) {
    return {canal(t.r), canal(t.g), canal(t.b), canal(t.a)};
}

constexpr Uint32 empaqueta(SDL_Color c) {
    return Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a;
}
// No colour baked in: white, opaque.
constexpr Uint32 kSinTono = 0xffffffff;

bool alineadaConEjes(const Matriz& m) {
    constexpr double eps = 1e-9;
    return m.esPlana() && std::abs(m.m[1]) < eps && std::abs(m.m[4]) < eps && m.m[0] > 0 &&
           m.m[5] > 0;
}

// ---- UTF-8, to ask the face about every character --------------------------

template <class F>
void paraCadaCaracter(std::string_view s, F&& f) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) {
            f(Uint32(0xFFFD));
            ++i;
            continue;
        }
        Uint32 cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        f(cp);
        i += n;
    }
}

const char* kFicheroFuente[] = {"lcd", "titulo", "texto", "texto_negrita"};

int alineacionTtf(stage::Alineacion a) {
    switch (a) {
        case stage::Alineacion::Izquierda: return TTF_WRAPPED_ALIGN_LEFT;
        case stage::Alineacion::Centro: return TTF_WRAPPED_ALIGN_CENTER;
        case stage::Alineacion::Derecha: return TTF_WRAPPED_ALIGN_RIGHT;
    }
    return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

// ---------------------------------------------------------------------------------

struct Pintor::Impl {
    SDL_Renderer* renderer;
    std::string dir;
    int maxTextura = 4096;
    bool software = false;
    uint64_t fotograma = 0;
    Cuentas cuentas;

    // What one pinta() needs about the output.
    const stage::Escenario* escenario = nullptr;
    Encaje enc;
    SDL_Rect escena{};  // the stage's rectangle in the output
    int dibujados = 0;  // draw calls so far in this frame
    SDL_Rect recorteActual{};  // the clip of what is being drawn now
    SDL_Texture* destino = nullptr;  // where it is drawn: null, the output; or a layer
    SDL_Texture* borrador = nullptr;
    // Rasterising for the tree, not for a frame: what is made or found is
    // marked as the tree's, and drawn by no one yet.
    bool preparando = false;
    bool preparandoOculto = false;  // the walk is inside something hidden
    int anchoBorrador = 0, altoBorrador = 0;
    bool enCapa = false;  // drawing into a still layer

    // The tree whose pictures were last prepared, and at what output size.
    const stage::Escenario* preparado = nullptr;
    uint64_t versionPreparada = 0;
    SDL_Rect escenaPreparada{};
    uint64_t preparacion = 0;  // counts preparations: a raster's mark

    struct Raster {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t usado = 0;   // the frame that last drew it
        uint64_t quiere = 0;  // the last preparation that wanted it, or drew it since
        uint64_t previsto = 0;  // the last preparation that made it or found it ready
        uint64_t fuera = 0;   // the last frame that drew it outside a still layer
        size_t bytes() const { return size_t(w) * h * 4; }
    };
    // A raster is made for a size in pixels and, with the software renderer,
    // with a colour multiplied in (kSinTono: none).
    struct ClaveRaster {
        int w = 0, h = 0;
        Uint32 tono = kSinTono;
        auto operator<=>(const ClaveRaster&) const = default;
    };
    struct Svg {
        bool valido = false;
        std::string texto;
        Tamano tamano;
        std::map<ClaveRaster, Raster> rasters;
        uint64_t enArbol = 0;  // the last preparation whose tree shows it
        std::optional<MallaSvg> malla;  // drawn as triangles, never rasterised
    };
    std::unordered_map<std::string, Svg> svgs;
    size_t bytesImagenes = 0;
    // The pictures of the tree not rasterised yet, in the tree's order.
    // Also a raster a frame could do without, drawn from another meanwhile:
    // no frame waits for the rasteriser for what only makes the next ones
    // cheaper.
    struct Pendiente {
        enum Tipo { Exacto, Cubre, Clave, Fuente, Franjas } tipo;
        Svg* svg;
        int w, h;        // Exacto, Clave: of exactly w x h
        double pw, ph;   // Cubre: one covering pw x ph, in steps
        SDL_Color color; // Exacto, Cubre
        Uint32 tono;     // Clave; Fuente: the face, at w pixels
        const Elemento* exterior = nullptr;  // Franjas: what fills the bars
        bool oculto = false;  // hidden when the tree was prepared: a guess
        double bytes = 0;     // what its raster will take, about
    };
    std::vector<Pendiente> pendientes;
    size_t siguiente = 0;
    std::set<std::pair<const Svg*, ClaveRaster>> encargados;  // the Clave ones queued
    std::set<std::pair<int, int>> fuentesPedidas;  // faces and sizes queued to open

    // A raster for what the frames show now: ahead of the guesses still
    // queued, and made even while they wait for room.
    void encarga(Svg& s, ClaveRaster clave) {
        if (!encargados.insert({&s, clave}).second) return;
        pendientes.insert(pendientes.begin() + std::ptrdiff_t(siguiente),
                          {Pendiente::Clave, &s, clave.w, clave.h, 0, 0, {}, clave.tono});
    }

    // How each element was drawn last: an element whose colour and size have
    // not changed for a few frames is at rest and gets a raster of its own
    // exact size and colour; one that is changing is drawn from what there is.
    struct Visto {
        Uint32 tono = 0;
        int w = 0, h = 0;
        uint64_t cambio = 0;      // the frame of its last change; 0: none seen
        uint64_t cambioTono = 0;  // the same, of its colour alone
        uint64_t cambioTamano = 0;  // and of its size alone
        uint64_t cambioColor = 0;   // and of its colour without its opacity
        uint64_t primero = 0;     // the frame it was first drawn
        uint64_t vivo = 0;      // the last preparation that found it in the tree
        bool dibujado = false;
        bool crece = false;     // its timeline scales it
        int pxMayor = 0;        // a text's size in pixels at its largest
    };
    std::unordered_map<const Elemento*, Visto> vistos;

    // The still layers: a subtree marked fijo, drawn once into a texture of
    // the stage's size, for as long as nothing in it changes.
    struct Capa {
        SDL_Texture* tex = nullptr;
        uint64_t firma = 0;
        int w = 0, h = 0;
        uint64_t usado = 0;
    };
    std::vector<Capa> capas;

    // The bars around the stage show the topmost exterior picture on screen,
    // rasterised once for each bar at its own pixels and opaque, so that a
    // frame copies them as it copies a still layer.
    std::vector<const Elemento*> exteriores;  // the tree's, in its order
    struct Franja {
        const Svg* svg = nullptr;
        SDL_Rect caja{};    // the picture's box in the output
        SDL_Rect franja{};  // the bar it was made for
        SDL_Texture* tex = nullptr;
        uint64_t usado = 0;
    };
    std::vector<Franja> franjas;
    // Still runs whose picture changed lately are drawn as they are: a layer
    // made again every frame would cost more than it saves.
    struct Inquietud {
        uint64_t firma = 0, cambio = 0;
    };
    std::unordered_map<const Elemento*, Inquietud> inquietudes;
    bool capaHecha = false;  // a layer was made in this frame

    struct Cara {
        void* datos = nullptr;
        size_t tamano = 0;
        bool buscada = false;
    };
    Cara caras[4];
    struct FuenteAbierta {
        TTF_Font* font = nullptr;
        uint64_t usado = 0;
    };
    std::map<std::pair<int, int>, FuenteAbierta> fuentes;  // by face and pixel size

    std::unordered_map<std::string, Raster> textos;
    size_t bytesTextos = 0;
    std::string claveTexto;  // reused buffer for the lookup key
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    Impl(SDL_Renderer* r, std::string d) : renderer(r), dir(std::move(d)) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0) {
            software = info.flags & SDL_RENDERER_SOFTWARE;
            if (info.max_texture_width > 0)
                maxTextura = std::min(info.max_texture_width, info.max_texture_height);
        }
        maxTextura = std::min(maxTextura, 8192);
    }

    ~Impl() {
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

    // ---- budgets -----------------------------------------------------------------

    // Sized to the output: what a few screens of pictures take at this size.
    size_t pantalla() const { return size_t(std::max(escena.w, 1)) * std::max(escena.h, 1) * 4; }
    size_t presupuestoImagenes() const {
        return std::max(kPantallasImagenes * pantalla(), kMinimoImagenes);
    }
    size_t presupuestoTextos() const {
        return std::max(kPantallasTextos * pantalla(), kMinimoTextos);
    }

    // ---- geometry ---------------------------------------------------------------

    SDL_FPoint pantalla(const Matriz& m, double x, double y) const {
        stage::Punto p = escenario->proyecta(m, x, y);
        return {float(enc.x0 + enc.escala * p.x), float(enc.y0 + enc.escala * p.y)};
    }

    // Output pixels per local unit along x and y, as the element would be seen
    // face on at its nearest corner: turning a card must not shrink its raster.
    std::pair<double, double> escalaPantalla(const Matriz& m, double x0, double y0, double x1,
                                             double y1) const {
        const auto& a = m.m;
        double sx = std::sqrt(a[0] * a[0] + a[4] * a[4] + a[8] * a[8]);
        double sy = std::sqrt(a[1] * a[1] + a[5] * a[5] + a[9] * a[9]);
        double f = 1;
        if (!m.esPlana()) {
            double focal = escenario->distanciaFocal();
            for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
                double z = m.aplica(x, y)[2];
                f = std::max(f, focal / std::max(focal + z, 1e-3));
            }
        }
        return {sx * f * enc.escala, sy * f * enc.escala};
    }

    // An axis-aligned rectangle of local space in whole output pixels: edges
    // stay sharp and neighbours meet without seams.
    SDL_Rect cajaAlineada(const Matriz& m, double x0, double y0, double x1, double y1) const {
        SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x1, y1);
        int l = int(std::lround(a.x)), r = int(std::lround(b.x));
        int t = int(std::lround(a.y)), d = int(std::lround(b.y));
        return {l, t, r - l, d - t};
    }

    // The same for a picture, its size rounded rather than its edges: one
    // picture drawn at one size anywhere (three reels' strips, a strip
    // spinning) is one raster, copied at whole pixels.
    SDL_Rect cajaDeImagen(const Matriz& m, double x0, double y0, double x1, double y1) const {
        SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x1, y1);
        int w = int(std::lround(b.x - a.x)), h = int(std::lround(b.y - a.y));
        // about its middle, so that neither edge strays by more than a pixel
        return {int(std::lround((a.x + b.x - w) / 2)), int(std::lround((a.y + b.y - h) / 2)), w, h};
    }

    // One textured (or plain, with tex null) rectangle of local space, through
    // the element's transform.
    void cuadro(const Raster* tex, const Matriz& m, double x0, double y0, double x1, double y1,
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
    void cuadroPorBorrador(const Raster& tex, const Matriz& m, double x0, double y0, double x1,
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
        SDL_SetRenderTarget(renderer, destino);
        SDL_RenderSetClipRect(renderer, &recorteActual);
        SDL_SetTextureColorMod(borrador, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(borrador, c.a);
        SDL_RenderCopy(renderer, borrador, &dentro, &caja);
    }

    void ponRecorte(const SDL_Rect& r) {
        recorteActual = r;
        SDL_RenderSetClipRect(renderer, &r);
    }

    // One scratch texture, as large as the stage, made the first time a
    // turned picture is drawn.
    bool borradorPara(int w, int h) {
        if (borrador && w <= anchoBorrador && h <= altoBorrador) return true;
        if (borrador) SDL_DestroyTexture(borrador);
        anchoBorrador = std::max(w, escena.w);
        altoBorrador = std::max(h, escena.h);
        borrador = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     anchoBorrador, altoBorrador);
        if (!borrador) return false;
        SDL_SetTextureBlendMode(borrador, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(borrador, SDL_ScaleModeLinear);
        return true;
    }

    // Draws the rectangle as an n x n grid; false, drawing nothing, when a
    // triangle is too large for `texeles` (0: no limit) and n can still grow.
    bool rejilla(SDL_Texture* tex, const Matriz& m, double x0, double y0, double x1, double y1,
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

    // A texture (or a plain colour) on whole pixels. A texture of the box's
    // own size is copied pixel for pixel, the renderer's cheapest draw.
    void cuadroEn(SDL_Texture* tex, const SDL_Rect& caja, SDL_Color c) {
        ++dibujados;
        if (!tex) {
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(renderer, &caja);
            return;
        }
        SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex, c.a);
        SDL_RenderCopy(renderer, tex, nullptr, &caja);
    }

    // ---- pictures ------------------------------------------------------------------

    SDL_RWops* abre(const std::string& ruta) { return SDL_RWFromFile((dir + ruta).c_str(), "rb"); }

    Svg& svg(const std::string& recurso) {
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
        s.valido = true;
        return s;
    }

    SDL_Surface* rasteriza(const std::string& texto, int w, int h) {
        ++cuentas.imagenes;
        SDL_RWops* rw = SDL_RWFromConstMem(texto.data(), int(texto.size()));
        SDL_Surface* sup = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        return sup;
    }

    // A raster of exactly w x h pixels: the picture stretched to that box as
    // the element shows it, not merely scaled until it covers it.
    Raster* nuevoRaster(Svg& s, ClaveRaster clave) {
        auto texto = svgConTamano(s.texto, s.tamano, clave.w, clave.h);
        SDL_Surface* sup = rasteriza(texto ? *texto : s.texto, clave.w, clave.h);
        Raster r;
        if (sup) {
            r = aTextura(sup, clave.tono);
            SDL_FreeSurface(sup);
        }
        r.usado = fotograma;
        r.quiere = preparacion;
        if (preparando) r.previsto = preparacion;
        r.fuera = enCapa ? 0 : fotograma;
        bytesImagenes += r.bytes();
        return &s.rasters.insert_or_assign(clave, r).first->second;
    }

    // The colour each channel of a raster's pixels is multiplied by when
    // drawn: what its own colour leaves of the one asked for.
    static SDL_Color modulo(Uint32 tonoRaster, SDL_Color c) {
        if (tonoRaster == kSinTono) return c;
        if (tonoRaster == empaqueta(c)) return {255, 255, 255, 255};
        return {255, 255, 255, c.a};  // the colour baked, the opacity not
    }

    struct Eleccion {
        const Raster* r = nullptr;
        SDL_Color mod{255, 255, 255, 255};
    };

    // The colour to bake into a raster for colour c: only the software
    // renderer pays for colouring as it draws, and a still layer is drawn
    // once.
    Uint32 tonoHorneado(SDL_Color c) const { return software && !enCapa ? empaqueta(c) : kSinTono; }

    // A raster of exactly this size in this colour, or failing that one of
    // this size whose colour can still be multiplied in; made when `crea`.
    Eleccion exacto(Svg& s, int w, int h, SDL_Color c, bool crea) {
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
        Raster* r = nuevoRaster(s, {w, h, tono});
        return r->tex ? usa(*r, tono, c) : Eleccion{};
    }

    // A picture whose opacity beats (a win's highlight) would be blended
    // every frame through the software renderer's slowest blitter, the one
    // that multiplies each pixel's alpha, at well over twice a plain blend's
    // cost. Its opacity in steps of 1/32 (no eye tells 1/64 apart), each
    // baked into a raster of its own, makes every frame of the beat a plain
    // blend. A step is made from a raster of the same size already there.
    Eleccion aSuNivel(Svg& s, int w, int h, SDL_Color c) {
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
    Raster* horneadoDesde(Svg& s, ClaveRaster clave, Uint32 opaco) {
        if (!software) return nullptr;
        if (auto it = s.rasters.find(clave); it != s.rasters.end())
            return it->second.tex ? &it->second : nullptr;
        for (Uint32 tonoBase : {opaco, kSinTono}) {
            auto base = s.rasters.find({clave.w, clave.h, tonoBase});
            if (base == s.rasters.end() || !base->second.tex) continue;
            Raster r = deriva(base->second, tonoBase, clave.tono);
            if (!r.tex) return nullptr;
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
    Raster deriva(const Raster& base, Uint32 tonoBase, Uint32 tono) {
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

    Eleccion usa(Raster& r, Uint32 tono, SDL_Color c) {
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
    std::optional<ClaveRaster> claveQueCubre(const Svg& s, double pw, double ph) const {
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

    // What of its colour a moving picture may have baked in: none, its
    // colour with its opacity served in steps (aSuNivel), or all of it.
    enum class Horneo { Nada, Color, Todo };

    // For a picture that moves or turns: the smallest raster that covers
    // pw x ph pixels and takes colour c, or a new one in steps of a quarter,
    // so a growing picture is rasterised again only every 25 %.
    Eleccion cercano(Svg& s, double pw, double ph, SDL_Color c, Horneo horneo = Horneo::Nada,
                     bool crea = true) {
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
            mejor = it != s.rasters.end() ? &it->second : nuevoRaster(s, *clave);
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
        if (software && tonoMejor == opaco && tono != opaco && !preparando)
            if (Eleccion e = aSuNivel(s, mejor->w, mejor->h, c); e.r) return e;
        return usa(*mejor, tonoMejor, c);
    }

    Raster aTextura(SDL_Surface* sup, Uint32 tono = kSinTono) {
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
    static void hornea(SDL_Surface* sup, Uint32 tono) {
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

    // Whether the element has kept this colour and size for a few frames.
    // One seen for the first time counts as at rest: most things are.
    // Its colour alone is asked about too: a picture that grows or breathes
    // in one colour may still have that colour baked in.
    struct Reposo {
        const Visto& visto;
        bool quieto;      // neither its colour nor its size changed lately
        bool tonoQuieto;  // its colour did not
        bool tonoVisto;   // and it has been seen to keep it for a few frames
        bool tamanoQuieto;  // its size did not change lately
        bool colorVisto;    // seen to keep its colour, if not its opacity
    };
    Reposo enReposo(const Elemento& e, Uint32 tono, int w, int h) {
        Visto& v = vistos[&e];
        if (!v.dibujado) {
            v.dibujado = true;
            v.tono = tono, v.w = w, v.h = h;
            v.primero = fotograma;
            return {v, true, true, false, true, false};
        }
        if (v.tono != tono) v.cambioTono = fotograma;
        if ((v.tono | 0xff) != (tono | 0xff)) v.cambioColor = fotograma;
        if (v.w != w || v.h != h) v.cambioTamano = fotograma;
        if (v.tono != tono || v.w != w || v.h != h) v.cambio = fotograma;
        v.tono = tono, v.w = w, v.h = h;
        auto quieto = [&](uint64_t cambio) {
            return cambio == 0 || fotograma - cambio >= kCuadrosQuieto;
        };
        bool tonoQuieto = quieto(v.cambioTono);
        bool visto = fotograma - v.primero >= kCuadrosQuieto;
        return {v, quieto(v.cambio), tonoQuieto, tonoQuieto && visto, quieto(v.cambioTamano),
                quieto(v.cambioColor) && visto};
    }

    void pintaImagen(const stage::Imagen& img, const Matriz& m, const Tono& t) {
        if (img.ancho <= 0 || img.alto <= 0 || img.recurso.empty()) return;
        Svg& s = svg(img.recurso);
        if (!s.valido) return;
        if (s.malla) {
            pintaMalla(*s.malla, img, m, t);
            return;
        }
        double x0 = -img.pivoteX, y0 = -img.pivoteY, x1 = x0 + img.ancho, y1 = y0 + img.alto;
        SDL_Color c = colorDe(t);
        if (alineadaConEjes(m)) {
            SDL_Rect caja = cajaDeImagen(m, x0, y0, x1, y1);
            if (caja.w <= 0 || caja.h <= 0) return;
            if (caja.w <= maxTextura && caja.h <= maxTextura) {
                Reposo r = enReposo(img, empaqueta(c), caja.w, caja.h);
                const Visto& v = r.visto;
                bool quieto = r.quieto;
                // A picture its timeline scales was prepared at the largest
                // size it takes: even at rest it is drawn from that, with no
                // wait for the rasteriser in the middle of a prize.
                bool crea = quieto && !v.crece;
                if (Eleccion e = exacto(s, caja.w, caja.h, c, false); e.r) {
                    cuadroEn(e.r->tex, caja, e.mod);
                    return;
                }
                // Come to rest at a new size: drawn from what there is while
                // its own raster is made between frames; made now only when
                // there is nothing to draw it from, or into a still layer,
                // which keeps what it is given.
                if (crea) {
                    auto [ex, ey] = escalaPantalla(m, x0, y0, x1, y1);
                    Eleccion e = enCapa ? Eleccion{}
                                        : cercano(s, img.ancho * ex, img.alto * ey, c, Horneo::Nada, false);
                    if (e.r) {
                        encarga(s, {caja.w, caja.h, tonoHorneado(c)});
                        cuadro(e.r, m, x0, y0, x1, y1, e.mod);
                        return;
                    }
                    if (Eleccion e = exacto(s, caja.w, caja.h, c, true); e.r) {
                        cuadroEn(e.r->tex, caja, e.mod);
                        return;
                    }
                }
            }
        }
        auto [ex, ey] = escalaPantalla(m, x0, y0, x1, y1);
        // Its colour is baked into a moving picture's raster only once it has
        // been seen to keep it: not a new raster every frame of a fade.
        Reposo r = enReposo(img, empaqueta(c), int(img.ancho * ex), int(img.alto * ey));
        Horneo horneo = r.tonoVisto ? Horneo::Todo : r.colorVisto ? Horneo::Color : Horneo::Nada;
        if (Eleccion e = cercano(s, img.ancho * ex, img.alto * ey, c, horneo); e.r)
            cuadro(e.r, m, x0, y0, x1, y1, e.mod);
    }

    // Light made of triangles: each corner through the element's transform,
    // its colour times the one carried down the tree.
    void pintaMalla(const MallaSvg& malla, const stage::Imagen& img, const Matriz& m, const Tono& t) {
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
    bool mallaPorBorrador(const MallaSvg& malla) {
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

    // ---- rectangles ------------------------------------------------------------------

    void pintaRectangulo(const stage::Rectangulo& rect, const Matriz& m, const Tono& t) {
        if (rect.ancho <= 0 || rect.alto <= 0) return;
        Tono c = tinta(t, rect.color);
        if (canal(c.a) == 0) return;
        double x0 = -rect.pivoteX, y0 = -rect.pivoteY;
        cuadro(nullptr, m, x0, y0, x0 + rect.ancho, y0 + rect.alto, colorDe(c));
    }

    // ---- text ------------------------------------------------------------------------

    bool cargaCara(int cara) {
        Cara& c = caras[cara];
        if (c.buscada) return c.datos != nullptr;
        c.buscada = true;
        for (const char* ext : {".ttf", ".otf"}) {
            SDL_RWops* rw = abre(std::string("fuentes/") + kFicheroFuente[cara] + ext);
            if (rw && (c.datos = SDL_LoadFile_RW(rw, &c.tamano, 1))) return true;
        }
        anota("quimbala: falta la fuente %sfuentes/%s", dir.c_str(), kFicheroFuente[cara]);
        return false;
    }

    TTF_Font* fuente(stage::Fuente f, int px) {
        int cara = int(f);
        auto clave = std::pair{cara, px};
        auto it = fuentes.find(clave);
        if (it == fuentes.end()) {
            if (!cargaCara(cara)) return nullptr;
            SDL_RWops* rw = SDL_RWFromConstMem(caras[cara].datos, int(caras[cara].tamano));
            TTF_Font* font = TTF_OpenFontRW(rw, 1, px);
            if (!font) return nullptr;
            if (fuentes.size() >= kMaxFuentes) olvidaFuenteVieja();
            it = fuentes.emplace(clave, FuenteAbierta{font, 0}).first;
        }
        it->second.usado = fotograma;
        return it->second.font;
    }

    void olvidaFuenteVieja() {
        auto vieja = std::min_element(fuentes.begin(), fuentes.end(), [](auto& a, auto& b) {
            return a.second.usado < b.second.usado;
        });
        TTF_CloseFont(vieja->second.font);
        fuentes.erase(vieja);
    }

    // The seven-segment face has digits and little else: a text it cannot
    // show in full is shown in the bold face instead, never with holes.
    stage::Fuente caraPara(stage::Fuente f, const std::string& texto, int px) {
        if (f != stage::Fuente::Lcd) return f;
        TTF_Font* lcd = fuente(f, px);
        if (!lcd) return stage::Fuente::TextoNegrita;
        bool completa = true;
        paraCadaCaracter(texto, [&](Uint32 cp) {
            if (cp != '\n' && !TTF_GlyphIsProvided32(lcd, cp)) completa = false;
        });
        return completa ? f : stage::Fuente::TextoNegrita;
    }

    // A text in the colour it is drawn in when it keeps that colour (the
    // cheapest draw); in white, coloured as it is drawn, while its colour is
    // changing, so a blink or a fade costs no new raster.
    const Raster* rasterTexto(stage::Fuente f, int px, stage::Alineacion al,
                              const std::string& texto, Uint32 tono) {
        bool varias = texto.find('\n') != std::string::npos;
        claveTexto.clear();
        claveTexto += char('0' + int(f));
        claveTexto += char('0' + (varias ? int(al) : 0));
        claveTexto += std::to_string(px);
        claveTexto += '|';
        claveTexto.append(reinterpret_cast<const char*>(&tono), sizeof tono);
        claveTexto += '|';
        claveTexto += texto;
        auto it = textos.find(claveTexto);
        if (it == textos.end()) {
            Raster r;
            if (TTF_Font* font = fuente(f, px)) {
                ++cuentas.textos;
                const SDL_Color blanco{255, 255, 255, 255};
                SDL_Surface* sup = nullptr;
                if (varias) {
                    // Lines are aligned to one another as the text is to its box.
                    TTF_SetFontWrappedAlign(font, alineacionTtf(al));
                    sup = TTF_RenderUTF8_Blended_Wrapped(font, texto.c_str(), blanco, 0);
                } else {
                    sup = TTF_RenderUTF8_Blended(font, texto.c_str(), blanco);
                }
                if (sup) {
                    r = aTextura(sup, tono);
                    SDL_FreeSurface(sup);
                }
            }
            bytesTextos += r.bytes();
            it = textos.emplace(claveTexto, r).first;
        }
        it->second.usado = fotograma;
        return it->second.tex ? &it->second : nullptr;
    }

    void pintaTexto(const stage::Texto& txt, const Matriz& m, const Tono& t) {
        if (txt.tamano <= 0) return;
        double bx = -txt.pivoteX, by = -txt.pivoteY;
        double ey = escalaPantalla(m, bx, by, bx + txt.ancho, by + txt.alto).second;
        int px = int(std::lround(txt.tamano * ey));
        if (px < 1) return;
        px = std::min(px, 1000);
        const std::string& s = txt.texto();
        stage::Fuente cara = caraPara(txt.fuente, s, px);
        Reposo r = enReposo(txt, empaqueta(colorDe(tinta(t, txt.color))), px, 0);
        const Visto& v = r.visto;
        bool tonoQuieto = r.tonoQuieto;
        // A text its timeline scales is written once at its largest size
        // while it grows, not again at every size it passes; one scaled some
        // other way, at sizes in steps of a quarter.
        if (!r.tamanoQuieto) {
            if (v.crece && v.pxMayor > px)
                px = std::min(v.pxMayor, 1000);
            else
                px = std::min(escalonDeTexto(px), 1000);
        }
        if (!txt.apagado.empty() && cara == txt.fuente)
            pintaCadena(txt, txt.apagado, txt.fuente, txt.colorApagado, px, m, t, tonoQuieto);
        pintaCadena(txt, s, cara, txt.color, px, m, t, tonoQuieto);
    }

    static int escalonDeTexto(int px) {
        int k = int(std::ceil(std::log(double(px)) / std::log(kPasoCubeta) - 1e-9));
        return std::max(px, int(std::ceil(std::pow(kPasoCubeta, k) - 1e-9)));
    }

    void pintaCadena(const stage::Texto& txt, const std::string& s, stage::Fuente cara,
                     stage::Color color, int px, const Matriz& m, const Tono& t, bool quieto) {
        if (s.empty()) return;
        SDL_Color c = colorDe(tinta(t, color));
        if (c.a == 0) return;
        Uint32 tono = quieto ? tonoHorneado(c) : kSinTono;
        double bx = -txt.pivoteX, by = -txt.pivoteY;
        const Raster* r = rasterTexto(cara, px, txt.alineacion, s, tono);
        if (!r) return;
        SDL_Color mod = modulo(tono, c);

        // Raster pixels in local units, then the raster's place in the box.
        double u = txt.tamano / px;
        double w = r->w * u, h = r->h * u;
        double x0 = txt.alineacion == stage::Alineacion::Izquierda ? bx
                    : txt.alineacion == stage::Alineacion::Centro  ? bx + (txt.ancho - w) / 2
                                                                   : bx + txt.ancho - w;
        double y0 = by + (txt.alto - h) / 2;

        if (alineadaConEjes(m)) {
            // Nearly one raster pixel per output pixel: place it exactly so,
            // which is what keeps small text sharp.
            SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x0 + w, y0 + h);
            double dw = b.x - a.x, dh = b.y - a.y;
            if (std::abs(dw - r->w) <= 0.06 * r->w + 1 && std::abs(dh - r->h) <= 0.06 * r->h + 1) {
                double ancla = txt.alineacion == stage::Alineacion::Izquierda ? a.x
                               : txt.alineacion == stage::Alineacion::Centro
                                   ? (a.x + b.x - r->w) / 2
                                   : b.x - r->w;
                SDL_Rect caja{int(std::lround(ancla)), int(std::lround((a.y + b.y - r->h) / 2)),
                              r->w, r->h};
                cuadroEn(r->tex, caja, mod);
                return;
            }
        }
        cuadro(r, m, x0, y0, x0 + w, y0 + h, mod);
    }

    // ---- the walk ----------------------------------------------------------------------

    void pintaArbol(const Elemento& e, const Matriz& padre, Tono t, const SDL_Rect& recorte) {
        if (!e.visible || e.exterior) return;
        t.a *= std::clamp(e.alfa, 0.0, 1.0);
        t = tinta(t, e.tinte);
        if (canal(t.a) == 0) return;
        pintaElemento(e, padre * matrizLocal(e), t, recorte);
    }

    void pintaElemento(const Elemento& e, const Matriz& m, const Tono& t, const SDL_Rect& recorte) {
        if (auto* img = dynamic_cast<const stage::Imagen*>(&e))
            pintaImagen(*img, m, t);
        else if (auto* txt = dynamic_cast<const stage::Texto*>(&e))
            pintaTexto(*txt, m, t);
        else if (auto* rect = dynamic_cast<const stage::Rectangulo*>(&e))
            pintaRectangulo(*rect, m, t);

        const auto& hijos = e.hijos();
        if (hijos.empty()) return;
        if (!e.recorta) {
            for (auto h = hijos.begin(); h != hijos.end();) {
                if ((*h)->fijo && !enCapa && dibujados == 0 && SDL_RectEquals(&recorte, &escena) &&
                    m.esPlana()) {
                    auto fin = std::find_if(h, hijos.end(), [](auto& x) { return !x->fijo; });
                    // A pointer and a count: the browser's C++ library has no
                    // span from two iterators.
                    if (pintaCapa(Tramo(&*h, size_t(fin - h)), m, t)) {
                        h = fin;
                        continue;
                    }
                }
                pintaArbol(**h, m, t, recorte);
                ++h;
            }
            return;
        }
        SDL_Rect caja = cajaEnPantalla(e, m), dentro;
        if (!SDL_IntersectRect(&caja, &recorte, &dentro)) return;
        ponRecorte(dentro);
        for (const auto& h : e.hijos()) pintaArbol(*h, m, t, dentro);
        ponRecorte(recorte);
    }

    SDL_Rect cajaEnPantalla(const Elemento& e, const Matriz& m) const {
        double x0 = -e.pivoteX, y0 = -e.pivoteY, x1 = x0 + e.ancho, y1 = y0 + e.alto;
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) {
            SDL_FPoint p = pantalla(m, x, y);
            l = std::min(l, p.x), r = std::max(r, p.x);
            t = std::min(t, p.y), b = std::max(b, p.y);
        }
        int il = int(std::lround(l)), it = int(std::lround(t));
        return {il, it, int(std::lround(r)) - il, int(std::lround(b)) - it};
    }

    // ---- the bars around the stage ----------------------------------------------------------

    // The output outside the stage: the bars at its sides, then those above
    // and below it; a rounding may leave a pixel of both.
    int barras(std::array<SDL_Rect, 4>& r) const {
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
    bool pintaFranjas(const Elemento& e, bool dibuja, bool soloOpacas = false) {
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
            if (!dibuja) continue;
            SDL_SetTextureBlendMode(it->tex, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(it->tex, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(it->tex, c.a);
            SDL_RenderCopy(renderer, it->tex, nullptr, &b);
        }
        return cubiertas;
    }

    // The bar's share of the picture, rasterised over the bars' own colour: a group scales and shifts the drawing so that the
    // picture's viewBox, stretched over `caja`, shows only what falls on `b`.
    std::vector<Franja>::iterator nuevaFranja(const Svg& s, const SDL_Rect& caja, const SDL_Rect& b) {
        constexpr size_t kMaxFranjas = 8;  // the bars of a few scenes
        if (franjas.size() >= kMaxFranjas) {
            auto vieja = std::min_element(franjas.begin(), franjas.end(),
                                          [](auto& a, auto& z) { return a.usado < z.usado; });
            if (vieja->tex) SDL_DestroyTexture(vieja->tex);
            franjas.erase(vieja);
        }
        Franja f{&s, caja, b, nullptr, fotograma};
        double vx = 0, vy = 0, vw = s.tamano.ancho, vh = s.tamano.alto;
        const size_t raiz = s.texto.find("<svg");
        const size_t cierre = raiz == std::string::npos ? raiz : s.texto.find('>', raiz);
        const size_t fin = s.texto.rfind("</svg>");
        if (cierre != std::string::npos && fin != std::string::npos && fin > cierre) {
            const std::string etiqueta = s.texto.substr(raiz, cierre - raiz);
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
            std::string texto = s.texto.substr(0, cierre + 1) + grupo +
                                s.texto.substr(cierre + 1, fin - cierre - 1) + "</g>" +
                                s.texto.substr(fin);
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

    // ---- still layers --------------------------------------------------------------------

    using Tramo = std::span<const std::unique_ptr<Elemento>>;

    // A run of still siblings drawn first of all becomes one opaque picture
    // of the stage: every later frame copies it instead of blending their
    // layers. False when it is not kept so and must be drawn as it is.
    bool pintaCapa(Tramo tramo, const Matriz& m, const Tono& t) {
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

    SDL_Texture* haceCapa(Tramo tramo, const Matriz& m, const Tono& t) {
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
    uint64_t firma(Tramo tramo, const Matriz& m, const Tono& t) const {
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
    static void firmaDe(const Elemento& e, F& mezcla) {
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

    // ---- a new tree: its pictures prepared before its first frame ---------------------------

    // Every picture of the tree, hidden ones too, is rasterised at the size it
    // will be drawn: at its own size for one that stays, at the largest size
    // its animation reaches for one that grows. Play then never waits for the
    // rasteriser, and what the tree does not use is let go.
    void preparaArbol(const stage::Escenario& esc) {
        ++preparacion;
        pendientes.clear();
        encargados.clear();
        fuentesPedidas.clear();
        siguiente = 0;
        exteriores.clear();
        preparando = true;
        preparandoOculto = false;
        prepara(esc.raiz(), Matriz{}, Matriz{}, Tono{}, false, false);
        preparando = false;
        ordenaPendientes();
        std::erase_if(vistos, [&](const auto& v) { return v.second.vivo != preparacion; });
        inquietudes.clear();
        sueltaLoQueNoSeQuiere();
        devuelveLaMemoriaLibre();
        preparado = &esc;
        versionPreparada = esc.versionArbol();
        escenaPreparada = escena;
    }

    // What shows now first, in the tree's order; then what is hidden, the
    // smallest first: a hidden picture is a guess at what comes next, and
    // when the budget cannot hold them all, many small guesses (a win's
    // highlights, a panel's parts) cover more moments than one page the size
    // of the screen that a tap opens.
    void ordenaPendientes() {
        std::stable_sort(pendientes.begin(), pendientes.end(), [](const Pendiente& a, const Pendiente& b) {
            return std::pair{a.oculto, a.oculto ? a.bytes : 0.0} < std::pair{b.oculto, b.oculto ? b.bytes : 0.0};
        });
    }

    void prepara(const Elemento& e, const Matriz& padre, const Matriz& padreMayor, Tono t,
                 bool crece, bool capa) {
        if (e.exterior) {
            // Drawn only in the bars, from rasters of their own.
            exteriores.push_back(&e);
            pendientes.push_back({Pendiente::Franjas, nullptr, 0, 0, 0, 0, {}, 0, &e});
            return;
        }
        const bool oculto = preparandoOculto;
        preparandoOculto = oculto || !e.visible || !(e.alfa > 0);
        t = tinta(t, {e.tinte.r, e.tinte.g, e.tinte.b, 255});
        std::optional<double> mayor;
        if (const Elemento* p = e.padre())
            if (const stage::Clip* clip = p->comoClip()) mayor = clip->escalaMaxima(e);
        crece = crece || mayor.has_value();
        Visto& v = vistos[&e];
        v.vivo = preparacion;
        v.crece = crece;
        Matriz m = padre * matrizLocal(e);
        Matriz mMayor = padreMayor * (mayor ? matrizLocal(e, *mayor, *mayor) : matrizLocal(e));
        // What a still layer holds is rasterised when the layer is made, and
        // let go once it is.
        bool enLaCapa = capa || e.fijo;
        if (auto* img = dynamic_cast<const stage::Imagen*>(&e); img && !img->recurso.empty()) {
            svg(img->recurso).enArbol = preparacion;
            if (!enLaCapa) preparaImagen(*img, m, mMayor, t, crece);
        }
        if (auto* txt = dynamic_cast<const stage::Texto*>(&e)) {
            double bx = -txt->pivoteX, by = -txt->pivoteY;
            if (crece) {
                double ey = escalaPantalla(mMayor, bx, by, bx + txt->ancho, by + txt->alto).second;
                v.pxMayor = int(std::lround(txt->tamano * ey));
            }
            // Opening a face at a size costs a millisecond or two: not in
            // the frame that first writes there.
            double ey = escalaPantalla(m, bx, by, bx + txt->ancho, by + txt->alto).second;
            int px = int(std::lround(txt->tamano * ey));
            if (px >= 1 && px <= 1000 && fuentesPedidas.insert({int(txt->fuente), px}).second)
                pendientes.push_back({Pendiente::Fuente, nullptr, px, 0, 0, 0, {}, Uint32(txt->fuente)});
        }
        for (const auto& h : e.hijos()) prepara(*h, m, mMayor, t, crece, enLaCapa);
        preparandoOculto = oculto;
    }

    void encola(Pendiente p, double bytes) {
        p.oculto = preparandoOculto;
        p.bytes = bytes;
        pendientes.push_back(p);
    }

    void preparaImagen(const stage::Imagen& img, const Matriz& m, const Matriz& mMayor,
                       const Tono& t, bool crece) {
        if (img.ancho <= 0 || img.alto <= 0 || img.recurso.empty()) return;
        Svg& s = svg(img.recurso);
        if (!s.valido || s.malla) return;
        double x0 = -img.pivoteX, y0 = -img.pivoteY, x1 = x0 + img.ancho, y1 = y0 + img.alto;
        SDL_Color c = colorDe(t);
        if (!crece && alineadaConEjes(m)) {
            SDL_Rect caja = cajaDeImagen(m, x0, y0, x1, y1);
            if (caja.w > 0 && caja.h > 0 && caja.w <= maxTextura && caja.h <= maxTextura &&
                !exacto(s, caja.w, caja.h, c, false).r)
                encola({Pendiente::Exacto, &s, caja.w, caja.h, 0, 0, c, 0}, 4.0 * caja.w * caja.h);
            return;
        }
        auto [ex, ey] = escalaPantalla(mMayor, x0, y0, x1, y1);
        double pw = img.ancho * ex, ph = img.alto * ey;
        if (pw > 0 && ph > 0 && !cercano(s, pw, ph, c, Horneo::Nada, false).r)
            if (auto clave = claveQueCubre(s, pw, ph))
                encola({Pendiente::Cubre, &s, 0, 0, pw, ph, c, 0}, 4.0 * clave->w * clave->h);
    }

    // Rasterises what the tree will want, for as long as `ms` allows (at
    // least one picture): the window gives it the time left between frames.
    void adelanta(double ms) {
        preparando = true;
        struct Fin { bool& b; ~Fin() { b = false; } } fin{preparando};
        const Uint64 inicio = SDL_GetPerformanceCounter();
        const double porMs = SDL_GetPerformanceFrequency() / 1000.0;
        const size_t tope = presupuestoImagenes() * 3 / 4;
        while (siguiente < pendientes.size()) {
            // Short of room: what the tree does not want makes way; failing
            // that the queue waits, whole, for room the frames make.
            const bool conjetura = pendientes[siguiente].tipo == Pendiente::Exacto ||
                                   pendientes[siguiente].tipo == Pendiente::Cubre;
            if (conjetura && bytesImagenes >= tope && !poda(tope, false)) return;
            const Pendiente p = pendientes[siguiente++];
            switch (p.tipo) {
                case Pendiente::Exacto: exacto(*p.svg, p.w, p.h, p.color, true); break;
                case Pendiente::Cubre: cercano(*p.svg, p.pw, p.ph, p.color); break;
                case Pendiente::Clave:
                    if (!p.svg->rasters.contains({p.w, p.h, p.tono}))
                        nuevoRaster(*p.svg, {p.w, p.h, p.tono});
                    break;
                case Pendiente::Fuente: fuente(stage::Fuente(p.tono), p.w); break;
                case Pendiente::Franjas: pintaFranjas(*p.exterior, false); break;
            }
            if ((SDL_GetPerformanceCounter() - inicio) / porMs >= ms) return;
        }
        pendientes.clear();
        encargados.clear();
        siguiente = 0;
    }

    // ---- caches ----------------------------------------------------------------------------

    // Lets go of rasters until the cache is below `tope`: first those the
    // tree was not prepared with (a size an animation passed through, a
    // colour baked for a while), then, with `tambienPrevistos`, those it
    // was, least recently drawn first in each. The prepared ones a frame has
    // not needed yet are the least recently drawn of all: going first they
    // would be rasterised again in the middle of the moment they were
    // prepared for. Never what the last frame drew, nor, for room for the
    // preparation, what the last few frames drew. True if below `tope`.
    bool poda(size_t tope, bool tambienPrevistos) {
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
    void sueltaLoQueNoSeQuiere() {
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
            return true;
        });
    }

    // The pictures a layer was just made of, that nothing else draws: the
    // layer holds them now, and a new one is rare enough to rasterise again.
    void sueltaLoDeLaCapa() {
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
    void podaTextos() {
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
        devuelveLaMemoriaLibre();
    }

    void podaImagenes() {
        size_t presupuesto = presupuestoImagenes();
        if (bytesImagenes <= presupuesto) return;
        poda(presupuesto * 3 / 4, true);
        devuelveLaMemoriaLibre();
    }

    Encaje calculaEncaje() const {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        Encaje e;
        e.escala = std::min(w / stage::Escenario::kAncho, h / stage::Escenario::kAlto);
        if (!(e.escala > 0)) e.escala = 1;
        e.x0 = std::round((w - stage::Escenario::kAncho * e.escala) / 2);
        e.y0 = std::round((h - stage::Escenario::kAlto * e.escala) / 2);
        return e;
    }

    // The output's size and the tree: what every frame and every preparation
    // starts from. A new tree, or a new size, is prepared.
    void ajusta(const stage::Escenario& esc) {
        escenario = &esc;
        enc = calculaEncaje();
        escena = {int(enc.x0), int(enc.y0), int(std::lround(stage::Escenario::kAncho * enc.escala)),
                  int(std::lround(stage::Escenario::kAlto * enc.escala))};
        if (esc.tieneRaiz() &&
            (preparado != &esc || versionPreparada != esc.versionArbol() ||
             !SDL_RectEquals(&escenaPreparada, &escena)))
            preparaArbol(esc);
    }

    void pinta(const stage::Escenario& esc) {
        ++fotograma;
        ajusta(esc);
        dibujados = 0;
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, kFranjas.r, kFranjas.g, kFranjas.b, kFranjas.a);
        const Elemento* fuera = nullptr;
        if (esc.tieneRaiz())
            for (auto it = exteriores.rbegin(); it != exteriores.rend() && !fuera; ++it)
                if ((*it)->visibleEnPantalla()) fuera = *it;
        // Bars covered by their opaque pictures need no clearing under them.
        if (fuera && pintaFranjas(*fuera, true, true)) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);  // a fill, as a clear is
            SDL_RenderFillRect(renderer, &escena);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        } else {
            SDL_RenderClear(renderer);
            if (fuera) pintaFranjas(*fuera, true);
        }
        if (!esc.tieneRaiz()) return;
        ponRecorte(escena);  // nothing spills into the bars
        pintaArbol(esc.raiz(), Matriz{}, Tono{}, escena);
        SDL_RenderSetClipRect(renderer, nullptr);
        if (capaHecha) sueltaLoDeLaCapa();
        podaTextos();
        podaImagenes();
    }

    void olvidaCaches() {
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
    bool suelta(const Raster& r, size_t& bytes) const {
        return r.usado != fotograma && destruye(r, bytes);
    }

    // A raster let go: its texture and its share of the budget. True, so it
    // can stand in a condition that erases it.
    static bool destruye(const Raster& r, size_t& bytes) {
        bytes -= r.bytes();
        if (r.tex) SDL_DestroyTexture(r.tex);
        return true;
    }
};

Pintor::Pintor(SDL_Renderer* renderer, std::string dirAssets) {
    // Counted: every Pintor holds one reference and returns it when it goes.
    if (TTF_Init() != 0) anota("quimbala: TTF_Init: %s", TTF_GetError());
    impl_ = std::make_unique<Impl>(renderer, std::move(dirAssets));
}

Pintor::~Pintor() {
    impl_.reset();
    TTF_Quit();
}

void Pintor::pinta(const stage::Escenario& escenario) {
    impl_->pinta(escenario);
}

void Pintor::adelanta(const stage::Escenario& escenario, double ms) {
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
        c->pintor = std::make_unique<Pintor>(c->renderer, dirAssets);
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
