/*
 * Turns a text script into numbered commands and plays them against a running game, tapping
 * elements, fixing the clock and the random draws, taking screenshots and comparing what it reads
 * with what the script expects. leeGuion splits and checks the whole text first, so a malformed
 * line stops the script before any command runs. Ejecutor then works through the list:
 * preparaArranque takes the leading clock and random commands, and sigue runs the rest until one
 * asks for a wait, which it hands to the caller. Commands that cannot be carried out throw
 * ErrorGuion, whereas an unmet expect is only noted in fallo_.
 */
#include "driver/guion.hpp"
#include "panels/texto_jugadas.hpp"

#include "platform/pintor.hpp"
#include "stage/boton.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace driver {

namespace {

// Throws with the script's line number in front. Being [[noreturn]], it lets a check end in a call
// to it and lets lee finish without a return. leeGuionDe catches what is thrown while reading;
// what is thrown while running passes out through sigue.
[[noreturn]] void mal(int linea, const std::string& que) {
    throw ErrorGuion("línea " + std::to_string(linea) + ": " + que);
}

// Splits a line into words at spaces, tabs and carriage returns, so files with Windows line ends
// read the same. Quotes and # are special only where a word starts: a#b is one word, while a #b is
// the word a and a comment. A quoted word may hold spaces or be empty, and expect text needs both.
std::vector<std::string> trocea(const std::string& linea, int n) {
    std::vector<std::string> palabras;
    size_t i = 0;
    while (i < linea.size()) {
        char c = linea[i];
        if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
        if (c == '#') break;
        std::string p;
        if (c == '"') {
            ++i;
            bool cerrada = false;
            while (i < linea.size()) {
                // Only \" is an escape; a backslash before anything else stays in the text as
                // written.
                if (linea[i] == '\\' && i + 1 < linea.size() && linea[i + 1] == '"') {
                    p += '"';
                    i += 2;
                } else if (linea[i] == '"') {
                    cerrada = true;
                    ++i;
                    break;
                } else {
                    p += linea[i++];
                }
            }
            if (!cerrada) mal(n, "falta la comilla de cierre");
        } else {
            while (i < linea.size() && linea[i] != ' ' && linea[i] != '\t' && linea[i] != '\r')
                p += linea[i++];
        }
        palabras.push_back(std::move(p));
    }
    return palabras;
}

// The whole string must be consumed, so 12px is refused, and so are inf and nan, which strtod
// itself would accept. *v is written only on success.
bool esNumero(const std::string& s, double* v = nullptr) {
    if (s.empty()) return false;
    char* fin = nullptr;
    double d = std::strtod(s.c_str(), &fin);
    if (fin != s.c_str() + s.size() || !std::isfinite(d)) return false;
    if (v) *v = d;
    return true;
}

// Judged by value and not by spelling: 3.0 passes, 3.5 does not.
bool esEntero(const std::string& s) {
    double v;
    return esNumero(s, &v) && v == std::trunc(v);
}

// Whole values print without a decimal point, so 2.0 reads as 2; the 1e18 bound keeps the cast
// within long long. Others get ten significant digits, which hides binary noise: 0.1 + 0.2 prints
// as 0.3.
std::string numero(double v) {
    if (v == std::trunc(v) && std::fabs(v) < 1e18) return std::to_string(static_cast<long long>(v));
    char b[64];
    std::snprintf(b, sizeof b, "%.10g", v);
    return b;
}

// How many words each command takes (after the command itself), and which of
// them must be numbers; checked before anything runs.
void validaForma(const Orden& o) {
    // p[0] exists because leeGuion drops lines without words. Each pide on the word count comes
    // before the first use of p[1], and it throws, so the later indexes stay in range.
    const auto& p = o.palabras;
    const std::string& c = p[0];
    const size_t n = p.size() - 1;
    auto pide = [&](bool ok, const char* uso) {
        if (!ok) mal(o.linea, std::string("uso: ") + uso);
    };
    if (c == "wait") pide(n == 1 && esEntero(p[1]) && std::stod(p[1]) >= 0, "wait MS");
    else if (c == "frames") pide(n == 1 && esEntero(p[1]) && std::stod(p[1]) >= 0, "frames N");
    else if (c == "tap") pide(n == 1 || (n == 2 && esNumero(p[1]) && esNumero(p[2])), "tap PATH | tap X Y");
    else if (c == "press" || c == "release") pide(n == 1, "press PATH / release PATH");
    else if (c == "random") {
        pide(n >= 1, "random U1 U2 ...");
        for (size_t i = 1; i <= n; ++i) {
            double u;
            pide(esNumero(p[i], &u) && u >= 0 && u < 1, "random U1 U2 ... (cada uno en [0, 1))");
        }
    } else if (c == "clock") pide(n == 1 && esEntero(p[1]), "clock MS");
    else if (c == "deactivate" || c == "activate" || c == "restart") pide(n == 0, "sin argumentos");
    else if (c == "expect") {
        pide(n >= 1, "expect QUE ...");
        const std::string& q = p[1];
        if (q == "scene") pide(n == 2, "expect scene NAME");
        else if (q == "text") pide(n == 3, "expect text PATH \"TEXT\"");
        else if (q == "visible") pide(n == 3 && (p[3] == "yes" || p[3] == "no"), "expect visible PATH yes|no");
        else if (q == "frame") pide(n == 3 && esEntero(p[3]), "expect frame PATH N");
        else if (q == "alpha") pide(n == 3 && esNumero(p[3]), "expect alpha PATH A");
        else if (q == "field" || q == "record") pide(n == 3, "expect field|record NAME VALUE");
        else if (q == "cues") pide(n == 2, "expect cues \"A B ...\"");
        else mal(o.linea, "expect desconocido: " + q);
    } else if (c == "print") {
        pide(n >= 1, "print QUE ...");
        const std::string& q = p[1];
        static const std::set<std::string> unArg{"text", "visible", "frame", "alpha", "field", "record"};
        if (q == "scene" || q == "cues" || q == "random" || q == "jugadas")
            pide(n == 1, "print scene | print cues | print random | print jugadas");
        else if (unArg.count(q)) pide(n == 2, "print QUE NOMBRE");
        else mal(o.linea, "print desconocido: " + q);
    } else if (c == "set") {
        // Only the shape is checked here; whether the column exists is left to validaColumna when
        // the command runs, and the same goes for element paths and field names.
        pide(n == 3 && p[1] == "record" && esNumero(p[3]), "set record COLUMN VALUE");
    } else if (c == "screenshot") {
        // The size test comes first so that substr cannot start before the string; it also refuses
        // a bare .png with no name in front.
        pide((n == 1 || (n == 3 && esEntero(p[2]) && esEntero(p[3]))) && p[1].size() > 4 &&
                 p[1].substr(p[1].size() - 4) == ".png",
             "screenshot FILE.png [W H]");
    } else {
        mal(o.linea, "orden desconocida: " + c);
    }
}

// The column names a script may use. They are pasted into the SQL text, because SQLite binds
// values but not identifiers, so a new column has to be added here before a script can read or set
// it.
const char* const kColumnas[] = {"creditos",    "bonos1",      "bonos2",      "bonos3",
                                 "bonos4",      "bonos5",      "bonos6",      "termometro1",
                                 "termometro2", "termometro3", "termometro4", "termometro5",
                                 "termometro6", "fecha"};

// The five sound assets the game plays itself; every other sound belongs to a
// picture or an animation, and only the cue clip's sounds are cues.
const std::set<std::string> kSonidosDelJuego{"musica", "SoundSumaCreditos", "SoundSumaBonos",
                                             "soundCorrecto", "soundIncorrecto"};

// An element counts as inside itself, and a null e gives false.
bool dentroDe(const stage::Elemento* e, const stage::Elemento& ancestro) {
    for (; e; e = e->padre())
        if (e == &ancestro) return true;
    return false;
}

// Covers and buttons all have names; a nameless part is told by the nearest
// named element around it.
std::string nombreDe(const stage::Elemento& e) {
    if (!e.nombre().empty()) return "'" + e.nombre() + "'";
    for (const stage::Elemento* p = e.padre(); p; p = p->padre())
        if (!p->nombre().empty()) return "un elemento sin nombre dentro de '" + p->nombre() + "'";
    return "un elemento sin nombre";
}

}  // namespace

// n counts blank and comment lines too, so the number kept in each Orden, and shown in messages,
// is the one an editor shows.
std::vector<Orden> leeGuion(const std::string& texto) {
    std::vector<Orden> ordenes;
    std::istringstream in(texto);
    std::string linea;
    int n = 0;
    while (std::getline(in, linea)) {
        ++n;
        auto palabras = trocea(linea, n);
        if (palabras.empty()) continue;
        Orden o{n, std::move(palabras)};
        validaForma(o);
        ordenes.push_back(std::move(o));
    }
    return ordenes;
}

// Gives nullopt both for an unreadable file and for a malformed script, after telling stderr
// which. An empty file is neither: it gives an empty list.
std::optional<std::vector<Orden>> leeGuionDe(const std::string& fichero) {
    std::ifstream f(fichero);
    if (!f) {
        std::fprintf(stderr, "no se puede leer el guion %s\n", fichero.c_str());
        return std::nullopt;
    }
    std::stringstream texto;
    texto << f.rdbuf();
    try {
        return leeGuion(texto.str());
    } catch (const ErrorGuion& e) {
        std::fprintf(stderr, "%s: %s\n", fichero.c_str(), e.what());
        return std::nullopt;
    }
}

Ejecutor::Ejecutor(std::vector<Orden> ordenes, Entorno entorno)
    : ordenes_(std::move(ordenes)), entorno_(std::move(entorno)) {}

// Runs the clock and random commands at the head of the script and stops at the first other one.
// Those two touch only the clock and the random queue, never entorno_.sesion(), so they can run
// before there is a session. siguiente_ moves past them, or sigue would queue the same random
// values again. Further down the script, both are run by sigue in their turn.
void Ejecutor::preparaArranque() {
    while (siguiente_ < ordenes_.size()) {
        const Orden& o = ordenes_[siguiente_];
        if (o.palabras[0] != "clock" && o.palabras[0] != "random") break;
        ejecuta(o);
        ++siguiente_;
    }
}

std::optional<Espera> Ejecutor::sigue() {
    while (!terminado()) {
        // The index moves on before the command runs: after a wait the next call must start at the
        // following command, or it would return the same wait for ever.
        const Orden& o = ordenes_[siguiente_++];
        if (auto e = ejecuta(o)) return e;
    }
    return std::nullopt;
}

std::optional<Espera> Ejecutor::ejecuta(const Orden& o) {
    const auto& p = o.palabras;
    const std::string& c = p[0];
    // The first member of Espera carries milliseconds and the second frames; the one not asked for
    // is zero. These are the only commands that return one.
    if (c == "wait") return Espera{std::stoll(p[1]), 0};
    if (c == "frames") return Espera{0, std::stoi(p[1])};
    if (c == "tap" || c == "press" || c == "release") {
        toca(o);
    } else if (c == "random") {
        for (size_t i = 1; i < p.size(); ++i) entorno_.azar.encola(std::stod(p[i]));
    } else if (c == "clock") {
        entorno_.reloj.pon(std::stoll(p[1]));
    } else if (c == "deactivate") {
        entorno_.sesion().raiz().onPause();
    } else if (c == "activate") {
        entorno_.sesion().raiz().onResume();
    } else if (c == "restart") {
        // The methods here ask entorno_.sesion() afresh for each command and keep no reference to
        // it, so the commands after a restart work on whatever session it then returns.
        entorno_.reinicia();
    } else if (c == "screenshot") {
        captura(o);
    } else if (c == "set") {
        escribeColumna(o, o.palabras[2], std::stod(o.palabras[3]));
    } else if (c == "print" && p[1] == "jugadas") {
        imprimeJugadas(o);
    } else if (c == "print") {
        std::printf("línea %d: %s = %s\n", o.linea, p[1].c_str(), lee(o, 1, false).c_str());
        // stdout is usually block-buffered when it goes to a file or a pipe; flushing keeps these
        // lines in step with the warnings on stderr.
        std::fflush(stdout);
    } else if (c == "expect") {
        const std::string& q = p[1];
        std::string esperado = p.back();
        if (q == "visible") esperado = (esperado == "yes") ? "yes" : "no";
        // Frames and alphas compare as numbers, and a field or record does when the expected word
        // is one, so 5 matches 5.0. Text, scene and cues must match letter for letter.
        bool numerico = q == "frame" || q == "alpha" ||
                        ((q == "field" || q == "record") && esNumero(esperado));
        // Passing true makes lee use up the cues it reports; print passes false, so printing the
        // cues does not change what a later expect cues sees.
        compara(o, esperado, lee(o, 1, true), numerico);
    }
    return std::nullopt;
}

// The recall of the last games as its panel tells them, a game a line,
// newest first and numbered as the panel counts them.
void Ejecutor::imprimeJugadas(const Orden& o) {
    const auto jugadas = entorno_.sesion().raiz().usoBD.ultimasJugadas(10);
    if (jugadas.empty())
        std::printf("línea %d: jugadas = %s\n", o.linea, jugadas::kSinJugadas);
    for (size_t i = 0; i < jugadas.size(); ++i)
        std::printf("línea %d: jugadas = %zu: %s\n", o.linea, i + 1,
                    jugadas::lineaDeJugada(jugadas[i]).c_str());
    std::fflush(stdout);
}

// tap sends both phases, press only the down and release only the up, so a script can put waits
// between press and release to hold a button.
void Ejecutor::toca(const Orden& o) {
    stage::Escenario& e = entorno_.sesion().escenario();
    const std::string& c = o.palabras[0];
    stage::Punto punto;
    if (o.palabras.size() == 3) {
        punto = {std::stod(o.palabras[1]), std::stod(o.palabras[2])};
    } else {
        const stage::Elemento& nombrado = busca(o, o.palabras[1]);
        // The mean of the four corners is the centre even when the element is rotated or scaled:
        // corners (0,0), (10,0), (10,4) and (0,4) give (5,2). It is worked out anew for each
        // command, so a release goes to where the element is by then.
        auto q = e.esquinas(nombrado);
        for (auto& v : q) {
            punto.x += v.x / 4;
            punto.y += v.y / 4;
        }
        // Judged where the touch first lands, before anything it sets off
        // can change the tree: that is the element its first phase reaches.
        compruebaBlanco(o, nombrado, e.blancoEn(punto));
    }
    if (c != "release") e.toque(stage::FaseToque::Baja, punto);
    if (c != "press") e.toque(stage::FaseToque::Sube, punto);
}

// The touch still goes through hit testing (a script may mean to tap a cover),
// but one that the named element does not take is most often a script
// mistake that would otherwise carry on silently.
void Ejecutor::compruebaBlanco(const Orden& o, const stage::Elemento& nombrado,
                               const stage::Elemento* blanco) {
    // Only warns and never stops the touch. It stays silent when the touch lands on the named
    // element or something inside it, or when the named element is part of the button that was
    // hit. Landing on nothing is worth a warning only if a button was named.
    const std::string toque = "línea " + std::to_string(o.linea) + ": aviso: el toque a '" +
                              o.palabras[1] + "'";
    const std::string oculto =
        nombrado.visibleEnPantalla() ? "" : " ('" + o.palabras[1] + "' no se ve)";
    if (!blanco) {
        if (dynamic_cast<const stage::Boton*>(&nombrado))
            avisa(toque + " no cayó en nada" + oculto);
        return;
    }
    if (dentroDe(blanco, nombrado)) return;
    // A button's looks are never hit themselves: the button takes the touch
    // for all of its face.
    if (dynamic_cast<const stage::Boton*>(blanco) && dentroDe(&nombrado, *blanco)) return;
    avisa(toque + " cayó en " + nombreDe(*blanco) + oculto);
}

void Ejecutor::avisa(const std::string& texto) {
    if (entorno_.avisa) {
        entorno_.avisa(texto);
        return;
    }
    std::fprintf(stderr, "%s\n", texto.c_str());
    std::fflush(stderr);
}

// Lists the values still queued without taking any of them, so print random leaves later draws as
// they were.
std::string Ejecutor::colaDeAzar() const {
    std::string lista;
    for (double u : entorno_.azar.pendientes()) {
        if (!lista.empty()) lista += ' ';
        lista += numero(u);
    }
    return lista;
}

void Ejecutor::avisaAlTerminar() {
    // A value no draw took would have shifted every later draw: the script
    // did not fix the draws it meant to.
    const size_t n = entorno_.azar.pendientes().size();
    if (n == 0) return;
    const std::string cuantos =
        n == 1 ? "queda 1 valor" : "quedan " + std::to_string(n) + " valores";
    avisa("aviso: " + cuantos + " de random sin sortear: " + colaDeAzar());
}

// For a path such as panel.titulo, panel is searched for below the root and titulo below the panel
// found. Names at any step that match nothing or more than one element end the command, so a touch
// or a reading never picks one of several by chance.
stage::Elemento& Ejecutor::busca(const Orden& o, const std::string& ruta) {
    // Each name of a dotted path is looked up below the one before it, and
    // must be unique there.
    const stage::Elemento* desde = &entorno_.sesion().raiz();
    std::string resto = ruta;
    while (true) {
        size_t punto = resto.find('.');
        std::string nombre = resto.substr(0, punto);
        std::vector<stage::Elemento*> hallados;
        desde->buscaTodos(nombre, hallados);
        if (hallados.empty()) mal(o.linea, "no hay elemento '" + nombre + "' (en " + ruta + ")");
        if (hallados.size() > 1)
            mal(o.linea, "hay " + std::to_string(hallados.size()) + " elementos '" + nombre +
                             "': usa una ruta con puntos");
        desde = hallados[0];
        if (punto == std::string::npos) break;
        resto = resto.substr(punto + 1);
    }
    // The cast removes only the const that desde added: the loop has assigned it at least once
    // from hallados, whose elements are not const.
    return const_cast<stage::Elemento&>(*desde);
}

// i is the index of the word that says what to read. The readings without a name return before p[i
// + 1] is touched, and fields and columns return before busca, since their names are not elements.
std::string Ejecutor::lee(const Orden& o, size_t i, bool paraExpect) {
    const auto& p = o.palabras;
    const std::string& q = p[i];
    Sesion& s = entorno_.sesion();
    if (q == "scene") return s.raiz().escenaActual();
    if (q == "cues") return cuesDesdeUltimo(paraExpect);
    if (q == "random") return colaDeAzar();
    const std::string& nombre = p[i + 1];
    if (q == "field") return campo(o, nombre);
    if (q == "record") return columna(o, nombre);
    stage::Elemento& e = busca(o, nombre);
    // This is the element's own flag, not the visibleEnPantalla() that compruebaBlanco consults.
    if (q == "visible") return e.visible ? "yes" : "no";
    if (q == "alpha") return numero(e.alfa);
    if (q == "text") {
        auto* t = dynamic_cast<stage::Texto*>(&e);
        if (!t) mal(o.linea, "'" + nombre + "' no es un texto");
        return t->texto();
    }
    if (q == "frame") {
        auto* c = dynamic_cast<stage::Clip*>(&e);
        if (!c) mal(o.linea, "'" + nombre + "' no es un clip");
        return std::to_string(c->cuadroActual());
    }
    mal(o.linea, "no se puede leer " + q);
}

// Cues lose their prefix, the game's own sounds keep their name and the rest are left out:
// cue_suerte, boton, musica gives "suerte musica". When consuming, the mark jumps to the end of
// the log, so skipped sounds are passed over too. Without an audio log the list is empty.
std::string Ejecutor::cuesDesdeUltimo(bool consume) {
    std::string lista;
    if (entorno_.registroAudio) {
        const auto& r = entorno_.registroAudio->registro;
        for (size_t i = cuesLeidos_; i < r.size(); ++i) {
            std::string nombre = r[i];
            if (nombre.rfind("cue_", 0) == 0) nombre = nombre.substr(4);
            else if (!kSonidosDelJuego.count(nombre)) continue;
            if (!lista.empty()) lista += ' ';
            lista += nombre;
        }
        if (consume) cuesLeidos_ = r.size();
    }
    return lista;
}

// The audio names are answered only when there is an audio log; otherwise they go through the
// ordinary lookup like any other name.
std::string Ejecutor::campo(const Orden& o, const std::string& nombre) {
    Sesion& s = entorno_.sesion();
    if (auto* a = entorno_.registroAudio) {
        // The sound as it is heard, from the device's side.
        if (nombre == "audio.global") return numero(a->global);
        if (nombre == "audio.musica") return numero(a->volumenOido());
        if (nombre == "audio.sonando") return a->canalSonando >= 0 ? "true" : "false";
    }
    const auto& campos = s.raiz().campos();
    auto it = campos.find(nombre);
    if (it == campos.end()) mal(o.linea, "no hay campo '" + nombre + "'");
    struct Texto {
        std::string operator()(double* v) const { return numero(*v); }
        std::string operator()(bool* v) const { return *v ? "true" : "false"; }
        std::string operator()(std::string* v) const { return *v; }
        std::string operator()(const std::function<double()>& f) const { return numero(f()); }
    };
    // The entries are pointers or functions, so each reading takes the value of this moment.
    // Numbers go through numero, the same form print shows.
    return std::visit(Texto{}, it->second);
}

void Ejecutor::validaColumna(const Orden& o, const std::string& nombre) {
    if (std::none_of(std::begin(kColumnas), std::end(kColumnas),
                     [&](const char* c) { return nombre == c; }))
        mal(o.linea, "no hay columna '" + nombre + "'");
}

void Ejecutor::escribeColumna(const Orden& o, const std::string& nombre, double valor) {
    validaColumna(o, nombre);
    const std::string fichero = entorno_.dirDatos + "/quimbala/dbquimbala.db";
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database. Each
    // later step runs only if ok still holds.
    bool ok = sqlite3_open_v2(fichero.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    sqlite3_stmt* st = nullptr;
    // With no WHERE, the update reaches every row of juego. The value is bound as an integer, so a
    // fraction is dropped: 2.7 is stored as 2.
    const std::string sql = "UPDATE juego SET " + nombre + "=?";  // a known column name
    ok = ok && sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(st, 1, static_cast<sqlite3_int64>(valor));
        ok = sqlite3_step(st) == SQLITE_DONE;
    }
    // Both calls run on failure as well: SQLite can hand back a handle even when opening fails,
    // and finalizing a null statement does nothing. They come before mal, whose exception would
    // otherwise skip them.
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) mal(o.linea, "no se pudo escribir la columna " + nombre + " en " + fichero);
}

std::string Ejecutor::columna(const Orden& o, const std::string& nombre) {
    validaColumna(o, nombre);
    // A connection of our own, as another program reading the file would.
    const std::string fichero = entorno_.dirDatos + "/quimbala/dbquimbala.db";
    sqlite3* db = nullptr;
    // Problems come back as text in brackets instead of being thrown, so print shows them and a
    // failed expect reports them as the value found.
    std::string valor = "(sin fichero)";
    if (sqlite3_open_v2(fichero.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT " + nombre + " FROM juego";  // a known column name
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            // A single step: only the first row is read.
            int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                // Numbers take the same form as every other reading. Text is copied into valor
                // before the statement is finalized, because SQLite frees its buffer then; NULL
                // becomes an empty text.
                if (sqlite3_column_type(st, 0) == SQLITE_INTEGER)
                    valor = numero(double(sqlite3_column_int64(st, 0)));
                else if (sqlite3_column_type(st, 0) == SQLITE_FLOAT)
                    valor = numero(sqlite3_column_double(st, 0));
                else
                    valor = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)
                                                              ? sqlite3_column_text(st, 0)
                                                              : reinterpret_cast<const unsigned char*>(""));
            } else {
                valor = "(sin fila)";
            }
        } else {
            // The message belongs to the connection, so it has to be copied before sqlite3_close.
            valor = std::string("(") + sqlite3_errmsg(db) + ")";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return valor;
}

void Ejecutor::compara(const Orden& o, const std::string& esperado, const std::string& hallado,
                       bool numerico) {
    bool igual;
    double a, b;
    // The tolerance is 1e-9 for expected values up to 1 and grows with larger ones: for 1000000 it
    // is 0.001. That is wider than the rounding to ten digits in numero, which moves a value by at
    // most 5e-10 of its size. If either side is not a number, the texts are compared.
    if (numerico && esNumero(esperado, &a) && esNumero(hallado, &b))
        igual = std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
    else
        igual = esperado == hallado;
    if (igual) return;
    std::string que;
    // Rebuilds the command without its last word, which is the expected value and has its own line
    // in the message.
    for (size_t i = 0; i + 1 < o.palabras.size(); ++i) que += (i ? " " : "") + o.palabras[i];
    fallo_ = "línea " + std::to_string(o.linea) + ": " + que + "\n  esperado: \"" + esperado +
             "\"\n  hallado:  \"" + hallado + "\"";
}

void Ejecutor::captura(const Orden& o) {
    int w = 1280, h = 930;
    // Four words are the command, the file, the width and the height; validaForma lets through
    // either none of the sizes or both.
    if (o.palabras.size() == 4) {
        w = std::stoi(o.palabras[2]);
        h = std::stoi(o.palabras[3]);
    }
    if (!plataforma::capturaPNG(entorno_.sesion().escenario(), entorno_.dirAssets, w, h,
                                o.palabras[1]))
        mal(o.linea, "no se pudo escribir " + o.palabras[1]);
}

}  // namespace driver
