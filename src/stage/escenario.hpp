#pragma once
// The stage: the root of the display list, its virtual clock, its timers, its
// touches and its perspective.
//
// Time never comes from the system here: the platform (or the driver) pushes
// it in with avanza(). Timeline steps happen at a fixed rate of 30 frames a
// second: step k falls at k * 1000 / 30 ms after the stage was made, computed
// afresh for each k so no rounding piles up. Timers fire at their start time
// plus whole periods. Within one avanza() every step and every timer tick
// happens in time order; a step and a tick due at the same moment run step
// first, then tick.

#include "stage/clip.hpp"

#include <array>
#include <cstdint>
#include <memory>

namespace stage {

class Boton;
class Temporizador;

inline constexpr int kCuadrosPorSegundo = 30;

struct Punto {
    double x = 0, y = 0;
};

// 4x4 matrix for transforms in 3D, column vectors, row-major storage.
struct Matriz {
    std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    Matriz operator*(const Matriz& o) const;
    std::array<double, 3> aplica(double x, double y, double z = 0) const;
    bool esPlana() const;  // no depth: the perspective leaves it alone
};

// An element's own transform within its parent: T(x, y) * Rz * Ry * Rx * S.
// The renderer and the hit test both compose with it, so what is drawn is
// what is touched.
Matriz matrizLocal(const Elemento& e);
// The same with other scales: what the element would be at another moment.
Matriz matrizLocal(const Elemento& e, double escalaX, double escalaY);

enum class FaseToque { Baja, Mueve, Sube };

class Escenario {
public:
    static constexpr double kAncho = 550, kAlto = 400;

    Escenario();
    ~Escenario();

    void ponRaiz(std::unique_ptr<Clip> raiz);
    bool tieneRaiz() const { return raiz_ != nullptr; }
    Clip& raiz() { return *raiz_; }
    const Clip& raiz() const { return *raiz_; }

    // Perspective of the root: field of view in degrees and projection centre.
    void ponPerspectiva(double campoVisionGrados, Punto centro);
    double distanciaFocal() const { return focal_; }

    // Virtual time since the stage was made.
    int64_t tiempoUs() const { return ahoraUs_; }
    int64_t tiempoMs() const { return ahoraUs_ / 1000; }
    int64_t pasosDados() const { return pasos_; }
    void avanza(int64_t ms);
    void avanzaCuadros(int n);
    // On to the next moment the game's code runs: the next timer tick or the
    // next step that enters a frame with actions, whichever comes first, and
    // through it. False, with no time passed, when nothing is due within
    // `plazoMs` (nothing at all may ever be due: no timer running, no clip
    // with actions playing).
    bool avanzaAlSuceso(int64_t plazoMs);

    // Grows whenever something may have changed what the stage shows: a
    // visible clip moved, a clip with frame actions moved, a timer fired, a
    // touch came, a panel faded, an element joined or left. Every change to
    // the tree happens inside one of these, so a frame whose count is the
    // same as the last one drawn would show the same picture.
    uint64_t cambios() const { return cambios_; }
    // Grows whenever an element joins or leaves: a new scene, a panel built.
    // The renderer prepares the pictures of a tree it has not seen.
    uint64_t versionArbol() const { return versionArbol_; }

    // A touch or the mouse at stage coordinates. Only one pointer is followed.
    void toque(FaseToque fase, Punto p);
    // A touch going down and up on a button that the caller knows would take
    // it (shown, no cover above it): what toque() does once the hit test has
    // landed on it, without the hit test. For players that are programs.
    void tocaBoton(Boton& b);
    // The topmost element that would take a touch at p (a button or a cover).
    Elemento* blancoEn(Punto p) const;

    // Geometry shared by the renderer and the hit test.
    Matriz matrizMundo(const Elemento& e) const;
    Punto proyecta(const Matriz& mundo, double x, double y) const;
    std::array<Punto, 4> esquinas(const Elemento& e) const;
    // The corners of a button's touch area on the stage, as esquinas() gives
    // those of its box.
    std::array<Punto, 4> esquinasToque(const Boton& b) const;

    // A panel that opens fades in over a few timeline steps, from transparent
    // to the opacity it has now. Touches reach it at once.
    void fundeEntrada(Elemento& e, int pasos);

    // Removed elements wait here until the current dispatch has returned.
    void aparca(std::unique_ptr<Elemento> e);

private:
    friend class Temporizador;
    friend class Elemento;
    void olvida(const Elemento* e);  // an element left the stage
    void arbolCambiado() {  // an element joined or left
        clipsAlDia_ = false;
        ++cambios_;
        ++versionArbol_;
    }
    struct Despacho;  // RAII depth counter; frees parked elements at depth 0

    void unPaso();
    bool seVe(Clip& c, int64_t desde, int64_t hasta);
    const std::vector<Clip*>& clipsDelArbol();
    int64_t pasosHastaAccion();
    bool saltaPasosMudos(int64_t hastaUs);
    void aplicaToque(FaseToque fase, Boton* b);
    void disparaTemporizador(Temporizador& t);
    Temporizador* proximoTemporizador() const;
    int64_t tiempoDelPaso(int64_t k) const;
    void avanzaHasta(int64_t finUs);
    Elemento* blancoBajo(const Elemento& e, const Matriz& padre, Punto p) const;
    void ponEncima(Boton* b);

    std::unique_ptr<Clip> raiz_;
    // The clips of the tree in the order a step walks them, kept until an
    // element joins or leaves the stage.
    std::vector<Clip*> clips_;
    bool clipsAlDia_ = false;
    uint64_t cambios_ = 0;
    uint64_t versionArbol_ = 0;
    double focal_ = 0;
    Punto centro_{kAncho / 2, kAlto / 2};
    int64_t ahoraUs_ = 0;
    int64_t pasos_ = 0;
    std::vector<Temporizador*> temporizadores_;
    uint64_t altas_ = 0;  // order in which timers were created, to break ties
    std::vector<std::unique_ptr<Elemento>> aparcados_;
    struct Fundido {
        Elemento* e;
        double destino;
        int paso, pasos;
    };
    std::vector<Fundido> fundidos_;
    void avanzaFundidos();
    int profundidad_ = 0;
    Boton* pulsado_ = nullptr;
    Boton* encima_ = nullptr;
};

}  // namespace stage
