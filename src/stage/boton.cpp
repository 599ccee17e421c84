#include "stage/boton.hpp"

namespace stage {

Boton::Boton(std::string nombre, double w, double h) : Elemento(std::move(nombre)) {
    ancho = w;
    alto = h;
    aspectos_[0] = &crea<Elemento>("normal");
    aspectos_[1] = &crea<Elemento>("encima");
    aspectos_[2] = &crea<Elemento>("pulsado");
    muestra(Aspecto::Normal);
}

Area Boton::areaToque() const {
    return area_.value_or(Area{-pivoteX, -pivoteY, ancho, alto});
}

Elemento& Boton::aspecto(Aspecto a) { return *aspectos_[int(a)]; }

void Boton::muestra(Aspecto a) {
    actual_ = a;
    for (int i = 0; i < 3; ++i) aspectos_[i]->visible = (i == int(a));
}

void Boton::dispara(const std::vector<std::function<void()>>& manejadores) {
    // Copies, so a handler may drop the button (a scene change) as it runs.
    const auto copia = manejadores;
    for (const auto& f : copia) f();
}

}  // namespace stage
