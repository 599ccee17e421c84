#pragma once
// A repeating timer driven by the stage's virtual clock.
//
// Started at time t it fires at t + P, t + 2P, ... until stopped. Starting a
// timer that runs already changes nothing: it keeps its rhythm. A timer may be
// stopped, restarted or destroyed from its own handler.

#include <cstdint>
#include <functional>

namespace stage {

class Escenario;

class Temporizador {
public:
    Temporizador(Escenario& escenario, int periodoMs, std::function<void()> alDisparar);
    ~Temporizador();
    Temporizador(const Temporizador&) = delete;
    Temporizador& operator=(const Temporizador&) = delete;

    void inicia();
    void para();
    bool activo() const { return activo_; }
    int periodoMs() const { return periodoMs_; }

private:
    friend class Escenario;
    Escenario& escenario_;
    int periodoMs_;
    std::function<void()> alDisparar_;
    bool activo_ = false;
    int64_t proximoUs_ = 0;
    uint64_t alta_ = 0;
};

}  // namespace stage
