// What a phone asks of the app, on SDL's "dummy" video driver with the
// events pushed as the system would send them: the Back key goes one step
// back through the way out the screen offers, and on the menu ends the app;
// the screen may sleep except while a game is under way; the picture comes
// back after the app returns from the background.

#include "partida_de_prueba.hpp"

#include "platform/ventana.hpp"
#include "stage/boton.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

class Telefono : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // The game's own pictures, beside the game built with these tests.
        const auto assets = std::filesystem::path(QUIMBALA_EXE).parent_path() / "assets/";
        ventana_ = std::make_unique<plataforma::Ventana>("prueba", assets.string());
        partida_.arranca();
        avisos_.alVolver = [this] { return raiz().atras(); };
        avisos_.jugando = [this] { return raiz().jugando(); };
    }

    RaizJuego& raiz() { return partida_.raiz(); }
    stage::Escenario& escenario() { return partida_.escenario(); }
    bool atiende() { return ventana_->atiende(escenario(), avisos_); }
    bool visible(const char* nombre) { return raiz().elemento(nombre).visible; }

    static void tecla(SDL_Keycode k, bool repetida = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.repeat = repetida;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Back, as the window receives it; what the window then says.
    bool atras() {
        tecla(SDLK_AC_BACK);
        return atiende();
    }
    // A finger on the centre of a button, as the player would press it.
    void toca(const char* nombre) {
        stage::Punto c;
        for (const stage::Punto& q : escenario().esquinas(raiz().elemento(nombre))) {
            c.x += q.x / 4;
            c.y += q.y / 4;
        }
        ASSERT_EQ(escenario().blancoEn(c), &raiz().elemento(nombre)) << nombre << " is not in reach";
        escenario().toque(stage::FaseToque::Baja, c);
        escenario().toque(stage::FaseToque::Sube, c);
    }
    void alMenu() {
        escenario().avanzaCuadros(101);
        ASSERT_EQ(raiz().escenaActual(), "MenuPrincipal");
    }
    void aLaMaquina() {
        alMenu();
        aLaMaquinaDesdeElMenu();
    }
    void aLaMaquinaDesdeElMenu() {
        toca("btnJugar");
        toca("btnmaquina1");
        ASSERT_FALSE(visible("pantalla10maquinas"));
    }

    PartidaDePrueba partida_{"telefono-" + nombreDeLaPrueba(), 5};
    std::unique_ptr<plataforma::Ventana> ventana_;
    plataforma::AvisosApp avisos_;
};

TEST_F(Telefono, EnElArranqueYEnElMenuAtrasTerminaLaApp) {
    EXPECT_FALSE(atras());
    alMenu();
    EXPECT_FALSE(atras());
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");
}

TEST_F(Telefono, AtrasDesandaLaMaquinaPasoAPaso) {
    alMenu();
    toca("btnJugar");
    ASSERT_TRUE(visible("pantalla10maquinas"));
    EXPECT_TRUE(atras()) << "the machine choice goes back to the menu";
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");

    toca("btnJugar");
    toca("btnmaquina1");
    EXPECT_TRUE(atras()) << "the machine opens its statistics, as SALIR does";
    EXPECT_TRUE(visible("estadisticasfinales"));
    EXPECT_TRUE(atras()) << "and they close, as 'Volver al Juego' does";
    EXPECT_FALSE(visible("estadisticasfinales"));
    EXPECT_EQ(raiz().escenaActual(), "Juego");

    EXPECT_TRUE(atras());
    toca("botonreiniciarjuego");  // to another machine
    ASSERT_TRUE(visible("pantalla10maquinas"));
    EXPECT_TRUE(atras());
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");
    EXPECT_FALSE(atras());
}

TEST_F(Telefono, LasInstruccionesSeCierranAntesQueNada) {
    // Back does what the "X" does: the sheet goes with its overlays, and
    // nothing of the machine under them opens.
    aLaMaquina();
    toca("btnVerInstrucciones");
    toca("instrucciones");  // the sheet shows its two help overlays
    ASSERT_TRUE(visible("cerrarinstruciones"));
    EXPECT_TRUE(atras());
    EXPECT_FALSE(visible("cerrarinstruciones"));
    EXPECT_FALSE(visible("instrucciones"));
    EXPECT_FALSE(visible("estadisticasfinales"));
    toca("btnVerInstrucciones");  // the sheet alone, as the tab folds it
    EXPECT_TRUE(atras());
    EXPECT_FALSE(visible("instrucciones"));
    EXPECT_FALSE(visible("estadisticasfinales"));
}

TEST_F(Telefono, LasUltimasJugadasSeCierranAntesQueNada) {
    // On the menu Back would end the app, and over the statistics it would
    // close them: with the recall open it closes the recall alone.
    alMenu();
    toca("btnUltimasJugadas");
    EXPECT_TRUE(atras());
    EXPECT_FALSE(visible("ultimasJugadas"));
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");

    aLaMaquinaDesdeElMenu();
    raiz().salir();
    toca("btnjugadas");
    EXPECT_TRUE(atras());
    EXPECT_FALSE(visible("ultimasJugadas"));
    EXPECT_TRUE(visible("estadisticasfinales"));
}

TEST_F(Telefono, ConLaSalidaTapadaAtrasNoHaceNada) {
    // A spin: the cover is over SALIR, and Back may not open the statistics
    // under the turning reels.
    aLaMaquina();
    toca("BottonStart");
    ASSERT_TRUE(raiz().cubiertaBotones.cubre());
    EXPECT_TRUE(atras()) << "the app stays";
    EXPECT_FALSE(visible("estadisticasfinales"));
    EXPECT_EQ(raiz().escenaActual(), "Juego");
    EXPECT_TRUE(raiz().giroPorEvaluar) << "the spin goes on";
}

TEST_F(Telefono, SinCreditosLasEstadisticasVuelvenAlMenu) {
    // "Volver al Juego" is covered when the credits cannot pay a stake; the
    // way left is the menu.
    aLaMaquina();
    raiz().Creditos = 500;
    raiz().salir();
    ASSERT_TRUE(visible("BloqueoBotonesEstadisticas"));
    EXPECT_TRUE(atras());
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");
}

TEST_F(Telefono, DelJuegoDeMemoriaSeVuelveAlMenu) {
    alMenu();
    raiz().muestraEscena("RecuperaCreditos");
    EXPECT_TRUE(atras());
    EXPECT_EQ(raiz().escenaActual(), "MenuPrincipal");
}

TEST_F(Telefono, UnaTeclaSostenidaEsUnaSolaPulsacion) {
    aLaMaquina();
    tecla(SDLK_AC_BACK);
    tecla(SDLK_AC_BACK, true);
    tecla(SDLK_AC_BACK, true);
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(visible("estadisticasfinales")) << "opened once, not opened and closed";
}

TEST_F(Telefono, LaPantallaDuermeSalvoJugando) {
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "start-up";
    alMenu();
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the menu";
    toca("btnJugar");
    ASSERT_TRUE(atiende());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the machine";
    EXPECT_TRUE(atras());
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "back on the menu";
    raiz().muestraEscena("RecuperaCreditos");
    ASSERT_TRUE(atiende());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "the memory game";
}

TEST_F(Telefono, AlVolverDelSegundoPlanoSeDibujaOtraVez) {
    // A phone hands the surface back blank, and nothing on a machine at rest
    // changes to make the next frame draw it again.
    alMenu();
    ASSERT_TRUE(ventana_->presenta(escenario()));
    ASSERT_FALSE(ventana_->presenta(escenario()));
    for (Uint32 tipo : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND,
                        SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND}) {
        SDL_Event e{};
        e.type = tipo;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(ventana_->presenta(escenario()));
}

}  // namespace
