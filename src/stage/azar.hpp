#pragma once
// Randomness and the wall clock, both injected.
//
// The game takes every draw from one FuenteAzar through sorteo(); pictures and
// animations that want variety for their looks use a stream of their own, so
// that art never changes an outcome.

#include <cstdint>
#include <deque>
#include <random>

namespace stage {

// A uniform number in [0, 1).
class FuenteAzar {
public:
    virtual ~FuenteAzar() = default;
    virtual double uniforme() = 0;
};

// 53 random bits of a 64-bit Mersenne Twister, scaled by 2^-53, so the value is
// below 1 exactly and the same on every standard library. Values queued with
// encola() are handed out first, in order.
class AzarSembrado : public FuenteAzar {
public:
    explicit AzarSembrado(uint64_t semilla);
    static uint64_t semillaDelSistema();
    double uniforme() override;
    void encola(double u) { cola_.push_back(u); }
    bool colaVacia() const { return cola_.empty(); }
    // The queued values no draw has taken yet, next first.
    const std::deque<double>& pendientes() const { return cola_; }

private:
    std::mt19937_64 motor_;
    std::deque<double> cola_;
};

// A whole number from 1 to n: the whole part of n times a uniform, plus 1.
int sorteo(FuenteAzar& azar, int n);

// Milliseconds since 1970.
class Reloj {
public:
    virtual ~Reloj() = default;
    virtual int64_t ahoraMs() const = 0;
};

}  // namespace stage
