#include "stage/clip.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace stage {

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
        it = pistas_.end() - 1;
    }
    auto& claves = it->claves;
    auto pos = std::find_if(claves.begin(), claves.end(),
                            [&](const Clave& k) { return k.cuadro >= clave.cuadro; });
    if (pos != claves.end() && pos->cuadro == clave.cuadro)
        *pos = clave;
    else
        claves.insert(pos, clave);
    if (clave.cuadro == actual_ || claves.size() == 1) posa(actual_);
}

std::optional<double> Clip::escalaMaxima(const Elemento& hijo) const {
    // The easings never overshoot, so the keyframes bound every frame between.
    std::optional<double> mayor;
    for (const Pista& p : pistas_) {
        if (p.hijo != &hijo) continue;
        for (const Clave& k : p.claves)
            for (const auto& e : {k.escalaX, k.escalaY})
                if (e) mayor = std::max(mayor.value_or(0.0), std::abs(*e));
    }
    return mayor;
}

void Clip::alQuitarHijo(Elemento& hijo) {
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

void Clip::entra(int cuadro) {
    actual_ = cuadro;
    const unsigned miMovimiento = ++movimientos_;
    posa(cuadro);
    auto it = acciones_.find(cuadro);
    if (it == acciones_.end()) return;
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

// The value of one property at a frame, from the keys that set it.
template <class Campo>
void valorEn(const std::vector<Clave>& claves, int cuadro, Campo campo, double& destino) {
    const Clave* antes = nullptr;
    const Clave* despues = nullptr;
    for (const Clave& k : claves) {
        if (!(k.*campo)) continue;
        if (k.cuadro <= cuadro) antes = &k;
        else if (!despues) despues = &k;
    }
    if (!antes && !despues) return;
    if (!antes) { destino = *(despues->*campo); return; }
    if (!despues) { destino = *(antes->*campo); return; }
    double t = double(cuadro - antes->cuadro) / double(despues->cuadro - antes->cuadro);
    t = suaviza(t, antes->suavizado);
    destino = *(antes->*campo) + (*(despues->*campo) - *(antes->*campo)) * t;
}

}  // namespace

void Clip::posa(int cuadro) {
    for (const Pista& p : pistas_) {
        Elemento& h = *p.hijo;
        valorEn(p.claves, cuadro, &Clave::x, h.x);
        valorEn(p.claves, cuadro, &Clave::y, h.y);
        valorEn(p.claves, cuadro, &Clave::escalaX, h.escalaX);
        valorEn(p.claves, cuadro, &Clave::escalaY, h.escalaY);
        valorEn(p.claves, cuadro, &Clave::rotacion, h.rotacion);
        valorEn(p.claves, cuadro, &Clave::rotacionX, h.rotacionX);
        valorEn(p.claves, cuadro, &Clave::rotacionY, h.rotacionY);
        valorEn(p.claves, cuadro, &Clave::alfa, h.alfa);
        const Clave* vis = nullptr;
        for (const Clave& k : p.claves)
            if (k.visible && (k.cuadro <= cuadro || !vis)) vis = &k;
        if (vis) h.visible = *vis->visible;
    }
}

}  // namespace stage
