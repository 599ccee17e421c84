// A long session played through the touch screen by a player who presses
// whatever is on offer: after every spin and every gamble the machine must
// come back to rest by itself, and the display, the game's fields and the
// saved record must agree. After every touch and every wait the buttons are
// uncovered only when nothing is under way.

#include "partida_de_prueba.hpp"
#include "reglas_de_la_maquina.hpp"

#include <gtest/gtest.h>

#include <random>


namespace {

struct Partida : PartidaDePrueba {
    std::mt19937 jugador;

    Partida(uint64_t semilla, const std::string& nombre)
        : PartidaDePrueba("larga-" + nombre, semilla), jugador(uint32_t(semilla)) {
        arranca();
        escenario().avanza(4000);
    }
    stage::Escenario& esc() { return escenario(); }

    void toca(const char* nombre) {
        auto q = esc().esquinas(raiz().elemento(nombre));
        stage::Punto c{(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
        esc().toque(stage::FaseToque::Baja, c);
        esc().toque(stage::FaseToque::Sube, c);
        compruebaCubierta(nombre);
    }
    void espera(int ms) {
        esc().avanza(ms);
        compruebaCubierta("wait");
    }
    void compruebaCubierta(const char* tras) {
        const std::string mal = reglas::cubiertaSinMotivo(raiz());
        ASSERT_TRUE(mal.empty()) << mal << ", after " << tras;
    }
    bool visible(const char* nombre) { return raiz().elemento(nombre).visibleEnPantalla(); }
    bool enReposo() { return reglas::enReposo(raiz()); }
    bool moneda() { return std::uniform_int_distribution<int>(0, 1)(jugador) == 1; }

    // Plays what is on offer, if anything: a gamble, the mini-game link, a
    // banker, the bottles' stop button.
    void juegaOferta() {
        if (visible("btn_enlacejuegos")) return toca("btn_enlacejuegos");
        if (visible("banquero1")) {
            static const char* const kBanqueros[] = {"banquero1", "banquero2", "banquero3"};
            return toca(kBanqueros[std::uniform_int_distribution<int>(0, 2)(jugador)]);
        }
        if (visible("btn_juegobotellas") && moneda()) return toca("btn_juegobotellas");
        if (visible("BloqueoBotones1")) return;
        if (visible("doblebonos")) toca(moneda() ? "btndoblenada" : "btncobrar");
        else if (visible("dobleobonos")) toca(moneda() ? "btndobleonada" : "btncobrardobleonada");
    }

};

TEST(PartidaLarga, EverySpinAndGambleComesBackToRestWithTheBooksInAgreement) {
    for (uint64_t semilla : {11u, 29u, 2026u}) {
        SCOPED_TRACE(::testing::Message() << "semilla " << semilla);
        Partida p(semilla, std::to_string(semilla));
        RaizJuego& r = p.raiz();
        r.usoBD.guardaCreditos(2000000);  // a rich player, for a long session
        p.toca("btnJugar");
        p.toca("btnmaquina1");
        int tiradas = 0;
        for (; tiradas < 300 && r.Creditos >= 4000; ++tiradas) {
            if (tiradas % 7 == 3) p.toca("btnApuesta");
            if (tiradas % 11 == 5) p.toca("btnbonos");
            if (tiradas % 5 == 2) p.toca(p.moneda() ? "btnparar1" : "btnparar3");
            p.toca("BottonStart");
            // A second START, a stake change and a hold while the reels turn
            // must all land on the cover.
            p.espera(300);
            p.toca(p.moneda() ? "BottonStart" : "btnApuesta");
            p.toca("btnparar3");
            int espera = 0;
            for (; espera < 600 && !p.enReposo(); ++espera) {
                p.espera(100);
                p.juegaOferta();
            }
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_LT(espera, 600) << "stuck after spin " << tiradas;
            ASSERT_EQ(r.entero("txtCreditos"), r.Creditos) << "spin " << tiradas;
            ASSERT_EQ(r.entero("txtBonos"), r.Bonos) << "spin " << tiradas;
            ASSERT_EQ(p.columna("creditos"), r.Creditos) << "spin " << tiradas;
            ASSERT_EQ(r.bonosMaquina[0], r.Bonos) << "spin " << tiradas;
            if (r.maquina == 1 && r.Bonos > 0) {
                ASSERT_EQ(p.columna("bonos1"), r.Bonos);
            }
        }
        EXPECT_GT(tiradas, 20) << "the session was too short to say anything";
    }
}

}  // namespace
