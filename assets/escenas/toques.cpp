// The touch areas of every scene, laid out from the scene as it was built.
//
// Each button's area grows to kToqueMinimo across and down around the middle
// of its picture (more for a button that throbs, so that it is that big at
// its smallest), never less than the picture and never past the stage. Where
// two controls that can be in sight together would then overlap, both give
// way, each as far as its picture and the stage let it, so that a small
// button between a neighbour and the edge of the stage slips towards the
// edge; only where there is no room for both do they share what there is.
// Then whatever hides a control (a panel over the deck, the instructions
// sheet over the machine, a ribbon over a button that cannot be pressed)
// grows to hide its whole area, so that no widened rim peeks out from under
// it; and a control drawn over another, as the tab over the sheet's top
// edge, keeps its area, the one beneath giving up what lies under it.
//
// Which controls can be in sight together is read from the tree: a panel
// that takes touches hides what lies beneath it whenever its own buttons
// show; a button drawn on the face of a larger one beneath it (the cards on
// the sheet) shows with it; buttons in exactly the same place are one
// control in two looks (the music on and off), of which one shows at a time.

#include "escenas/toques.hpp"

#include "stage/boton.hpp"
#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace escenas {

namespace {

using stage::Boton;
using stage::Elemento;
using stage::Escenario;

// A rectangle on the stage, by its edges: [0] across, [1] down.
struct Caja {
    std::array<double, 2> a{}, b{};  // the least and the greatest of each axis
    double centro(int eje) const { return (a[eje] + b[eje]) / 2; }
    double lado(int eje) const { return b[eje] - a[eje]; }
};

bool contiene(const Caja& c, double x, double y) {
    return x >= c.a[0] && x <= c.b[0] && y >= c.a[1] && y <= c.b[1];
}

bool contiene(const Caja& c, const Caja& d) {
    constexpr double kHolgura = 0.5;
    for (int e = 0; e < 2; ++e)
        if (d.a[e] < c.a[e] - kHolgura || d.b[e] > c.b[e] + kHolgura) return false;
    return true;
}

bool seCruzan(const Caja& c, const Caja& d) {
    constexpr double kRoce = 1e-6;  // edges that meet do not overlap
    for (int e = 0; e < 2; ++e)
        if (c.b[e] <= d.a[e] + kRoce || d.b[e] <= c.a[e] + kRoce) return false;
    return true;
}

bool mismas(const Caja& c, const Caja& d) {
    constexpr double kIgual = 1e-9;
    for (int e = 0; e < 2; ++e)
        if (std::abs(c.a[e] - d.a[e]) > kIgual || std::abs(c.b[e] - d.b[e]) > kIgual) return false;
    return true;
}

Caja une(const Caja& c, const Caja& d) {
    Caja u;
    for (int e = 0; e < 2; ++e) {
        u.a[e] = std::min(c.a[e], d.a[e]);
        u.b[e] = std::max(c.b[e], d.b[e]);
    }
    return u;
}

double superficie(const Caja& c) { return std::max(0.0, c.lado(0)) * std::max(0.0, c.lado(1)); }

// Something that takes touches: a button, or a cover.
struct Toma {
    Elemento* e = nullptr;
    Boton* boton = nullptr;  // null for a cover
    int orden = 0;           // in drawing order: a later one lies above
    // Its transform on the stage only moves and scales it, so that a
    // rectangle on the stage is one in its own coordinates.
    bool plana = false;
    stage::Matriz m;
    Caja caja;               // its box on the stage: a button's picture
    Caja area;               // where it takes touches, as laid out
    double minimo = 0;       // the least side its area needs on the stage as built
    int grupo = 0;           // the control it is a look of (its own index, or its twin's)
};

Caja cajaDe(const std::array<stage::Punto, 4>& q) {
    Caja c{{q[0].x, q[0].y}, {q[0].x, q[0].y}};
    for (const stage::Punto& p : q) c = une(c, Caja{{p.x, p.y}, {p.x, p.y}});
    return c;
}

// A throbbing button is hit at its smallest too. A clip that brings a button
// in from nothing is an entrance, not a throb: the button is judged at rest.
double factorDeLatido(const Boton& b) {
    const stage::Clip* clip = b.padre() ? b.padre()->comoClip() : nullptr;
    const double ahora = std::min(std::abs(b.escalaX), std::abs(b.escalaY));
    if (!clip || ahora <= 0) return 1;
    const double menor = clip->escalaMinima(b).value_or(ahora) / ahora;
    return menor >= 0.5 && menor < 1 ? menor : 1;
}

void recoge(const Escenario& es, Elemento& e, std::vector<Toma>& tomas) {
    if (e.exterior) return;  // seen in the bars only: it takes no touch
    Boton* b = dynamic_cast<Boton*>(&e);
    if (b || e.capturaToques) {
        Toma t;
        t.e = &e;
        t.boton = b;
        t.orden = int(tomas.size());
        t.m = es.matrizMundo(e);
        constexpr double kNada = 1e-9;
        t.plana = t.m.esPlana() && std::abs(t.m.m[1]) < kNada && std::abs(t.m.m[4]) < kNada &&
                  std::abs(t.m.m[0]) > kNada && std::abs(t.m.m[5]) > kNada;
        t.caja = cajaDe(es.esquinas(e));
        t.area = b ? cajaDe(es.esquinasToque(*b)) : t.caja;
        t.minimo = b ? kToqueMinimo / factorDeLatido(*b) : 0;
        t.grupo = t.orden;
        tomas.push_back(t);
    }
    if (b) return;  // a button's looks take no touch of their own
    for (auto& h : e.hijos()) recoge(es, *h, tomas);
}

bool desciendeDe(const Elemento* e, const Elemento* de) {
    for (const Elemento* p = e->padre(); p; p = p->padre())
        if (p == de) return true;
    return false;
}

class Disposicion {
public:
    explicit Disposicion(std::vector<Toma> tomas) : t_(std::move(tomas)) {
        agrupaGemelos();
    }

    void dispone() {
        std::vector<std::array<int, 3>> pares;  // first, second, axis
        for (int i : controles_)
            for (int j : controles_)
                if (i < j && juntos(i, j) && !sobreSuCara(i, j) && !sobreSuCara(j, i))
                    if (auto par = separacion(i, j)) pares.push_back(*par);
        for (int eje = 0; eje < 2; ++eje) reparte(eje, pares);
        for (Toma& t : t_)
            if (t.boton) t.area = t_[t.grupo].area;
        tapanEntero();
        seApartan();
    }

    void aplica() {
        for (const Toma& t : t_) {
            if (!t.plana || mismas(t.area, t.caja)) continue;
            const double x0 = (t.area.a[0] - t.m.m[3]) / t.m.m[0];
            const double x1 = (t.area.b[0] - t.m.m[3]) / t.m.m[0];
            const double y0 = (t.area.a[1] - t.m.m[7]) / t.m.m[5];
            const double y1 = (t.area.b[1] - t.m.m[7]) / t.m.m[5];
            const stage::Area local{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0),
                                    std::abs(y1 - y0)};
            if (t.boton) {
                t.boton->ponAreaToque(local);
            } else {
                t.e->pivoteX = -local.x;
                t.e->pivoteY = -local.y;
                t.e->ancho = local.ancho;
                t.e->alto = local.alto;
            }
        }
    }

private:
    // Buttons in the same place are one control shown in one of two looks.
    void agrupaGemelos() {
        for (Toma& t : t_) {
            if (!t.boton) continue;
            for (int k : controles_) {
                const Toma& u = t_[k];
                bool igual = true;
                for (int e = 0; e < 2; ++e)
                    igual = igual && std::abs(t.caja.a[e] - u.caja.a[e]) < 0.5 &&
                            std::abs(t.caja.b[e] - u.caja.b[e]) < 0.5;
                if (igual) {
                    t.grupo = k;
                    break;
                }
            }
            if (t.grupo == t.orden) controles_.push_back(t.orden);
        }
    }

    // `b` shows only with `c`: it lies on `c`, or it is a button drawn on the
    // face of the larger button `c` beneath it.
    bool vaCon(int b, int c) const {
        if (desciendeDe(t_[b].e, t_[c].e)) return true;
        return t_[b].boton && t_[c].boton && c < b && contiene(t_[c].caja, t_[b].caja);
    }
    // `c`, when it shows, hides the button `a`: it lies above it over its
    // middle, and is not drawn on its face.
    bool esconde(int c, int a) const {
        return c > a && contiene(t_[c].caja, t_[a].caja.centro(0), t_[a].caja.centro(1)) &&
               !vaCon(c, a);
    }
    bool esconde(int c, const std::vector<int>& miembros) const {
        for (int a : miembros)
            if (esconde(c, a)) return true;
        return false;
    }
    // The buttons of a control, or a cover alone.
    std::vector<int> miembros(int k) const {
        if (!t_[k].boton) return {k};
        std::vector<int> m;
        for (const Toma& t : t_)
            if (t.boton && t.grupo == t_[k].grupo) m.push_back(t.orden);
        return m;
    }
    // Whether two controls (or a control and a cover) can be in sight at
    // once: neither lies where what the other comes with hides it.
    bool juntos(int i, int j) const {
        const auto mi = miembros(i), mj = miembros(j);
        for (size_t c = 0; c < t_.size(); ++c) {
            const int k = int(c);
            for (auto [a, b] : {std::pair{&mi, &mj}, {&mj, &mi}})
                if (esconde(k, *a))
                    for (int otro : *b)
                        if (otro == k || vaCon(otro, k)) return false;
        }
        return true;
    }
    // `i` is drawn on the face of the button `j`, and comes with it.
    bool sobreSuCara(int i, int j) const {
        return j < i && contiene(t_[j].caja, t_[i].caja) && vaCon(i, j);
    }

    // The button whose face `k` is drawn on, the nearest beneath it; -1 if none.
    int anfitrion(int k) const {
        for (int j = k - 1; j >= 0; --j)
            if (t_[j].boton && sobreSuCara(k, j)) return j;
        return -1;
    }

    double lado(int eje) const { return eje ? Escenario::kAlto : Escenario::kAncho; }
    double ancho(const Toma& t, int eje) const {
        if (!t.plana) return t.caja.lado(eje);
        return std::min(lado(eje), std::max(t.minimo, t.caja.lado(eje)));
    }

    // Two controls whose areas could meet are kept apart along the axis on
    // which their pictures lie farther apart: the first, the second, the axis.
    // Pictures that overlap are left to seApartan().
    std::optional<std::array<int, 3>> separacion(int i, int j) const {
        const Caja &p = t_[i].caja, &q = t_[j].caja;
        std::array<double, 2> hueco{};
        bool alcanza = true;
        for (int e = 0; e < 2; ++e) {
            hueco[e] = std::max(q.a[e] - p.b[e], p.a[e] - q.b[e]);
            // as far as each could reach, placed anywhere around its picture
            const double wi = ancho(t_[i], e), wj = ancho(t_[j], e);
            alcanza = alcanza && p.b[e] - wi < q.a[e] + wj && q.b[e] - wj < p.a[e] + wi;
        }
        if (!alcanza || (hueco[0] < 0 && hueco[1] < 0)) return std::nullopt;
        const int eje = hueco[0] >= hueco[1] ? 0 : 1;
        if (p.centro(eje) <= q.centro(eje)) return std::array{i, j, eje};
        return std::array{j, i, eje};
    }

    // Along one axis: every area as wide as it needs around its picture, then
    // each pair kept apart, both giving way by half as far as they can, over
    // and over until they all stand still.
    void reparte(int eje, const std::vector<std::array<int, 3>>& pares) {
        struct Tramo {
            double lo = 0, w = 0, menor = 0, mayor = 0;  // its start, width and the start's bounds
        };
        std::vector<Tramo> tr(t_.size());
        for (int k : controles_) {
            const Toma& t = t_[k];
            const double p0 = t.caja.a[eje], p1 = t.caja.b[eje];
            Tramo& r = tr[k];
            r.w = ancho(t, eje);
            if (!t.plana || r.w <= p1 - p0) {
                r.lo = r.menor = r.mayor = p0;
                r.w = p1 - p0;
                continue;
            }
            // on a larger button's face it keeps to that face if it fits
            double desde = 0, hasta = lado(eje);
            if (const int h = anfitrion(k); h >= 0 && t_[h].caja.lado(eje) >= r.w) {
                desde = t_[h].caja.a[eje];
                hasta = t_[h].caja.b[eje];
            }
            r.menor = std::max(p1 - r.w, desde);
            r.mayor = std::min(p0, hasta - r.w);
            if (r.menor > r.mayor) r.menor = r.mayor = std::clamp(p0, desde, hasta - r.w);
            r.lo = std::clamp(t.caja.centro(eje) - r.w / 2, r.menor, r.mayor);
        }
        constexpr double kPrecision = 1e-9;
        for (int vuelta = 0; vuelta < 1000; ++vuelta) {
            bool quietos = true;
            for (const auto& [i, j, e] : pares) {
                if (e != eje) continue;
                Tramo &a = tr[i], &b = tr[j];
                double solape = a.lo + a.w - b.lo;
                if (solape <= kPrecision) continue;
                quietos = false;
                a.lo = std::max(a.menor, a.lo - solape / 2);
                b.lo = std::min(b.mayor, b.lo + solape / 2);
                solape = a.lo + a.w - b.lo;
                if (solape > 0) a.lo = std::max(a.menor, a.lo - solape);
                solape = a.lo + a.w - b.lo;
                if (solape > 0) b.lo = std::min(b.mayor, b.lo + solape);
            }
            if (quietos) break;
        }
        for (int k : controles_) {
            t_[k].area.a[eje] = tr[k].lo;
            t_[k].area.b[eje] = tr[k].lo + tr[k].w;
        }
        // No room for both: they meet halfway through what they would share.
        for (const auto& [i, j, e] : pares) {
            if (e != eje) continue;
            double& fin = t_[i].area.b[eje];
            double& inicio = t_[j].area.a[eje];
            if (fin > inicio) fin = inicio = (fin + inicio) / 2;
        }
    }

    // What hides a control grows to hide all of its area: a button's area,
    // or the box of a cover that draws nothing of its own. A cover that comes
    // with another which already hides the control (a card on the sheet) is
    // left as it is.
    void tapanEntero() {
        for (const Toma& a : t_) {
            if (!a.boton) continue;
            for (size_t c = 0; c < t_.size(); ++c) {
                const int k = int(c);
                if (!esconde(k, a.orden) || !puedeCrecer(t_[k])) continue;
                bool yaTapado = false;
                for (size_t d = 0; d < t_.size() && !yaTapado; ++d)
                    yaTapado = int(d) != k && esconde(int(d), a.orden) && vaCon(k, int(d));
                if (yaTapado) continue;
                // ...but not over a control in sight with it that it does not hide
                const Caja antes = t_[k].area;
                Caja crecida = une(antes, a.area);
                for (const Toma& b : t_)
                    if (b.boton && b.orden < k && !esconde(k, b.orden) &&
                        seCruzan(crecida, b.area) && juntos(k, b.orden)) {
                        const auto [cortada, guarda] = recorta(crecida, b.area, antes);
                        crecida = guarda ? cortada : antes;
                    }
                t_[k].area = crecida;
                if (t_[k].boton)
                    for (Toma& u : t_)
                        if (u.boton && u.grupo == t_[k].grupo) u.area = t_[k].area;
            }
        }
    }

    bool puedeCrecer(const Toma& t) const {
        if (!t.plana) return false;
        if (t.boton) return true;
        // a cover whose box is drawn (a veil) or clips what it holds keeps it
        return !t.e->recorta && !dynamic_cast<const stage::Imagen*>(t.e) &&
               !dynamic_cast<const stage::Rectangulo*>(t.e) &&
               !dynamic_cast<const stage::Texto*>(t.e);
    }

    // Of two controls in sight together whose areas still overlap (their
    // pictures do), the one beneath gives up the strip under the other, on
    // the side that leaves it the most, keeping its middle, where a tap
    // aimed at it lands.
    void seApartan() {
        for (int i : controles_)
            for (int j : controles_) {
                if (i >= j || !juntos(i, j) || sobreSuCara(j, i)) continue;
                if (!seCruzan(t_[i].area, t_[j].area)) continue;
                const Caja& p = t_[i].caja;
                const Caja medio{{p.centro(0), p.centro(1)}, {p.centro(0), p.centro(1)}};
                const Caja nueva = recorta(t_[i].area, t_[j].area, medio).first;
                for (Toma& u : t_)
                    if (u.boton && u.grupo == i) u.area = nueva;
            }
    }

    // `c` without the strip on one side where `otra` lies over it, keeping
    // `debe` whole if it can: of the four cuts, the one that leaves most; and
    // whether it kept `debe`.
    static std::pair<Caja, bool> recorta(const Caja& c, const Caja& otra, const Caja& debe) {
        Caja mejor = c;
        double mayor = -1;
        bool guarda = false;
        for (int e = 0; e < 2; ++e)
            for (bool suPrincipio : {false, true}) {
                Caja r = c;
                if (suPrincipio) r.a[e] = std::max(r.a[e], otra.b[e]);
                else r.b[e] = std::min(r.b[e], otra.a[e]);
                const bool g = contiene(r, debe);
                const double s = superficie(r);
                if ((g && !guarda) || (g == guarda && s > mayor)) {
                    mejor = r;
                    mayor = s;
                    guarda = g;
                }
            }
        return {mejor, guarda};
    }

    std::vector<Toma> t_;
    std::vector<int> controles_;  // one button of each control
};

}  // namespace

void ajustaToques(stage::Clip& capa) {
    const Escenario* es = capa.escenario();
    if (!es) return;
    std::vector<Toma> tomas;
    recoge(*es, capa, tomas);
    Disposicion d(std::move(tomas));
    d.dispone();
    d.aplica();
}

}  // namespace escenas
