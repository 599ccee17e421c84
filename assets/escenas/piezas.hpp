#pragma once
// Pieces every scene is built from: pictures, labels, buttons with their
// three looks, LCD displays, neon signs and small animations. Shared by the
// scene builders; nothing here knows a game rule.

#include "stage/boton.hpp"
#include "stage/clip.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace escenas {

using stage::Alineacion;
using stage::Aspecto;
using stage::Boton;
using stage::Clip;
using stage::Color;
using stage::Elemento;
using stage::Fuente;
using stage::Imagen;
using stage::Texto;
using S = stage::Suavizado;

// ---- palette ------------------------------------------------------------------

inline constexpr Color kLcdEncendido{0xff, 0x3b, 0x1f, 255};
inline constexpr Color kLcdApagado{0x3a, 0x0f, 0x0a, 255};
inline constexpr Color kOro{0xff, 0xc8, 0x3a, 255};
inline constexpr Color kAmbar{0xff, 0xb0, 0x30, 255};
inline constexpr Color kBlanco{0xff, 0xff, 0xff, 255};
inline constexpr Color kHumo{0xe8, 0xe0, 0xf0, 255};
inline constexpr Color kSombra{0x10, 0x06, 0x14, 170};
inline constexpr Color kMagenta{0xff, 0x2f, 0xd0, 255};
inline constexpr Color kRosaNucleo{0xff, 0xc6, 0xf4, 255};
inline constexpr Color kTuboApagado{0x4a, 0x16, 0x44, 255};
inline constexpr Color kCian{0x2f, 0xe8, 0xff, 255};
inline constexpr Color kCianNucleo{0xe0, 0xff, 0xff, 255};
inline constexpr Color kOroNucleo{0xff, 0xf4, 0xc8, 255};
inline constexpr Color kNegro{0, 0, 0, 255};

// ---- pieces -------------------------------------------------------------------

inline Imagen& pon(Elemento& capa, const std::string& recurso, double x, double y, double ancho,
            double alto, std::string nombre = {}) {
    auto& img = capa.crea<Imagen>(std::move(nombre), recurso, ancho, alto);
    img.x = x;
    img.y = y;
    return img;
}

// Centred on (cx, cy), so that it turns and pulses about its middle.
inline Imagen& ponCentrada(Elemento& capa, const std::string& recurso, double cx, double cy,
                    double ancho, double alto, std::string nombre = {}) {
    auto& img = pon(capa, recurso, cx, cy, ancho, alto, std::move(nombre));
    img.pivoteX = ancho / 2;
    img.pivoteY = alto / 2;
    return img;
}

inline Texto& rotulo(Elemento& capa, std::string nombre, double x, double y, double ancho, double alto,
              Fuente fuente, double tamano, Color color, Alineacion al, std::string texto) {
    auto& t = capa.crea<Texto>(std::move(nombre), ancho, alto, fuente, tamano, color, al,
                               std::move(texto));
    t.x = x;
    t.y = y;
    return t;
}

// A group whose children are laid out around its origin, placed at (cx, cy).
inline Elemento& grupo(Elemento& capa, std::string nombre, double cx, double cy) {
    auto& g = capa.crea<Elemento>(std::move(nombre));
    g.x = cx;
    g.y = cy;
    return g;
}

// Light text on busy art reads better over a soft dark copy of itself.
// What the bars of a screen wider or taller than the stage show around the
// scene: a dim room laid out in stage units, the stage at its middle.
inline Imagen& alrededor(Elemento& capa, const std::string& recurso) {
    auto& pared = pon(capa, recurso, -700, -200, 1950, 800);
    pared.exterior = true;
    return pared;
}

// A bold word centred in its box and set narrower about the box's middle by
// `estrecho` (1: as it is): a word too long for its place at a size that reads.
inline Texto& palabraEstrecha(Elemento& capa, double x, double y, double ancho, double alto,
                              double tamano, Color color, std::string texto, double estrecho) {
    auto& t = rotulo(capa, {}, x + ancho / 2, y, ancho, alto, Fuente::TextoNegrita, tamano, color,
                     Alineacion::Centro, std::move(texto));
    t.pivoteX = ancho / 2;
    t.escalaX = estrecho;
    return t;
}

inline void rotuloConSombra(Elemento& capa, double x, double y, double ancho, double alto, Fuente fuente,
                     double tamano, Color color, const std::string& texto) {
    rotulo(capa, {}, x + 0.8, y + 1.2, ancho, alto, fuente, tamano, kSombra, Alineacion::Centro,
           texto);
    rotulo(capa, {}, x, y, ancho, alto, fuente, tamano, color, Alineacion::Centro, texto);
}

// A seven-segment display is a chrome frame with dim eights behind, and the
// lit digits over them in the same face, size and alignment. The lit text
// carries its own unlit eights, so that a word the face cannot spell stands
// alone; the intro shows the display switched off, with the eights only.
struct Lcd {
    std::string nombre;
    std::string marco;
    double x, y, ancho, alto, tamano;
    Alineacion alineacion = Alineacion::Derecha;
    std::string apagado = "88888888";
};

inline Texto& digitos(Elemento& capa, const Lcd& d, std::string nombre, Color color, std::string texto) {
    const double mx = 9, my = 5;
    return rotulo(capa, std::move(nombre), d.x + mx, d.y + my, d.ancho - 2 * mx, d.alto - 2 * my,
                  Fuente::Lcd, d.tamano, color, d.alineacion, std::move(texto));
}

inline void marcoLcd(Elemento& capa, const Lcd& d) { pon(capa, d.marco, d.x, d.y, d.ancho, d.alto); }

inline void lcdApagado(Elemento& capa, const Lcd& d) {
    marcoLcd(capa, d);
    digitos(capa, d, d.nombre + "Fondo", kLcdApagado, d.apagado);
}

inline Texto& lcdEncendido(Elemento& capa, const Lcd& d, std::string inicial) {
    Texto& t = digitos(capa, d, d.nombre, kLcdEncendido, std::move(inicial));
    t.apagado = d.apagado;
    t.colorApagado = kLcdApagado;
    return t;
}

inline Texto& pantallaLcd(Elemento& capa, const Lcd& d, std::string inicial) {
    marcoLcd(capa, d);
    return lcdEncendido(capa, d, std::move(inicial));
}

// The seven-segment face has digits and a few letters but no signs. A
// display that may show "?", "$", "¡", "!" or "+" draws them from segment
// pictures of our own, each in the place of an unlit eight, counted from the
// right as the face lays out its digits, a colon keeping to the colon's
// place. While its text has one, the field keeps the text and is written
// unseen, and a copy writes the rest with the face's blank digit "!" in the
// signs' places. A text with a character neither can show is left to the
// field, which then shows it in the bold face.
inline void lcdConSignos(Elemento& capa, const Lcd& d, Texto& campo) {
    static const std::pair<const char*, const char*> kSignos[] = {
        {"?", "lcd_interrogacion"}, {"$", "lcd_dolar"}, {"!", "lcd_exclamacion"},
        {"¡", "lcd_exclamacion_abre"}, {"+", "lcd_mas"}};
    static constexpr size_t kNinguno = std::size(kSignos);
    // The face's own measures, in thousandths of its size: a digit's place
    // and the colon's; its glyphs fill the size from top to bottom.
    constexpr double kDigito = 816, kDosPuntos = 200;
    const double u = d.tamano / 1000, mx = 9, my = 5;
    double ancho = 0;
    for (char c : d.apagado) ancho += c == ':' ? kDosPuntos : kDigito;
    double x = d.x + d.ancho - mx - ancho * u;
    const double y = d.y + my + (d.alto - 2 * my - d.tamano) / 2;

    Texto& copia = digitos(capa, d, {}, campo.color, {});
    copia.apagado = campo.apagado;
    copia.colorApagado = campo.colorApagado;
    copia.visible = false;
    auto& signos = capa.crea<Elemento>();
    // the places from the left; true for the colon's
    std::vector<std::pair<bool, std::vector<Elemento*>>> plazas;
    for (char c : d.apagado) {
        auto& plaza = plazas.emplace_back(c == ':', std::vector<Elemento*>{});
        if (c != ':') {
            for (const auto& signo : kSignos) {
                auto& img = pon(signos, signo.second, x, y, kDigito * u, d.tamano);
                img.tinte = campo.color;
                img.visible = false;
                plaza.second.push_back(&img);
            }
        }
        x += (c == ':' ? kDosPuntos : kDigito) * u;
    }
    auto muestra = [&campo, &copia, plazas] {
        // the text's characters, each with the sign it is or kNinguno
        std::vector<std::pair<std::string, size_t>> letras;
        const std::string& t = campo.texto();
        bool conSignos = false;
        for (size_t i = 0; i < t.size();) {
            size_t k = 0;
            while (k < kNinguno && t.compare(i, std::strlen(kSignos[k].first), kSignos[k].first) != 0)
                ++k;
            size_t largo = k < kNinguno ? std::strlen(kSignos[k].first) : 1;
            while (k == kNinguno && i + largo < t.size() && (t[i + largo] & 0xc0) == 0x80) ++largo;
            letras.emplace_back(t.substr(i, largo), k);
            conSignos |= k < kNinguno;
            i += largo;
        }
        // from the right, each character in its place
        std::vector<size_t> enPlaza(plazas.size(), kNinguno);
        size_t p = plazas.size();
        for (auto l = letras.rbegin(); l != letras.rend() && conSignos; ++l) {
            const bool dosPuntos = l->first == ":";
            while (p > 0 && plazas[p - 1].first != dosPuntos) --p;
            if (p == 0) conSignos = false;  // more than the display holds
            else enPlaza[--p] = l->second;
        }
        std::string resto;
        for (const auto& [letra, k] : letras) resto += k < kNinguno ? "!" : letra;
        copia.ponTexto(conSignos ? resto : std::string{});
        copia.visible = conSignos;
        campo.color.a = conSignos ? 0 : 255;
        for (size_t q = 0; q < plazas.size(); ++q)
            for (size_t k = 0; k < plazas[q].second.size(); ++k)
                plazas[q].second[k]->visible = conSignos && enPlaza[q] == k;
    };
    muestra();
    campo.alCambiar(muestra);
}

// Every look of a button comes from the same drawing: dimmed a little at
// rest, full when hovered, darker and 2 units lower while held.
// A button whose three looks are drawn by `dibuja`, told which look it draws
// (normal, hovered, pressed: the pressed one darker and 2 units lower).
inline Boton& boton(Elemento& capa, const std::string& nombre, double x, double y, double ancho,
             double alto, const std::function<void(Elemento&, Aspecto)>& dibuja) {
    auto& b = capa.crea<Boton>(nombre, ancho, alto);
    b.x = x;
    b.y = y;
    struct Luz {
        Aspecto aspecto;
        uint8_t luz;
        double baja;
    };
    for (Luz l : {Luz{Aspecto::Normal, 226, 0}, Luz{Aspecto::Encima, 255, 0},
                  Luz{Aspecto::Pulsado, 160, 2}}) {
        Elemento& e = b.aspecto(l.aspecto);
        e.tinte = {l.luz, l.luz, l.luz, 255};
        e.y = l.baja;
        dibuja(e, l.aspecto);
    }
    return b;
}

inline Boton& boton(Elemento& capa, const std::string& nombre, double x, double y, double ancho,
             double alto, const std::function<void(Elemento&)>& dibuja) {
    return boton(capa, nombre, x, y, ancho, alto, [&](Elemento& e, Aspecto) { dibuja(e); });
}

// A panel over the machine, hidden until the game shows it. Touches on its
// glass stop at it, so nothing of the machine beneath takes one.
template <class T>
T& panelOculto(T& panel, double x, double y, double ancho, double alto) {
    panel.x = x;
    panel.y = y;
    panel.ancho = ancho;
    panel.alto = alto;
    panel.capturaToques = true;
    panel.visible = false;
    return panel;
}

// Lays a button out around its middle, so that a clip can swell or turn it
// about its centre; the box it is touched in moves with it.
inline Boton& centradoEnSuMitad(Boton& b) {
    b.pivoteX = b.ancho / 2;
    b.pivoteY = b.alto / 2;
    for (Aspecto a : {Aspecto::Normal, Aspecto::Encima, Aspecto::Pulsado}) {
        b.aspecto(a).x -= b.ancho / 2;
        b.aspecto(a).y -= b.alto / 2;
    }
    return b;
}

inline Boton& botonRotulado(Elemento& capa, const std::string& nombre, double x, double y, double ancho,
                     double alto, const std::string& fondo, const std::string& texto,
                     Fuente fuente, double tamano, Color color) {
    return boton(capa, nombre, x, y, ancho, alto, [&](Elemento& e) {
        pon(e, fondo, 0, 0, ancho, alto);
        rotuloConSombra(e, 0, -1, ancho, alto, fuente, tamano, color, texto);
    });
}

// A labelled button switched off, for the place of one the game takes away:
// its unlit picture and its word dim, with no shadow, as a picture. It is no
// button, so a touch on it finds nothing to press.
inline Elemento& botonApagado(Elemento& capa, const std::string& nombre, double x, double y,
                              double ancho, double alto, const std::string& fondo,
                              const std::string& texto, Fuente fuente, double tamano) {
    constexpr Color kLetraApagada{0x9c, 0x62, 0x6c, 255};
    auto& g = grupo(capa, nombre, x, y);
    g.ancho = ancho;
    g.alto = alto;
    pon(g, fondo, 0, 0, ancho, alto);
    rotulo(g, {}, 0, -1, ancho, alto, fuente, tamano, kLetraApagada, Alineacion::Centro, texto);
    return g;
}

// A round chrome button with a picture in the middle.
inline Boton& botonIcono(Elemento& capa, const std::string& nombre, double x, double y,
                  const std::string& icono) {
    constexpr double kLado = 44, kIcono = 30;
    return boton(capa, nombre, x, y, kLado, kLado, [&](Elemento& e) {
        pon(e, "boton_redondo", 0, 0, kLado, kLado);
        ponCentrada(e, icono, kLado / 2, kLado / 2, kIcono, kIcono);
    });
}

// A neon sign: a coloured glow, the tube drawn a hair around the letters and
// its near-white core on top, both centred on (cx, cy). They are direct
// children of `capa`, so that a clip can light and dim them. The title face
// unless a sign needs another to read.
struct Neon {
    Imagen& resplandor;
    Elemento& tubo;
};

// A run of a sign's letters, its left edge `x` from the sign's middle: a
// sign in several runs bends its tube apart where the face would join two
// letters into one shape.
struct TramoDeNeon {
    std::string texto;
    double x;
};

namespace detalle {
// One run of tube in a box of `tubo`'s units: the halo all round, the glass
// in the sign's colour and the core a little up and left.
inline void tramoDeNeon(Elemento& tubo, const std::string& texto, double x, double y,
                        double ancho, double alto, Fuente fuente, double tamano, Color color,
                        Color nucleo, Alineacion al) {
    Color halo = color;
    halo.a = 150;
    const double r = tamano / 30;
    for (int k = 0; k < 8; ++k) {
        const double a = k * std::numbers::pi / 4;
        rotulo(tubo, {}, x + r * std::cos(a), y + r * std::sin(a), ancho, alto, fuente, tamano,
               halo, al, texto);
    }
    rotulo(tubo, {}, x, y, ancho, alto, fuente, tamano, color, al, texto);
    rotulo(tubo, {}, x + r * 0.2, y - r * 0.3, ancho, alto, fuente, tamano, nucleo, al, texto);
}
}  // namespace detalle

inline Neon letreroNeon(Elemento& capa, const std::string& texto, double cx, double cy, double ancho,
                 double tamano, Color color, Color nucleo, const std::string& resplandor,
                 Fuente fuente = Fuente::Titulo) {
    const double alto = tamano * 1.4;
    auto& aura = ponCentrada(capa, resplandor, cx, cy, ancho * 1.35, alto * 1.6);
    auto& tubo = grupo(capa, {}, cx, cy);
    detalle::tramoDeNeon(tubo, texto, -ancho / 2, -alto / 2, ancho, alto, fuente, tamano, color,
                         nucleo, Alineacion::Centro);
    return {aura, tubo};
}

inline Neon letreroNeon(Elemento& capa, const std::vector<TramoDeNeon>& tramos, double cx,
                        double cy, double ancho, double tamano, Color color, Color nucleo,
                        const std::string& resplandor, Fuente fuente = Fuente::Titulo) {
    const double alto = tamano * 1.4;
    auto& aura = ponCentrada(capa, resplandor, cx, cy, ancho * 1.35, alto * 1.6);
    auto& tubo = grupo(capa, {}, cx, cy);
    for (const TramoDeNeon& t : tramos)
        detalle::tramoDeNeon(tubo, t.texto, t.x, -alto / 2, ancho, alto, fuente, tamano, color,
                             nucleo, Alineacion::Izquierda);
    return {aura, tubo};
}

// The same sign switched off: the dark glass tube alone.
inline Texto& neonApagado(Elemento& capa, const std::string& texto, double cx, double cy, double ancho,
                   double tamano) {
    const double alto = tamano * 1.4;
    auto& t = rotulo(capa, {}, cx, cy, ancho, alto, Fuente::Titulo, tamano, kTuboApagado,
                     Alineacion::Centro, texto);
    t.pivoteX = ancho / 2;
    t.pivoteY = alto / 2;
    return t;
}

// ---- timelines ----------------------------------------------------------------

// Alpha steps with no fade in between, for lights switching.
inline void encendidoEn(Clip& clip, Elemento& e, int cuadro, double alfa) {
    clip.anima(e, {.cuadro = cuadro, .alfa = alfa, .suavizado = S::Escalon});
}

// One full turn about the vertical or the horizontal axis. It comes home to
// exactly 0, not 360, so that the picture rests flat and is drawn flat.
inline void vueltaY(Clip& clip, Elemento& e, int inicio, int duracion) {
    clip.anima(e, {.cuadro = inicio, .rotacionY = 0, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = inicio + duracion, .rotacionY = 360, .suavizado = S::Escalon});
    clip.anima(e, {.cuadro = inicio + duracion + 1, .rotacionY = 0});
}

inline void vueltaX(Clip& clip, Elemento& e, int inicio, int duracion) {
    clip.anima(e, {.cuadro = inicio, .rotacionX = 0, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = inicio + duracion, .rotacionX = 360, .suavizado = S::Escalon});
    clip.anima(e, {.cuadro = inicio + duracion + 1, .rotacionX = 0});
}

// A slow swell of the alpha between two values and back, in one period.
inline void respira(Clip& clip, Elemento& e, int desde, int hasta, double bajo, double alto) {
    const int medio = (desde + hasta) / 2;
    clip.anima(e, {.cuadro = desde, .alfa = bajo, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = medio, .alfa = alto, .suavizado = S::EntradaSalida});
    clip.anima(e, {.cuadro = hasta, .alfa = bajo});
}

// A sparkle opening and closing while it turns.
inline void centelleo(Clip& clip, Elemento& e, int inicio) {
    clip.anima(e, {.cuadro = inicio, .escalaX = 0, .escalaY = 0, .rotacion = 0,
                   .suavizado = S::Salida});
    clip.anima(e, {.cuadro = inicio + 6, .escalaX = 1, .escalaY = 1, .rotacion = 45,
                   .suavizado = S::Entrada});
    clip.anima(e, {.cuadro = inicio + 13, .escalaX = 0, .escalaY = 0, .rotacion = 90});
}

}  // namespace escenas
