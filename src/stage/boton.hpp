#pragma once
// A touch button with three looks and press, release and click events.
//
// A press is a touch going down on the button; a release is a touch coming up
// over it, wherever it went down; a click is a press and a release on the same
// button. The looks are children built by the assets: normal, encima (the mouse
// is over it) and pulsado (held down); the button shows exactly one of them.
// The button's own box is where it can be touched.

#include "stage/elemento.hpp"

#include <functional>

namespace stage {

enum class Aspecto { Normal, Encima, Pulsado };

class Boton : public Elemento {
public:
    Boton(std::string nombre, double ancho, double alto);

    // The looks; each is a child of the button, created empty.
    Elemento& aspecto(Aspecto a);

    void alPulsar(std::function<void()> f) { alPulsar_.push_back(std::move(f)); }
    void alSoltar(std::function<void()> f) { alSoltar_.push_back(std::move(f)); }
    void alClic(std::function<void()> f) { alClic_.push_back(std::move(f)); }

    Aspecto aspectoActual() const { return actual_; }

private:
    friend class Escenario;
    void muestra(Aspecto a);
    static void dispara(const std::vector<std::function<void()>>& manejadores);
    void pulsado() { dispara(alPulsar_); }
    void soltado() { dispara(alSoltar_); }
    void clicado() { dispara(alClic_); }

    Elemento* aspectos_[3];
    Aspecto actual_ = Aspecto::Normal;
    std::vector<std::function<void()>> alPulsar_, alSoltar_, alClic_;
};

}  // namespace stage
