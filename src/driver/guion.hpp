#pragma once
// The scripted driver: runs a script of player actions and checks against the
// real game. The command reference is in docs/driver.md.
//
// A mistake that still lets the script run (a tap that lands on a cover,
// `random` values no draw took) is reported as a warning; warnings never
// change how the run ends.
//
// A script is read and checked whole before anything runs, so a malformed
// line fails at once with its line number. Commands that pass time hand the
// wait back to the caller: the headless loop passes it at once in virtual
// time, the windowed loop in real time while it draws.

#include "driver/sesion.hpp"
#include "platform/audio_registro.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace driver {

// A malformed line or an unknown element: exit code 2.
struct ErrorGuion : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Orden {
    int linea = 0;
    std::vector<std::string> palabras;  // the command and its arguments, quotes removed
};

std::vector<Orden> leeGuion(const std::string& texto);  // throws ErrorGuion

// The script in `fichero`, read and parsed; nothing, and what went wrong
// said on standard error, when it cannot be read or is malformed.
std::optional<std::vector<Orden>> leeGuionDe(const std::string& fichero);

// What the script needs from the run it drives.
struct Entorno {
    std::string dirDatos;
    std::string dirAssets;
    RelojDeEscenario& reloj;
    stage::AzarSembrado& azar;
    plataforma::AudioRegistro* registroAudio;
    std::function<Sesion&()> sesion;
    std::function<void()> reinicia;  // `restart`
    // One warning line, without its newline; standard error when not given.
    std::function<void(const std::string&)> avisa = {};
};

// Time a command asks to pass before the next one runs.
struct Espera {
    int64_t ms = 0;
    int cuadros = 0;
};

class Ejecutor {
public:
    Ejecutor(std::vector<Orden> ordenes, Entorno entorno);

    // Applies the `clock` and `random` lines that stand before every other
    // line; call before the game starts.
    void preparaArranque();
    // Runs commands until one passes time (returned) or the script ends
    // (nullopt). Throws ErrorGuion; a failed expect ends with fallo() set.
    std::optional<Espera> sigue();
    bool terminado() const { return siguiente_ >= ordenes_.size() || !fallo_.empty(); }
    const std::string& fallo() const { return fallo_; }
    // Call once the script has ended (passed or failed): warns about queued
    // `random` values that no draw took.
    void avisaAlTerminar();

private:
    std::optional<Espera> ejecuta(const Orden& o);
    void toca(const Orden& o);
    void imprimeJugadas(const Orden& o);
    void compruebaBlanco(const Orden& o, const stage::Elemento& nombrado,
                         const stage::Elemento* blanco);
    void avisa(const std::string& texto);
    std::string colaDeAzar() const;
    std::string lee(const Orden& o, size_t desde, bool paraExpect);
    void compara(const Orden& o, const std::string& esperado, const std::string& hallado,
                 bool numerico);
    std::string cuesDesdeUltimo(bool consume);
    std::string campo(const Orden& o, const std::string& nombre);
    std::string columna(const Orden& o, const std::string& nombre);
    void validaColumna(const Orden& o, const std::string& nombre);
    void escribeColumna(const Orden& o, const std::string& nombre, double valor);
    stage::Elemento& busca(const Orden& o, const std::string& ruta);
    void captura(const Orden& o);

    std::vector<Orden> ordenes_;
    Entorno entorno_;
    size_t siguiente_ = 0;
    size_t cuesLeidos_ = 0;
    std::string fallo_;
};

}  // namespace driver
