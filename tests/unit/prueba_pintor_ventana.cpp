// The window's events as the stage and the app receive them, on SDL's
// "dummy" video driver, with the events pushed as the system would send them.

#include "platform/ventana.hpp"
#include "stage/boton.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace stage;

class PruebaVentana : public testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ventana_ = std::make_unique<plataforma::Ventana>("prueba", "/no/hay/assets/");
        escenario_.ponRaiz(std::make_unique<Clip>("raiz"));
        // In the middle of the stage, where the middle of any output falls.
        boton_ = &escenario_.raiz().crea<Boton>("b", 100, 100);
        boton_->x = 225, boton_->y = 150;
        boton_->alClic([this] { ++clics_; });
        avisos_.alDesactivar = [this] { ++desactivados_; };
        avisos_.alActivar = [this] { ++activados_; };
        ASSERT_TRUE(atiende());  // whatever the window said on opening
    }

    bool atiende() { return ventana_->atiende(escenario_, avisos_); }
    static SDL_Window* ventanaSdl() {
        SDL_Window* w = nullptr;  // ours is the only window alive
        for (Uint32 id = 1; id < 100 && !w; ++id) w = SDL_GetWindowFromID(id);
        return w;
    }

    static void empuja(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void dedo(Uint32 tipo, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = tipo;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x, e.tfinger.y = y;
        empuja(e);
    }
    static void raton(Uint32 tipo, int x, int y, Uint32 quien = 0) {
        SDL_Event e{};
        e.type = tipo;
        if (tipo == SDL_MOUSEMOTION) {
            e.motion.which = quien;
            e.motion.x = x, e.motion.y = y;
        } else {
            e.button.which = quien;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x, e.button.y = y;
        }
        empuja(e);
    }
    static void aviso(Uint32 tipo) {
        SDL_Event e{};
        e.type = tipo;
        empuja(e);
    }
    static void deVentana(Uint8 que) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = que;
        empuja(e);
    }

    std::unique_ptr<plataforma::Ventana> ventana_;
    Escenario escenario_;
    Boton* boton_ = nullptr;
    plataforma::AvisosApp avisos_;
    int clics_ = 0, desactivados_ = 0, activados_ = 0;
};

TEST_F(PruebaVentana, UnDedoPulsaYAlLevantarseNoDejaNadaEncima) {
    int ancho, alto;
    SDL_GetWindowSize(ventanaSdl(), &ancho, &alto);
    // In the order SDL sends them: each touch first poses as the mouse.
    raton(SDL_MOUSEMOTION, ancho / 2, alto / 2, SDL_TOUCH_MOUSEID);
    raton(SDL_MOUSEBUTTONDOWN, ancho / 2, alto / 2, SDL_TOUCH_MOUSEID);
    dedo(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Pulsado);

    raton(SDL_MOUSEBUTTONUP, ancho / 2, alto / 2, SDL_TOUCH_MOUSEID);
    dedo(SDL_FINGERUP, 7, 0.5f, 0.5f);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(clics_, 1);
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Normal);
}

TEST_F(PruebaVentana, SoloSeSigueElPrimerDedo) {
    dedo(SDL_FINGERDOWN, 1, 0.05f, 0.5f);  // beside the button
    dedo(SDL_FINGERDOWN, 2, 0.5f, 0.5f);
    dedo(SDL_FINGERUP, 2, 0.5f, 0.5f);
    dedo(SDL_FINGERMOTION, 2, 0.5f, 0.5f);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(clics_, 0);
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Normal);

    dedo(SDL_FINGERMOTION, 1, 0.5f, 0.5f);  // the first finger slides onto it
    ASSERT_TRUE(atiende());
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Encima);
    dedo(SDL_FINGERUP, 1, 0.5f, 0.5f);
    dedo(SDL_FINGERDOWN, 2, 0.5f, 0.5f);  // now free to follow another
    dedo(SDL_FINGERUP, 2, 0.5f, 0.5f);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(clics_, 1);
}

TEST_F(PruebaVentana, ElRatonSenalaYPulsa) {
    int ancho, alto;
    SDL_GetWindowSize(ventanaSdl(), &ancho, &alto);
    raton(SDL_MOUSEMOTION, ancho / 2, alto / 2);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Encima);
    raton(SDL_MOUSEBUTTONDOWN, ancho / 2, alto / 2);
    raton(SDL_MOUSEBUTTONUP, ancho / 2, alto / 2);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(clics_, 1);
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Encima);  // the mouse is still there
    raton(SDL_MOUSEMOTION, 2, alto / 2);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(boton_->aspectoActual(), Aspecto::Normal);
}

TEST_F(PruebaVentana, CadaAvisoLlegaUnaVezYAlMomento) {
    aviso(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_EQ(desactivados_, 1);  // before anything is polled
    aviso(SDL_APP_DIDENTERBACKGROUND);
    deVentana(SDL_WINDOWEVENT_FOCUS_LOST);
    deVentana(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(desactivados_, 1);
    EXPECT_EQ(activados_, 0);

    aviso(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_EQ(activados_, 1);
    deVentana(SDL_WINDOWEVENT_RESTORED);
    deVentana(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(activados_, 1);

    deVentana(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(desactivados_, 2);
}

TEST_F(PruebaVentana, SoloSeDibujaLoQueHaCambiado) {
    EXPECT_TRUE(ventana_->presenta(escenario_));
    EXPECT_FALSE(ventana_->presenta(escenario_)) << "nothing happened in between";
    escenario_.avanza(1000);  // steps, but nothing on the stage moves
    EXPECT_FALSE(ventana_->presenta(escenario_));
    Clip& anima = escenario_.raiz().crea<Clip>("anima", 10);
    Elemento& movil = anima.crea<Elemento>("movil");
    anima.anima(movil, {.cuadro = 1, .x = 0});
    anima.anima(movil, {.cuadro = 3, .x = 20});
    EXPECT_TRUE(ventana_->presenta(escenario_)) << "something joined";
    escenario_.avanzaCuadros(1);
    EXPECT_TRUE(ventana_->presenta(escenario_)) << "a visible clip moved";
    escenario_.avanzaCuadros(1);
    EXPECT_TRUE(ventana_->presenta(escenario_));
    escenario_.avanzaCuadros(1);
    EXPECT_FALSE(ventana_->presenta(escenario_)) << "a visible clip stood still";
    anima.visible = false;
    escenario_.avanzaCuadros(1);  // a hidden clip of the art's own: no change on screen
    EXPECT_FALSE(ventana_->presenta(escenario_));
    anima.alEntrar(7, [] {});
    escenario_.avanzaCuadros(1);
    EXPECT_FALSE(ventana_->presenta(escenario_)) << "a step between its actions";
    escenario_.avanzaCuadros(1);  // ...but a frame action may change anything
    EXPECT_EQ(anima.cuadroActual(), 7);
    EXPECT_TRUE(ventana_->presenta(escenario_));
    raton(SDL_MOUSEMOTION, 10, 10);
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(ventana_->presenta(escenario_)) << "the pointer moved";
    deVentana(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(ventana_->presenta(escenario_)) << "the system uncovered the window";
}

TEST_F(PruebaVentana, NadaSeDibujaMinimizadaNiEnSegundoPlano) {
    EXPECT_TRUE(ventana_->presenta(escenario_));
    deVentana(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(atiende());
    EXPECT_FALSE(ventana_->presenta(escenario_));
    deVentana(SDL_WINDOWEVENT_RESTORED);
    deVentana(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(ventana_->presenta(escenario_));
    aviso(SDL_APP_WILLENTERBACKGROUND);  // delivered as it comes, before any polling
    EXPECT_FALSE(ventana_->presenta(escenario_));
    aviso(SDL_APP_DIDENTERFOREGROUND);
    deVentana(SDL_WINDOWEVENT_EXPOSED);
    ASSERT_TRUE(atiende());
    EXPECT_TRUE(ventana_->presenta(escenario_));
    // A window only out of focus is still on screen: it goes on drawing what changes.
    deVentana(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(atiende());
    escenario_.raiz().crea<Clip>("otra", 10);
    EXPECT_TRUE(ventana_->presenta(escenario_));
}

// A browser's page hidden comes as the window hidden: the app goes to the
// background and nothing is drawn; shown again, it comes back and draws.
TEST_F(PruebaVentana, UnaVentanaOcultaPasaASegundoPlanoYVuelve) {
    EXPECT_TRUE(ventana_->presenta(escenario_));
    deVentana(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(desactivados_, 1);
    EXPECT_FALSE(ventana_->presenta(escenario_));
    deVentana(SDL_WINDOWEVENT_SHOWN);
    ASSERT_TRUE(atiende());
    EXPECT_EQ(activados_, 1);
    EXPECT_TRUE(ventana_->presenta(escenario_)) << "what was hidden is drawn again";
}

TEST_F(PruebaVentana, ElSistemaPuedeTerminarLaPartida) {
    for (Uint32 tipo : {SDL_QUIT, SDL_APP_TERMINATING}) {
        SCOPED_TRACE(tipo);
        ventana_.reset();
        ventana_ = std::make_unique<plataforma::Ventana>("prueba", "/no/hay/assets/");
        ASSERT_TRUE(atiende());
        aviso(tipo);
        EXPECT_FALSE(atiende());
    }
}

}  // namespace
