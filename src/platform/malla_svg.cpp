/*
 * Turns the text of a simple SVG picture into coloured triangles, or refuses the picture whole.
 * Lector cuts the text into tags, leeEtiqueta splits each into name and attributes, and mallaSvg
 * acts on them in one pass, so a gradient must come before the polygons that use it. Each polygon
 * is split into a fan of triangles; enAnillos takes those that are wedges about the gradient's
 * centre, and corta the others. Both append to the same mesh. A tag or attribute the readers don't
 * know ends the reading with no mesh, so nothing is drawn half right.
 */
#include "platform/malla_svg.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

namespace plataforma {

namespace {

// Each triangle of a polygon is cut into this many steps along each side: a
// gradient of four stops over the radius is followed within a shade.
constexpr int kDivisiones = 8;

struct Etiqueta {
    std::string nombre;  // "/defs" for a closing one
    // The transparent comparison lets find() take a string_view without building a string.
    std::map<std::string, std::string, std::less<>> atributos;
};

bool esEspacio(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The tag's name and attributes; nothing when it cannot be read.
std::optional<Etiqueta> leeEtiqueta(std::string_view t) {
    Etiqueta e;
    size_t i = 0;
    while (i < t.size() && !esEspacio(t[i]) && t[i] != '/') ++i;
    // The loop above stops at once on a leading slash. The slash stays in the name, so mallaSvg
    // can tell "/defs" from "defs".
    if (i == 0 && !t.empty() && t[0] == '/') {
        e.nombre = std::string(t);
        return e;
    }
    e.nombre = std::string(t.substr(0, i));
    // Slashes between attributes are skipped like blanks, so a self-closing tag reads the same as
    // an opening one.
    while (i < t.size()) {
        while (i < t.size() && (esEspacio(t[i]) || t[i] == '/')) ++i;
        if (i >= t.size()) break;
        size_t igual = t.find('=', i);
        if (igual == std::string_view::npos) return std::nullopt;
        std::string nombre(t.substr(i, igual - i));
        while (!nombre.empty() && esEspacio(nombre.back())) nombre.pop_back();
        size_t j = igual + 1;
        while (j < t.size() && esEspacio(t[j])) ++j;
        if (j >= t.size() || (t[j] != '"' && t[j] != '\'')) return std::nullopt;
        // The value ends at the same kind of quote that opened it. A '>' inside a value has
        // already cut the tag short in Lector, so the closing quote is missing and the tag is
        // refused.
        size_t fin = t.find(t[j], j + 1);
        if (fin == std::string_view::npos) return std::nullopt;
        e.atributos[nombre] = std::string(t.substr(j + 1, fin - j - 1));
        i = fin + 1;
    }
    return e;
}

// Only the attributes named: anything else could change how it looks.
bool soloTiene(const Etiqueta& e, std::initializer_list<std::string_view> permitidos) {
    return std::all_of(e.atributos.begin(), e.atributos.end(), [&](const auto& a) {
        return std::find(permitidos.begin(), permitidos.end(), a.first) != permitidos.end();
    });
}

// Nothing when the attribute is missing, is not a number or has a unit after it: "12" is read,
// "12px" is not. With porcentaje, "50%" gives 0.5.
std::optional<double> numero(const Etiqueta& e, std::string_view nombre, bool porcentaje = false) {
    auto it = e.atributos.find(nombre);
    if (it == e.atributos.end()) return std::nullopt;
    const char* s = it->second.c_str();
    char* fin = nullptr;
    double v = std::strtod(s, &fin);
    if (fin == s) return std::nullopt;
    if (porcentaje && *fin == '%') return v / 100;
    return *fin == '\0' ? std::optional(v) : std::nullopt;
}

// Reads until the first thing that is not a number: "0,0 10,5" gives 0, 0, 10, 5. What follows is
// dropped without notice, so callers check how many came back.
std::vector<double> numeros(std::string s) {
    std::replace(s.begin(), s.end(), ',', ' ');
    std::vector<double> v;
    const char* p = s.c_str();
    for (char* fin = nullptr;; p = fin) {
        double x = std::strtod(p, &fin);
        if (fin == p) break;
        v.push_back(x);
    }
    return v;
}

struct Color {
    float r = 0, g = 0, b = 0, a = 0;
};

// Takes #rrggbb and #rgb. In the short form the one digit serves as both, so "#f80" gives 255,
// 136, 0. Alpha starts at 1, and leeParada lowers it if the stop has an opacity.
std::optional<Color> colorHex(std::string_view s) {
    if (s.size() != 7 && s.size() != 4) return std::nullopt;
    if (s[0] != '#') return std::nullopt;
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        c = char(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    int v[3];
    for (int k = 0; k < 3; ++k) {
        int a = s.size() == 7 ? hex(s[1 + 2 * k]) : hex(s[1 + k]);
        int b = s.size() == 7 ? hex(s[2 + 2 * k]) : a;
        if (a < 0 || b < 0) return std::nullopt;
        v[k] = a * 16 + b;
    }
    return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, 1};
}

// The stops are in ascending order, as leeParada stores them, and en() needs at least one;
// leePoligono checks that before any colour is asked for.
struct Degradado {
    double cx = 0, cy = 0, r = 0;
    std::vector<std::pair<double, Color>> paradas;

    // Between stops the colour goes in a straight line; before the first
    // and past the last it stays (SVG's "pad").
    Color en(double x, double y) const {
        double t = r > 0 ? std::hypot(x - cx, y - cy) / r : 1;
        if (t <= paradas.front().first) return paradas.front().second;
        for (size_t i = 1; i < paradas.size(); ++i) {
            auto [t1, c1] = paradas[i];
            auto [t0, c0] = paradas[i - 1];
            if (t > t1) continue;
            // How far t lies between the two stops: with stops at 0.2 and 0.6, t = 0.3 gives f =
            // 0.25.
            float f = t1 > t0 ? float((t - t0) / (t1 - t0)) : 1.f;
            return {c0.r + (c1.r - c0.r) * f, c0.g + (c1.g - c0.g) * f, c0.b + (c1.b - c0.b) * f,
                    c0.a + (c1.a - c0.a) * f};
        }
        return paradas.back().second;
    }
};

struct Lector {
    std::string_view texto;
    size_t i = 0;

    // The next tag, its text between the angle brackets; comments and the
    // XML declaration skipped; nothing at the end. Text outside tags (other
    // than blanks) makes the picture one we do not take.
    std::optional<std::string_view> siguiente(bool& mal) {
        while (true) {
            size_t a = texto.find('<', i);
            for (size_t k = i; k < std::min(a, texto.size()); ++k)
                if (!esEspacio(texto[k])) mal = true;
            if (a == std::string_view::npos) return std::nullopt;
            if (texto.substr(a, 4) == "<!--") {
                size_t f = texto.find("-->", a);
                // A comment or tag left unfinished reads like the end of the text; mallaSvg then
                // refuses the picture if </svg> has not been seen.
                if (f == std::string_view::npos) return std::nullopt;
                i = f + 3;
                continue;
            }
            size_t b = texto.find('>', a);
            if (b == std::string_view::npos) return std::nullopt;
            // The position moves past the tag before anything is returned, so that the next call
            // goes on from there.
            i = b + 1;
            if (texto[a + 1] == '?') continue;
            return texto.substr(a + 1, b - a - 1);
        }
    }
};

bool leeDegradado(const Etiqueta& e, Degradado& d) {
    if (!soloTiene(e, {"id", "gradientUnits", "cx", "cy", "r"})) return false;
    auto u = e.atributos.find("gradientUnits");
    // Only in these units do centre and radius share the polygon points' coordinates; the other
    // kind would depend on each polygon's bounding box.
    if (u == e.atributos.end() || u->second != "userSpaceOnUse") return false;
    auto cx = numero(e, "cx"), cy = numero(e, "cy"), r = numero(e, "r");
    // Written as !(r > 0) so that a NaN is refused too.
    if (!cx || !cy || !r || !(*r > 0)) return false;
    d.cx = *cx, d.cy = *cy, d.r = *r;
    return true;
}

bool leeParada(const Etiqueta& e, Degradado& d) {
    if (!soloTiene(e, {"offset", "stop-color", "stop-opacity"})) return false;
    auto t = numero(e, "offset", true);
    auto c = e.atributos.find("stop-color");
    if (!t || c == e.atributos.end()) return false;
    auto color = colorHex(c->second);
    if (!color) return false;
    if (e.atributos.contains("stop-opacity")) {
        auto a = numero(e, "stop-opacity");
        if (!a) return false;
        color->a = float(std::clamp(*a, 0.0, 1.0));
    }
    // an offset below the last one counts as the last one
    double desde = d.paradas.empty() ? 0 : d.paradas.back().first;
    // The stored offsets never go down nor pass 1, so the clamp's lower bound stays below its
    // upper one. Offsets 0.5 and then 0.3 are kept as 0.5 and 0.5.
    d.paradas.emplace_back(std::clamp(*t, desde, 1.0), *color);
    return true;
}

// The triangle's corners cut into kDivisiones steps a side, each small
// triangle coloured by the gradient at its corners.
void corta(MallaSvg& m, const Degradado& d, const double (&p)[3][2]) {
    const int n = kDivisiones;
    const int base = int(m.vertices.size());
    // Row i holds n + 1 - i points, so with n = 8 the rows start at 0, 9, 17, 24... The loops
    // below must add the vertices in this same order.
    auto indice = [&](int i, int j) { return base + i * (n + 1) - i * (i - 1) / 2 + j; };
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n - i; ++j) {
            // Weights of the three corners, adding up to 1: i steps towards p[1], j towards p[2].
            double u = double(i) / n, v = double(j) / n, w = 1 - u - v;
            double x = w * p[0][0] + u * p[1][0] + v * p[2][0];
            double y = w * p[0][1] + u * p[1][1] + v * p[2][1];
            Color c = d.en(x, y);
            m.vertices.push_back({float(x), float(y), c.r, c.g, c.b, c.a});
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n - i; ++j) {
            for (int k : {indice(i, j), indice(i + 1, j), indice(i, j + 1)}) m.indices.push_back(k);
            // The second triangle of each cell points the other way; the last cell of a row has
            // none, as it touches the slanted side. With n = 8 that makes 36 + 28 = 64 triangles.
            if (j + 1 < n - i)
                for (int k : {indice(i + 1, j), indice(i + 1, j + 1), indice(i, j + 1)})
                    m.indices.push_back(k);
        }
}

// A wedge from the gradient's centre whose far side lies on one circle
// about it (a ray): cut into bands at the gradient's stops, along each of
// which the colour goes in a straight line, as the corners' blend does.
// False for any other triangle.
bool enAnillos(MallaSvg& m, const Degradado& d, const double (&p)[3][2]) {
    const double r1 = std::hypot(p[1][0] - d.cx, p[1][1] - d.cy);
    const double r2 = std::hypot(p[2][0] - d.cx, p[2][1] - d.cy);
    // These tests come before anything is added to the mesh, so after a false corta can start on
    // the same triangle. The tolerance is a thousandth of the gradient's radius.
    if (std::hypot(p[0][0] - d.cx, p[0][1] - d.cy) > 1e-3 * d.r || std::abs(r1 - r2) > 1e-3 * d.r ||
        !(r1 > 0))
        return false;
    // Cuts are fractions of the way from the centre to the far side. With a radius of 100 and a
    // far side at 80, a stop at 0.4 lies at 40 and cuts at 0.5; stops past the far side are left
    // out.
    std::vector<double> cortes{0, 1};
    for (const auto& [t, c] : d.paradas)
        if (t * d.r > 0 && t * d.r < r1) cortes.push_back(t * d.r / r1);
    std::sort(cortes.begin(), cortes.end());
    // Cuts nearly on top of each other would give slivers, so only the first of them is kept.
    cortes.erase(std::unique(cortes.begin(), cortes.end(),
                             [](double a, double b) { return b - a < 1e-3; }),
                 cortes.end());
    const int base = int(m.vertices.size());
    for (double f : cortes)
        for (int k = 1; k <= (f > 0 ? 2 : 1); ++k) {
            double x = p[0][0] + (p[k][0] - p[0][0]) * f, y = p[0][1] + (p[k][1] - p[0][1]) * f;
            Color c = d.en(x, y);
            m.vertices.push_back({float(x), float(y), c.r, c.g, c.b, c.a});
        }
    // vertex 0 the centre, then two for each cut after it
    for (int i = 0; i + 1 < int(cortes.size()); ++i) {
        // a and b are the inner corners of the band, c and e the outer ones. The first band is a
        // single triangle, both inner corners being the centre; for i = 1 they are 1 and 2, the
        // outer ones 3 and 4, and two triangles fill the band.
        const int a = i == 0 ? base : base + 2 * i - 1, b = i == 0 ? base : base + 2 * i;
        const int c = base + 2 * i + 1, e = base + 2 * i + 2;
        for (int k : {a, c, e}) m.indices.push_back(k);
        if (i > 0)
            for (int k : {a, e, b}) m.indices.push_back(k);
    }
    return true;
}

bool leePoligono(const Etiqueta& e, const std::map<std::string, Degradado>& degradados,
                 MallaSvg& m) {
    if (!soloTiene(e, {"points", "fill"})) return false;
    auto f = e.atributos.find("fill");
    auto pts = e.atributos.find("points");
    if (f == e.atributos.end() || pts == e.atributos.end()) return false;
    const std::string& fill = f->second;
    // Seven characters is the shortest reference, "url(#a)"; the id is what remains without the
    // first five and the last.
    if (fill.size() < 7 || fill.compare(0, 5, "url(#") != 0 || fill.back() != ')') return false;
    auto d = degradados.find(fill.substr(5, fill.size() - 6));
    if (d == degradados.end() || d->second.paradas.empty()) return false;
    std::vector<double> v = numeros(pts->second);
    // At least three corners, each with both coordinates.
    if (v.size() < 6 || v.size() % 2) return false;
    // a fan from the first corner: our polygons of light are convex
    for (size_t k = 2; k < v.size() / 2; ++k) {
        const double tri[3][2] = {{v[0], v[1]}, {v[2 * k - 2], v[2 * k - 1]}, {v[2 * k], v[2 * k + 1]}};
        if (!enAnillos(m, d->second, tri)) corta(m, d->second, tri);
    }
    return true;
}

// A viewBox wins, and width and height are then not read. Without one the picture starts at 0, 0
// and takes its size from them, as plain numbers.
bool leeRaiz(const Etiqueta& e, MallaSvg& m) {
    if (!soloTiene(e, {"xmlns", "width", "height", "viewBox"})) return false;
    auto vb = e.atributos.find("viewBox");
    if (vb != e.atributos.end()) {
        auto v = numeros(vb->second);
        if (v.size() != 4 || !(v[2] > 0) || !(v[3] > 0)) return false;
        m.vx = v[0], m.vy = v[1], m.vw = v[2], m.vh = v[3];
        return true;
    }
    auto w = numero(e, "width"), h = numero(e, "height");
    if (!w || !h || !(*w > 0) || !(*h > 0)) return false;
    m.vw = *w, m.vh = *h;
    return true;
}

}  // namespace

std::optional<MallaSvg> mallaSvg(std::string_view texto) {
    MallaSvg m;
    std::map<std::string, Degradado> degradados;
    // The gradient whose stops are being read, null outside one. It points into the map, whose
    // elements stay put when others are added.
    Degradado* abierto = nullptr;
    bool raiz = false, cerrada = false, mal = false;
    Lector lector{texto};
    while (auto t = lector.siguiente(mal)) {
        auto e = leeEtiqueta(*t);
        // Any tag after </svg> is refused here as well.
        if (!e || mal || cerrada) return std::nullopt;
        const std::string& n = e->nombre;
        bool bien = true;
        if (!raiz) {
            bien = n == "svg" && leeRaiz(*e, m);
            raiz = true;
        } else if (n == "/svg") {
            cerrada = true;
        } else if (n == "defs" || n == "/defs") {
            bien = e->atributos.empty();
        } else if (n == "radialGradient") {
            auto id = e->atributos.find("id");
            bien = id != e->atributos.end() && !abierto;
            if (bien) {
                abierto = &degradados[id->second];
                bien = leeDegradado(*e, *abierto);
            }
        } else if (n == "/radialGradient") {
            bien = abierto && !abierto->paradas.empty();
            abierto = nullptr;
        } else if (n == "stop") {
            bien = abierto && leeParada(*e, *abierto);
        } else if (n == "polygon") {
            bien = !abierto && leePoligono(*e, degradados, m);
        } else {
            // </stop> and </polygon> end up here too, so a picture that closes these with a
            // separate tag is refused.
            bien = false;
        }
        if (!bien) return std::nullopt;
    }
    // Stray text after the last tag is found only by the call that ends the loop, so mal is looked
    // at once more.
    if (!cerrada || mal || m.indices.empty()) return std::nullopt;
    return m;
}

}  // namespace plataforma
