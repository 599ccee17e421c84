#include "jugador.hpp"

#include "machine/lineas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"
#include "stage/boton.hpp"

#include <algorithm>
#include <stdexcept>

namespace simula {

namespace {

using Reloj = std::chrono::steady_clock;

// The credits are kept between these, far from any stake and from the
// record's bound of 10^12; the bonuses of the bonus game above a few stakes.
constexpr double kCreditosMinimos = 100000, kCreditosObjetivo = 10000000,
                 kCreditosMaximos = 10000000000.0;
constexpr double kBonosObjetivo = 30000;

// A spin that has not come back to rest after this much virtual time is stuck.
constexpr int64_t kTiradaMaximaMs = 30 * 60 * 1000;
constexpr int64_t kHoraInicial = 1766458800000;

// Measures one section of the play into its slot, when profiling.
class Cronometro {
public:
    Cronometro(bool activo, double& destino)
        : destino_(activo ? &destino : nullptr), t0_(activo ? Reloj::now() : Reloj::time_point{}) {}
    ~Cronometro() {
        if (destino_) *destino_ += std::chrono::duration<double>(Reloj::now() - t0_).count();
    }

private:
    double* destino_;
    Reloj::time_point t0_;
};

bool lineaDeDiamantes(const RaizJuego& r) {
    for (int l = 1; l <= 5; ++l)
        if (maquina::lineaIgual(r.FigRod, l) &&
            maquina::figuraEn(r.FigRod, maquina::lugaresDeLinea(l)[0]) == "Fig1")
            return true;
    return false;
}

}  // namespace

// Sound nobody hears, and no log of it: a long run would keep millions of
// names otherwise.
class Jugador::AudioMudo : public stage::Audio {
public:
    void efecto(const std::string&) override {}
    int musica(const std::string&, int) override { return ++canal_; }
    void paraMusica(int) override {}
    void volumenMusica(int, double) override {}
    void volumenGlobal(double) override {}

private:
    int canal_ = 0;
};

Jugador::Jugador(const Ajustes& a, uint64_t semilla, std::filesystem::path dir)
    : a_(a), audio_(std::make_unique<AudioMudo>()), reloj_(kHoraInicial), azar_(semilla),
      dir_(std::move(dir)) {}

Jugador::~Jugador() { sesion_.reset(); }

double Jugador::creditos() const { return sesion_->raiz().Creditos; }
double Jugador::bonos() const { return sesion_->raiz().Bonos; }
double Jugador::calor() const { return sesion_->raiz().termometro; }
uint64_t Jugador::pasosDados() const { return uint64_t(sesion_->escenario().pasosDados()); }

// ---- touches and time ------------------------------------------------------------

void Jugador::toca(const char* nombre) {
    Cronometro c(a_.perfil, perfil_[size_t(Seccion::Toques)]);
    stage::Boton& b = raiz().boton(nombre);
    stage::Escenario& e = escenario();
    if (!a_.toquesReales) {
        e.tocaBoton(b);
        return;
    }
    auto q = e.esquinas(b);
    stage::Punto p{(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
    stage::Elemento* blanco = e.blancoEn(p);
    if (blanco != &b)
        throw std::runtime_error(std::string("el toque a '") + nombre + "' cayó en '" +
                                 (blanco ? blanco->nombre() : "nada") + "'");
    e.toque(stage::FaseToque::Baja, p);
    e.toque(stage::FaseToque::Sube, p);
}

bool Jugador::pasa() {
    Cronometro c(a_.perfil, perfil_[size_t(Seccion::Tiempo)]);
    return escenario().avanzaAlSuceso(kTiradaMaximaMs);
}

// The machine's buttons can be pressed: nothing under way holds their cover.
bool Jugador::enReposo() { return !raiz().elemento("BloqueoBotones").visible; }

// ---- getting to the machine ---------------------------------------------------------

void Jugador::prepara() {
    sesion_ = std::make_unique<driver::Sesion>(
        a_.registro == Registro::Memoria ? std::string() : dir_.string(), *audio_, reloj_, azar_,
        &reloj_);
    sesion_->arranca();
    RaizJuego& r = raiz();
    for (int i = 0; i < 600 && r.escenaActual() != "MenuPrincipal"; ++i) escenario().avanza(100);
    if (r.escenaActual() != "MenuPrincipal") throw std::runtime_error("el juego no llega al menú");
    toca("btnJugar");
    escenario().avanza(500);
    if (r.escenaActual() != "Juego") throw std::runtime_error("Jugar no lleva a las máquinas");
    toca(("btnmaquina" + std::to_string(a_.maquina)).c_str());
    escenario().avanza(500);
    r.termometro = a_.calorInicial;
    r.maquinas[a_.maquina - 1] = a_.calorInicial;
    inicialCreditos_ = r.Creditos;
    inicialBonos_ = r.Bonos;
    recarga();
    if (a_.juego == Juego::Bonos) {
        toca("btnbonos");
        escenario().avanza(500);
        if (r.pasebonos != 1) throw std::runtime_error("BONOS no pasa al juego por bonos");
    }
    const std::string apuesta = std::to_string(a_.apuesta);
    for (int i = 0; i < 3 && r.texto("txtApuesta").texto() != apuesta; ++i) toca("btnApuesta");
    if (r.texto("txtApuesta").texto() != apuesta)
        throw std::runtime_error("APUESTA no llega a " + apuesta);
    escenario().avanza(500);
    if (!enReposo()) throw std::runtime_error("la máquina no queda en reposo al empezar");
}

// Between spins, as a cashier would: credits (and the bonus game's bonuses)
// topped up, bonuses kept under the cap, the heat put back when it is fixed.
// The displays are written as the game writes them, so the game saves them
// as it saves any change; none of this goes through a prize.
void Jugador::recarga() {
    Cronometro c(a_.perfil, perfil_[size_t(Seccion::Recarga)]);
    RaizJuego& r = raiz();
    if (r.Creditos < kCreditosMinimos || r.Creditos > kCreditosMaximos) {
        recargaCreditos_ += kCreditosObjetivo - r.Creditos;
        r.Creditos = kCreditosObjetivo;
        r.texto("txtCreditos").ponTexto(cifra(r.Creditos));
    }
    const bool bajos = a_.juego == Juego::Bonos && r.Bonos < 20.0 * a_.apuesta;
    const bool altos = a_.topeBonos > 0 && r.Bonos >= a_.topeBonos;
    if (bajos || altos) {
        const double objetivo =
            a_.topeBonos > 0 ? std::min(kBonosObjetivo, a_.topeBonos / 2) : kBonosObjetivo;
        recargaBonos_ += objetivo - r.Bonos;
        r.Bonos = objetivo;
        r.bonosMaquina[a_.maquina - 1] = objetivo;
        r.texto("txtBonos").ponTexto(cifra(r.Bonos));
    }
    if (a_.calor == Calor::Fijo) {
        r.termometro = a_.calorInicial;
        r.maquinas[a_.maquina - 1] = a_.calorInicial;
    }
}

// ---- the policy ---------------------------------------------------------------------

bool Jugador::decideEscalera() {
    RaizJuego& r = raiz();
    const int peldano = int(r.subedoble);
    const bool sube = std::find(a_.subeEn.begin(), a_.subeEn.end(), peldano) != a_.subeEn.end();
    // At the top rung the climb draws nothing: the panel collects by itself.
    if (sube && peldano >= 10) return false;
    toca(sube ? "btndoblenada" : "btncobrar");
    return true;
}

bool Jugador::doblaria() const {
    const RaizJuego& r = sesion_->raiz();
    const double premio = r.entero("premiodoblebonos");
    if (a_.doblaBajoDe > 0 && premio < a_.doblaBajoDe) return true;
    if (std::find(a_.doblaCon.begin(), a_.doblaCon.end(), premio) != a_.doblaCon.end()) return true;
    for (const Banda& b : a_.doblaEnBandas)
        if (r.termometro >= b.desde && r.termometro < b.hasta) return true;
    return false;
}

bool Jugador::decideDoble() {
    toca(doblaria() ? "btndobleonada" : "btncobrardobleonada");
    return true;
}

// Presses what is on offer, if anything; true when it pressed.
bool Jugador::decide() {
    RaizJuego& r = raiz();
    const bool panelesLibres = !r.elemento("BloqueoBotones1").visible;
    if (panelesLibres && r.elemento("doblebonos").visible) return decideEscalera();
    if (panelesLibres && r.elemento("dobleobonos").visible) return decideDoble();
    for (const char* boton : {"btn_enlacejuegos", "banquero1", "btn_juegobotellas"})
        if (r.boton(boton).visibleEnPantalla()) {
            toca(boton);
            return true;
        }
    return false;
}

// ---- one spin -----------------------------------------------------------------------

struct Cuentas {
    double creditos, bonos, totalCreditos, totalBonos;
    static Cuentas de(const RaizJuego& r) {
        return {r.Creditos, r.Bonos, r.totalcreditos, r.totalbonos};
    }
};

void Jugador::mira(Tirada& t) {
    Cronometro c(a_.perfil, perfil_[size_t(Seccion::Mirada)]);
    RaizJuego& r = raiz();
    if (!evaluada_ && !r.giroPorEvaluar) {
        evaluada_ = true;
        premioBase_ = r.Premio;
        t.premio = r.numerodepremios >= 1;
        t.cinco = r.numerodepremios == 5;
        t.diamantes = lineaDeDiamantes(r);
    }
    // The display outlives the spin that started it: it counts where it
    // starts (comes onto frame 2 afresh), not where it is still showing.
    const stage::Clip& especial = r.clip("elespecial");
    const int cuadro = especial.visible ? especial.cuadroActual() : 1;
    if (cuadro >= 2 && (cuadroEspecial_ < 2 || cuadro < cuadroEspecial_)) t.especial = true;
    cuadroEspecial_ = cuadro;
}

Tirada Jugador::tira() {
    recarga();
    RaizJuego& r = raiz();
    Tirada t;
    t.granPremio = a_.juego == Juego::Creditos && r.juegoquimbalaPendiente != 0;
    const Cuentas antes = Cuentas::de(r);
    toca("BottonStart");
    if (!r.giroPorEvaluar) throw std::runtime_error("START no hace girar la máquina");
    const Cuentas apostado = Cuentas::de(r);
    t.creditosApostados = antes.creditos - apostado.creditos;
    t.bonosApostados = antes.bonos - apostado.bonos;
    evaluada_ = false;
    premioBase_ = 0;
    std::optional<Cuentas> alMinijuego;
    const int64_t inicio = escenario().tiempoMs();
    for (;;) {
        if (!pasa() || escenario().tiempoMs() - inicio > kTiradaMaximaMs)
            throw std::runtime_error("la tirada no vuelve al reposo");
        mira(t);
        if (!alMinijuego &&
            (r.minijuego == RaizJuego::Minijuego::Banco || r.minijuego == RaizJuego::Minijuego::Botellas))
            alMinijuego = Cuentas::de(r);
        if (r.minijuego != RaizJuego::Minijuego::Ninguno) t.minijuego = true;
        if (decide()) continue;
        if (evaluada_ && enReposo()) break;
    }
    const Cuentas despues = Cuentas::de(r);
    const Cuentas& finLineas = alMinijuego ? *alMinijuego : despues;
    if (alMinijuego) {
        t.creditosMinijuego = despues.creditos - alMinijuego->creditos;
        t.bonosMinijuego = despues.bonos - alMinijuego->bonos;
    }
    const double delGiro = finLineas.creditos - apostado.creditos;
    (t.granPremio ? t.creditosGranPremio : t.creditosLineas) = premioBase_;
    t.creditosOferta = delGiro - premioBase_;
    t.bonosOferta = finLineas.bonos - apostado.bonos;
    t.cuadra = despues.totalCreditos - antes.totalCreditos == t.creditosGanados() &&
               despues.totalBonos - antes.totalBonos == t.bonosGanados();
    return t;
}

}  // namespace simula
