// The draw loop. Rules:
// - The 550 x 400 stage is scaled to fit the output, centred and letterboxed;
//   nothing drawn spills into the bars around it (pintor_franjas.cpp fills
//   them).
// - Every frame starts from the bars' colour and walks the tree in order:
//   visibility, opacity and tint are carried down, a clipping element clips
//   its children to its box, and a run of still siblings drawn first of all
//   is one copy of a still layer (pintor_capa.cpp).
// - Boxes land on whole output pixels: edges stay sharp and neighbours meet
//   without seams. A picture is placed by its size, rounded, so one picture at
//   one size anywhere is one raster, copied.
// - A picture whose colour and size have held for a few frames is at rest and
//   drawn from a raster of exactly its pixels; one that is changing is drawn
//   from what there is (pintor_cache.cpp decides which), and one turned off
//   the axes is drawn as triangles (pintor_rejilla.cpp).

#include "platform/pintor_impl.hpp"

namespace plataforma {

SDL_FPoint Pintor::Impl::pantalla(const Matriz& m, double x, double y) const {
    stage::Punto p = escenario->proyecta(m, x, y);
    return {float(enc.x0 + enc.escala * p.x), float(enc.y0 + enc.escala * p.y)};
}

// Output pixels per local unit along x and y, as the element would be seen
// face on at its nearest corner: turning a card must not shrink its raster.
std::pair<double, double> Pintor::Impl::escalaPantalla(const Matriz& m, double x0, double y0, double x1,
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
SDL_Rect Pintor::Impl::cajaAlineada(const Matriz& m, double x0, double y0, double x1, double y1) const {
    SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x1, y1);
    int l = int(std::lround(a.x)), r = int(std::lround(b.x));
    int t = int(std::lround(a.y)), d = int(std::lround(b.y));
    return {l, t, r - l, d - t};
}

// The same for a picture, its size rounded rather than its edges: one
// picture drawn at one size anywhere (three reels' strips, a strip
// spinning) is one raster, copied at whole pixels.
SDL_Rect Pintor::Impl::cajaDeImagen(const Matriz& m, double x0, double y0, double x1, double y1) const {
    SDL_FPoint a = pantalla(m, x0, y0), b = pantalla(m, x1, y1);
    int w = int(std::lround(b.x - a.x)), h = int(std::lround(b.y - a.y));
    // about its middle, so that neither edge strays by more than a pixel
    return {int(std::lround((a.x + b.x - w) / 2)), int(std::lround((a.y + b.y - h) / 2)), w, h};
}

void Pintor::Impl::ponRecorte(const SDL_Rect& r) {
    recorteActual = r;
    SDL_RenderSetClipRect(renderer, &r);
}

// A texture (or a plain colour) on whole pixels. A texture of the box's
// own size is copied pixel for pixel, the renderer's cheapest draw.
void Pintor::Impl::cuadroEn(SDL_Texture* tex, const SDL_Rect& caja, SDL_Color c) {
    ++dibujados;
    if (!tex) {
        if (veloPropio(caja, c)) return;
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer, &caja);
        return;
    }
    if (copiaPropia(tex, caja, c)) return;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopy(renderer, tex, nullptr, &caja);
}

auto Pintor::Impl::enReposo(const Elemento& e, Uint32 tono, int w, int h) -> Reposo {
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

void Pintor::Impl::pintaImagen(const stage::Imagen& img, const Matriz& m, const Tono& t) {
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

void Pintor::Impl::pintaRectangulo(const stage::Rectangulo& rect, const Matriz& m, const Tono& t) {
    if (rect.ancho <= 0 || rect.alto <= 0) return;
    Tono c = tinta(t, rect.color);
    if (canal(c.a) == 0) return;
    double x0 = -rect.pivoteX, y0 = -rect.pivoteY;
    cuadro(nullptr, m, x0, y0, x0 + rect.ancho, y0 + rect.alto, colorDe(c));
}

void Pintor::Impl::pintaArbol(const Elemento& e, const Matriz& padre, Tono t, const SDL_Rect& recorte) {
    if (!e.visible || e.exterior) return;
    t.a *= std::clamp(e.alfa, 0.0, 1.0);
    t = tinta(t, e.tinte);
    if (canal(t.a) == 0) return;
    pintaElemento(e, padre * matrizLocal(e), t, recorte);
}

// What a cost is filed under: the element's name, or what it shows.
static std::string nombreDeCoste(const Elemento& e) {
    if (!e.nombre().empty()) return e.nombre();
    if (auto* img = dynamic_cast<const stage::Imagen*>(&e)) {
        const Elemento* p = e.padre();
        while (p && p->nombre().empty()) p = p->padre();
        return img->recurso + (p ? " en " + p->nombre() : "");
    }
    if (auto* txt = dynamic_cast<const stage::Texto*>(&e)) return "texto «" + txt->texto().substr(0, 16) + "»";
    if (dynamic_cast<const stage::Rectangulo*>(&e))
        return "rectángulo " + std::to_string(int(e.ancho)) + "x" + std::to_string(int(e.alto));
    return "(sin nombre)";
}

void Pintor::Impl::pintaElemento(const Elemento& e, const Matriz& m, const Tono& t, const SDL_Rect& recorte) {
    if (costes) {
        const Uint64 t0 = SDL_GetPerformanceCounter();
        const Pintor::Cuentas antes = cuentas;
        pintaPropio(e, m, t);
        const double ms = double(SDL_GetPerformanceCounter() - t0) * 1000 /
                          double(SDL_GetPerformanceFrequency());
        // a raster made in the frame is marked: that is what preparing ahead is for
        const bool hecho = cuentas.imagenes != antes.imagenes || cuentas.textos != antes.textos;
        if (ms > 0.01) costes->push_back({nombreDeCoste(e) + (hecho ? " (hecho)" : ""), ms});
    } else {
        pintaPropio(e, m, t);
    }
    pintaHijos(e, m, t, recorte);
}

void Pintor::Impl::pintaPropio(const Elemento& e, const Matriz& m, const Tono& t) {
    if (auto* img = dynamic_cast<const stage::Imagen*>(&e))
        pintaImagen(*img, m, t);
    else if (auto* txt = dynamic_cast<const stage::Texto*>(&e))
        pintaTexto(*txt, m, t);
    else if (auto* rect = dynamic_cast<const stage::Rectangulo*>(&e))
        pintaRectangulo(*rect, m, t);
}

void Pintor::Impl::pintaHijos(const Elemento& e, const Matriz& m, const Tono& t, const SDL_Rect& recorte) {
    const auto& hijos = e.hijos();
    if (hijos.empty()) return;
    if (!e.recorta) {
        for (auto h = hijos.begin(); h != hijos.end();) {
            if ((*h)->fijo && !enCapa && dibujados == 0 && SDL_RectEquals(&recorte, &escena) &&
                m.esPlana()) {
                auto fin = std::find_if(h, hijos.end(), [](auto& x) { return !x->fijo; });
                // A pointer and a count: the browser's C++ library has no
                // span from two iterators.
                bool hecha = false;
                costea("(capa fija)", [&] { hecha = pintaCapa(Tramo(&*h, size_t(fin - h)), m, t); });
                if (hecha) {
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

SDL_Rect Pintor::Impl::cajaEnPantalla(const Elemento& e, const Matriz& m) const {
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

auto Pintor::Impl::calculaEncaje() const -> Encaje {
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
void Pintor::Impl::ajusta(const stage::Escenario& esc) {
    escenario = &esc;
    superficieSalida = superficieDeSalida();
    mezclaPropia = superficieSalida != nullptr;
    enc = calculaEncaje();
    escena = {int(enc.x0), int(enc.y0), int(std::lround(stage::Escenario::kAncho * enc.escala)),
              int(std::lround(stage::Escenario::kAlto * enc.escala))};
    if (esc.tieneRaiz() &&
        (preparado != &esc || versionPreparada != esc.versionArbol() ||
         !SDL_RectEquals(&escenaPreparada, &escena)))
        preparaArbol(esc);
}

void Pintor::Impl::pinta(const stage::Escenario& esc) {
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
    costea("(fondo y franjas)", [&] {
        if (fuera && pintaFranjas(*fuera, true, true)) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);  // a fill, as a clear is
            SDL_RenderFillRect(renderer, &escena);
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        } else {
            SDL_RenderClear(renderer);
            if (fuera) pintaFranjas(*fuera, true);
        }
    });
    if (!esc.tieneRaiz()) return;
    ponRecorte(escena);  // nothing spills into the bars
    pintaArbol(esc.raiz(), Matriz{}, Tono{}, escena);
    SDL_RenderSetClipRect(renderer, nullptr);
    // Letting go is for the time after the frame (adelanta), unless the
    // caches are far past their budgets.
    costea("(poda)", [&] {
        if (capaHecha) sueltaLoDeLaCapa();
        podaPendiente = true;
        if (bytesImagenes > presupuestoImagenes() * 5 / 4 ||
            bytesTextos > presupuestoTextos() * 5 / 4)
            poda();
    });
}

}  // namespace plataforma
