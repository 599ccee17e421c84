#pragma once
// A cover that keeps touches away from buttons while something is under way.
//
// Several pieces of the game need the machine's buttons covered at once: a
// spin, an open gamble, a count-up, the special prize display, a panel. If
// each showed and hid the cover by itself, the first to finish would uncover
// the buttons under the others (a START in the middle of a spin, a stake
// changed under running reels). So nobody writes the cover's visibility but
// this owner: each piece holds it for its own reason and lets go when it is
// done, and the cover is shown exactly while at least one reason holds it.

#include "stage/elemento.hpp"

#include <bitset>

class Cubierta {
public:
    enum class Motivo {
        Giro,            // from START until the spin has been evaluated
        Oferta,          // a gamble is on offer, until it is collected
        CuentaCreditos,  // the credit count-up
        CuentaBonos,     // the bonus count-up
        Especial,        // the special prize display, frames 2 to 97
        Panel,           // a panel over the machine (statistics)
        Minijuego,       // from a bag spin's evaluation until its mini-game is paid
        Animacion,       // a gamble panel's own animation (panel cover)
        Cobro,           // a collect pressed on a gamble panel (panel cover)
        kCuantos
    };

    // The cover element of the scene now shown; a new scene starts uncovered.
    void enlaza(stage::Elemento& e) {
        elemento_ = &e;
        motivos_.reset();
        aplica();
    }
    void desenlaza() {
        elemento_ = nullptr;
        motivos_.reset();
    }

    void sujeta(Motivo m) { pon(m, true); }
    void suelta(Motivo m) { pon(m, false); }
    void sueltaTodo() {
        motivos_.reset();
        aplica();
    }

    bool cubre() const { return motivos_.any(); }

private:
    void pon(Motivo m, bool si) {
        motivos_.set(size_t(m), si);
        aplica();
    }
    void aplica() {
        if (elemento_) elemento_->visible = motivos_.any();
    }

    stage::Elemento* elemento_ = nullptr;
    std::bitset<size_t(Motivo::kCuantos)> motivos_;
};
