// Faces and the rasters of texts. Rules:
// - A text is rendered at the size it takes on screen, so it stays crisp at
//   any resolution, and placed pixel for pixel when it is drawn nearly at its
//   size; a text its timeline scales is rendered once at its largest size.
// - A text that keeps its colour is rendered in it (the cheapest draw); one
//   whose colour is changing is rendered in white and coloured as it is drawn,
//   so a blink or a fade costs no new raster.
// - The seven-segment face has digits and little else: a text it cannot show
//   in full is shown in the bold face instead, never with holes.
// - Faces are read once and opened at each size they are used at, a few dozen
//   at most; opening one costs a millisecond or two, so the preparation opens
//   them ahead.

#include "platform/pintor_impl.hpp"

#include "platform/anota.hpp"

#include <string_view>

namespace plataforma {

namespace {

constexpr size_t kMaxFuentes = 48;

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

bool Pintor::Impl::cargaCara(int cara) {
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

TTF_Font* Pintor::Impl::fuente(stage::Fuente f, int px) {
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

void Pintor::Impl::olvidaFuenteVieja() {
    auto vieja = std::min_element(fuentes.begin(), fuentes.end(), [](auto& a, auto& b) {
        return a.second.usado < b.second.usado;
    });
    TTF_CloseFont(vieja->second.font);
    fuentes.erase(vieja);
}

// The seven-segment face has digits and little else: a text it cannot
// show in full is shown in the bold face instead, never with holes.
stage::Fuente Pintor::Impl::caraPara(stage::Fuente f, const std::string& texto, int px) {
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
void Pintor::Impl::claveDeTexto(stage::Fuente f, int px, stage::Alineacion al,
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
}

// A text's words as they stand, in white, at the size it will be drawn:
// what its first frame draws, coloured as it is drawn, when no raster in
// its colour is there yet (a panel's labels fading in with it).
void Pintor::Impl::preparaTexto(const stage::Texto& txt, int px) {
    const std::string& s = txt.texto();
    if (s.empty() || px < 1 || px > 1000) return;
    Uint32 blanco = kSinTono;
    rasterTexto(caraPara(txt.fuente, s, px), px, txt.alineacion, s, blanco);
}

auto Pintor::Impl::rasterTexto(stage::Fuente f, int px, stage::Alineacion al,
                          const std::string& texto, Uint32& tono, bool blancoSiFalta)
    -> const Raster* {
    bool varias = texto.find('\n') != std::string::npos;
    claveDeTexto(f, px, al, texto, tono);
    auto it = textos.find(claveTexto);
    if (it == textos.end() && blancoSiFalta && tono != kSinTono) {
        // Not written in its colour yet, but ready in white (prepared
        // ahead): coloured as it is drawn rather than written in the frame.
        claveDeTexto(f, px, al, texto, kSinTono);
        if (auto blanco = textos.find(claveTexto); blanco != textos.end() && blanco->second.tex) {
            tono = kSinTono;
            it = blanco;
        } else {
            claveDeTexto(f, px, al, texto, tono);
        }
    }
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

void Pintor::Impl::pintaTexto(const stage::Texto& txt, const Matriz& m, const Tono& t) {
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

int Pintor::Impl::escalonDeTexto(int px) {
    int k = int(std::ceil(std::log(double(px)) / std::log(kPasoCubeta) - 1e-9));
    return std::max(px, int(std::ceil(std::pow(kPasoCubeta, k) - 1e-9)));
}

void Pintor::Impl::pintaCadena(const stage::Texto& txt, const std::string& s, stage::Fuente cara,
                 stage::Color color, int px, const Matriz& m, const Tono& t, bool quieto) {
    if (s.empty()) return;
    SDL_Color c = colorDe(tinta(t, color));
    if (c.a == 0) return;
    Uint32 tono = quieto ? tonoHorneado(c) : kSinTono;
    double bx = -txt.pivoteX, by = -txt.pivoteY;
    const Raster* r = rasterTexto(cara, px, txt.alineacion, s, tono, true);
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

}  // namespace plataforma
