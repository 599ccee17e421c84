/*
 * Draws uniform numbers, queued values before the generator's own, and turns one uniform into a
 * whole number.
 */
#include "stage/azar.hpp"

#include <cmath>

namespace stage {

AzarSembrado::AzarSembrado(uint64_t semilla) : motor_(semilla) {}

uint64_t AzarSembrado::semillaDelSistema() {
    std::random_device rd;
    return (uint64_t(rd()) << 32) ^ uint64_t(rd());
}

double AzarSembrado::uniforme() {
    if (!cola_.empty()) {
        double u = cola_.front();
        cola_.pop_front();
        return u;
    }
    return double(motor_() >> 11) * 0x1.0p-53;
}

// With n = 6, a uniform of 0.5 gives floor(3.0) + 1 = 4.
int sorteo(FuenteAzar& azar, int n) { return int(std::floor(n * azar.uniforme())) + 1; }

}  // namespace stage
