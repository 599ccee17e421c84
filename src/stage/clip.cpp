/*
 * Runs a timeline of frames that poses child elements and fires callbacks. Keys given to a child
 * are kept in a track sorted by frame, then split by property and interpolated when a frame is
 * posed. Steps and gotos go through entra(), which moves the clip, poses the children and then
 * runs the frame's actions, while salta() only moves and poses. Flags for a changed pose and for
 * actions run stay set until they are taken.
 */
#include "stage/clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stage {

// At least one frame, so frame 1 is valid and the modulo in salta() never divides by zero.
Clip::Clip(std::string nombre, int totalCuadros)
    : Elemento(std::move(nombre)), total_(std::max(1, totalCuadros)) {}

void Clip::valida(int cuadro) const {
    if (cuadro < 1 || cuadro > total_)
        throw std::invalid_argument("el clip '" + nombre() + "' no tiene el cuadro " +
                                    std::to_string(cuadro));
}

void Clip::etiqueta(std::string nombreEtiqueta, int cuadro) {
    valida(cuadro);
    etiquetas_[std::move(nombreEtiqueta)] = cuadro;
}

int Clip::cuadroDe(std::string_view etiqueta) const {
    auto it = etiquetas_.find(etiqueta);
    if (it == etiquetas_.end())
        throw std::invalid_argument("el clip '" + nombre() + "' no tiene la etiqueta '" +
                                    std::string(etiqueta) + "'");
    return it->second;
}

bool Clip::tieneEtiqueta(std::string_view etiqueta) const {
    return etiquetas_.find(etiqueta) != etiquetas_.end();
}

// With two labels on one frame, the name that sorts first wins, as the map is walked in key order.
std::string_view Clip::etiquetaDe(int cuadro) const {
    for (auto& [nombreEtiqueta, c] : etiquetas_)
        if (c == cuadro) return nombreEtiqueta;
    return {};
}

void Clip::anima(Elemento& hijo, Clave clave) {
    valida(clave.cuadro);
    if (hijo.padre() != this)
        throw std::invalid_argument("solo se animan hijos directos de '" + nombre() + "'");
    auto it = std::find_if(pistas_.begin(), pistas_.end(),
                           [&](const Pista& p) { return p.hijo == &hijo; });
    if (it == pistas_.end()) {
        pistas_.push_back({&hijo, {}});
        // push_back may move the tracks, so the iterator is taken again.
        it = pistas_.end() - 1;
    }
    auto& claves = it->claves;
    // A key on the same frame is replaced whole, unset properties included. Otherwise inserting
    // here keeps the frame order that the searches in posa() need.
    auto pos = std::find_if(claves.begin(), claves.end(),
                            [&](const Clave& k) { return k.cuadro >= clave.cuadro; });
    if (pos != claves.end() && pos->cuadro == clave.cuadro)
        *pos = clave;
    else
        claves.insert(pos, clave);
    it->alDia = false;
    // A lone key holds on every frame, so it shows at once wherever the clip stands.
    if (clave.cuadro == actual_ || claves.size() == 1) posa(actual_);
}

// The easings never overshoot, so the keyframes bound every frame between.
std::optional<std::pair<double, double>> Clip::escalasExtremas(const Elemento& hijo) const {
    std::optional<std::pair<double, double>> r;
    for (const Pista& p : pistas_) {
        if (p.hijo != &hijo) continue;
        for (const Clave& k : p.claves)
            for (const auto& e : {k.escalaX, k.escalaY}) {
                if (!e) continue;
                const double v = std::abs(*e);
                r = r ? std::pair{std::min(r->first, v), std::max(r->second, v)} : std::pair{v, v};
            }
    }
    return r;
}

std::optional<double> Clip::escalaMaxima(const Elemento& hijo) const {
    if (auto r = escalasExtremas(hijo)) return r->second;
    return std::nullopt;
}

std::optional<double> Clip::escalaMinima(const Elemento& hijo) const {
    if (auto r = escalasExtremas(hijo)) return r->first;
    return std::nullopt;
}

void Clip::alQuitarHijo(Elemento& hijo) {
    // Tracks hold raw pointers: one left behind would have posa() write to a child that may be
    // gone.
    std::erase_if(pistas_, [&](const Pista& p) { return p.hijo == &hijo; });
}

void Clip::alEntrar(int cuadro, std::function<void()> accion) {
    valida(cuadro);
    acciones_[cuadro].push_back(std::move(accion));
}

void Clip::alEntrar(std::string_view etiqueta, std::function<void()> accion) {
    alEntrar(cuadroDe(etiqueta), std::move(accion));
}

void Clip::play() { reproduciendo_ = true; }
void Clip::stop() { reproduciendo_ = false; }

void Clip::gotoAndPlay(int cuadro) {
    valida(cuadro);
    // Set before entering, so that a stop() among the frame's actions has the last word.
    reproduciendo_ = true;
    entra(cuadro);
}
void Clip::gotoAndPlay(std::string_view e) { gotoAndPlay(cuadroDe(e)); }

void Clip::gotoAndStop(int cuadro) {
    valida(cuadro);
    reproduciendo_ = false;
    entra(cuadro);
}
void Clip::gotoAndStop(std::string_view e) { gotoAndStop(cuadroDe(e)); }

bool Clip::paso() {
    if (!reproduciendo_ || total_ == 1) return false;
    entra(actual_ == total_ ? 1 : actual_ + 1);
    return true;
}

// Needs at least one action, which pasosHastaAccion() checks first. The current frame counts only
// after a full lap. With 10 frames, standing on 7 and the only action on 3, the result is 3 + 10 -
// 7 = 6.
int64_t Clip::pasosHastaSiguienteAccion() const {
    auto it = acciones_.upper_bound(actual_);
    if (it != acciones_.end()) return it->first - actual_;
    return acciones_.begin()->first + total_ - actual_;
}

bool Clip::salta(int64_t n) {
    if (!reproduciendo_ || total_ == 1 || n < 1) return false;
    // Reducing n first keeps the sum small however large n is. From frame 8 of 10, 25 steps give
    // (7 + 5) % 10 + 1 = 3.
    actual_ = int((actual_ - 1 + n % total_) % total_) + 1;
    ++movimientos_;
    if (posa(actual_)) poseCambiada_ = true;
    return true;
}

void Clip::entra(int cuadro) {
    actual_ = cuadro;
    // A nested move raises the counter, so even a jump back to this same frame is noticed, which
    // comparing frame numbers would miss.
    const unsigned miMovimiento = ++movimientos_;
    if (posa(cuadro)) poseCambiada_ = true;
    auto it = acciones_.find(cuadro);
    if (it == acciones_.end()) return;
    accionesCorridas_ = true;
    // Copies, so an action may attach more actions or drop this clip.
    const auto acciones = it->second;
    Escenario* donde = escenario();
    for (const auto& accion : acciones) {
        accion();
        if (movimientos_ != miMovimiento) return;  // the action sent us elsewhere
        if (escenario() != donde) return;          // the action took us off the stage
    }
}

namespace {

// Escalon gives 0, so the earlier key's value holds until the next key's frame.
double suaviza(double t, Suavizado s) {
    switch (s) {
        case Suavizado::Lineal: return t;
        case Suavizado::Entrada: return t * t;
        case Suavizado::Salida: return 1 - (1 - t) * (1 - t);
        case Suavizado::EntradaSalida: return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Suavizado::Escalon: return 0;
    }
    return t;
}

// The order must match destinos in posa(), since both are indexed by the same k.
constexpr std::optional<double> Clave::*kCampos[8] = {
    &Clave::x,        &Clave::y,         &Clave::escalaX,   &Clave::escalaY,
    &Clave::rotacion, &Clave::rotacionX, &Clave::rotacionY, &Clave::alfa};

// The value of one property at a frame, from the keys that set it: between
// two keys eased from the earlier, before the first the first, after the
// last the last.
template <class P>
double valorEn(const std::vector<P>& serie, int cuadro) {
    // The series must not be empty, or the first return would read past its end. Keys of 0 at
    // frame 1 and 100 at frame 11 give t = 0.5 at frame 6: 50 with Lineal, 25 with Entrada.
    auto despues = std::upper_bound(serie.begin(), serie.end(), cuadro,
                                    [](int c, const P& k) { return c < k.cuadro; });
    if (despues == serie.begin()) return despues->valor;
    auto antes = despues - 1;
    if (despues == serie.end()) return antes->valor;
    double t = double(cuadro - antes->cuadro) / double(despues->cuadro - antes->cuadro);
    return antes->valor + (despues->valor - antes->valor) * suaviza(t, antes->suavizado);
}

}  // namespace

void Clip::ordena(Pista& p) {
    // A key joins only the series of the properties it sets, so one without x does not break the
    // easing of x between its neighbours.
    for (size_t k = 0; k < p.series.size(); ++k) {
        p.series[k].clear();
        for (const Clave& c : p.claves)
            if (c.*kCampos[k]) p.series[k].push_back({c.cuadro, *(c.*kCampos[k]), c.suavizado});
    }
    p.visibles.clear();
    for (const Clave& c : p.claves)
        if (c.visible) p.visibles.emplace_back(c.cuadro, *c.visible);
    p.alDia = true;
}

bool Clip::posa(int cuadro) {
    bool cambia = false;
    for (Pista& p : pistas_) {
        if (!p.alDia) {
            ordena(p);
            // No frame is numbered 0, so the values are computed again from the new series.
            p.posadoEn = 0;
        }
        Elemento& h = *p.hijo;
        double* destinos[8] = {&h.x,        &h.y,         &h.escalaX,   &h.escalaY,
                               &h.rotacion, &h.rotacionX, &h.rotacionY, &h.alfa};
        if (p.posadoEn != cuadro) {
            for (size_t k = 0; k < p.series.size(); ++k)
                if (!p.series[k].empty()) p.posados[k] = valorEn(p.series[k], cuadro);
            if (!p.visibles.empty()) {
                // the last key at or before the frame; before the first, the first
                auto despues = std::upper_bound(
                    p.visibles.begin(), p.visibles.end(), cuadro,
                    [](int c, const std::pair<int, bool>& k) { return c < k.first; });
                p.visiblePosado = (despues == p.visibles.begin() ? despues : despues - 1)->second;
            }
            p.posadoEn = cuadro;
        }
        // Runs even when the frame's values were already computed, so a property that other code
        // has changed since is put back. Properties without keys are left alone.
        for (size_t k = 0; k < p.series.size(); ++k)
            if (!p.series[k].empty() && *destinos[k] != p.posados[k]) {
                *destinos[k] = p.posados[k];
                cambia = true;
            }
        if (!p.visibles.empty() && h.visible != p.visiblePosado) {
            h.visible = p.visiblePosado;
            cambia = true;
        }
    }
    return cambia;
}

}  // namespace stage
