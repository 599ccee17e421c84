#pragma once
// The grid: places 1 to 9 row by row (place = 3 × (row − 1) + reel), the five
// lines (three rows, then the diagonal from the top left and the one from the
// bottom left) and each symbol's highlight suffix.

#include <string>

namespace maquina {

// The working symbol at a place; figuras is [reel][position].
const std::string& figuraEn(const std::string (&figuras)[3][3], int lugar);
// True when the line's three symbols are equal.
bool lineaIgual(const std::string (&figuras)[3][3], int linea);
// The line's three places, reel 1 first.
const int* lugaresDeLinea(int linea);
// "Fig1" -> "da", ..., "Fig9" -> "", "Fig10" -> "yarvel", ...
std::string sufijoDe(const std::string& figura);

}  // namespace maquina
