#include "platform/pintor.hpp"

#include "stage/texto.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plataforma {

using stage::Elemento;
using stage::Matriz;
using stage::matrizLocal;

namespace {

constexpr SDL_Color kFranjas{0x0a, 0x08, 0x10, 255};

// Rasters grow in steps of this ratio: an element that grows smoothly is
// rasterised again only every 25 %, and the bitmap is always at least as
// large as what it covers, so it is only ever scaled down.
constexpr double kPasoCubeta = 1.25;
// A grid this fine keeps the texture's affine distortion per triangle below
// what the eye sees on a card turning through the perspective.
constexpr int kRejilla = 8;
// Past these budgets the rasters not drawn in the current frame are dropped,
// least recently used first. Texts change every tick, so theirs fills up.
constexpr size_t kPresupuestoImagenes = 160u << 20;
constexpr size_t kPresupuestoTextos = 24u << 20;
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

bool alineadaConEjes(const Matriz& m) {
    constexpr double eps = 1e-9;
    return m.esPlana() && std::abs(m.m[1]) < eps && std::abs(m.m[4]) < eps && m.m[0] > 0 &&
           m.m[5] > 0;
}

// ---- the root tag of an SVG: its size as the rasteriser will read it --------

std::optional<std::string_view> atributo(std::string_view etiqueta, std::string_view nombre) {
    size_t i = 0;
    while ((i = etiqueta.find(nombre, i)) != std::string_view::npos) {
        bool empieza = i > 0 && std::isspace(static_cast<unsigned char>(etiqueta[i - 1]));
        size_t j = i + nombre.size();
        while (j < etiqueta.size() && std::isspace(static_cast<unsigned char>(etiqueta[j]))) ++j;
        if (empieza && j < etiqueta.size() && etiqueta[j] == '=') {
            ++j;
            while (j < etiqueta.size() && std::isspace(static_cast<unsigned char>(etiqueta[j])))
                ++j;
            if (j < etiqueta.size() && (etiqueta[j] == '"' || etiqueta[j] == '\'')) {
                size_t fin = etiqueta.find(etiqueta[j], j + 1);
                if (fin == std::string_view::npos) return std::nullopt;
                return etiqueta.substr(j + 1, fin - j - 1);
            }
        }
        i = j;
    }
    return std::nullopt;
}

// A length in pixels at 96 dpi; 0 when absent or relative (as the rasteriser
// treats it), nullopt when in a unit we do not follow.
std::optional<double> longitud(std::optional<std::string_view> v) {
    if (!v) return 0.0;
    std::string s(*v);
    char* fin = nullptr;
    double n = std::strtod(s.c_str(), &fin);
    if (fin == s.c_str()) return std::nullopt;
    std::string_view u(fin);
    while (!u.empty() && std::isspace(static_cast<unsigned char>(u.back()))) u.remove_suffix(1);
    if (u.empty() || u == "px") return n;
    if (u == "%") return 0.0;
    if (u == "pt") return n * 96 / 72;
    if (u == "pc") return n * 96 / 6;
    if (u == "mm") return n * 96 / 25.4;
    if (u == "cm") return n * 96 / 2.54;
    if (u == "in") return n * 96;
    return std::nullopt;
}

struct Tamano {
    double ancho = 0, alto = 0;
};

std::optional<Tamano> tamanoSvg(std::string_view texto) {
    size_t i = 0;
    for (;;) {
        i = texto.find("<svg", i);
        if (i == std::string_view::npos || i + 4 >= texto.size()) return std::nullopt;
        if (std::isspace(static_cast<unsigned char>(texto[i + 4]))) break;
        i += 4;
    }
    size_t fin = texto.find('>', i);
    if (fin == std::string_view::npos) return std::nullopt;
    std::string_view etiqueta = texto.substr(i, fin - i);
    auto w = longitud(atributo(etiqueta, "width"));
    auto h = longitud(atributo(etiqueta, "height"));
    if (!w || !h) return std::nullopt;
    Tamano t{*w, *h};
    if (t.ancho <= 0 || t.alto <= 0) {
        auto vista = atributo(etiqueta, "viewBox");
        if (!vista) return std::nullopt;
        std::string v(*vista);
        for (char& c : v)
            if (c == ',') c = ' ';
        double x, y, vw, vh;
        if (std::sscanf(v.c_str(), "%lf %lf %lf %lf", &x, &y, &vw, &vh) != 4) return std::nullopt;
        if (t.ancho <= 0) t.ancho = vw;
        if (t.alto <= 0) t.alto = vh;
    }
    if (t.ancho <= 0 || t.alto <= 0) return std::nullopt;
    return t;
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

    struct Raster {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t usado = 0;  // the frame that last drew it
        size_t bytes() const { return size_t(w) * h * 4; }
    };
    struct Svg {
        bool valido = false;
        std::string texto;
        Tamano tamano;
        std::map<int, Raster> cubetas;
    };
    std::unordered_map<std::string, Svg> svgs;
    size_t bytesImagenes = 0;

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
            for (auto& [_, r] : s.cubetas)
                if (r.tex) SDL_DestroyTexture(r.tex);
        for (auto& [_, r] : textos)
            if (r.tex) SDL_DestroyTexture(r.tex);
        for (auto& [_, f] : fuentes) TTF_CloseFont(f.font);
        for (auto& c : caras) SDL_free(c.datos);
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

    // One textured (or plain, with tex null) rectangle of local space, through
    // the element's transform. Axis-aligned rectangles are snapped to whole
    // pixels so that edges stay sharp and neighbours meet without seams.
    void cuadro(const Raster* tex, const Matriz& m, double x0, double y0, double x1, double y1,
                SDL_Color c) {
        bool plana = m.esPlana();
        if (plana && alineadaConEjes(m)) {
            SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x1, y1);
            float l = std::round(a.x), r = std::round(b.x);
            float t = std::round(a.y), d = std::round(b.y);
            if (l == r || t == d) return;
            SDL_FPoint p[4] = {{l, t}, {r, t}, {r, d}, {l, d}};
            cuadroEn(tex ? tex->tex : nullptr, p, c);
            return;
        }
        int n = plana ? 1 : kRejilla;
        // The software rasteriser multiplies texel coordinates by twice a
        // triangle's area in 32 bits and crashes past 2^29 (SDL 2.26): big
        // textured triangles are cut smaller until they are well inside that.
        double texeles = tex && software ? std::max(tex->w, tex->h) : 0;
        while (!rejilla(tex ? tex->tex : nullptr, m, x0, y0, x1, y1, n, c, texeles)) n *= 2;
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
        return true;
    }

    void cuadroEn(SDL_Texture* tex, const SDL_FPoint p[4], SDL_Color c) {
        SDL_Vertex v[4] = {
            {p[0], c, {0, 0}}, {p[1], c, {1, 0}}, {p[2], c, {1, 1}}, {p[3], c, {0, 1}}};
        static const int ind[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(renderer, tex, v, 4, ind, 6);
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
            std::fprintf(stderr, "quimbala: falta la imagen %s%s\n", dir.c_str(), ruta.c_str());
            return s;
        }
        s.texto.assign(static_cast<const char*>(datos), n);
        SDL_free(datos);
        if (auto t = tamanoSvg(s.texto)) {
            s.tamano = *t;
        } else {
            // A size we cannot read from the tag: ask the rasteriser once.
            SDL_Surface* sup = rasteriza(s, 0, 0);
            if (!sup) {
                std::fprintf(stderr, "quimbala: imagen ilegible %s: %s\n", ruta.c_str(),
                             IMG_GetError());
                return s;
            }
            s.tamano = {double(sup->w), double(sup->h)};
            SDL_FreeSurface(sup);
        }
        s.valido = true;
        return s;
    }

    SDL_Surface* rasteriza(const Svg& s, int w, int h) {
        ++cuentas.imagenes;
        SDL_RWops* rw = SDL_RWFromConstMem(s.texto.data(), int(s.texto.size()));
        SDL_Surface* sup = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        return sup;
    }

    const Raster* raster(Svg& s, double pxAncho, double pxAlto) {
        double necesaria = std::max(pxAncho / s.tamano.ancho, pxAlto / s.tamano.alto);
        double tope = maxTextura / std::max(s.tamano.ancho, s.tamano.alto);
        necesaria = std::min(necesaria, tope);
        if (!(necesaria > 0)) return nullptr;
        int k = int(std::ceil(std::log(necesaria) / std::log(kPasoCubeta) - 1e-6));
        double escala = std::pow(kPasoCubeta, k);
        if (escala > tope) escala = tope;
        auto it = s.cubetas.find(k);
        if (it == s.cubetas.end()) {
            int w = std::max(1, int(std::ceil(s.tamano.ancho * escala - 1e-3)));
            int h = std::max(1, int(std::ceil(s.tamano.alto * escala - 1e-3)));
            SDL_Surface* sup = rasteriza(s, w, h);
            Raster r;
            if (sup) {
                r = aTextura(sup);
                SDL_FreeSurface(sup);
            }
            bytesImagenes += r.bytes();
            it = s.cubetas.emplace(k, r).first;
        }
        it->second.usado = fotograma;
        return it->second.tex ? &it->second : nullptr;
    }

    Raster aTextura(SDL_Surface* sup) {
        Raster r;
        SDL_Surface* convertida = nullptr;
        if (software && sup->format->format != SDL_PIXELFORMAT_ARGB8888) {
            // The software blitters only have their fast paths in this layout.
            convertida = SDL_ConvertSurfaceFormat(sup, SDL_PIXELFORMAT_ARGB8888, 0);
            if (convertida) sup = convertida;
        }
        r.tex = SDL_CreateTextureFromSurface(renderer, sup);
        if (r.tex) r.w = sup->w, r.h = sup->h;
        if (convertida) SDL_FreeSurface(convertida);
        if (!r.tex) return r;
        SDL_SetTextureBlendMode(r.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(r.tex, SDL_ScaleModeLinear);
        return r;
    }

    void pintaImagen(const stage::Imagen& img, const Matriz& m, const Tono& t) {
        if (img.ancho <= 0 || img.alto <= 0 || img.recurso.empty()) return;
        Svg& s = svg(img.recurso);
        if (!s.valido) return;
        double x0 = -img.pivoteX, y0 = -img.pivoteY, x1 = x0 + img.ancho, y1 = y0 + img.alto;
        auto [ex, ey] = escalaPantalla(m, x0, y0, x1, y1);
        const Raster* r = raster(s, img.ancho * ex, img.alto * ey);
        if (r) cuadro(r, m, x0, y0, x1, y1, colorDe(t));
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
        std::fprintf(stderr, "quimbala: falta la fuente %sfuentes/%s\n", dir.c_str(),
                     kFicheroFuente[cara]);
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

    // White text, coloured when drawn: a colour change costs no new raster.
    const Raster* rasterTexto(stage::Fuente f, int px, stage::Alineacion al,
                              const std::string& texto) {
        bool varias = texto.find('\n') != std::string::npos;
        claveTexto.clear();
        claveTexto += char('0' + int(f));
        claveTexto += char('0' + (varias ? int(al) : 0));
        claveTexto += std::to_string(px);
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
                    r = aTextura(sup);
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
        if (!txt.apagado.empty() && cara == txt.fuente)
            pintaCadena(txt, txt.apagado, txt.fuente, txt.colorApagado, px, m, t);
        pintaCadena(txt, s, cara, txt.color, px, m, t);
    }

    void pintaCadena(const stage::Texto& txt, const std::string& s, stage::Fuente cara,
                     stage::Color color, int px, const Matriz& m, const Tono& t) {
        if (s.empty()) return;
        Tono c = tinta(t, color);
        if (canal(c.a) == 0) return;
        double bx = -txt.pivoteX, by = -txt.pivoteY;
        const Raster* r = rasterTexto(cara, px, txt.alineacion, s);
        if (!r) return;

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
                float l = std::round(ancla), top = std::round((a.y + b.y - r->h) / 2);
                SDL_FPoint p[4] = {
                    {l, top}, {l + r->w, top}, {l + r->w, top + r->h}, {l, top + r->h}};
                cuadroEn(r->tex, p, colorDe(c));
                return;
            }
        }
        cuadro(r, m, x0, y0, x0 + w, y0 + h, colorDe(c));
    }

    // ---- the walk ----------------------------------------------------------------------

    void pintaArbol(const Elemento& e, const Matriz& padre, Tono t, const SDL_Rect& recorte) {
        if (!e.visible) return;
        t.a *= std::clamp(e.alfa, 0.0, 1.0);
        t = tinta(t, e.tinte);
        if (canal(t.a) == 0) return;
        Matriz m = padre * matrizLocal(e);

        if (auto* img = dynamic_cast<const stage::Imagen*>(&e))
            pintaImagen(*img, m, t);
        else if (auto* txt = dynamic_cast<const stage::Texto*>(&e))
            pintaTexto(*txt, m, t);
        else if (auto* rect = dynamic_cast<const stage::Rectangulo*>(&e))
            pintaRectangulo(*rect, m, t);

        if (e.hijos().empty()) return;
        if (!e.recorta) {
            for (const auto& h : e.hijos()) pintaArbol(*h, m, t, recorte);
            return;
        }
        SDL_Rect caja = cajaEnPantalla(e, m), dentro;
        if (!SDL_IntersectRect(&caja, &recorte, &dentro)) return;
        SDL_RenderSetClipRect(renderer, &dentro);
        for (const auto& h : e.hijos()) pintaArbol(*h, m, t, dentro);
        SDL_RenderSetClipRect(renderer, &recorte);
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

    // ---- caches ----------------------------------------------------------------------------

    // Past its budget a cache drops the rasters not drawn in this frame, least
    // recently drawn first, down to three quarters of the budget.
    void podaTextos() {
        if (bytesTextos <= kPresupuestoTextos && textos.size() <= kMaxTextos) return;
        std::vector<decltype(textos)::iterator> viejos;
        for (auto it = textos.begin(); it != textos.end(); ++it)
            if (it->second.usado < fotograma) viejos.push_back(it);
        std::sort(viejos.begin(), viejos.end(),
                  [](auto a, auto b) { return a->second.usado < b->second.usado; });
        for (auto it : viejos) {
            if (bytesTextos <= kPresupuestoTextos * 3 / 4 && textos.size() <= kMaxTextos * 3 / 4)
                break;
            bytesTextos -= it->second.bytes();
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            textos.erase(it);
        }
    }

    void podaImagenes() {
        if (bytesImagenes <= kPresupuestoImagenes) return;
        using Cubeta = std::pair<Svg*, std::map<int, Raster>::iterator>;
        std::vector<Cubeta> viejos;
        for (auto& [_, s] : svgs)
            for (auto it = s.cubetas.begin(); it != s.cubetas.end(); ++it)
                if (it->second.usado < fotograma) viejos.emplace_back(&s, it);
        std::sort(viejos.begin(), viejos.end(), [](const Cubeta& a, const Cubeta& b) {
            return a.second->second.usado < b.second->second.usado;
        });
        for (auto [s, it] : viejos) {
            if (bytesImagenes <= kPresupuestoImagenes * 3 / 4) break;
            bytesImagenes -= it->second.bytes();
            if (it->second.tex) SDL_DestroyTexture(it->second.tex);
            s->cubetas.erase(it);
        }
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

    void pinta(const stage::Escenario& esc) {
        ++fotograma;
        escenario = &esc;
        enc = calculaEncaje();
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, kFranjas.r, kFranjas.g, kFranjas.b, kFranjas.a);
        SDL_RenderClear(renderer);
        if (!esc.tieneRaiz()) return;
        const auto& raiz = esc.raiz();
        // Nothing spills into the bars.
        SDL_Rect escena{int(enc.x0), int(enc.y0),
                        int(std::lround(stage::Escenario::kAncho * enc.escala)),
                        int(std::lround(stage::Escenario::kAlto * enc.escala))};
        SDL_RenderSetClipRect(renderer, &escena);
        pintaArbol(raiz, Matriz{}, Tono{}, escena);
        SDL_RenderSetClipRect(renderer, nullptr);
        podaTextos();
        podaImagenes();
    }
};

Pintor::Pintor(SDL_Renderer* renderer, std::string dirAssets) {
    // Counted: every Pintor holds one reference and returns it when it goes.
    if (TTF_Init() != 0) std::fprintf(stderr, "quimbala: TTF_Init: %s\n", TTF_GetError());
    impl_ = std::make_unique<Impl>(renderer, std::move(dirAssets));
}

Pintor::~Pintor() {
    impl_.reset();
    TTF_Quit();
}

void Pintor::pinta(const stage::Escenario& escenario) {
    impl_->pinta(escenario);
}

Pintor::Encaje Pintor::encaje() const {
    return impl_->calculaEncaje();
}

Pintor::Cuentas Pintor::rasterizados() const {
    return impl_->cuentas;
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
