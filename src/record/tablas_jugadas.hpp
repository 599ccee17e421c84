#pragma once
// Inside the record store: the tables of the games (the last that ended and
// the one in flight) and of what each machine keeps, their statements, and
// the rows as read put in range. A row that no game could have written is
// put back in range or, where it would play or pay something it cannot
// stand for, dropped.

#include "record/jugadas.hpp"
#include "record/uso_bd.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace registro::tablas {

// A row as read: each value, or nothing where the column held no number.
using Leida = std::map<std::string, std::optional<double>, std::less<>>;

struct Rango {
    double desde, hasta;
    bool entero;
};
inline constexpr Rango kCuenta{0, 1e12, true};
inline constexpr Rango kCalor{-1e12, 1e12, false};
inline constexpr Rango kFecha{0, 253402300799999.0, true};  // 9999-12-31 23:59:59.999
// Heat a prize on offer takes off; negative where it adds more than it takes
// (the bottles' rise on a hot machine above a small total).
inline constexpr Rango kEnfria{-2e12, 2e12, false};

inline double acota(double v, const Rango& r) {
    if (r.entero) v = std::trunc(v);
    return std::clamp(v, r.desde, r.hasta) + 0.0;  // + 0.0: no "-0" on a display
}

// The number a row holds in a column, if any.
inline std::optional<double> valor(const Leida& l, const char* columna) {
    auto it = l.find(columna);
    return it == l.end() ? std::nullopt : it->second;
}

// ---- the games ----------------------------------------------------------------
// Each table's whole CREATE text, as the game makes it (a table found with
// any other text is made again, its rows carried over).
extern const std::string kCreaJugadas;
extern const std::string kCreaEnCurso;
extern const std::string kPonJugada;   // rowid, then the numbers in column order, then `pasos`
extern const std::string kPonEnCurso;  // likewise
// Every game has its place in order (`orden`, counted from 1), and the
// newest hundred are kept, each in the row of its place modulo 100.
inline constexpr int kJugadasGuardadas = 100;
inline constexpr const char* kLeeJugadas =
    "SELECT * FROM jugadas ORDER BY orden DESC LIMIT 100";
inline constexpr const char* kLeeEnCurso = "SELECT * FROM jugada_en_curso LIMIT 1";
inline constexpr const char* kBorraEnCurso = "DELETE FROM jugada_en_curso";

std::optional<Jugada> jugadaDe(const Leida& l, const std::string& pasos);
std::optional<JugadaEnCurso> enCursoDe(const Leida& l, const std::string& pasos);
// The values the two statements bind, the game at its place in order.
std::vector<double> valoresDe(const Jugada& j, double orden);
std::vector<double> valoresDe(const JugadaEnCurso& e, double orden);
double ordenDe(const Leida& l);

// ---- what the machines keep -----------------------------------------------------
extern const std::string kCreaMaquinas;
extern const std::string kPonMaquina;
inline constexpr const char* kLeeMaquinas =
    "SELECT * FROM pendiente_maquina ORDER BY rowid LIMIT 64";
inline constexpr const char* kBorraMaquinas = "DELETE FROM pendiente_maquina";

PendientesMaquina saneaMaquinas(const std::vector<Leida>& filas);
// Nothing but what each kept thing needs: what no mini-game waits for is 0.
PendientesMaquina normaliza(PendientesMaquina todas);
// The rows that keep them, a row for each machine with something kept, as
// values to write and as they read back.
std::vector<std::vector<double>> filasDe(const PendientesMaquina& m);
std::vector<Leida> leidasDe(const PendientesMaquina& m);

}  // namespace registro::tablas
