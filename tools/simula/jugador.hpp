#pragma once
// One player at one machine: the real game, headless, on a record of its own,
// pressing what the policy says whenever the game offers it.
//
// Everything counted comes from the game's own counters: the credits and the
// bonuses it holds and the statistics totals it keeps (`totalcreditos`,
// `totalbonos`). The player never computes a prize.

#include "ajustes.hpp"

#include "driver/sesion.hpp"
#include "stage/azar.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace simula {

// One spin, from START until the machine is at rest again.
struct Tirada {
    double creditosApostados = 0, bonosApostados = 0;
    // What the spin's own evaluation paid: its line prize, or, on the
    // all-alike spin, that spin's prize.
    double creditosLineas = 0, creditosGranPremio = 0;
    // What a gamble added to (or took from) that prize in credits, and the
    // bonuses a lost gamble turned it into.
    double creditosOferta = 0, bonosOferta = 0;
    double creditosMinijuego = 0, bonosMinijuego = 0;
    bool premio = false;      // some line paid
    bool cinco = false;       // five paying lines
    bool diamantes = false;   // a line of blue diamonds (Fig1)
    bool especial = false;    // the special prize display showed
    bool granPremio = false;  // the all-alike spin
    bool minijuego = false;   // a bag spin opened the link
    // The statistics totals agreed with the counters' changes.
    bool cuadra = true;

    double creditosGanados() const {
        return creditosLineas + creditosGranPremio + creditosOferta + creditosMinijuego;
    }
    double bonosGanados() const { return bonosOferta + bonosMinijuego; }
};

// The sections of the play the profile times.
enum class Seccion { Recarga, Toques, Tiempo, Mirada, kCuantas };

class Jugador {
public:
    Jugador(const Ajustes& a, uint64_t semilla, std::filesystem::path dir);
    ~Jugador();

    // Starts the game, goes through the menu to the chosen machine, the game
    // and the stake. Throws std::runtime_error if the game does not get there.
    void prepara();
    Tirada tira();

    double creditos() const;
    double bonos() const;
    double calor() const;
    double recargadoCreditos() const { return recargaCreditos_; }
    double recargadoBonos() const { return recargaBonos_; }
    double inicialCreditos() const { return inicialCreditos_; }
    double inicialBonos() const { return inicialBonos_; }
    const std::array<double, size_t(Seccion::kCuantas)>& perfil() const { return perfil_; }
    uint64_t pasosDados() const;

private:
    class AudioMudo;
    RaizJuego& raiz() { return sesion_->raiz(); }
    stage::Escenario& escenario() { return sesion_->escenario(); }
    void toca(const char* boton);
    bool pasa();  // on to the next moment the game's code runs
    bool enReposo();
    void recarga();
    bool decide();
    bool decideEscalera();
    bool decideDoble();
    bool doblaria() const;
    void mira(Tirada& t);

    const Ajustes& a_;
    std::unique_ptr<AudioMudo> audio_;
    driver::RelojDeEscenario reloj_;
    stage::AzarSembrado azar_;
    std::filesystem::path dir_;
    std::unique_ptr<driver::Sesion> sesion_;
    double recargaCreditos_ = 0, recargaBonos_ = 0;
    double inicialCreditos_ = 0, inicialBonos_ = 0;
    // What the current spin has seen so far.
    bool evaluada_ = false;
    bool enMinijuego_ = false;
    double premioBase_ = 0;
    int cuadroEspecial_ = 1;  // where the special display stood when last seen
    std::array<double, size_t(Seccion::kCuantas)> perfil_{};
};

}  // namespace simula
