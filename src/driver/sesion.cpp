/*
 * Builds and tears down one run of the game while keeping its clock continuous. The clock joins
 * the new stage before the root is created and leaves it before the stage is destroyed, so it
 * holds no dangling pointer.
 */
#include "driver/sesion.hpp"

namespace driver {

int64_t RelojDeEscenario::ahoraMs() const {
    return baseMs_ + (escenario_ ? escenario_->tiempoMs() : 0);
}

void RelojDeEscenario::sigue(const stage::Escenario* e) {
    // Must come before the switch, as ahoraMs reads the old stage: base 1000 plus 500 elapsed
    // becomes base 1500 for a stage at 0.
    baseMs_ = ahoraMs() - (e ? e->tiempoMs() : 0);
    escenario_ = e;
}

void RelojDeEscenario::pon(int64_t ms) { baseMs_ = ms - (escenario_ ? escenario_->tiempoMs() : 0); }

Sesion::Sesion(std::string dirPrivado, stage::Audio& audio, const stage::Reloj& reloj,
               stage::FuenteAzar& azar, RelojDeEscenario* virtual_)
    : escenario_(std::make_unique<stage::Escenario>()), virtual_(virtual_) {
    if (virtual_) virtual_->sigue(escenario_.get());
    auto raiz = std::make_unique<RaizJuego>(
        RaizJuego::Servicios{*escenario_, audio, reloj, azar, std::move(dirPrivado)});
    // Taken before the move, which leaves raiz null.
    raiz_ = raiz.get();
    escenario_->ponRaiz(std::move(raiz));
}

Sesion::~Sesion() {
    if (virtual_) virtual_->sigue(nullptr);
}

void Sesion::mata() { raiz_->usoBD.abandona(); }

}  // namespace driver
