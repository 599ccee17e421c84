#pragma once
// The books of a run: what each worker's spins staked and won, summed, and
// the means of consecutive blocks of spins for the intervals.
//
// The intervals come from batch means: the all-alike spin ties a spin to the
// one before it (two to four lines arm it), so spins are not independent and
// the per-spin standard error understates the spread. The mean of a block of
// many spins is close to independent of the next block's; the spread of the
// block means gives the interval. The per-spin error is kept beside it.

#include "jugador.hpp"

#include <cstdint>
#include <vector>

namespace simula {

// Mean and a 95 % interval's half width.
struct Estimacion {
    double media = 0;
    double margen = 0;        // from the block means
    double margenTirada = 0;  // from the per-spin variance, as if independent
    uint64_t bloques = 0;
};

// One quantity per spin, with its blocks.
class Serie {
public:
    explicit Serie(uint64_t bloque) : bloque_(bloque) {}
    void suma(double v);
    void junta(const Serie& otra);  // another worker's spins, independent of these
    Estimacion estima() const;

private:
    uint64_t bloque_;
    uint64_t n_ = 0;
    long double s_ = 0, ss_ = 0;
    uint64_t enBloque_ = 0;
    long double sBloque_ = 0;
    std::vector<double> medias_;  // of the full blocks
};

struct Cuentas {
    explicit Cuentas(uint64_t bloque) : devolucion(bloque), devolucionBonos(bloque), premio(bloque) {}

    uint64_t tiradas = 0;
    double creditosApostados = 0, bonosApostados = 0;
    double creditosLineas = 0, creditosGranPremio = 0, creditosOferta = 0, creditosMinijuego = 0;
    double bonosOferta = 0, bonosMinijuego = 0;
    uint64_t premios = 0, cinco = 0, diamantes = 0, especiales = 0, granPremios = 0,
             minijuegos = 0, descuadres = 0;
    // Per spin: credits won over the credits staked; bonuses won over the
    // stake in its own kind (bonuses in the bonus game, credits in the other);
    // 1 when some line paid.
    Serie devolucion, devolucionBonos, premio;

    void anota(const Tirada& t, bool juegoDeBonos);
    void junta(const Cuentas& otra);
    double creditosGanados() const {
        return creditosLineas + creditosGranPremio + creditosOferta + creditosMinijuego;
    }
    double bonosGanados() const { return bonosOferta + bonosMinijuego; }
};

}  // namespace simula
