/*
 * Keeps each timer enrolled with its stage from construction to destruction, running or not, so
 * the stage must outlive it.
 */
#include "stage/temporizador.hpp"

#include "stage/escenario.hpp"

#include <algorithm>

namespace stage {

Temporizador::Temporizador(Escenario& e, int periodoMs, std::function<void()> f)
    : escenario_(e), periodoMs_(std::max(1, periodoMs)), alDisparar_(std::move(f)),
      alta_(++e.altas_) {
    e.temporizadores_.push_back(this);
}

Temporizador::~Temporizador() { std::erase(escenario_.temporizadores_, this); }

void Temporizador::inicia() {
    if (activo_) return;
    activo_ = true;
    // Started at 40 ms with a period of 250, the first tick is due at 290000 us.
    proximoUs_ = escenario_.tiempoUs() + int64_t(periodoMs_) * 1000;
}

void Temporizador::para() { activo_ = false; }

}  // namespace stage
