#pragma once
// RaizJuego: the root of the game. It is the root clip of the stage, with one
// frame per scene, and it owns every piece of game state as plain fields and
// every handler as a member function. The scenes' elements are children of
// the root, rebuilt from the layout at every entry and found by name.
//
// Root frames: 1 start-up, 2 "MenuPrincipal", 3 "RecuperaCreditos", 4 "Juego".
// Each frame's action builds the scene and runs its set-up; every set-up
// stops the root on its frame, so the root only moves when code sends it to a
// scene.
//
// The member functions are spread over one file per subsystem: start-up,
// scenes and sound in arranque.cpp, the main menu in menu_principal.cpp, the
// slot machine under machine/, and so on.

#include "record/uso_bd.hpp"
#include "stage/azar.hpp"
#include "stage/boton.hpp"
#include "stage/clip.hpp"
#include "stage/escenario.hpp"
#include "stage/sonido.hpp"
#include "stage/temporizador.hpp"
#include "stage/texto.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class RaizJuego : public stage::Clip {
public:
    struct Servicios {
        stage::Escenario& escenario;
        stage::Audio& audio;
        const stage::Reloj& reloj;
        stage::FuenteAzar& azar;  // every draw of the game comes from here
        std::string dirPrivado;
    };

    explicit RaizJuego(Servicios s);
    ~RaizJuego() override;

    // Put on the stage: sets the perspective and runs the start-up scene.
    void arranca();

    // ---- scenes ----
    void muestraEscena(std::string_view nombre);
    std::string escenaActual() const;

    // ---- app notices ----
    void onPause();
    void onResume();

    // ---- the record store ----
    registro::UsoBD usoBD;

    // ---- sound ----
    struct AjustesSonido {
        double volume = 1;
    };
    stage::Musica musicafondo;
    stage::CanalMusica canalmusica;
    AjustesSonido sonidotransform;
    bool MusicaOn = false;
    void OnMusica();
    void OffMusica();
    void tocaCue(std::string_view etiqueta);  // plays a cue of the clip `sonidos`

    // ---- main menu ----
    double creditosGuardados = 0;
    double fechaGuardada = 0;
    double fechaActual = 0;
    double difFechasSegundos = 0;
    double segundosTiempoRestante = 0;
    std::unique_ptr<stage::Temporizador> timerTiempoRestante;
    bool avisoRegistroDado = false;

    void ComienzaJuego();
    void ComienzaRecuperaCreditos();
    void btnRecuperaCreditosDown();
    void OffInfo();
    void OnInfo();
    void btnMenuCreditosDown();
    void btnMenuCreditosUp();
    void btnMasInformacionDown();
    void btnMasInformacionUp();
    void RelojTiempoRestante();
    void reseteaDatos();

    // ---- recovery scene ----
    void VuelveMenu();

    // ---- machine scene ----
    void sal();

    // ---- fields by name, for the scripted driver ----
    using Campo = std::variant<double*, bool*, std::string*>;
    const std::map<std::string, Campo, std::less<>>& campos() const { return campos_; }

    // ---- what the scenes use ----
    stage::Escenario& escenario() { return servicios_.escenario; }
    stage::Audio& audio() { return servicios_.audio; }
    const stage::Reloj& reloj() const { return servicios_.reloj; }
    // A whole number from 1 to n, from the game's own stream of draws.
    int azar(int n) { return stage::sorteo(servicios_.azar, n); }

    stage::Elemento& elemento(std::string_view nombre) const;
    stage::Texto& texto(std::string_view nombre) const;
    stage::Boton& boton(std::string_view nombre) const;
    stage::Clip& clip(std::string_view nombre) const;

private:
    void entraArranque();
    void entraMenu();
    void entraRecupera();
    void entraJuego();
    void preparaEscena(void (*construye)(stage::Clip&, stage::Audio&));

    void menuMusicaYFrontal();
    void menuReglas();
    void menuAvisoRegistro();
    void menuManejadores();
    void registraCampos();

    Servicios servicios_;
    std::map<std::string, Campo, std::less<>> campos_;
};
