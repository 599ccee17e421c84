// Line evaluation and the two paytables. The prize of a line is the number
// its paytable field shows, so the fields are refreshed for the stake before
// the reels turn.

#include "machine/lineas.hpp"
#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>
#include <cstdlib>

namespace {

// Panels fade in over this many timeline steps as they open.
constexpr int kPasosApertura = 5;

// The five lines as places (1..9, row by row), in the order they are checked.
constexpr const auto& kLineas = reglas::kLineas;

std::string n(int v) { return std::to_string(v); }

int numeroDeFigura(const std::string& figura) {
    return figura.rfind("Fig", 0) == 0 ? std::atoi(figura.c_str() + 3) : 0;
}

}  // namespace

namespace maquina {

const std::string& figuraEn(const std::string (&figuras)[3][3], int lugar) {
    return figuras[(lugar - 1) % 3][(lugar - 1) / 3];
}

bool lineaIgual(const std::string (&figuras)[3][3], int linea) {
    const auto& l = kLineas[linea - 1];
    return figuraEn(figuras, l[0]) == figuraEn(figuras, l[1]) &&
           figuraEn(figuras, l[1]) == figuraEn(figuras, l[2]);
}

const int* lugaresDeLinea(int linea) { return kLineas[linea - 1]; }

std::string sufijoDe(const std::string& figura) {
    static const char* const kSufijos[14] = {"",   "da", "dr", "dv",     "ca", "pi", "pl",
                                             "li", "na", "",   "yarvel", "fr", "uv", "ki"};
    int k = numeroDeFigura(figura);
    return k >= 1 && k <= 13 ? kSufijos[k] : "";
}

}  // namespace maquina

using maquina::figuraEn;
using maquina::lineaIgual;

void RaizJuego::corregirpremios() {
    const std::string& apuesta = texto("txtApuesta").texto();
    auto escribe = [this](const char* tabla, int filas, const double* bases, int veces) {
        stage::Clip& t = clip(tabla);
        for (int k = 1; k <= filas; ++k)
            stage::requiere<stage::Texto>(t, "Premio" + n(k)).ponTexto(cifra(bases[k - 1] * veces));
    };
    if (apuesta == "1000") escribe("Pergamino", 9, premio, 1);
    else if (apuesta == "2000") escribe("Pergamino", 9, premio, 2);
    else if (apuesta == "3000") escribe("Pergamino", 9, premio, 3);
    else if (apuesta == "250") escribe("Pergamino2", 3, bono, 1);
    else if (apuesta == "500") escribe("Pergamino2", 3, bono, 2);
    else if (apuesta == "750") escribe("Pergamino2", 3, bono, 3);
}

void RaizJuego::CalcularPremio(const std::string& figura) {
    tocaCue("premio");
    const int k = numeroDeFigura(figura);
    auto campo = [this](const char* tabla, int fila) {
        return enteroDe(stage::requiere<stage::Texto>(clip(tabla), "Premio" + n(fila)));
    };
    if (pasebonos == 0) {
        if (k < 1 || k > 9) return;
        Premio += campo("Pergamino", k);
        subedoble = 11 - k;
        if (k == 1) espe = "ok";
        if (k >= 4) tocaCue("Piano");
        return;
    }
    if (k == 11) Premio += campo("Pergamino2", 1);
    if (k == 12) Premio += campo("Pergamino2", 2);
    if (k == 13 || k == 4) Premio += campo("Pergamino2", 3);
}

// Runs once per spin: a second call for the same spin (a reel reporting a
// stop the spin has already been evaluated for) does nothing, and the prize
// is counted from zero each time, so no spin is ever paid twice.
void RaizJuego::ComprobarLineas() {
    if (!giroPorEvaluar) return;
    giroPorEvaluar = false;
    // Every save from here on holds the spin as evaluated: its prize is then
    // the offer's or the credits', never the draw's again.
    enCurso.fase = registro::JugadaEnCurso::Fase::Evaluada;
    guardarodillos();
    Premio = 0;
    numerodepremios = 0;
    espe.clear();

    bool algunaIgual = false;
    for (int l = 1; l <= 5; ++l) algunaIgual = algunaIgual || lineaIgual(FigRod, l);
    if (algunaIgual) apagarod();

    // Every bag on the reels is marked, on a line or not.
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p)
            if (FigRod[r][p] == "Fig10") ponEfectoPosicion(3 * p + r + 1, "yarvel");

    for (int l = 1; l <= 5; ++l) {
        if (!lineaIgual(FigRod, l)) continue;
        const std::string figura = figuraEn(FigRod, maquina::lugaresDeLinea(l)[0]);
        ef = maquina::sufijoDe(figura);
        ponEfectoLinea(l, ef);
        if (figura == "Fig10") continue;  // a line of bags pays nothing
        CalcularPremio(figura);
        numerodepremios += 1;
    }

    if (pasebonos == 1) {
        if (numerodepremios == 5) {
            Premio *= reglas::kMultiploCincoLineas;
            if (ef == "ca") {  // a full screen of bells shows the reels bare
                apagarefectospremio();
                ponerrodillos();
            }
            muestraEspecial(Premio);
        } else if (numerodepremios >= 1) {
            tocaCue("Piano");
        }
    }

    // The spin lets go of the button cover at the end of its evaluation; an
    // offer or a count-up opened here holds it from then on.
    reglas::Evaluacion hecha;
    hecha.lineas = int(numerodepremios);
    hecha.premio = Premio;
    const bool bonos = pasebonos == 1;
    const int bolsas = int(nbolsas);
    const auto va = reglas::destino(hecha, bonos, bolsas, entero("txtBonos"));
    // Kept with its machine before the prize is handed on, so that the save
    // that pays the prize keeps the spin it arms.
    const bool arma = reglas::armaIguales(hecha, bonos, bolsas);
    if (arma && maquina >= 1 && maquina <= 6) igualesMaquina[int(maquina) - 1] = 1;
    if (va != reglas::Destino::Nada) {
        if (va == reglas::Destino::Doble) {
            abreOferta(Oferta::Doble);
            elemento("dobleobonos").visible = true;
            escenario().fundeEntrada(elemento("dobleobonos"), kPasosApertura);
            clip("dobleobonos").gotoAndPlay(1);
            texto("premiodoblebonos").ponTexto(cifra(Premio));
            // The offer has no message of its own: the spin's wish of
            // luck would stand there stale.
            texto("txtMensajes").ponTexto("");
        } else if (va == reglas::Destino::Escalera) {
            abreOferta(Oferta::Escalera);
            elemento("doblebonos").visible = true;
            escenario().fundeEntrada(elemento("doblebonos"), kPasosApertura);
            clip("doblebonos").gotoAndPlay(1);
            texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! SUBE/BONOS O COBRA ");
        } else {
            if (espe == "ok") {
                muestraEspecial(Premio);
                espe.clear();
            }
            cobrarcreditos();
        }
    } else {
        texto("txtMensajes").ponTexto("Seleccione APUESTA y/o pulse START");
    }

    if (nbolsas >= 1) abreEnlace();

    if (arma) {
        juegoquimbalaPendiente = 1;
        elemento("juegoquimbala").visible = true;
        clip("juegoquimbala").gotoAndPlay(2);
    }

    // The evaluation's outcome, saved whatever it was: the spin evaluated,
    // a mini-game opened, an all-alike spin armed, or the game over.
    guardaDatosJugados();

    inibotones();
    quitaRetenciones();
    if (separo == 0 && Premio == 0 && nbolsas == 0)
        for (int r = 0; r < 3; ++r)
            if (FigRod[r][0] == FigRod[r][1] && FigRod[r][1] == FigRod[r][2])
                clip("efectobtnparar" + n(r + 1)).gotoAndPlay(1);
    cubiertaBotones.suelta(Cubierta::Motivo::Giro);
}
