#pragma once
// The machine's exact odds, worked out from the game's own rules
// (src/machine/reglas.*) by enumerating every outcome a spin can have, with
// exact rational arithmetic: no sampling anywhere.
//
// What a figure assumes, for both games:
// - the stake stays the same from spin to spin and the player never holds a
//   reel (the holds are left out: the best hold policy would need the whole
//   chain of held reels, and holding is rare);
// - the player holds fewer than 75000 bonuses, so every offer is made;
// - the heat stays in its band for the whole spin and offer (what the tables
//   call "a machine at a heat"); how it really moves is for the simulation;
// - the mini-games: the link's even pick, any blender (the three offers are
//   alike and hidden), and the bottles stopped at the first chance (a patient
//   player who waits for a good cycle could take more: the prizes show before
//   the stop);
// - bonuses are worth what playing them in the bonus game earns at the same
//   heat and the matching stake, its prizes collected at once, net of its
//   credit cost (valorBono); nothing when that is negative, since the player
//   may simply not play them. (Valuing the double's conversions by the same
//   figure has no fixed point on a hot machine: there a conversion is worth
//   more than the prize, so bonuses would breed bonuses for ever, which only
//   a heat that never cools allows.)

#include <gmpxx.h>

#include <optional>
#include <string>
#include <vector>

namespace exactas {

// A stretch of heat in which no draw and no chance changes.
struct Banda {
    double desde;   // first heat of the band
    double hasta;   // first heat past it (infinity for the last)
    std::string nombre;
    int extras;     // the hot symbol's extra numbers in the bonus draw
    int divisor;    // the double succeeds on 1 of this many
    bool caliente;  // the bank offers bonuses only
};
// The bands up to a heat of 4500000, each further 150000 adding one number.
std::vector<Banda> bandas();
// The band holding a heat.
Banda bandaDe(double termometro);

enum class Politica { Cobra, Mejor };

struct Cifras {
    // Per spin, as shares of the credits the spin costs (the stake; in the
    // bonus game the credits it takes beside its bonuses), bonuses won
    // counted at valorBono.
    mpq_class retornoLineas;      // the lines alone, collected at once
    mpq_class retornoIguales;     // and the all-alike spin (credit game)
    mpq_class retornoMinijuegos;  // and the mini-games: everything, collected at once
    mpq_class retornoMejor;       // everything, offers taken as a best player would
    // The credits and bonuses a spin returns, on average, under each policy.
    mpq_class creditosCobra, bonosCobra, creditosMejor, bonosMejor;
    mpq_class aciertos;      // a spin that pays a line
    mpq_class cincoLineas;   // five paying lines
    mpq_class filaAzul;      // a line of blue diamonds (credit game)
    mpq_class especial;      // the special prize display, under the best policy
    mpq_class enlace;        // the mini-game link opens
    mpq_class valorBono;     // credits a bonus is worth at this heat
    std::vector<bool> sube;  // credit game: climb at rung r (index r, 2..10)
    std::vector<mpq_class> doblaCon;  // bonus game: the prizes the play doubles
};

// A given way to answer the offers, in place of the best one: climb the
// ladder at these rungs (index 2..9), double any prize below doblaBajo.
struct Jugada {
    std::vector<bool> sube = std::vector<bool>(11, false);
    double doblaBajo = 0;
};

struct Configuracion {
    bool bonos;
    int apuesta;
    Banda banda;
    std::optional<Jugada> jugada;  // the "Mejor" figures under this play instead
};

Cifras calcula(const Configuracion& c);

// What a bonus is worth in credits at a heat, played at stake apuesta (250,
// 500 or 750): the credits a bonus spin returns beyond its credit cost, per
// bonus it uses up, every prize collected at once.
mpq_class valorBono(int apuesta, const Banda& b);

std::string decimal(const mpq_class& q, int cifras);

}  // namespace exactas
