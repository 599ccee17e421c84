#pragma once
// A text field: one text in one face, size and colour, aligned in its box.
//
// Every write of the text that changes it sends a notice to the listeners; a
// write of the very text the field already shows is not a change and sends
// none. The game saves its record on these notices, so a repeated write costs
// nothing and a record is only written when something the player sees moved.

#include "stage/elemento.hpp"

#include <functional>

namespace stage {

enum class Fuente { Lcd, Titulo, Texto, TextoNegrita };
enum class Alineacion { Izquierda, Centro, Derecha };

class Texto : public Elemento {
public:
    Texto(std::string nombre, double ancho, double alto, Fuente fuente, double tamano,
          Color color, Alineacion alineacion, std::string texto = {});

    const std::string& texto() const { return texto_; }
    void ponTexto(std::string t);
    void alCambiar(std::function<void()> f) { alCambiar_.push_back(std::move(f)); }

    Fuente fuente;
    double tamano;  // glyph height in stage units
    Color color;
    Alineacion alineacion;
    // A number display's unlit segments ("88888888"), drawn behind the text in
    // the same face while the text is all digits the face can show; a word
    // the display cannot spell stands alone, not over a row of segments.
    std::string apagado;
    Color colorApagado{};

private:
    std::string texto_;
    std::vector<std::function<void()>> alCambiar_;
};

}  // namespace stage
