#include "record/tablas_jugadas.hpp"

#include "machine/reglas.hpp"

namespace registro::tablas {

namespace {

// The numeric columns of a game, in their order; `pasos` comes after them.
std::vector<std::string> columnasJugada() {
    std::vector<std::string> c{"orden", "fecha", "maquina", "bonos", "apuesta"};
    for (int r = 1; r <= 3; ++r)
        for (int p = 1; p <= 3; ++p) c.push_back("r" + std::to_string(r) + "p" + std::to_string(p));
    for (const char* n : {"retenidos", "fruta", "bolsas", "creditos_antes", "bonos_antes",
                          "creditos_despues", "bonos_despues", "completada", "solo_minijuego"})
        c.push_back(n);
    return c;
}

std::vector<std::string> columnasEnCurso() {
    auto c = columnasJugada();
    c.push_back("fase");
    c.push_back("bonos_mostrados");
    return c;
}

std::string crea(const char* tabla, const std::vector<std::string>& columnas) {
    std::string s = std::string("CREATE TABLE ") + tabla + " (";
    for (const auto& c : columnas) s += c + " INTEGER,";
    return s + "pasos TEXT)";
}

std::string pon(const char* tabla, const std::vector<std::string>& columnas,
                const char* como = "INSERT INTO ") {
    std::string s = std::string(como) + tabla + " (", v;
    for (const auto& c : columnas) {
        s += c + ",";
        v += "?,";
    }
    return s + "pasos) values(" + v + "?)";
}

bool es(const Leida& l, const char* c) { return valor(l, c).value_or(0) == 1; }

double cuenta(const Leida& l, const char* c) { return acota(valor(l, c).value_or(0), kCuenta); }

// A whole number in [desde, hasta], or nothing.
std::optional<int> entre(const Leida& l, const char* c, int desde, int hasta) {
    const auto v = valor(l, c);
    if (!v || *v != std::trunc(*v) || *v < desde || *v > hasta) return std::nullopt;
    return int(*v);
}

int bolsasEn(const Jugada& j, bool soloLibres) {
    int n = 0;
    for (int r = 0; r < 3; ++r)
        if (!(soloLibres && j.retenidos[r]))
            for (int p = 0; p < 3; ++p) n += j.figuras[r][p] == reglas::kBolsa;
    return n;
}

}  // namespace

const std::string kCreaJugadas = crea("jugadas", columnasJugada());
const std::string kCreaEnCurso = crea("jugada_en_curso", columnasEnCurso());
std::vector<std::string> conRowid(std::vector<std::string> c) {
    c.insert(c.begin(), "rowid");
    return c;
}

// The last games are a ring of a hundred rows: each game that ends takes the
// place of the hundredth before it, so a save touches one row and drops the
// oldest game in the same stroke. The game in flight is one row, replaced.
const std::string kPonJugada = pon("jugadas", conRowid(columnasJugada()), "INSERT OR REPLACE INTO ");
const std::string kPonEnCurso =
    pon("jugada_en_curso", conRowid(columnasEnCurso()), "INSERT OR REPLACE INTO ");

// A game on another machine than the six, at a stake its game has not, or
// with a place of its reels that holds no symbol, is no game: dropped.
std::optional<Jugada> jugadaDe(const Leida& l, const std::string& pasos) {
    Jugada j;
    const auto maquina = entre(l, "maquina", 1, 6);
    if (!maquina) return std::nullopt;
    j.maquina = *maquina;
    j.bonos = es(l, "bonos");
    j.soloMinijuego = es(l, "solo_minijuego");
    j.apuesta = valor(l, "apuesta").value_or(0);
    if (j.apuesta != std::trunc(j.apuesta) || !reglas::apuestaValida(int(j.apuesta), j.bonos))
        return std::nullopt;
    if (j.soloMinijuego && j.bonos) return std::nullopt;  // mini-games are the credit game's
    for (int r = 1; r <= 3; ++r)
        for (int p = 1; p <= 3; ++p) {
            const std::string c = "r" + std::to_string(r) + "p" + std::to_string(p);
            const auto f = entre(l, c.c_str(), j.soloMinijuego ? 0 : 1, j.soloMinijuego ? 0 : 13);
            if (!f) return std::nullopt;
            j.figuras[r - 1][p - 1] = *f;
        }
    const int retenidos = entre(l, "retenidos", 0, 7).value_or(0);
    for (int r = 0; r < 3; ++r) j.retenidos[r] = (retenidos >> r) & 1;
    const int fruta = entre(l, "fruta", 0, 13).value_or(0);
    for (int f : reglas::kFrutasIguales)
        if (f == fruta && !j.bonos) j.fruta = fruta;
    // Bags count where they were drawn: a held reel draws none.
    j.bolsas = std::min(entre(l, "bolsas", 0, 9).value_or(0),
                        j.soloMinijuego ? 9 : bolsasEn(j, true));
    if (j.soloMinijuego && j.bolsas < 1) return std::nullopt;
    j.fecha = acota(valor(l, "fecha").value_or(0), kFecha);
    j.creditosAntes = cuenta(l, "creditos_antes");
    j.bonosAntes = cuenta(l, "bonos_antes");
    j.creditosDespues = cuenta(l, "creditos_despues");
    j.bonosDespues = cuenta(l, "bonos_despues");
    j.completada = es(l, "completada");
    j.pasos = pasosDeTexto(pasos);
    return j;
}

std::optional<JugadaEnCurso> enCursoDe(const Leida& l, const std::string& pasos) {
    auto j = jugadaDe(l, pasos);
    if (!j) return std::nullopt;
    JugadaEnCurso e;
    e.jugada = std::move(*j);
    e.fase = es(l, "fase") ? JugadaEnCurso::Fase::Evaluada : JugadaEnCurso::Fase::Girando;
    e.bonosMostrados = cuenta(l, "bonos_mostrados");
    return e;
}

double ordenDe(const Leida& l) { return acota(valor(l, "orden").value_or(0), {0, 1e15, true}); }

namespace {
std::vector<double> numerosDe(const Jugada& j) {
    std::vector<double> v{j.fecha, double(j.maquina), j.bonos ? 1.0 : 0.0, j.apuesta};
    for (const auto& rodillo : j.figuras)
        for (int f : rodillo) v.push_back(f);
    v.push_back(j.retenidos[0] + 2 * j.retenidos[1] + 4 * j.retenidos[2]);
    for (double x : {double(j.fruta), double(j.bolsas), j.creditosAntes, j.bonosAntes,
                     j.creditosDespues, j.bonosDespues, j.completada ? 1.0 : 0.0,
                     j.soloMinijuego ? 1.0 : 0.0})
        v.push_back(x);
    return v;
}

}  // namespace

std::vector<double> valoresDe(const Jugada& j, double orden) {
    const double lugar = 1 + std::fmod(orden - 1, double(kJugadasGuardadas));
    std::vector<double> v{lugar, orden};
    const auto numeros = numerosDe(j);
    v.insert(v.end(), numeros.begin(), numeros.end());
    return v;
}

std::vector<double> valoresDe(const JugadaEnCurso& e, double orden) {
    std::vector<double> v{1, orden};  // its one row's rowid, and the game's place in order
    const auto numeros = numerosDe(e.jugada);
    v.insert(v.end(), numeros.begin(), numeros.end());
    v.push_back(e.fase == JugadaEnCurso::Fase::Evaluada ? 1 : 0);
    v.push_back(e.bonosMostrados);
    return v;
}

// ---- what the machines keep -----------------------------------------------------

namespace {
const char* const kColumnasMaquina[] = {"maquina", "iguales", "minijuego", "bolsas",
                                        "apuesta", "tipo1",   "tipo2",     "tipo3",
                                        "oferta1", "oferta2", "oferta3"};

std::string creaMaquinas() {
    std::string s = "CREATE TABLE pendiente_maquina (";
    for (const char* c : kColumnasMaquina) s += std::string(c) + " INTEGER,";
    s.back() = ')';
    return s;
}

std::string ponMaquina() {
    std::string s = "INSERT INTO pendiente_maquina (", v;
    for (const char* c : kColumnasMaquina) {
        s += std::string(c) + ",";
        v += "?,";
    }
    s.back() = ')';
    v.back() = ')';
    return s + " values(" + v;
}

// The bank's offers as the rules draw them for these bags and stake, or not
// drawn at all: an offer the rules cannot give is drawn again when it opens.
void saneaOfertas(PendienteMaquina& m, const Leida& l) {
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        m.tipos[i] = entre(l, ("tipo" + n).c_str(), 1, 2).value_or(0);
        m.ofertas[i] = valor(l, ("oferta" + n).c_str()).value_or(-1);
        bool posible = false;
        const int caras = m.tipos[i] == 1 ? reglas::kCarasBancoCreditos : reglas::kCarasBancoBonos;
        for (int k = 1; k <= caras && m.tipos[i] != 0; ++k)
            posible = posible ||
                      m.ofertas[i] == (m.tipos[i] == 1
                                           ? reglas::bancoCreditos(k, m.bolsas, m.apuesta)
                                           : reglas::bancoBonos(k, m.bolsas, m.apuesta));
        if (!posible) {
            for (int j = 0; j < 3; ++j) m.tipos[j] = 0, m.ofertas[j] = 0;
            return;
        }
    }
}
}  // namespace

const std::string kCreaMaquinas = creaMaquinas();
const std::string kPonMaquina = ponMaquina();

// A row for a machine outside 1..6 (or not a whole number) is dropped, and so
// is every row after a machine's first; a mini-game without its bags or a
// credit stake is dropped, the machine's all-alike spin kept.
PendientesMaquina saneaMaquinas(const std::vector<Leida>& filas) {
    PendientesMaquina todas{};
    bool vista[6] = {};
    for (const Leida& l : filas) {
        const auto n = entre(l, "maquina", 1, 6);
        if (!n || vista[*n - 1]) continue;
        vista[*n - 1] = true;
        PendienteMaquina& m = todas[*n - 1];
        m.iguales = acota(valor(l, "iguales").value_or(0), {0, 1, true}) == 1;
        const int cual = entre(l, "minijuego", 0, 3).value_or(0);
        const auto bolsas = entre(l, "bolsas", 1, 9);
        const double apuesta = valor(l, "apuesta").value_or(0);
        if (cual == 0 || !bolsas || apuesta != std::trunc(apuesta) ||
            !reglas::apuestaValida(int(apuesta), false))
            continue;
        m.minijuego = PendienteMaquina::Minijuego(cual);
        m.bolsas = *bolsas;
        m.apuesta = apuesta;
        if (m.minijuego == PendienteMaquina::Minijuego::Banco) saneaOfertas(m, l);
    }
    return todas;
}

PendientesMaquina normaliza(PendientesMaquina todas) {
    for (PendienteMaquina& m : todas) {
        if (m.minijuego == PendienteMaquina::Minijuego::Ninguno) m.bolsas = 0, m.apuesta = 0;
        if (m.minijuego != PendienteMaquina::Minijuego::Banco)
            for (int j = 0; j < 3; ++j) m.tipos[j] = 0, m.ofertas[j] = 0;
    }
    return todas;
}

std::vector<std::vector<double>> filasDe(const PendientesMaquina& dadas) {
    const PendientesMaquina todas = normaliza(dadas);
    std::vector<std::vector<double>> v;
    for (int i = 0; i < 6; ++i) {
        const PendienteMaquina& m = todas[i];
        if (!m.iguales && m.minijuego == PendienteMaquina::Minijuego::Ninguno) continue;
        v.push_back({double(i + 1), m.iguales ? 1.0 : 0.0, double(int(m.minijuego)),
                     double(m.bolsas), m.apuesta, double(m.tipos[0]), double(m.tipos[1]),
                     double(m.tipos[2]), m.ofertas[0], m.ofertas[1], m.ofertas[2]});
    }
    return v;
}

std::vector<Leida> leidasDe(const PendientesMaquina& todas) {
    std::vector<Leida> v;
    for (const auto& f : filasDe(todas)) {
        Leida l;
        for (size_t c = 0; c < f.size(); ++c) l[kColumnasMaquina[c]] = f[c];
        v.push_back(std::move(l));
    }
    return v;
}

}  // namespace registro::tablas
