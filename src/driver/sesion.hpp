#pragma once
// One run of the game: the stage with its root, on a given data directory,
// with the sound, clock and draws it is handed. The windowed app and the
// scripted driver both play the game through this.

#include "shell/raiz_juego.hpp"
#include "stage/escenario.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace driver {

// The wall clock of a run: a starting time plus the stage's virtual time, so
// scripted runs are exact and repeatable. Survives a restart of the game.
class RelojDeEscenario : public stage::Reloj {
public:
    explicit RelojDeEscenario(int64_t inicioMs) : baseMs_(inicioMs) {}
    int64_t ahoraMs() const override;
    void sigue(const stage::Escenario* e);  // a new stage takes over the count
    void pon(int64_t ms);                  // `clock MS`: now is MS

private:
    int64_t baseMs_;
    const stage::Escenario* escenario_ = nullptr;
};

class Sesion {
public:
    // `virtual_`, when given, is a clock that counts this run's stage time.
    Sesion(std::string dirPrivado, stage::Audio& audio, const stage::Reloj& reloj,
           stage::FuenteAzar& azar, RelojDeEscenario* virtual_ = nullptr);
    ~Sesion();

    stage::Escenario& escenario() { return *escenario_; }
    RaizJuego& raiz() { return *raiz_; }
    void arranca() { raiz_->arranca(); }
    // Ends the game as the platform would kill it: nothing is torn down or
    // saved beyond what the game already saved.
    void mata();

private:
    std::unique_ptr<stage::Escenario> escenario_;
    RaizJuego* raiz_ = nullptr;  // owned by the stage
    RelojDeEscenario* virtual_;
};

// The run a script plays, which its `restart` kills and starts afresh on the
// same folder, sound, clock and draws, as a player reopening the app would.
class SesionDeGuion {
public:
    // `alCrear` sees each new run before it starts: what the app hooks into it.
    SesionDeGuion(std::string dirPrivado, stage::Audio& audio, RelojDeEscenario& reloj,
                  stage::FuenteAzar& azar, std::function<void(Sesion&)> alCrear = {})
        : dir_(std::move(dirPrivado)), audio_(audio), reloj_(reloj), azar_(azar),
          alCrear_(std::move(alCrear)) {}

    void arranca() {
        sesion_ = std::make_unique<Sesion>(dir_, audio_, reloj_, azar_, &reloj_);
        if (alCrear_) alCrear_(*sesion_);
        sesion_->arranca();
    }
    void reinicia() {
        sesion_->mata();
        sesion_.reset();
        arranca();
    }
    void termina() { sesion_.reset(); }
    Sesion& operator*() { return *sesion_; }
    Sesion* operator->() { return sesion_.get(); }

private:
    std::string dir_;
    stage::Audio& audio_;
    RelojDeEscenario& reloj_;
    stage::FuenteAzar& azar_;
    std::function<void(Sesion&)> alCrear_;
    std::unique_ptr<Sesion> sesion_;
};

}  // namespace driver
