/*
 * Works out the returns and hit chances of the credit and bonus games by weighing outcomes instead
 * of sampling spins. Grids are grouped by outcome in maps of whole 128-bit weights, which become
 * GMP rationals once divided by the game's total. calcula joins it all: it prices a bonus in
 * credits first, because the ladder and the double weigh credits against bonuses at that price,
 * then adds up prizes, offers and mini-games over the outcome map. The maps are static, so the
 * enumeration is paid for on first use and shared by later calls. Symbol weights, prizes and
 * destinations come from reglas.
 */
#include "exactas.hpp"

#include "machine/reglas.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>

namespace exactas {

namespace {

using Peso = unsigned __int128;

// Goes through two 64-bit halves because GMP's C++ class takes no 128-bit integer. It counts on
// unsigned long being 64 bits wide; a narrower one would drop bits of each half.
mpz_class aMpz(Peso p) {
    mpz_class alto(static_cast<unsigned long>(static_cast<uint64_t>(p >> 64)));
    mpz_class bajo(static_cast<unsigned long>(static_cast<uint64_t>(p)));
    return (alto << 64) + bajo;
}

mpq_class q(double v) {
    // Every amount of the game is a whole number of credits or bonuses, or a
    // tenth of one: exact in a double, and read back exactly here.
    mpq_class r(v);
    r.canonicalize();
    return r;
}

// ---- the credit game: every spin's outcome, by its chances ------------------------

struct SalidaCreditos {
    int lineas;
    double premio;  // at the lowest stake
    int peldano;
    bool especial;
    int bolsas;
    // Grids that agree in all five fields share one map entry. The bag count belongs in the key
    // because the mini-games pay by it, even where the lines pay the same.
    auto clave() const { return std::tie(lineas, premio, peldano, especial, bolsas); }
    bool operator<(const SalidaCreditos& o) const { return clave() < o.clave(); }
};

// The four middle places of the edges each sit on one line only, so only
// three things about them matter: whether each completes its line, is a bag,
// or is anything else. The corners and the centre are enumerated outright
// (10^5 of them) and the edges by those classes: every spin is counted once,
// with its exact weight out of 238^9.
struct Clase {
    // One symbol stands for the whole class when the grid is evaluated; peso carries the weight of
    // all the symbols it stands for.
    int figura;
    int peso;
};

// completa is the symbol that would finish the edge's line, or 0 when its other places already
// differ. The class weights add up to kNumerosCreditos, which is what keeps the grand total right.
// With completa 5, and 5 not the bag, the classes are the bag, 5, and 9 for the rest; with
// completa 0, just the bag and 9.
std::vector<Clase> clasesDeBorde(int completa) {
    const int bolsa = reglas::kBolsa;
    const int pesoBolsa = reglas::pesoCreditos(bolsa);
    std::vector<Clase> c{{bolsa, pesoBolsa}};
    int resto = reglas::kNumerosCreditos - pesoBolsa;
    // When the bag itself completes the line, its class is already in the list; adding it again
    // would count its weight twice.
    if (completa != 0 && completa != bolsa) {
        c.push_back({completa, reglas::pesoCreditos(completa)});
        resto -= reglas::pesoCreditos(completa);
    }
    c.push_back({completa == 9 ? 8 : 9, resto});  // a symbol that completes nothing
    return c;
}

// Built on the first call and handed out by reference from then on. Up to 81 edge combinations are
// evaluated for each of the 10^5 corner and centre choices, so a second build would be costly.
const std::map<SalidaCreditos, Peso>& salidasCreditos() {
    static const std::map<SalidaCreditos, Peso> salidas = [] {
        std::map<SalidaCreditos, Peso> m;
        int peso[11];
        for (int f = 1; f <= 10; ++f) peso[f] = reglas::pesoCreditos(f);
        int r[3][3];  // [reel][position]; place = 3 * (position - 1) + reel
        for (int c1 = 1; c1 <= 10; ++c1)
            for (int c3 = 1; c3 <= 10; ++c3)
                for (int c5 = 1; c5 <= 10; ++c5)
                    for (int c7 = 1; c7 <= 10; ++c7)
                        for (int c9 = 1; c9 <= 10; ++c9) {
                            // The cast comes first so that the whole product is done in 128 bits.
                            // The full weights add up to 238^9, about 2^71, which 64 bits could
                            // not hold.
                            const Peso esquinas = Peso(peso[c1]) * peso[c3] * peso[c5] * peso[c7] * peso[c9];
                            r[0][0] = c1, r[2][0] = c3, r[1][1] = c5, r[0][2] = c7, r[2][2] = c9;
                            const auto b2 = clasesDeBorde(c1 == c3 ? c1 : 0);
                            // Places 4 and 6 share the middle row with the centre, so both take
                            // their classes from c5 alone; the top and bottom edges depend on
                            // whether their two corners match.
                            const auto b4 = clasesDeBorde(c5);
                            const auto b8 = clasesDeBorde(c7 == c9 ? c7 : 0);
                            for (const Clase& e2 : b2)
                                for (const Clase& e4 : b4)
                                    for (const Clase& e6 : b4)
                                        for (const Clase& e8 : b8) {
                                            r[1][0] = e2.figura, r[0][1] = e4.figura;
                                            r[2][1] = e6.figura, r[1][2] = e8.figura;
                                            const auto e = reglas::evalua(r, false, 1000);
                                            int bolsas = 0;
                                            for (auto& rod : r)
                                                for (int f : rod) bolsas += f == reglas::kBolsa;
                                            const Peso w = esquinas * e2.peso * e4.peso * e6.peso * e8.peso;
                                            // Different grids with the same outcome add their
                                            // weights here; a new entry starts from zero.
                                            m[{e.lineas, e.premio, e.peldano, e.especial, bolsas}] += w;
                                        }
                        }
        return m;
    }();
    return salidas;
}

// The denominator for the credit weights: nine independent draws out of kNumerosCreditos.
mpz_class totalCreditos() {
    mpz_class t;
    mpz_ui_pow_ui(t.get_mpz_t(), reglas::kNumerosCreditos, 9);
    return t;
}

// ---- the bonus game ----------------------------------------------------------------

struct SalidaBonos {
    double premio;  // at the lowest stake, the five-line multiple included
    int lineas;
    bool operator<(const SalidaBonos& o) const {
        return std::tie(premio, lineas) < std::tie(o.premio, o.lineas);
    }
};

// All 4^9 grids for each of the four hot symbols (a quarter each), weighted
// out of 4 * (22 + extras)^9.
std::map<SalidaBonos, Peso> salidasBonos(int extras) {
    // One finished map per number of extras, since the extras change the weights. Callers get a
    // copy, so they cannot disturb the stored one.
    static std::map<int, std::map<SalidaBonos, Peso>> hechas;
    if (auto it = hechas.find(extras); it != hechas.end()) return it->second;
    std::map<SalidaBonos, Peso> m;
    const int figuras[4] = {11, 12, 13, 4};
    for (int caliente = 1; caliente <= reglas::kFigurasCalientes; ++caliente) {
        int peso[4];
        for (int i = 0; i < 4; ++i) peso[i] = reglas::pesoBonos(figuras[i], caliente, extras);
        int r[3][3];
        // cod is read as nine base-4 digits, two bits a place, the lowest digit being place 0. For
        // cod 6 (binary 0110), place 0 takes digit 2, symbol 13; place 1 takes digit 1, symbol 12;
        // the other seven take digit 0, symbol 11.
        for (int cod = 0; cod < (1 << 18); ++cod) {
            Peso w = 1;
            for (int lugar = 0; lugar < 9; ++lugar) {
                const int i = (cod >> (2 * lugar)) & 3;
                r[lugar % 3][lugar / 3] = figuras[i];
                w *= peso[i];
            }
            const auto e = reglas::evalua(r, true, 250);
            m[{e.premio, e.lineas}] += w;
        }
    }
    return hechas[extras] = m;
}

// The factor kFigurasCalientes matches the enumeration, which adds the grids of each hot symbol
// into the same map without dividing them by their number.
mpz_class totalBonos(int extras) {
    mpz_class t;
    mpz_ui_pow_ui(t.get_mpz_t(), reglas::kNumerosBonos + extras, 9);
    return t * reglas::kFigurasCalientes;
}

// ---- what is won beside the lines ------------------------------------------------------

struct Valor {
    // Credits and bonuses are kept apart so that a result can be reported in both; en merges them
    // at a given price per bonus when two choices have to be compared.
    mpq_class creditos, bonos;
    Valor& operator+=(const Valor& o) { creditos += o.creditos; bonos += o.bonos; return *this; }
    mpq_class en(const mpq_class& valorBono) const { return creditos + bonos * valorBono; }
};
Valor operator*(const mpq_class& p, const Valor& v) { return {p * v.creditos, p * v.bonos}; }
Valor operator+(Valor a, const Valor& b) { return a += b; }

// The link's even pick of the bank or the bottles, after a spin with bolsas bags.
Valor minijuego(int bolsas, int apuesta, const Banda& b) {
    // Both averages are linear in the prizes, so the mean payment can simply be added to a spin's
    // value without listing the mini-game's outcomes.
    Valor banco, botellas;
    const mpq_class mitad(1, 2);
    for (int k = 1; k <= reglas::kCarasBancoBonos; ++k)
        banco.bonos += q(reglas::bancoBonos(k, bolsas, apuesta)) / reglas::kCarasBancoBonos;
    // Outside the hot bands the bank pays bonuses or credits with equal chance, so both halves are
    // weighed. In a hot band it keeps the bonuses at full weight and adds no credits.
    if (!b.caliente) {
        banco.bonos *= mitad;
        for (int k = 1; k <= reglas::kCarasBancoCreditos; ++k)
            banco.creditos +=
                mitad * q(reglas::bancoCreditos(k, bolsas, apuesta)) / reglas::kCarasBancoCreditos;
    }
    // The mean of one bottle times the number of bottles gives the mean of their sum.
    for (int k = 1; k <= reglas::kCarasBotella; ++k)
        botellas.creditos += reglas::kBotellas * q(reglas::premioBotella(k, apuesta, bolsas)) /
                             reglas::kCarasBotella;
    return mitad * banco + mitad * botellas;
}

// ---- the ladder --------------------------------------------------------------------

// Under a policy (climb at rung r or collect), what an offer opened at each
// rung pays: solved as one linear system, since a fall from rungs 8 and 9
// leads back down and a climb up.
struct Escalera {
    // Indexed by the rung itself, with tope + 1 entries; rungs 0 and 1 are present and stay at
    // zero.
    std::vector<Valor> valor;        // by rung, 2 to 10
    std::vector<mpq_class> alTope;   // chance of reaching rung 10
};

// Gauss-Jordan elimination on its own copies of a and b. The matrix must be invertible, as the
// pivot search relies on finding a nonzero entry. Any such entry will do: rationals have no
// rounding error for a larger pivot to limit.
std::vector<mpq_class> resuelve(std::vector<std::vector<mpq_class>> a, std::vector<mpq_class> b) {
    const size_t n = b.size();
    for (size_t c = 0; c < n; ++c) {
        size_t piv = c;
        while (a[piv][c] == 0) ++piv;
        std::swap(a[piv], a[c]);
        std::swap(b[piv], b[c]);
        // Rows above the pivot are cleared as well as those below, so the matrix ends up diagonal
        // and one division per row gives the answer.
        for (size_t f = 0; f < n; ++f) {
            if (f == c || a[f][c] == 0) continue;
            const mpq_class k = a[f][c] / a[c][c];
            for (size_t j = c; j < n; ++j) a[f][j] -= k * a[c][j];
            b[f] -= k * b[c];
        }
    }
    for (size_t c = 0; c < n; ++c) b[c] /= a[c][c];
    return b;
}

// sube needs an entry for each rung up to the top. Every rung is an unknown x[r]; a climbing rung
// gives x[r] - exito * x[r+1] = what a failure brings, and a collecting one gives x[r] = its own
// payment. The same matrix serves the three right-hand sides.
Escalera evaluaEscalera(const std::vector<bool>& sube, int apuesta) {
    const int tope = reglas::kPeldanoTope;
    const mpq_class exito(1, reglas::kChancesSubida), fallo = 1 - exito;
    // Three quantities solved alike: credits, bonuses, reaching the top.
    std::vector<std::vector<mpq_class>> res;
    for (int cual = 0; cual < 3; ++cual) {
        std::vector<std::vector<mpq_class>> a(tope + 1, std::vector<mpq_class>(tope + 1));
        std::vector<mpq_class> b(tope + 1);
        for (int r = 0; r <= tope; ++r) {
            a[r][r] = 1;
            const mpq_class premio = q(reglas::premioDePeldano(r, apuesta));
            // Rungs 0 and 1 keep the row x[r] = 0, which fills the matrix without affecting the
            // others and keeps it invertible.
            if (r < 2) continue;
            if (r == tope || !sube[r]) {
                // Collecting pays the prize in the credit system, nothing in the bonus system, and
                // counts 1 in the third one at the top rung alone.
                b[r] = cual == 0 ? premio : mpq_class(r == tope && cual == 2);
                continue;
            }
            a[r][r + 1] -= exito;
            if (r < reglas::kPeldanoCaida) {
                // Below kPeldanoCaida a failure ends the offer and turns the prize into bonuses,
                // so it adds a constant to the bonus system and nothing to the other two.
                if (cual == 1) b[r] = fallo * premio / q(reglas::kDivisorConversion);
            } else {
                // From kPeldanoCaida up a failure moves to the rung below, where the offer goes
                // on. That rung's value is itself unknown, so it goes into the matrix.
                a[r][r - 1] -= fallo;
            }
        }
        res.push_back(resuelve(a, b));
    }
    Escalera e{std::vector<Valor>(tope + 1), res[2]};
    for (int r = 0; r <= tope; ++r) e.valor[r] = {res[0][r], res[1][r]};
    return e;
}

// Policy iteration: from always collecting, climb wherever climbing is worth
// more, until nothing changes. Ties collect.
std::vector<bool> mejorEscalera(int apuesta, const mpq_class& vb) {
    const int tope = reglas::kPeldanoTope;
    // The top rung stays false throughout: there is nothing above it to climb to.
    std::vector<bool> sube(tope + 1, false);
    const mpq_class exito(1, reglas::kChancesSubida), fallo = 1 - exito;
    for (int vuelta = 0; vuelta < 64; ++vuelta) {
        const Escalera e = evaluaEscalera(sube, apuesta);
        std::vector<bool> nueva(tope + 1, false);
        for (int r = 2; r < tope; ++r) {
            const mpq_class premio = q(reglas::premioDePeldano(r, apuesta));
            const mpq_class cae = r < reglas::kPeldanoCaida
                                      ? premio / q(reglas::kDivisorConversion) * vb
                                      : e.valor[r - 1].en(vb);
            // Compares one climb, followed by the current policy, with collecting now. The
            // inequality is strict, so an equal value collects and the policy cannot swing between
            // two equal choices.
            nueva[r] = exito * e.valor[r + 1].en(vb) + fallo * cae > premio;
        }
        if (nueva == sube) break;
        sube = nueva;
    }
    return sube;
}

// ---- the double ------------------------------------------------------------------------

struct Doble {
    // Held by reference, so the band has to outlive this object.
    const Banda& banda;
    mpq_class vb;
    std::optional<double> doblaBajo;  // a given play; the best one when empty
    // Takes already worked out, by prize. Chains of doubles meet at shared amounts, and this keeps
    // each from being solved, or listed in dobla, twice.
    std::map<mpq_class, Valor> hecho;
    std::vector<mpq_class> dobla;

    // The best player's take of a prize on offer.
    Valor toma(const mpq_class& premio) {
        // Recurses on the doubled prize until it reaches kPremioSinDoble, where it is collected
        // with no further offer. The prize must be above zero, or doubling would not bring it
        // there.
        if (auto it = hecho.find(premio); it != hecho.end()) return it->second;
        const mpq_class exito(1, banda.divisor), fallo = 1 - exito;
        const mpq_class doble = 2 * premio;
        const Valor sigue = doble >= q(reglas::kPremioSinDoble) ? Valor{doble, 0} : toma(doble);
        Valor arriesga = exito * sigue;
        // A lost double still pays the prize converted to bonuses. With divisor 3 and a prize of
        // 30 whose double is collected, risking is worth 60/3 = 20 credits plus (2/3 * 30) /
        // kDivisorConversion bonuses.
        arriesga.bonos += fallo * premio / q(reglas::kDivisorConversion);
        Valor v{premio, 0};
        // A given play doubles strictly below its threshold, whatever the odds; without one the
        // two values are compared at vb, and a tie collects.
        const bool arriesgar = doblaBajo ? premio < q(*doblaBajo) : arriesga.en(vb) > v.en(vb);
        if (arriesgar) {
            v = arriesga;
            dobla.push_back(premio);
        }
        return hecho[premio] = v;
    }
};

struct Bonos {
    // cobra is the take when every prize is collected at once, mejor the take when the double is
    // played as Doble decides.
    Valor cobra, mejor;
    mpq_class aciertos, cinco;
    std::vector<mpq_class> dobla;
};

// vb affects the decisions in the double, and through them mejor and dobla; cobra, aciertos and
// cinco come out the same for any vb.
Bonos juegaBonos(int apuesta, const Banda& b, const mpq_class& vb,
                 std::optional<double> doblaBajo = std::nullopt) {
    Bonos r;
    Doble doble{b, vb, doblaBajo, {}, {}};
    const mpq_class total(totalBonos(b.extras));
    const int veces = reglas::multiplo(apuesta, true);
    for (const auto& [s, peso] : salidasBonos(b.extras)) {
        const mpq_class p = mpq_class(aMpz(peso)) / total;
        const mpq_class premio = q(s.premio) * veces;
        reglas::Evaluacion e;
        e.lineas = s.lineas;
        e.premio = s.premio * veces;
        const auto va = reglas::destino(e, true, 0, 0);
        if (va == reglas::Destino::Nada) continue;
        r.aciertos += p;
        if (s.lineas == 5) r.cinco += p;
        r.cobra.creditos += p * premio;
        // Just the prizes that destino sends to the double get its value; the other winning ones
        // are collected as they are.
        r.mejor += p * (va == reglas::Destino::Doble ? doble.toma(premio) : Valor{premio, 0});
    }
    r.dobla = doble.dobla;
    // The recursion lists larger prizes before the smaller ones that lead to them, hence the sort.
    std::sort(r.dobla.begin(), r.dobla.end());
    return r;
}

}  // namespace

// Bands are half-open, from desde up to but not including hasta, and follow one another without
// gaps from minus infinity.
std::vector<Banda> bandas() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Banda> v = {
        {-inf, 1000001, "hasta 1000000", 0, 10, false},
        {1000001, 1100000, "1000001 a 1099999", 0, 3, false},
        {1100000, reglas::kCaliente, "1100000 a 2999999", 0, 10, false},
    };
    std::vector<double> cortes = {reglas::kCaliente, 3100000, 3200000};
    for (int k = 21; k * reglas::kPasoCaliente <= 4500000; ++k) cortes.push_back(k * reglas::kPasoCaliente);
    // The multiples of kPasoCaliente may fall between the fixed cuts, and the loop below takes
    // each cut's neighbour as the end of its band.
    std::sort(cortes.begin(), cortes.end());
    for (size_t i = 0; i < cortes.size(); ++i) {
        const double desde = cortes[i];
        const double hasta = i + 1 < cortes.size() ? cortes[i + 1] : desde + reglas::kPasoCaliente;
        // The name shows the last whole value inside the band: one that ends at 3100000 reads "a
        // 3099999".
        const std::string nombre = std::to_string(long(desde)) + " a " + std::to_string(long(hasta) - 1);
        // The rules are read at the lower end and stand for the whole band, so a threshold in
        // reglas that falls inside one needs its own cut.
        v.push_back({desde, hasta, nombre, reglas::extrasCaliente(desde), reglas::divisorDoble(desde),
                     reglas::bancoSoloBonos(desde)});
    }
    return v;
}

Banda bandaDe(double h) {
    for (const Banda& b : bandas())
        if (h >= b.desde && h < b.hasta) return b;
    // Past the last band, a band one unit wide is made with the rules at h itself.
    return {h, h + 1, std::to_string(long(h)), reglas::extrasCaliente(h), reglas::divisorDoble(h),
            reglas::bancoSoloBonos(h)};
}

// A bonus is worth the credits it brings in the bonus game after that game's cost in credits, per
// unit of stake. Collecting 12 on average against a cost of 10 at stake 2 gives (12 - 10) / 2 = 1.
// A loss counts as zero, since a bonus need not be played. The 0 passed as vb is harmless: cobra
// does not depend on it.
mpq_class valorBono(int apuesta, const Banda& b) {
    const Valor v = juegaBonos(apuesta, b, 0).cobra;
    const mpq_class coste = reglas::kCosteCreditosBono * apuesta;
    const mpq_class neto = (v.creditos - coste) / apuesta;
    return neto > 0 ? neto : mpq_class(0);
}

Cifras calcula(const Configuracion& c) {
    Cifras f;
    const int s = c.apuesta;
    if (c.bonos) {
        f.valorBono = valorBono(s, c.banda);
        const Bonos b = juegaBonos(s, c.banda, f.valorBono,
                                   c.jugada ? std::optional<double>(c.jugada->doblaBajo) : std::nullopt);
        const mpq_class coste = reglas::kCosteCreditosBono * s;
        // Without all-alike spins or mini-games in this branch, the three collecting returns are
        // the same figure.
        f.retornoLineas = f.retornoIguales = f.retornoMinijuegos = b.cobra.creditos / coste;
        f.retornoMejor = b.mejor.en(f.valorBono) / coste;
        f.creditosCobra = b.cobra.creditos;
        f.creditosMejor = b.mejor.creditos;
        f.bonosMejor = b.mejor.bonos;
        f.aciertos = b.aciertos;
        f.cincoLineas = f.especial = b.cinco;
        f.doblaCon = b.dobla;
        return f;
    }

    // Whole division: a stake of 100 prices bonuses at a bonus stake of 25. The stake must be at
    // least 4, because valorBono divides by the result.
    f.valorBono = valorBono(s / 4, c.banda);
    const mpq_class& vb = f.valorBono;
    // A given play replaces the search for the best policy, yet it is valued by the same linear
    // system.
    f.sube = c.jugada ? c.jugada->sube : mejorEscalera(s, vb);
    const Escalera mejor = evaluaEscalera(f.sube, s);
    const int veces = reglas::multiplo(s, false);
    const mpq_class total(totalCreditos());

    // An ordinary spin.
    mpq_class lineas, arma, aciertos, cinco, azul, especial, enlace;
    Valor cobra, optimo;
    for (const auto& [o, peso] : salidasCreditos()) {
        const mpq_class p = mpq_class(aMpz(peso)) / total;
        const mpq_class premio = q(o.premio) * veces;
        reglas::Evaluacion e;
        e.lineas = o.lineas;
        e.premio = o.premio;
        const auto va = reglas::destino(e, false, o.bolsas, 0);
        lineas += p * premio;
        // A prize under one credit still adds to the return but is not counted as a hit.
        if (premio >= 1) aciertos += p;
        if (o.lineas == 5) cinco += p;
        if (o.especial) azul += p;
        if (reglas::armaIguales(e, false, o.bolsas)) arma += p;
        Valor gana{premio, 0};
        cobra += p * gana;
        // The ladder's value takes the place of the prize, which is one of the things the offer
        // can end in. The chance of the special adds up the ladders that reach the top and, in the
        // other branch, the spins that give it directly.
        if (va == reglas::Destino::Escalera) {
            optimo += p * mejor.valor[o.peldano];
            especial += p * mejor.alTope[o.peldano];
        } else {
            optimo += p * gana;
            if (o.especial) especial += p;
        }
        // The mini-game comes on top of the prize, and does so whether the player collects or
        // takes the offers.
        if (o.bolsas > 0) {
            const Valor m = minijuego(o.bolsas, s, c.banda);
            cobra += p * m;
            optimo += p * m;
            enlace += p;
        }
    }

    // The all-alike spin: its nine places are drawn (bags count) and then all
    // take one of four fruits.
    mpq_class linIguales;
    Valor extraIguales;
    mpq_class enlaceIguales;
    // All five lines pay the same fruit, and the division by 4 averages over kFrutasIguales, which
    // must therefore hold four. premioDeLinea gets the real stake, so veces is not applied.
    for (int fruta : reglas::kFrutasIguales)
        linIguales += mpq_class(5) * q(reglas::premioDeLinea(fruta, false, s)) / 4;
    const int pb = reglas::pesoCreditos(reglas::kBolsa);
    // Binomial count of draws with exactly k bags: for k = 1, 9 * pb * (kNumerosCreditos - pb)^8
    // out of the total. Zero bags is left out because it opens no mini-game.
    for (int k = 1; k <= 9; ++k) {
        mpz_class casos, resto, bolsas;
        mpz_bin_uiui(casos.get_mpz_t(), 9, k);
        mpz_ui_pow_ui(resto.get_mpz_t(), reglas::kNumerosCreditos - pb, 9 - k);
        mpz_ui_pow_ui(bolsas.get_mpz_t(), pb, k);
        const mpq_class p = mpq_class(casos * resto * bolsas) / total;
        extraIguales += p * minijuego(k, s, c.banda);
        enlaceIguales += p;
    }

    // Armed spins follow the spins that arm them, and never arm one.
    const mpq_class enN = 1 / (1 + arma), enA = arma / (1 + arma);
    const Valor iguales{linIguales + extraIguales.creditos, extraIguales.bonos};
    // The four returns build up: ordinary lines alone, then the armed spins, then the mini-games
    // with bonuses priced at vb, and last the ladder played by the policy in f.sube.
    f.retornoLineas = lineas / s;
    f.retornoIguales = (enN * lineas + enA * linIguales) / s;
    f.retornoMinijuegos = (enN * cobra.en(vb) + enA * iguales.en(vb)) / s;
    f.retornoMejor = (enN * optimo.en(vb) + enA * iguales.en(vb)) / s;
    f.creditosCobra = enN * cobra.creditos + enA * iguales.creditos;
    f.bonosCobra = enN * cobra.bonos + enA * iguales.bonos;
    f.creditosMejor = enN * optimo.creditos + enA * iguales.creditos;
    f.bonosMejor = enN * optimo.bonos + enA * iguales.bonos;
    // An armed spin fills the grid with one fruit, so it counts in full as a hit and as five
    // lines.
    f.aciertos = enN * aciertos + enA;
    f.cincoLineas = enN * cinco + enA;
    f.filaAzul = enN * azul;
    f.especial = enN * especial;
    f.enlace = enN * enlace + enA * enlaceIguales;
    return f;
}

// The sign is set aside before rounding, so halves move away from zero: 2.345 to two places is
// 234.5, then (469 * 2 + 2) / 4 = 235, giving 2.35.
std::string decimal(const mpq_class& v, int cifras) {
    mpz_class escala;
    mpz_ui_pow_ui(escala.get_mpz_t(), 10, cifras);
    mpq_class x = v * escala;
    const bool negativo = x < 0;
    if (negativo) x = -x;
    mpz_class n = (x.get_num() * 2 + x.get_den()) / (x.get_den() * 2);  // rounded half up
    std::string d = n.get_str();
    // Pads with zeros so that a digit is left before the point: 5 with two places becomes 005,
    // then 0.05.
    if (int(d.size()) <= cifras) d.insert(0, cifras + 1 - d.size(), '0');
    if (cifras > 0) d.insert(d.size() - cifras, ".");
    // A negative value that rounds to zero loses its sign, so -0.004 to two places prints 0.00.
    return (negativo && n != 0 ? "-" : "") + d;
}

}  // namespace exactas
