// A new tree (a scene entered, a panel built) prepared ahead of need. Rules:
// - Every picture of the tree, hidden ones too, is queued to be rasterised at
//   the size it will be drawn: its own for one that stays, the largest its
//   animation reaches for one that grows; every face at every size its texts
//   take is queued to be opened, and the bars' rasters.
// - What shows now goes first, in the tree's order; then what is hidden, the
//   smallest first: a hidden picture is a guess at what comes next.
// - The queue is worked through in the time frames leave over (adelanta). A
//   frame never waits for it: what it needs before its turn it makes itself.
// - A view a tap opens (Elemento::aDemanda) is readied only once it shows,
//   and what only it showed is let go a couple of seconds after it hides.
// - Short of room (three quarters of the budget), the guesses wait, the queue
//   kept whole, for room the tree can spare; what the frames show now
//   (a raster of a new size at rest, say) goes ahead of them and never waits.

#include "platform/pintor_impl.hpp"

#include "platform/memoria.hpp"

namespace plataforma {

// A raster for what the frames show now: ahead of the guesses still
// queued, and made even while they wait for room.
void Pintor::Impl::encarga(Svg& s, ClaveRaster clave) {
    if (!encargados.insert({&s, clave}).second) return;
    pendientes.insert(pendientes.begin() + std::ptrdiff_t(siguiente),
                      {Pendiente::Clave, &s, clave.w, clave.h, 0, 0, {}, clave.tono});
}

// Every picture of the tree, hidden ones too, is rasterised at the size it
// will be drawn: at its own size for one that stays, at the largest size
// its animation reaches for one that grows. Play then never waits for the
// rasteriser, and what the tree does not use is let go.
void Pintor::Impl::preparaArbol(const stage::Escenario& esc) {
    ++preparacion;
    pendientes.clear();
    encargados.clear();
    fuentesPedidas.clear();
    siguiente = 0;
    exteriores.clear();
    preparando = true;
    preparandoOculto = false;
    saltaVista = false;
    vistaActual = nullptr;
    vistas.clear();
    prepara(esc.raiz(), Matriz{}, Matriz{}, Tono{}, false, false);
    preparando = false;
    ordenaPendientes(0);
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
void Pintor::Impl::ordenaPendientes(size_t desde) {
    std::stable_sort(pendientes.begin() + std::ptrdiff_t(desde), pendientes.end(),
                     [](const Pendiente& a, const Pendiente& b) {
        return std::pair{a.oculto, a.oculto ? a.bytes : 0.0} < std::pair{b.oculto, b.oculto ? b.bytes : 0.0};
    });
}

void Pintor::Impl::prepara(const Elemento& e, const Matriz& padre, const Matriz& padreMayor, Tono t,
             bool crece, bool capa) {
    if (e.exterior) {
        // Drawn only in the bars, from rasters of their own.
        exteriores.push_back(&e);
        pendientes.push_back({Pendiente::Franjas, nullptr, 0, 0, 0, 0, {}, 0, &e});
        return;
    }
    const bool oculto = preparandoOculto, salta = saltaVista;
    Vista* const vista = vistaActual;
    preparandoOculto = oculto || !e.visible || !(e.alfa > 0);
    // A view a tap opens is readied when it shows (preparaVistas), not
    // while hidden: its elements are still walked for what they are. What
    // it holds is its own, let go a while after it hides.
    if (e.aDemanda && !vistaActual && !saltaVista) {
        vistas.push_back({&e, !preparandoOculto, {}});
        if (preparandoOculto) saltaVista = true;
        else vistaActual = &vistas.back();
    }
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
    if (auto* img = dynamic_cast<const stage::Imagen*>(&e); img && !img->recurso.empty() && !saltaVista) {
        Svg& sv = svg(img->recurso);
        if (vistaActual) vistaActual->svgs.push_back(&sv);
        else sv.enArbol = preparacion;
        if (!enLaCapa) preparaImagen(*img, m, mMayor, t, crece);
    }
    if (auto* txt = dynamic_cast<const stage::Texto*>(&e); txt && !saltaVista) {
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
        // Its words as they stand, a guess at what it will show: writing a
        // panel's labels costs milliseconds each in the frame that opens it.
        if (!enLaCapa && px >= 1 && px <= 1000 && !txt->texto().empty()) {
            Pendiente p{Pendiente::Texto, nullptr, px, 0, 0, 0, {}, 0};
            p.texto = txt;
            encola(p, double(px) * px * double(txt->texto().size()) * 0.6 * 4);
        }
    }
    for (const auto& h : e.hijos()) prepara(*h, m, mMayor, t, crece, enLaCapa);
    preparandoOculto = oculto;
    saltaVista = salta;
    vistaActual = vista;
}

// The views that show now and were not readied since they last showed:
// what they show is drawn as it comes, what they may show next (a help
// card's page, say) is queued behind what waits already, in the usual
// order. One that has hidden is readied again the next time it shows.
void Pintor::Impl::preparaVistas() {
    for (Vista& v : vistas) {
        if (!v.e->visibleEnPantalla()) {
            v.lista = false;
            continue;
        }
        if (v.lista) {
            for (Svg* s : v.svgs) s->enVista = fotograma;
            continue;
        }
        v.lista = true;
        v.svgs.clear();
        std::vector<const Elemento*> linaje;
        for (const Elemento* p = v.e->padre(); p; p = p->padre()) linaje.push_back(p);
        Matriz m;
        Tono t;
        for (auto it = linaje.rbegin(); it != linaje.rend(); ++it) {
            m = m * matrizLocal(**it);
            t = tinta(t, {(*it)->tinte.r, (*it)->tinte.g, (*it)->tinte.b, 255});
        }
        const size_t antes = pendientes.size();
        const bool estaba = preparando;
        preparando = true;
        vistaActual = &v;
        prepara(*v.e, m, m, t, false, false);
        vistaActual = nullptr;
        preparando = estaba;
        ordenaPendientes(std::max(antes, siguiente));
        for (Svg* s : v.svgs) s->enVista = fotograma;
    }
}

void Pintor::Impl::encola(Pendiente p, double bytes) {
    p.oculto = preparandoOculto;
    p.bytes = bytes;
    pendientes.push_back(p);
}

void Pintor::Impl::preparaImagen(const stage::Imagen& img, const Matriz& m, const Matriz& mMayor,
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
void Pintor::Impl::adelanta(double ms) {
    preparando = true;
    struct Fin { bool& b; ~Fin() { b = false; } } fin{preparando};
    const Uint64 inicio = SDL_GetPerformanceCounter();
    const double porMs = SDL_GetPerformanceFrequency() / 1000.0;
    const size_t tope = presupuestoImagenes() * 3 / 4;
    preparaVistas();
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
                if (!p.svg->rasters.contains({p.w, p.h, p.tono})) {
                    nuevoRaster(*p.svg, {p.w, p.h, p.tono});
                    sueltaSuplente(*p.svg, {p.w, p.h, p.tono});
                }
                break;
            case Pendiente::Fuente: fuente(stage::Fuente(p.tono), p.w); break;
            case Pendiente::Franjas: pintaFranjas(*p.exterior, false); break;
            case Pendiente::Texto: preparaTexto(*p.texto, p.w); break;
        }
        if ((SDL_GetPerformanceCounter() - inicio) / porMs >= ms) return;
    }
    pendientes.clear();
    encargados.clear();
    siguiente = 0;
}

}  // namespace plataforma
