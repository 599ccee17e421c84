#pragma once
// A clip: an element with a timeline of numbered and labelled frames.
//
// The rules of the timeline, which the game relies on:
//  1. Frames are numbered from 1 to totalCuadros(), in the API too. A new clip
//     stands on frame 1, playing, and frame 1's action has not run.
//  2. Each timeline step of the stage advances every playing clip by one frame
//     and enters it; after the last frame comes frame 1 again, unless an
//     action stops the clip.
//  3. Entering a frame (by a step, gotoAndPlay or gotoAndStop, the frame the
//     clip already stands on included) first poses the animated children for
//     that frame, then runs the frame's actions once, in the order they were
//     attached.
//  4. An action that sends its own clip to a frame (gotoAndPlay, gotoAndStop)
//     ends that clip's step there: the remaining actions of the old frame do
//     not run and the clip does not advance again in the same step. An action
//     that only stops its clip keeps it on the frame; the frame's later actions
//     still run.
//  5. A one-frame clip never plays: steps leave it alone.
//  6. Attaching an action to a frame number out of range, or to a label the
//     clip does not have, throws std::invalid_argument at once.
//  7. A stage step walks a snapshot of the tree taken before it starts, parents
//     before children; clips added during the step first move at the next
//     step, and clips removed during it are skipped.

#include "stage/elemento.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace stage {

enum class Suavizado { Lineal, Entrada, Salida, EntradaSalida, Escalon };

// One keyframe of an animated child: the properties it sets at that frame.
// Between two keyframes that both set a property, the value is interpolated
// with the easing of the earlier one; after the last, the last value holds;
// before the first, the first value holds. Visibility always steps.
struct Clave {
    int cuadro = 1;
    std::optional<double> x, y, escalaX, escalaY, rotacion, rotacionX, rotacionY, alfa;
    std::optional<bool> visible;
    Suavizado suavizado = Suavizado::Lineal;
};

class Clip : public Elemento {
public:
    explicit Clip(std::string nombre = {}, int totalCuadros = 1);

    int totalCuadros() const { return total_; }
    int cuadroActual() const { return actual_; }
    bool reproduciendo() const { return reproduciendo_; }

    // Layout: labels and animated children are defined by the assets.
    void etiqueta(std::string nombre, int cuadro);
    int cuadroDe(std::string_view etiqueta) const;  // throws if unknown
    bool tieneEtiqueta(std::string_view etiqueta) const;
    std::string_view etiquetaDe(int cuadro) const;  // "" if none
    // Keyframes of a child of this clip (the child must be a direct child).
    void anima(Elemento& hijo, Clave clave);
    // The largest scale (either axis) the keyframes give that child, or
    // nothing when they never scale it: lets the renderer prepare one
    // raster big enough for the whole animation.
    std::optional<double> escalaMaxima(const Elemento& hijo) const;
    // The smallest, likewise: how small a throbbing button gets.
    std::optional<double> escalaMinima(const Elemento& hijo) const;

    void alEntrar(int cuadro, std::function<void()> accion);
    void alEntrar(std::string_view etiqueta, std::function<void()> accion);

    void play();
    void stop();
    void gotoAndPlay(int cuadro);
    void gotoAndPlay(std::string_view etiqueta);
    void gotoAndStop(int cuadro);
    void gotoAndStop(std::string_view etiqueta);

    // One timeline step; called by the stage. True if the clip moved.
    bool paso();
    // How many steps from now the clip enters a frame with actions, if it
    // plays; INT64_MAX when no step of its will ever run one.
    int64_t pasosHastaAccion() const {
        if (!reproduciendo_ || total_ == 1 || acciones_.empty()) return INT64_MAX;
        return pasosHastaSiguienteAccion();
    }
    // n steps at once, none of which enters a frame with actions (the stage
    // has made sure): the clip stands and is posed where n steps would have
    // left it. True if the clip moved.
    bool salta(int64_t n);
    // Whether the game or the art attached frame actions to this clip.
    bool tieneAcciones() const { return !acciones_.empty(); }

    // A slow idle loop (a shimmer, a breath) looks the same drawn less often:
    // the stage then counts its changes only on steps that are multiples of
    // this, so that loops of the same cadence share their frames. Its frames
    // and actions keep the stage's pace. 1: every step.
    int cadencia = 1;
    // Whether posing changed a property of an animated child since the last
    // time this was asked: a clip standing still between equal keys changes
    // nothing on screen.
    // Whether a step ran frame actions since the last time this was asked:
    // an action may change anything, a step that runs none only the pose.
    bool tomaAcciones() {
        const bool a = accionesCorridas_;
        accionesCorridas_ = false;
        return a;
    }
    bool tomaCambio() {
        const bool c = poseCambiada_;
        poseCambiada_ = false;
        return c;
    }

    Clip* comoClip() override { return this; }

protected:
    void alQuitarHijo(Elemento& hijo) override;

private:
    std::optional<std::pair<double, double>> escalasExtremas(const Elemento& hijo) const;
    // One property's keys, in frame order: what posing a frame reads.
    struct Valor {
        int cuadro;
        double valor;
        Suavizado suavizado;
    };
    struct Pista {
        Elemento* hijo;
        std::vector<Clave> claves;  // sorted by frame
        // The keys again, by property (x, y, escalaX, escalaY, rotacion,
        // rotacionX, rotacionY, alfa), made when first posed after a change:
        // a frame then costs a search per property the track animates.
        std::array<std::vector<Valor>, 8> series{};
        std::vector<std::pair<int, bool>> visibles;
        bool alDia = false;
        // What the last pose computed, and for which frame: entering the same
        // frame again (a clip sent back to its rest frame at every spin)
        // writes the same values without looking them up again.
        int posadoEn = 0;
        std::array<double, 8> posados{};
        bool visiblePosado = true;
    };
    static void ordena(Pista& p);
    int64_t pasosHastaSiguienteAccion() const;
    void valida(int cuadro) const;
    void entra(int cuadro);
    bool posa(int cuadro);  // true if it changed anything

    int total_;
    int actual_ = 1;
    bool reproduciendo_ = true;
    unsigned movimientos_ = 0;  // counts frame changes, so an action's jump is seen
    bool poseCambiada_ = false;
    bool accionesCorridas_ = false;
    std::map<std::string, int, std::less<>> etiquetas_;
    std::map<int, std::vector<std::function<void()>>> acciones_;
    std::vector<Pista> pistas_;
};

}  // namespace stage
