/*
 * Adds up what the spins gave and works out means with their 95 % margins. Cuentas::anota feeds
 * one spin to the counters and to three Serie; each worker fills its own Cuentas, and junta merges
 * them before estima is asked. Merging block means makes sense only if the series share one block
 * size.
 */
#include "cuentas.hpp"

#include <cmath>

namespace simula {

namespace {
constexpr double kZ95 = 1.959963984540054;
}

void Serie::suma(double v) {
    ++n_;
    s_ += v;
    ss_ += (long double)v * v;
    sBloque_ += v;
    // A full block leaves just its mean. With blocks of 1000, 2500 spins leave two means, and the
    // last 500 count in n_, s_ and ss_ alone.
    if (++enBloque_ == bloque_) {
        medias_.push_back(double(sBloque_ / bloque_));
        enBloque_ = 0;
        sBloque_ = 0;
    }
}

// The partial block at the end of a worker stays out of the block means: it
// would weigh as much as a full one.
void Serie::junta(const Serie& otra) {
    n_ += otra.n_;
    s_ += otra.s_;
    ss_ += otra.ss_;
    medias_.insert(medias_.end(), otra.medias_.begin(), otra.medias_.end());
}

Estimacion Serie::estima() const {
    Estimacion e;
    if (n_ == 0) return e;
    e.media = double(s_ / n_);
    if (n_ > 1) {
        // Sample variance from the running sums. Rounding can take it a little below zero, hence
        // the max before the root.
        const long double var = (ss_ - s_ * s_ / n_) / (n_ - 1);
        e.margenTirada = kZ95 * std::sqrt(double(std::max<long double>(var, 0) / n_));
    }
    e.bloques = medias_.size();
    if (medias_.size() > 1) {
        long double s = 0, ss = 0;
        for (double m : medias_) {
            s += m;
            ss += (long double)m * m;
        }
        const long double k = medias_.size();
        // Means of 0.9 and 1.1 give s = 2, ss = 2.02 and var = 0.02, so the margin is 1.96 *
        // sqrt(0.02 / 2), about 0.196.
        const long double var = (ss - s * s / k) / (k - 1);
        e.margen = kZ95 * std::sqrt(double(std::max<long double>(var, 0) / k));
    } else {
        e.margen = NAN;  // too few blocks to say
    }
    return e;
}

void Cuentas::anota(const Tirada& t, bool juegoDeBonos) {
    ++tiradas;
    creditosApostados += t.creditosApostados;
    bonosApostados += t.bonosApostados;
    creditosLineas += t.creditosLineas;
    creditosGranPremio += t.creditosGranPremio;
    creditosOferta += t.creditosOferta;
    creditosMinijuego += t.creditosMinijuego;
    bonosOferta += t.bonosOferta;
    bonosMinijuego += t.bonosMinijuego;
    premios += t.premio;
    cinco += t.cinco;
    diamantes += t.diamantes;
    especiales += t.especial;
    granPremios += t.granPremio;
    minijuegos += t.minijuego;
    descuadres += !t.cuadra;
    // Each spin enters as its own ratio, and a spin without a stake as 0, so the three series stay
    // equally long.
    devolucion.suma(t.creditosApostados > 0 ? t.creditosGanados() / t.creditosApostados : 0);
    const double apuestaBonos = juegoDeBonos ? t.bonosApostados : t.creditosApostados;
    devolucionBonos.suma(apuestaBonos > 0 ? t.bonosGanados() / apuestaBonos : 0);
    premio.suma(t.premio ? 1 : 0);
}

void Cuentas::junta(const Cuentas& o) {
    tiradas += o.tiradas;
    creditosApostados += o.creditosApostados;
    bonosApostados += o.bonosApostados;
    creditosLineas += o.creditosLineas;
    creditosGranPremio += o.creditosGranPremio;
    creditosOferta += o.creditosOferta;
    creditosMinijuego += o.creditosMinijuego;
    bonosOferta += o.bonosOferta;
    bonosMinijuego += o.bonosMinijuego;
    premios += o.premios;
    cinco += o.cinco;
    diamantes += o.diamantes;
    especiales += o.especiales;
    granPremios += o.granPremios;
    minijuegos += o.minijuegos;
    descuadres += o.descuadres;
    devolucion.junta(o.devolucion);
    devolucionBonos.junta(o.devolucionBonos);
    premio.junta(o.premio);
}

}  // namespace simula
