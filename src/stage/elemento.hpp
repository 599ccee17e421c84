#pragma once
// The display list: nested elements, each owned by its parent.
//
// Every element has a transform (position, scale, rotation in the plane and
// about the horizontal and vertical axes), an opacity, a visibility flag and
// a local box (ancho x alto) whose top-left corner sits at (-pivoteX, -pivoteY),
// so that the origin is the point the element turns and scales about.
// Children are drawn after (above) their parent and in the order they were
// added; the last child is the topmost.
//
// Elements are removed through their parent. A removed element that is on a
// stage is not destroyed at once but parked until the stage has finished the
// step or the touch it is dispatching: a frame action, a handler or a timer may
// therefore drop the very clip that is running it.

#include <cstdint>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stage {

class Escenario;
class Clip;

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class Elemento {
public:
    explicit Elemento(std::string nombre = {});
    virtual ~Elemento();
    Elemento(const Elemento&) = delete;
    Elemento& operator=(const Elemento&) = delete;

    const std::string& nombre() const { return nombre_; }

    // Transform and looks: plain fields, read by the renderer every frame and
    // written by timelines and game code alike. Angles are in degrees.
    double x = 0, y = 0;
    double escalaX = 1, escalaY = 1;
    double rotacion = 0;   // in the plane, clockwise on screen
    double rotacionX = 0;  // about the horizontal axis, through the perspective
    double rotacionY = 0;  // about the vertical axis, through the perspective
    double alfa = 1;
    bool visible = true;
    Color tinte;           // multiplies the colours of the element and its children

    // Local box: what the element draws and where it can be touched.
    double ancho = 0, alto = 0;
    double pivoteX = 0, pivoteY = 0;
    bool recorta = false;        // children drawn only inside the box (plane only)
    bool capturaToques = false;  // takes every touch on its box, like a cover
    // A hint to the renderer: this subtree lies behind everything and stays
    // still (a change of colour or of which child shows is rare), so it may
    // be kept as one picture. The renderer still notices any change.
    bool fijo = false;
    // A hint to the renderer: a view a tap opens now and then (the recall
    // of the last games, the help cards, the screen left behind). While it
    // is hidden nothing of it is kept ready; once it shows, what it may show
    // next is readied, and let go a while after it hides.
    bool aDemanda = false;
    // What lies around the stage: the wall behind the cabinet, the room
    // behind the machine. On a screen of other proportions than the stage's
    // the renderer fills the bars beside (or above and below) the stage with
    // this picture, laid out in stage units like any other and so carrying
    // on from the scene's edges; it is drawn nowhere else and takes no touch.
    // The topmost one on screen is the one shown.
    bool exterior = false;

    Elemento* padre() const { return padre_; }
    Escenario* escenario() const { return escenario_; }
    const std::vector<std::unique_ptr<Elemento>>& hijos() const { return hijos_; }

    Elemento& agrega(std::unique_ptr<Elemento> hijo);
    template <class T, class... A>
    T& crea(A&&... args) {
        return static_cast<T&>(agrega(std::make_unique<T>(std::forward<A>(args)...)));
    }
    // Detaches and destroys (or parks, on a running stage) one child or all.
    void elimina(Elemento& hijo);
    void eliminaHijos();

    // Direct child by name; nullptr if none.
    Elemento* hijo(std::string_view nombre) const;
    // First element of that name in the subtree below (depth first), or nullptr.
    Elemento* busca(std::string_view nombre) const;
    // Every element of that name in the subtree below.
    void buscaTodos(std::string_view nombre, std::vector<Elemento*>& salida) const;
    // Dotted path of child names, e.g. "banco.banquero1"; nullptr if broken.
    Elemento* ruta(std::string_view camino) const;

    // True when this element and every ancestor are visible.
    bool visibleEnPantalla() const;

    // The clip this element is, if it is one: the stage asks every step, and
    // a virtual call is much cheaper than a cast.
    virtual Clip* comoClip() { return nullptr; }
    const Clip* comoClip() const { return const_cast<Elemento*>(this)->comoClip(); }

protected:
    // Called when the element joins or leaves a stage.
    virtual void alCambiarEscenario() {}
    // Called just before a child is detached.
    virtual void alQuitarHijo(Elemento&) {}

private:
    friend class Escenario;
    void ponEscenario(Escenario* e);

    std::string nombre_;
    Elemento* padre_ = nullptr;
    Escenario* escenario_ = nullptr;
    std::vector<std::unique_ptr<Elemento>> hijos_;
};

// Looks up a named element of a given kind, failing loudly: the game is built
// against its own layout, so a missing element is a programming error.
[[noreturn]] void faltaElemento(std::string_view nombre);
template <class T>
T& requiere(const Elemento& desde, std::string_view nombre) {
    Elemento* e = desde.busca(nombre);
    T* t = dynamic_cast<T*>(e);
    if (!t) faltaElemento(nombre);
    return *t;
}

// A picture from the asset catalogue, drawn to fill its box.
class Imagen : public Elemento {
public:
    Imagen(std::string nombre, std::string recurso, double ancho, double alto);
    std::string recurso;
};

// A solid rectangle filling the box (covers, plain backgrounds).
class Rectangulo : public Elemento {
public:
    Rectangulo(std::string nombre, double ancho, double alto, Color color);
    Color color;
};

}  // namespace stage
