#pragma once
// The games the player has played, as the record keeps them: the last 100
// games that ended (table `jugadas`, oldest dropped in the save that adds a
// new one), and the one game in flight (table `jugada_en_curso`, at most one
// row), written with the stake in the same transaction, so that a restart
// after a kill can complete it exactly as it was drawn.
//
// A game is one START and all it leads to: the reels, the lines, the gamble
// on its prize, the mini-game its bags open, until the last of its prizes is
// credited. A mini-game left waiting by a kill is played later, at the
// machine's next entry, as a game of its own with no reels (soloMinijuego).
//
// Every column holds a number except `pasos`, a short text of the steps
// (a letter and a number each, separated by blanks: "S4000 S8000 C8000").
// Read back from the file, every value is put in range and every step that
// is not one of these is dropped: the text only ever becomes steps.

#include <optional>
#include <string>
#include <vector>

namespace registro {

// A prize won but not yet collected: paid on the next start if the app dies first.
struct PremioPendiente {
    double creditos = 0;  // credits to add
    double bonos = 0;     // bonuses to add to machine `maquina`
    int maquina = 0;      // 1..6; 0: no machine (bonos and enfria ignored)
    double enfria = 0;    // heat to take off machine `maquina` (credits paid cool it)
};

// One step of a game after its reels stopped, in the order played.
struct PasoJugada {
    enum class Tipo : char {
        Sube = 'S',        // the ladder climbed: cantidad is the prize now
        Baja = 'B',        // the ladder fell one rung: cantidad is the prize now
        ABonos = 'X',      // a gamble lost: the prize became cantidad bonuses
        Dobla = 'D',       // the double won: cantidad is the prize now
        Cobra = 'C',       // cantidad credits credited
        CobraBonos = 'K',  // cantidad bonuses credited
        Enlace = 'E',      // the bags opened the mini-game link
        Botellas = 'F',    // the link led to the bottles
        Banco = 'M',       // the link led to the bank
        Banquero = 'Q',    // blender cantidad (1 to 3) picked
        Para = 'T',        // the bottles stopped on a total of cantidad credits
        Pendiente = 'W',   // the mini-game was left waiting for its machine
    };
    Tipo tipo;
    double cantidad = 0;
    bool operator==(const PasoJugada&) const = default;
};

struct Jugada {
    double fecha = 0;        // ms since 1970, when it ended
    int maquina = 0;         // 1..6
    bool bonos = false;      // a spin of the bonus game
    double apuesta = 0;
    int figuras[3][3] = {};  // [reel][position], symbols 1..13; all 0 when soloMinijuego
    bool retenidos[3] = {};  // reels held, which kept their symbols
    int fruta = 0;           // the all-alike spin's fruit (6 to 9); 0 when not one
    int bolsas = 0;          // bags drawn
    double creditosAntes = 0, bonosAntes = 0;  // bonuses: those of its machine
    double creditosDespues = 0, bonosDespues = 0;
    std::vector<PasoJugada> pasos;
    bool completada = false;     // completed at a start after the app was killed
    bool soloMinijuego = false;  // a waiting mini-game played on its own, no reels
    bool operator==(const Jugada&) const = default;
};

// The game in flight as the record keeps it.
struct JugadaEnCurso {
    enum class Fase { Girando = 0, Evaluada = 1 };
    Jugada jugada;
    Fase fase = Fase::Girando;   // Girando: drawn and paid for, not yet evaluated
    double bonosMostrados = 0;  // the bonuses shown at START after the stake: they decide the offer
    bool operator==(const JugadaEnCurso&) const = default;
};

// What a spin killed with its reels turning comes to, by the machine's own
// rules, exactly as its evaluation would have left it without the player's
// input: the prize its lines pay (a gamble offered on it is kept at the
// prize offered and paid as it stood, as a prize on offer is), whether its
// bags open a mini-game and whether it arms the all-alike spin.
struct Completado {
    PremioPendiente pago;
    bool minijuego = false;
    bool iguales = false;
};
Completado completaGiro(const JugadaEnCurso& enCurso);

// The steps as the record's text, and back. Parsing keeps at most kMaxPasos
// steps of the known letters, each number in [0, 1e12].
inline constexpr int kMaxPasos = 40;
std::string textoDePasos(const std::vector<PasoJugada>& pasos);
std::vector<PasoJugada> pasosDeTexto(const std::string& texto);

}  // namespace registro
