// A monkey on the touch screen: random taps on whatever button is in sight or
// anywhere on the stage, presses that slide off, waits, the app sent to the
// background and back, and now and then the app killed and started again.
// After every event the buttons are uncovered only when nothing is under way;
// at every rest the displays, the fields and the saved record agree; and a
// kill never takes away a credit the record held, nor pays one twice.

#include "partida_de_prueba.hpp"
#include "reglas_de_la_maquina.hpp"

#include "stage/boton.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kEventos = 100000;

// A lucky machine: three draws in ten come out at the very bottom of their
// range (blue diamonds, a won climb, a won double), so that the rare paths,
// the top rung and the special display among them, come up often.
class AzarConSuerte : public stage::FuenteAzar {
public:
    explicit AzarConSuerte(uint64_t semilla) : base_(semilla), suerte_(semilla + 1) {}
    double uniforme() override {
        const double u = base_.uniforme();
        return suerte_.uniforme() < 0.3 ? u * (4.0 / 238) : u;
    }

private:
    stage::AzarSembrado base_, suerte_;
};

struct Mono : PartidaDePrueba {
    std::mt19937_64 dedo;
    AzarConSuerte conSuerte;

    explicit Mono(uint64_t semilla)
        : PartidaDePrueba("mono", semilla), dedo(semilla * 7919), conSuerte(semilla) {
        azarDelJuego = &conSuerte;
    }

    int dado(int n) { return std::uniform_int_distribution<int>(0, n - 1)(dedo); }

    void botonesALaVista(const stage::Elemento& e, std::vector<const stage::Boton*>& salida) {
        if (!e.visible) return;
        if (auto* b = dynamic_cast<const stage::Boton*>(&e)) salida.push_back(b);
        for (const auto& h : e.hijos()) botonesALaVista(*h, salida);
    }

    stage::Punto centroDe(const stage::Elemento& e) {
        auto q = escenario().esquinas(e);
        return {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
    }

    // A point the player might touch: most often a button in sight, whether a
    // cover lies over it or not.
    stage::Punto algunSitio() {
        if (dado(3) > 0) {
            std::vector<const stage::Boton*> botones;
            botonesALaVista(raiz(), botones);
            if (!botones.empty()) return centroDe(*botones[dado(int(botones.size()))]);
        }
        return {dado(550) + 0.5, dado(400) + 0.5};
    }

    // Credits as the record holds them, a prize on offer included.
    double creditosDelRegistro() const {
        return columna("creditos") +
               consulta("SELECT coalesce(sum(creditos), 0) FROM premio_pendiente");
    }

    // Killed as a phone would kill it, and started again on the same file.
    void mataYArranca() {
        sesion->mata();
        sesion.reset();
        arranca();
    }

    // A rich player, so the session is not cut short by an empty purse.
    void rellenaSiHaceFalta() {
        if (raiz().escenaActual() == "MenuPrincipal" && columna("creditos") < 20000) {
            raiz().usoBD.guardaCreditos(500000);
            raiz().muestraEscena("MenuPrincipal");
        }
    }
};

TEST(Mono, RandomTouchesNeverUncoverABusyMachineNorLoseACredit) {
    Mono m(20261224);
    m.arranca();
    m.escenario().avanza(4000);
    int reposos = 0, muertes = 0;
    for (int i = 0; i < kEventos; ++i) {
        RaizJuego& r = m.raiz();
        const int que = m.dado(1000);
        std::string evento;
        if (que < 450) {
            const stage::Punto p = m.algunSitio();
            m.escenario().toque(stage::FaseToque::Baja, p);
            m.escenario().toque(stage::FaseToque::Sube, p);
            evento = "tap";
        } else if (que < 480) {
            // Pressed on one spot, lifted on another.
            m.escenario().toque(stage::FaseToque::Baja, m.algunSitio());
            m.escenario().toque(stage::FaseToque::Mueve, m.algunSitio());
            m.escenario().toque(stage::FaseToque::Sube, m.algunSitio());
            evento = "slide";
        } else if (que < 960) {
            m.escenario().avanza(m.dado(4) == 0 ? m.dado(3000) : m.dado(250));
            evento = "wait";
        } else if (que < 990) {
            r.onPause();
            m.escenario().avanza(m.dado(500));
            m.raiz().onResume();
            evento = "background";
        } else if (que < 992) {
            // A spin whose reels still turn is completed by the next start.
            const bool girando =
                r.hayEnCurso && r.enCurso.fase == registro::JugadaEnCurso::Fase::Girando;
            const double antes =
                m.creditosDelRegistro() + (girando ? registro::completaGiro(r.enCurso).pago.creditos : 0);
            m.mataYArranca();
            ++muertes;
            ASSERT_EQ(m.columna("creditos"), antes) << "event " << i << ": the kill lost or paid twice";
            m.escenario().avanza(4000);
            evento = "restart";
        } else {
            m.rellenaSiHaceFalta();
            evento = "menu";
        }
        RaizJuego& ahora = m.raiz();
        const std::string mal = reglas::cubiertaSinMotivo(ahora);
        ASSERT_TRUE(mal.empty()) << "event " << i << " (" << evento << "): " << mal;
        if (reglas::enReposo(ahora)) {
            ++reposos;
            const std::string dif = reglas::librosEnDesacuerdo(ahora, m);
            ASSERT_TRUE(dif.empty()) << "event " << i << " (" << evento << "): " << dif;
        }
    }
    EXPECT_GT(reposos, 1000) << "the monkey hardly ever reached a machine at rest";
    EXPECT_GT(muertes, 50);
}

}  // namespace
