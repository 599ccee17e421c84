#pragma once
// A game as the recall of the last games tells it: the same words on the
// panel and in the scripted driver's `print jugadas`, so that what a script
// greps for is what the player reads.
//
// A game is a list of rows, each of a kind, in the order they are told. The
// panel draws the reels and the all-alike fruit as pictures and writes every
// other row; the driver writes them all on one line, joined by " · ".

#include "record/jugadas.hpp"

#include <string>
#include <vector>

namespace jugadas {

struct Renglon {
    enum class Tipo {
        Fecha,       // "02/01/2027 23:45:17", local time
        Maquina,     // "Maquina 2"
        Juego,       // "Créditos" or "Bonos"
        Apuesta,     // "Apuesta 1000"
        Rodillos,    // "Fig9 Fig9 Fig9 / Fig7 Fig5 Fig8 / Fig3 Fig3 Fig1", or "Minijuego pendiente"
        Retenidos,   // "Retenidos 1 3"; only when a reel was held
        Lineas,      // "Líneas 1 4" or "Sin líneas"; not for a mini-game alone
        Iguales,     // "Todas iguales Fig9"; only on the all-alike spin
        Bolsas,      // "Bolsas 2"; only when bags were drawn
        Paso,        // one step or two told as one ("Batidora 2: 5000 Créditos")
        Creditos,    // "Créditos 50000 → 57000"
        Bonos,       // "Bonos 0 → 400"
        Completada,  // "Completada al volver a abrir el juego"
    };
    Tipo tipo;
    std::string texto;
};

// What the panel shows when the record holds no game yet.
inline constexpr const char* kSinJugadas = "Todavía no hay jugadas";

// The lines (1 to 5 of reglas::kLineas) that pay on the grid: three equal
// symbols that are not the bag, as the machine evaluates them.
std::vector<int> lineasGanadoras(const registro::Jugada& j);
// Day and time, local, from the ms the record keeps: "02/01/2027 23:45:17".
std::string fechaDeJugada(double ms);
// The steps as the player saw them, a bank pick with what it paid and the
// bottles with where they stopped each told as one.
std::vector<std::string> pasosDeJugada(const registro::Jugada& j);

std::vector<Renglon> renglonesDeJugada(const registro::Jugada& j);
// The whole game on one line: its rows joined by " · ".
std::string lineaDeJugada(const registro::Jugada& j);

}  // namespace jugadas
