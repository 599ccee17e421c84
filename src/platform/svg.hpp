#pragma once
// The root tag of our SVG pictures, read and rewritten before the rasteriser
// sees them: what size a picture says it is, and the same picture asked to
// fill an exact box of pixels.

#include <optional>
#include <string>
#include <string_view>

namespace plataforma {

struct Tamano {
    double ancho = 0, alto = 0;
};

// The size the rasteriser will give the picture at scale 1: width and height
// at 96 dpi, or the viewBox where they are absent or relative. Nothing when
// the root tag cannot be read or uses a unit we do not follow.
std::optional<Tamano> tamanoSvg(std::string_view texto);

// The same picture, stretched to fill exactly ancho x alto pixels whatever its
// own proportions, as an element of that box shows it. `original` is what
// tamanoSvg said. Nothing when the root tag cannot be read.
std::optional<std::string> svgConTamano(std::string_view texto, const Tamano& original, int ancho,
                                        int alto);

// Whether the picture says it is soft light (data-suave="1" on its root tag:
// a flash, a glow), whose edges lose nothing when it is turned at a lower
// resolution and scaled up.
bool esSuave(std::string_view texto);

// Rows desde .. desde + filas of that same stretched picture, alone: a
// picture ancho x filas pixels whose rows are those rows, to the pixel. A
// large picture is rasterised band by band so that it is never held twice.
std::optional<std::string> svgFranja(std::string_view texto, const Tamano& original, int ancho,
                                     int alto, int desde, int filas);

}  // namespace plataforma
