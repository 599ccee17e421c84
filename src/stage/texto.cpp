/*
 * Stores a text field's content and calls its listeners after each real change.
 */
#include "stage/texto.hpp"

namespace stage {

Texto::Texto(std::string nombre, double w, double h, Fuente f, double t, Color c,
             Alineacion a, std::string texto)
    : Elemento(std::move(nombre)), fuente(f), tamano(t), color(c), alineacion(a),
      texto_(std::move(texto)) {
    ancho = w;
    alto = h;
}

void Texto::ponTexto(std::string t) {
    if (t == texto_) return;
    texto_ = std::move(t);
    // Iterates over a copy, since a listener may add another and reallocate the vector.
    const auto oyentes = alCambiar_;
    for (const auto& f : oyentes) f();
}

}  // namespace stage
