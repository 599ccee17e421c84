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
#include <optional>

namespace stage {

enum class Aspecto { Normal, Encima, Pulsado };

// A rectangle in an element's own coordinates: its top-left corner and size.
struct Area {
    double x = 0, y = 0, ancho = 0, alto = 0;
};

class Boton : public Elemento {
public:
    Boton(std::string nombre, double ancho, double alto);

    // The looks; each is a child of the button, created empty.
    Elemento& aspecto(Aspecto a);

    void alPulsar(std::function<void()> f) { alPulsar_.push_back(std::move(f)); }
    void alSoltar(std::function<void()> f) { alSoltar_.push_back(std::move(f)); }
    void alClic(std::function<void()> f) { alClic_.push_back(std::move(f)); }

    Aspecto aspectoActual() const { return actual_; }

    // Where the button takes touches, in its own coordinates.
    Area areaToque() const;
    void ponAreaToque(Area a) { area_ = a; }
    // Back to the box, wherever it lies then.
    void quitaAreaToque() { area_.reset(); }
    bool tieneAreaPropia() const { return area_.has_value(); }

private:
    friend class Escenario;
    void muestra(Aspecto a);
    static void dispara(const std::vector<std::function<void()>>& manejadores);
    void pulsado() { dispara(alPulsar_); }
    void soltado() { dispara(alSoltar_); }
    void clicado() { dispara(alClic_); }

    Elemento* aspectos_[3];
    Aspecto actual_ = Aspecto::Normal;
    std::optional<Area> area_;
    std::vector<std::function<void()>> alPulsar_, alSoltar_, alClic_;
};

}  // namespace stage
