/*
 * Builds the element tree, takes it apart and searches it. A parent owns its children, while the
 * links to parent and stage are bare pointers that agrega() and elimina() keep in step. Both hand
 * the stage down the whole subtree through ponEscenario(), so descendants join and leave together
 * with their ancestor.
 */
#include "stage/elemento.hpp"

#include "stage/escenario.hpp"

#include <algorithm>
#include <stdexcept>

namespace stage {

Elemento::Elemento(std::string nombre) : nombre_(std::move(nombre)) {}

Elemento::~Elemento() = default;

Elemento& Elemento::agrega(std::unique_ptr<Elemento> hijo) {
    Elemento& h = *hijo;
    h.padre_ = this;
    hijos_.push_back(std::move(hijo));
    h.ponEscenario(escenario_);
    return h;
}

void Elemento::elimina(Elemento& hijo) {
    auto it = std::find_if(hijos_.begin(), hijos_.end(),
                           [&](const auto& p) { return p.get() == &hijo; });
    if (it == hijos_.end()) return;
    // The hook runs while the child is still attached. Ownership is then moved out before the slot
    // is erased, or the erase would destroy the child.
    alQuitarHijo(hijo);
    std::unique_ptr<Elemento> suelto = std::move(*it);
    hijos_.erase(it);
    Escenario* e = escenario_;
    suelto->padre_ = nullptr;
    suelto->ponEscenario(nullptr);
    // Without a stage, the child is destroyed when this function returns.
    if (e) e->aparca(std::move(suelto));
}

void Elemento::eliminaHijos() {
    while (!hijos_.empty()) elimina(*hijos_.back());
}

void Elemento::ponEscenario(Escenario* e) {
    if (escenario_ == e) return;
    // The old stage must drop its pointers to this element before the link to it is lost.
    if (escenario_) escenario_->olvida(this);
    escenario_ = e;
    if (e) e->arbolCambiado();
    for (auto& h : hijos_) h->ponEscenario(e);
    alCambiarEscenario();
}

Elemento* Elemento::hijo(std::string_view nombre) const {
    for (auto& h : hijos_)
        if (h->nombre_ == nombre) return h.get();
    return nullptr;
}

Elemento* Elemento::busca(std::string_view nombre) const {
    for (auto& h : hijos_) {
        // The name is compared before going deeper, so an element wins over its own descendants.
        if (h->nombre_ == nombre) return h.get();
        if (Elemento* r = h->busca(nombre)) return r;
    }
    return nullptr;
}

void Elemento::buscaTodos(std::string_view nombre, std::vector<Elemento*>& salida) const {
    for (auto& h : hijos_) {
        if (h->nombre_ == nombre) salida.push_back(h.get());
        h->buscaTodos(nombre, salida);
    }
}

Elemento* Elemento::ruta(std::string_view camino) const {
    const Elemento* e = this;
    while (e && !camino.empty()) {
        size_t punto = camino.find('.');
        // Takes one name per turn: "a.b" finds "a" here, then "b" among its children. An empty
        // path gives this element itself.
        std::string_view tramo = camino.substr(0, punto);
        e = e->hijo(tramo);
        camino = punto == std::string_view::npos ? std::string_view{} : camino.substr(punto + 1);
    }
    return const_cast<Elemento*>(e);
}

bool Elemento::visibleEnPantalla() const {
    for (const Elemento* e = this; e; e = e->padre_)
        if (!e->visible) return false;
    return true;
}

void faltaElemento(std::string_view nombre) {
    throw std::logic_error("no hay elemento '" + std::string(nombre) + "' del tipo pedido");
}

Imagen::Imagen(std::string nombre, std::string recurso_, double w, double h)
    : Elemento(std::move(nombre)), recurso(std::move(recurso_)) {
    ancho = w;
    alto = h;
}

Rectangulo::Rectangulo(std::string nombre, double w, double h, Color c)
    : Elemento(std::move(nombre)), color(c) {
    ancho = w;
    alto = h;
}

}  // namespace stage
