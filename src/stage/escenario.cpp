#include "stage/escenario.hpp"

#include "stage/boton.hpp"
#include "stage/temporizador.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace stage {

// ---- matrices --------------------------------------------------------------

Matriz Matriz::operator*(const Matriz& o) const {
    // Cells are stored row by row, and in a * b the transform b is applied to a point first.
    Matriz r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * o.m[k * 4 + j];
            r.m[i * 4 + j] = s;
        }
    return r;
}

std::array<double, 3> Matriz::aplica(double x, double y, double z) const {
    return {m[0] * x + m[1] * y + m[2] * z + m[3], m[4] * x + m[5] * y + m[6] * z + m[7],
            m[8] * x + m[9] * y + m[10] * z + m[11]};
}

bool Matriz::esPlana() const {
    // A turn that has come back to a whole circle leaves rounding dust here.
    constexpr double kPolvo = 1e-9;
    // These cells give the depth of a point whose own z is 0. m[10] only multiplies that z, so it
    // has no say.
    return std::fabs(m[8]) < kPolvo && std::fabs(m[9]) < kPolvo && std::fabs(m[11]) < kPolvo;
}

namespace {

constexpr double kGrado = std::numbers::pi / 180.0;

Matriz traslada(double x, double y) {
    Matriz r;
    r.m[3] = x;
    r.m[7] = y;
    return r;
}

Matriz escala(double sx, double sy) {
    Matriz r;
    r.m[0] = sx;
    r.m[5] = sy;
    return r;
}

Matriz giraZ(double g) {
    Matriz r;
    double c = std::cos(g * kGrado), s = std::sin(g * kGrado);
    r.m[0] = c; r.m[1] = -s;
    r.m[4] = s; r.m[5] = c;
    return r;
}

Matriz giraX(double g) {
    Matriz r;
    double c = std::cos(g * kGrado), s = std::sin(g * kGrado);
    r.m[5] = c; r.m[6] = -s;
    r.m[9] = s; r.m[10] = c;
    return r;
}

Matriz giraY(double g) {
    Matriz r;
    double c = std::cos(g * kGrado), s = std::sin(g * kGrado);
    r.m[0] = c; r.m[2] = s;
    r.m[8] = -s; r.m[10] = c;
    return r;
}

// Whole turns are no turn at all: skipping them keeps a card that has spun
// back to rest exactly flat.
bool gira(double grados) { return std::fmod(grados, 360.0) != 0; }

}  // namespace

Matriz matrizLocal(const Elemento& e) { return matrizLocal(e, e.escalaX, e.escalaY); }

Matriz matrizLocal(const Elemento& e, double escalaX, double escalaY) {
    // A point meets these factors from last to first: scale, turn about the horizontal axis, about
    // the vertical axis, in the plane, then the move. The position is therefore not affected by
    // the element's own scale or turns.
    Matriz r = traslada(e.x, e.y);
    if (gira(e.rotacion)) r = r * giraZ(e.rotacion);
    if (gira(e.rotacionY)) r = r * giraY(e.rotacionY);
    if (gira(e.rotacionX)) r = r * giraX(e.rotacionX);
    if (escalaX != 1 || escalaY != 1) r = r * escala(escalaX, escalaY);
    return r;
}

// ---- dispatch depth ----------------------------------------------------------

struct Escenario::Despacho {
    // Counts nested dispatches. One started from inside another must not destroy elements the
    // outer one is still using, so the parked ones go when the count returns to 0.
    Escenario& e;
    explicit Despacho(Escenario& es) : e(es) { ++e.profundidad_; }
    ~Despacho() {
        if (--e.profundidad_ == 0) e.aparcados_.clear();
    }
};

Escenario::Escenario() { ponPerspectiva(55, {kAncho / 2, kAlto / 2}); }

Escenario::~Escenario() {
    // Elements must not report back to a stage that is going away.
    if (raiz_) raiz_->ponEscenario(nullptr);
    // The root goes first: its timers unregister from a list still standing.
    raiz_.reset();
    aparcados_.clear();
}

void Escenario::ponRaiz(std::unique_ptr<Clip> raiz) {
    // With nothing else running, the old root is destroyed as this call ends. When an action
    // changes the root, it lasts until the outer dispatch ends. The new root must not be null.
    Despacho d(*this);
    if (raiz_) {
        raiz_->ponEscenario(nullptr);
        aparcados_.push_back(std::move(raiz_));
    }
    raiz_ = std::move(raiz);
    raiz_->ponEscenario(this);
}

void Escenario::ponPerspectiva(double campoVisionGrados, Punto centro) {
    // The viewing distance at which half the stage's width fills half the angle. At 90 degrees the
    // tangent is 1 and the distance equals half the width.
    focal_ = (kAncho / 2) / std::tan(campoVisionGrados * kGrado / 2);
    centro_ = centro;
}

void Escenario::aparca(std::unique_ptr<Elemento> e) {
    if (profundidad_ == 0) return;  // nothing is running: let it go now
    aparcados_.push_back(std::move(e));
}

void Escenario::olvida(const Elemento* e) {
    arbolCambiado();
    // ponEscenario() comes here for each element of a subtree that leaves, so a pressed or hovered
    // button or a fade deep inside it is dropped too.
    if (pulsado_ == e) pulsado_ = nullptr;
    if (encima_ == e) encima_ = nullptr;
    std::erase_if(fundidos_, [e](const Fundido& f) { return f.e == e; });
}

void Escenario::fundeEntrada(Elemento& e, int pasos) {
    if (pasos < 1) return;
    double destino = e.alfa;
    for (auto it = fundidos_.begin(); it != fundidos_.end(); ++it)
        if (it->e == &e) {  // opened again mid-fade: start over towards the same opacity
            destino = it->destino;
            fundidos_.erase(it);
            break;
        }
    fundidos_.push_back({&e, destino, 0, pasos});
    e.alfa = 0;
}

void Escenario::avanzaFundidos() {
    if (!fundidos_.empty()) ++cambios_;
    // The count goes up before it is used, so the first step already shows something. Towards 0.8
    // in 4 steps the opacity goes 0.2, 0.4, 0.6, 0.8.
    for (Fundido& f : fundidos_) f.e->alfa = f.destino * double(++f.paso) / f.pasos;
    std::erase_if(fundidos_, [](const Fundido& f) { return f.paso >= f.pasos; });
}

// ---- time ----------------------------------------------------------------------

namespace {

void recogeClips(Elemento& e, std::vector<Clip*>& salida) {
    if (Clip* c = e.comoClip()) salida.push_back(c);
    for (auto& h : e.hijos()) recogeClips(*h, salida);
}

}  // namespace

int64_t Escenario::tiempoDelPaso(int64_t k) const {
    // Worked out from the step number and not by adding up a rounded length, so the error does not
    // grow. At 30 steps per second, steps 1, 2 and 3 would fall at 33333, 66666 and 100000
    // microseconds.
    return k * 1000000 / kCuadrosPorSegundo;
}

Temporizador* Escenario::proximoTemporizador() const {
    Temporizador* mejor = nullptr;
    for (Temporizador* t : temporizadores_) {
        if (!t->activo_) continue;
        // Among timers due at the same moment, the one with the lowest alta_ goes first, which
        // keeps the order fixed.
        if (!mejor || t->proximoUs_ < mejor->proximoUs_ ||
            (t->proximoUs_ == mejor->proximoUs_ && t->alta_ < mejor->alta_))
            mejor = t;
    }
    return mejor;
}

void Escenario::avanzaHasta(int64_t finUs) {
    Despacho d(*this);
    for (;;) {
        int64_t paso = tiempoDelPaso(pasos_ + 1);
        Temporizador* t = proximoTemporizador();
        bool hayPaso = paso <= finUs;
        bool hayTic = t && t->proximoUs_ <= finUs;
        if (!hayPaso && !hayTic) break;
        if (hayPaso && (!hayTic || paso <= t->proximoUs_)) {
            const int64_t hasta = hayTic ? std::min(finUs, t->proximoUs_) : finUs;
            // After silent steps the next one runs an action, or is not due:
            // nothing ran in between to change that.
            if (saltaPasosMudos(hasta) && tiempoDelPaso(pasos_ + 1) > hasta) continue;
            paso = tiempoDelPaso(pasos_ + 1);
            ahoraUs_ = paso;
            ++pasos_;
            unPaso();
        } else {
            ahoraUs_ = t->proximoUs_;
            disparaTemporizador(*t);
        }
    }
    ahoraUs_ = std::max(ahoraUs_, finUs);
}

bool Escenario::avanzaAlSuceso(int64_t plazoMs) {
    const int64_t finUs = ahoraUs_ + plazoMs * 1000;
    const int64_t k = pasosHastaAccion();
    const Temporizador* t = proximoTemporizador();
    int64_t suceso = t ? t->proximoUs_ : INT64_MAX;
    if (k != INT64_MAX) suceso = std::min(suceso, tiempoDelPaso(pasos_ + k));
    if (suceso > finUs) return false;
    avanzaHasta(suceso);
    return true;
}

const std::vector<Clip*>& Escenario::clipsDelArbol() {
    if (!clipsAlDia_) {
        clips_.clear();
        if (raiz_) recogeClips(*raiz_, clips_);
        clipsAlDia_ = true;
    }
    return clips_;
}

int64_t Escenario::pasosHastaAccion() {
    int64_t k = INT64_MAX;
    for (Clip* c : clipsDelArbol())
        if (c->escenario() == this) k = std::min(k, c->pasosHastaAccion());
    return k;
}

// Steps that run no frame action (every playing clip only poses its
// children, no timer falls between them) change nothing but where each clip
// stands: they are taken at once, each clip posed only on the frame it ends
// on, which is what posing every frame on the way would have left. False
// when the next step runs an action or is not due by `hastaUs`.
bool Escenario::saltaPasosMudos(int64_t hastaUs) {
    if (!raiz_) return false;
    // The last step due by then: step k falls at floor(k * 10^6 / 30) us.
    constexpr int64_t kTope = INT64_MAX / (2 * kCuadrosPorSegundo);
    const int64_t ultimo = (kCuadrosPorSegundo * (std::min(hastaUs, kTope) + 1) - 1) / 1000000;
    const int64_t k = pasosHastaAccion();
    const int64_t n = std::min(k - 1, ultimo - pasos_);
    if (n <= 0) return false;
    bool movido = false;
    for (Clip* c : clips_)
        if (c->escenario() == this && c->salta(n) && seVe(*c, pasos_, pasos_ + n))
            movido = true;  // as a step counts it
    pasos_ += n;
    ahoraUs_ = tiempoDelPaso(pasos_);
    for (int64_t i = 0; i < n && !fundidos_.empty(); ++i) avanzaFundidos();
    if (movido) ++cambios_;
    return true;
}

void Escenario::avanza(int64_t ms) { avanzaHasta(ahoraUs_ + ms * 1000); }

void Escenario::avanzaCuadros(int n) {
    // Timers due up to the time of the last of these steps fire as well.
    if (n > 0) avanzaHasta(tiempoDelPaso(pasos_ + n));
}

void Escenario::disparaTemporizador(Temporizador& t) {
    // Set before the handler runs, since the timer may be gone afterwards. One of 250 ms due at
    // 1000000 is next due at 1250000.
    t.proximoUs_ += int64_t(t.periodoMs_) * 1000;
    ++cambios_;
    // A copy: the handler may destroy its own timer.
    auto f = t.alDisparar_;
    f();
}

// Whether a clip that moved over the steps after `desde` up to `hasta` may
// have changed what is shown. One whose step ran frame actions may have
// changed anything; a visible one, if its pose changed, on the steps its
// cadence draws: a change between them waits for the next, unless
// something else draws it first. A step of a clip with actions elsewhere
// in its timeline is a step like any other.
bool Escenario::seVe(Clip& c, int64_t desde, int64_t hasta) {
    if (c.tomaAcciones()) return true;
    if (!c.visibleEnPantalla()) return false;
    const int64_t cada = std::max(1, c.cadencia);
    return hasta / cada != desde / cada && c.tomaCambio();
}

void Escenario::unPaso() {
    if (!raiz_) return;
    // A copy: the step walks the tree as it stood when the step began, even
    // if an action adds or removes clips.
    const std::vector<Clip*> clips = clipsDelArbol();
    for (Clip* c : clips) {
        // Parked clips are still alive but no longer on this stage.
        if (c->escenario() != this) continue;
        // A hidden clip that only animates its own pictures changes nothing
        // on screen; one with actions may change anything.
        if (c->paso() && seVe(*c, pasos_ - 1, pasos_)) ++cambios_;
    }
    avanzaFundidos();
}

// ---- geometry -------------------------------------------------------------------

Matriz Escenario::matrizMundo(const Elemento& e) const {
    Matriz m = matrizLocal(e);
    // Each ancestor multiplies from the left, so its transform is applied after those of the
    // elements below it.
    for (const Elemento* p = e.padre(); p; p = p->padre()) m = matrizLocal(*p) * m;
    return m;
}

Punto Escenario::proyecta(const Matriz& mundo, double x, double y) const {
    auto [X, Y, Z] = mundo.aplica(x, y);
    if (Z == 0) return {X, Y};
    // Points with positive Z shrink towards the centre: at Z = focal_ the factor is 0.5. The lower
    // bound keeps a point at or behind the eye from dividing by zero or changing sign.
    double f = focal_ / std::max(focal_ + Z, 1e-3);
    return {centro_.x + (X - centro_.x) * f, centro_.y + (Y - centro_.y) * f};
}

namespace {

std::array<Punto, 4> rectangulo(const Escenario& es, const Matriz& m, Area a) {
    const double x1 = a.x + a.ancho, y1 = a.y + a.alto;
    return {es.proyecta(m, a.x, a.y), es.proyecta(m, x1, a.y), es.proyecta(m, x1, y1),
            es.proyecta(m, a.x, y1)};
}

Area caja(const Elemento& e) { return {-e.pivoteX, -e.pivoteY, e.ancho, e.alto}; }

}  // namespace

std::array<Punto, 4> Escenario::esquinas(const Elemento& e) const {
    return rectangulo(*this, matrizMundo(e), caja(e));
}

std::array<Punto, 4> Escenario::esquinasToque(const Boton& b) const {
    return rectangulo(*this, matrizMundo(b), b.areaToque());
}

// ---- touches ------------------------------------------------------------------------

namespace {

bool dentro(const std::array<Punto, 4>& q, Punto p) {
    // Convex quad, either winding: p is inside when it is on the same side of
    // every edge. A quad with no surface (a button scaled to nothing, an area
    // of no size) has no inside: every point would be on the line of its
    // edges.
    int signo = 0;
    for (int i = 0; i < 4; ++i) {
        Punto a = q[i], b = q[(i + 1) % 4];
        double c = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        int s = c > 0 ? 1 : (c < 0 ? -1 : 0);
        if (s == 0) continue;
        if (signo == 0) signo = s;
        else if (s != signo) return false;
    }
    return signo != 0;
}

}  // namespace

Elemento* Escenario::blancoBajo(const Elemento& e, const Matriz& padre, Punto p) const {
    if (!e.visible || e.exterior) return nullptr;
    Matriz m = padre * matrizLocal(e);
    auto toma = [&](Area a) { return dentro(rectangulo(*this, m, a), p); };
    // A button's looks never take a touch: the button takes it in its area.
    if (auto* b = dynamic_cast<const Boton*>(&e))
        return toma(b->areaToque()) ? const_cast<Boton*>(b) : nullptr;
    // Topmost first: children are drawn above their parent, last child on top.
    for (auto it = e.hijos().rbegin(); it != e.hijos().rend(); ++it)
        if (Elemento* r = blancoBajo(**it, m, p)) return r;
    if (e.capturaToques && toma(caja(e))) return const_cast<Elemento*>(&e);
    return nullptr;
}

Elemento* Escenario::blancoEn(Punto p) const {
    if (!raiz_) return nullptr;
    return blancoBajo(*raiz_, Matriz{}, p);
}

void Escenario::ponEncima(Boton* b) {
    if (encima_ == b) return;
    // The pressed button is left out here because toque() sets its look.
    if (encima_ && encima_ != pulsado_) encima_->muestra(Aspecto::Normal);
    encima_ = b;
    if (encima_ && encima_ != pulsado_) encima_->muestra(Aspecto::Encima);
}

void Escenario::toque(FaseToque fase, Punto p) {
    Despacho d(*this);
    ++cambios_;
    aplicaToque(fase, dynamic_cast<Boton*>(blancoEn(p)));
}

void Escenario::tocaBoton(Boton& b) {
    Despacho d(*this);
    ++cambios_;
    aplicaToque(FaseToque::Baja, &b);
    ++cambios_;
    // What the press set off may have taken the button away or hidden it:
    // the touch then comes up over nothing, as a finger there would.
    aplicaToque(FaseToque::Sube, b.escenario() == this && b.visibleEnPantalla() ? &b : nullptr);
}

void Escenario::aplicaToque(FaseToque fase, Boton* b) {
    switch (fase) {
        case FaseToque::Mueve:
            ponEncima(b);
            if (pulsado_) pulsado_->muestra(b == pulsado_ ? Aspecto::Pulsado : Aspecto::Normal);
            break;
        case FaseToque::Baja:
            ponEncima(b);
            pulsado_ = b;
            if (b) {
                b->muestra(Aspecto::Pulsado);
                b->pulsado();
            }
            break;
        case FaseToque::Sube: {
            Boton* antes = pulsado_;
            pulsado_ = nullptr;
            if (antes && antes != b) antes->muestra(Aspecto::Normal);
            if (b) {
                b->muestra(encima_ == b ? Aspecto::Encima : Aspecto::Normal);
                b->soltado();
                // The release may have removed the button; olvida() clears it.
                if (b == antes && b->escenario() == this) b->clicado();
            }
            break;
        }
    }
}

}  // namespace stage
