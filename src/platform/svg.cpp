/*
 * Finds the root tag of an SVG by plain text search, with no XML parser, and reads its attributes
 * or rebuilds the text around a changed tag. Both readers, tamanoSvg and esSuave, work on views
 * into the caller's text. Both writers go through conRaiz, which locates the tag, asks a callback
 * for new attributes, strips the old ones and copies the rest of the document unchanged. The
 * writers need the size tamanoSvg found, because it stands in for a missing viewBox. Nothing is
 * kept between calls, and a failure comes back as nullopt or false.
 */
#include "platform/svg.hpp"

#include <cctype>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plataforma {

namespace {

// An attribute of a tag: where it starts and ends in the tag, and its value.
struct Atributo {
    // Offsets run from the first letter of the name to just past the closing quote, so erasing
    // that span removes the whole attribute. The value is a view into the tag and goes stale once
    // the tag is edited.
    size_t inicio = 0, fin = 0;
    std::string_view valor;
};

// Finds the first quoted `nombre="..."` or `nombre='...'`. A hit needs whitespace before the name
// and an equals sign after it, so looking for "width" skips both "stroke-width" and "widths".
std::optional<Atributo> buscaAtributo(std::string_view etiqueta, std::string_view nombre) {
    size_t i = 0;
    while ((i = etiqueta.find(nombre, i)) != std::string_view::npos) {
        bool empieza = i > 0 && std::isspace(static_cast<unsigned char>(etiqueta[i - 1]));
        size_t j = i + nombre.size();
        while (j < etiqueta.size() && std::isspace(static_cast<unsigned char>(etiqueta[j]))) ++j;
        if (empieza && j < etiqueta.size() && etiqueta[j] == '=') {
            ++j;
            while (j < etiqueta.size() && std::isspace(static_cast<unsigned char>(etiqueta[j])))
                ++j;
            if (j < etiqueta.size() && (etiqueta[j] == '"' || etiqueta[j] == '\'')) {
                size_t fin = etiqueta.find(etiqueta[j], j + 1);
                // With no closing quote the end of the value is unknown, so the search gives up
                // instead of trying later matches.
                if (fin == std::string_view::npos) return std::nullopt;
                return Atributo{i, fin + 1, etiqueta.substr(j + 1, fin - j - 1)};
            }
        }
        i = j;
    }
    return std::nullopt;
}

// A length in pixels at 96 dpi; 0 when absent or relative (as the rasteriser
// treats it), nullopt when in a unit we do not follow.
std::optional<double> longitud(std::optional<std::string_view> v) {
    if (!v) return 0.0;
    std::string s(*v);
    char* fin = nullptr;
    double n = std::strtod(s.c_str(), &fin);
    // Text that doesn't start with a number, the empty value included, is an error and not zero.
    if (fin == s.c_str()) return std::nullopt;
    std::string_view u(fin);
    while (!u.empty() && std::isspace(static_cast<unsigned char>(u.back()))) u.remove_suffix(1);
    if (u.empty() || u == "px") return n;
    // Zero makes tamanoSvg take this side from the viewBox. An unknown unit such as "em" gives
    // nullopt instead, and the whole size is refused.
    if (u == "%") return 0.0;
    if (u == "pt") return n * 96 / 72;
    if (u == "pc") return n * 96 / 6;
    if (u == "mm") return n * 96 / 25.4;
    if (u == "cm") return n * 96 / 2.54;
    if (u == "in") return n * 96;
    return std::nullopt;
}

std::optional<std::string_view> atributo(std::string_view etiqueta, std::string_view nombre) {
    auto a = buscaAtributo(etiqueta, nombre);
    if (!a) return std::nullopt;
    return a->valor;
}

// Where the root tag lies: from "<svg" to its closing '>'.
std::optional<std::pair<size_t, size_t>> etiquetaRaiz(std::string_view texto) {
    size_t i = 0;
    for (;;) {
        i = texto.find("<svg", i);
        if (i == std::string_view::npos || i + 4 >= texto.size()) return std::nullopt;
        // Whitespace must follow, so a longer name starting with "svg" is passed over, and so is a
        // bare "<svg>" with no attributes.
        if (std::isspace(static_cast<unsigned char>(texto[i + 4]))) break;
        i += 4;
    }
    size_t fin = texto.find('>', i);
    if (fin == std::string_view::npos) return std::nullopt;
    // The end is the position of '>' itself, which stays outside the tag's text.
    return std::pair{i, fin};
}

// The picture with its root tag's attributes `quita` taken out and what
// `pon` makes of the tag as it stood added; nothing when the root tag
// cannot be read or `pon` makes nothing of it.
template <class Pon>
std::optional<std::string> conRaiz(std::string_view texto, std::initializer_list<const char*> quita,
                                   Pon&& pon) {
    auto raiz = etiquetaRaiz(texto);
    if (!raiz) return std::nullopt;
    std::string etiqueta(texto.substr(raiz->first, raiz->second - raiz->first));
    // A self-closing tag ends in '/', which is set aside so that new attributes land before it.
    bool cierra = !etiqueta.empty() && etiqueta.back() == '/';
    if (cierra) etiqueta.pop_back();
    // Called before anything is removed, so the callback still sees the old viewBox.
    std::optional<std::string> nuevos = pon(std::string_view(etiqueta));
    if (!nuevos) return std::nullopt;
    // Repeats until none is left, since an XML tag may not carry the same attribute twice. The
    // space before each erased attribute stays, keeping its neighbours apart.
    for (const char* nombre : quita)
        while (auto a = buscaAtributo(etiqueta, nombre)) etiqueta.erase(a->inicio, a->fin - a->inicio);
    etiqueta += *nuevos;
    if (cierra) etiqueta += '/';
    std::string r;
    r.reserve(texto.size() + nuevos->size());
    r.append(texto.substr(0, raiz->first));
    r += etiqueta;
    r.append(texto.substr(raiz->second));
    return r;
}

}  // namespace

std::optional<Tamano> tamanoSvg(std::string_view texto) {
    auto raiz = etiquetaRaiz(texto);
    if (!raiz) return std::nullopt;
    std::string_view etiqueta = texto.substr(raiz->first, raiz->second - raiz->first);
    auto w = longitud(atributo(etiqueta, "width"));
    auto h = longitud(atributo(etiqueta, "height"));
    if (!w || !h) return std::nullopt;
    Tamano t{*w, *h};
    // Each side falls back on its own: width="200" with viewBox "0 0 100 50" and no height gives
    // 200 x 50.
    if (t.ancho <= 0 || t.alto <= 0) {
        auto vista = atributo(etiqueta, "viewBox");
        if (!vista) return std::nullopt;
        std::string v(*vista);
        for (char& c : v)
            if (c == ',') c = ' ';
        double x, y, vw, vh;
        if (std::sscanf(v.c_str(), "%lf %lf %lf %lf", &x, &y, &vw, &vh) != 4) return std::nullopt;
        if (t.ancho <= 0) t.ancho = vw;
        if (t.alto <= 0) t.alto = vh;
    }
    if (t.ancho <= 0 || t.alto <= 0) return std::nullopt;
    return t;
}

// Only the exact value "1" counts; an unreadable root tag gives false.
bool esSuave(std::string_view texto) {
    auto raiz = etiquetaRaiz(texto);
    if (!raiz) return false;
    auto v = atributo(texto.substr(raiz->first, raiz->second - raiz->first), "data-suave");
    return v && *v == "1";
}

std::optional<std::string> svgConTamano(std::string_view texto, const Tamano& original, int ancho,
                                        int alto) {
    return conRaiz(texto, {"width", "height", "preserveAspectRatio"},
                   [&](std::string_view etiqueta) -> std::optional<std::string> {
                       // Without a viewBox the drawing would be cropped, not
                       // scaled: it gets the box it was drawn in.
                       char nuevos[160];
                       if (buscaAtributo(etiqueta, "viewBox"))
                           std::snprintf(nuevos, sizeof nuevos,
                                         " width=\"%d\" height=\"%d\" preserveAspectRatio=\"none\"", ancho, alto);
                       else
                           std::snprintf(nuevos, sizeof nuevos,
                                         " width=\"%d\" height=\"%d\" viewBox=\"0 0 %.9g %.9g\" "
                                         "preserveAspectRatio=\"none\"",
                                         ancho, alto, original.ancho, original.alto);
                       return nuevos;
                   });
}

std::optional<std::string> svgFranja(std::string_view texto, const Tamano& original, int ancho,
                                     int alto, int desde, int filas) {
    // alto divides below, and a band needs at least one row.
    if (alto <= 0 || filas <= 0) return std::nullopt;
    return conRaiz(texto, {"width", "height", "preserveAspectRatio", "viewBox"},
                   [&](std::string_view etiqueta) -> std::optional<std::string> {
                       // Without a viewBox the window is the picture's own size from the origin,
                       // the same box svgConTamano writes.
                       double vx = 0, vy = 0, vw = original.ancho, vh = original.alto;
                       if (auto vista = atributo(etiqueta, "viewBox")) {
                           std::string v(*vista);
                           for (char& c : v)
                               if (c == ',') c = ' ';
                           if (std::sscanf(v.c_str(), "%lf %lf %lf %lf", &vx, &vy, &vw, &vh) != 4 ||
                               vw <= 0 || vh <= 0)
                               return std::nullopt;
                       }
                       // The whole picture's scale, its window moved down to the band.
                       const double porFila = vh / alto;
                       char nuevos[200];
                       // With viewBox "0 0 100 50" and alto 200, a row is 0.25 units, so 40 rows
                       // from row 80 show y 20 to 30.
                       std::snprintf(nuevos, sizeof nuevos,
                                     " width=\"%d\" height=\"%d\" viewBox=\"%.12g %.12g %.12g %.12g\" "
                                     "preserveAspectRatio=\"none\"",
                                     ancho, filas, vx, vy + desde * porFila, vw, filas * porFila);
                       return nuevos;
                   });
}

}  // namespace plataforma
