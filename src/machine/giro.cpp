// One spin: START with its checks, the spin itself, the three reels that stop
// by themselves left to right, the holds, and the two reel memories.
//
// Holding all three reels would start a spin that turns nothing and is never
// evaluated, so the hold that would leave no reel free is refused like any
// other refused hold: every START ends in exactly one evaluation, or in none
// with the cover hidden again.
//
// The button cover is held by the spin from START until the spin has been
// evaluated, and each spin is evaluated exactly once, by the last reel that
// stops; a hold pressed on a reel that is still turning is refused.
//
// An all-alike spin armed in the credit game waits for the credit game: a
// bonus spin neither forces it nor drops it, and its banner stays up as the
// reminder that it is pending.
//
// A spun reel makes its three pictures opaque again on its first frame with
// readable symbols, so it always comes to rest showing its new symbols; a held
// reel does not turn and keeps its pictures as they were.

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include <cmath>

namespace {

const char* const kMensajeCreditos = "Cambio de apuesta (Creditos insuficientes)";
const char* const kMensajeBonos = "Cambio de apuesta (Bonos insuficientes)";
const char* const kMensajeSinBonos =
    "¡¡¡ No   tienes   BONOS   suficientes   cambia   al JUEGO   PRINCIPAL !!!";

// Frames of each reel's own timeline: the two frames that show the spin's
// symbols while it settles, the stop frame, and the two rest frames.
struct Cuadros {
    int muestra1, muestra2, parada, reposo1, reposo2;
};
constexpr Cuadros kCuadros[3] = {
    {51, 55, 60, 61, 62}, {71, 75, 80, 81, 82}, {91, 95, 100, 101, 102}};

std::string n(int v) { return std::to_string(v); }

}  // namespace

// ---- the reels' own frames -----------------------------------------------------

void RaizJuego::preparaRodillos() {
    for (int r = 1; r <= 3; ++r) {
        stage::Clip& rodillo = clip("rodillo" + n(r));
        const Cuadros& c = kCuadros[r - 1];
        rodillo.alEntrar(c.muestra1, [this, r] {
            for (int p = 1; p <= 3; ++p) elemento("Rod" + n(r) + "Pos" + n(p)).alfa = 1;
            muestraRodillo(r);
        });
        rodillo.alEntrar(c.muestra2, [this, r] { muestraRodillo(r); });
        rodillo.alEntrar(c.parada, [this, r, &rodillo] {
            muestraRodillo(r);
            rodillo.stop();
            if (r == 3) ComprobarLineas();
            else iracomprobarlineas(r);
        });
        rodillo.alEntrar(c.reposo1, [this, r] { muestraRodillo(r); });
        rodillo.alEntrar(c.reposo2, [this, r, &rodillo] {
            muestraRodillo(r);
            rodillo.stop();
        });
    }
}

// The reels at rest, showing the working symbols.
void RaizJuego::reposaRodillos() {
    for (int r = 1; r <= 3; ++r) clip("rodillo" + n(r)).gotoAndStop("StopRodillos" + n(r));
}

void RaizJuego::muestraRodillo(int r) {
    for (int p = 1; p <= 3; ++p)
        clip("Rod" + n(r) + "Pos" + n(p)).gotoAndStop(FigRod[r - 1][p - 1]);
}

// ---- START ------------------------------------------------------------------------

void RaizJuego::btnJugarPulsado() {
    cubiertaBotones.sujeta(Cubierta::Motivo::Giro);
    nbolsas = 0;
    stage::Texto& apuesta = texto("txtApuesta");
    stage::Texto& mensajes = texto("txtMensajes");
    const double stake = enteroDe(apuesta);
    auto baja = [&](const char* nueva, const char* mensaje) {
        apuesta.ponTexto(nueva);
        mensajes.ponTexto(mensaje);
        tocaCue("cambioapuesta");
    };
    if (pasebonos == 0) {
        if (Creditos >= stake) {
            Jugar();
            clip("cañonazo").gotoAndPlay("cerezagirando");
            return;
        }
        if (Creditos >= 2000 && Creditos < 3000) baja("2000", kMensajeCreditos);
        if (Creditos >= 1000 && Creditos < 2000) baja("1000", kMensajeCreditos);
        if (Creditos < 1000) mostrarestadisticas(true);
        corregirpremios();
        cubiertaBotones.suelta(Cubierta::Motivo::Giro);
        return;
    }
    if (Bonos >= stake && Creditos >= reglas::kCosteCreditosBono * stake) {
        Jugar();
        clip("cañonazo").gotoAndPlay("fresagirando");
        return;
    }
    if (Bonos >= 500 && Bonos < 750) baja("500", kMensajeBonos);
    if (Bonos >= 250 && Bonos < 500) baja("250", kMensajeBonos);
    if (Bonos < 250) {
        mensajes.ponTexto(kMensajeSinBonos);
        tocaCue("nopara");
    }
    if (Creditos >= 2000 && Creditos < 3000) baja("500", kMensajeCreditos);
    if (Creditos >= 1000 && Creditos < 2000) baja("250", kMensajeCreditos);
    if (Creditos < 1000) mostrarestadisticas(false);
    cubiertaBotones.suelta(Cubierta::Motivo::Giro);
    corregirpremios();
}

void RaizJuego::Jugar() {
    apagarefectospremio();
    pontermaq();
    parabotones();
    figcaliente = azar(reglas::kFigurasCalientes);
    ponLetreros();
    corregirpremios();
    cubiertaBotones.sujeta(Cubierta::Motivo::Giro);
    Premio = 0;
    Bon = 0;
    tocaCue("suerte");
    texto("txtMensajes").ponTexto("¡¡¡ SUERTE !!!");

    // The price first, in the working numbers: the heat it adds is the heat
    // the bonus draw reads. Then the draw, and only then the displays, whose
    // first save takes the stake and keeps the draw with it in one
    // transaction: a kill from here on completes this very spin.
    const double stake = entero("txtApuesta");
    const double creditosAntes = Creditos;
    const double bonosAntes = maquina >= 1 && maquina <= 6 ? bonosMaquina[int(maquina) - 1] : Bonos;
    if (pasebonos == 0) {
        Creditos -= stake;
        termometro += stake;
    } else {
        // Both prices of a bonus spin are taken before either display
        // changes, so the first save already holds the two: a kill between
        // the displays' two saves cannot keep the credits.
        Bonos = entero("txtBonos") - stake;
        if (stake == 250 || stake == 500 || stake == 750) {
            Creditos -= reglas::kCosteCreditosBono * stake;
            termometro += reglas::kCosteCreditosBono * stake;
        }
    }
    pontermaq();
    rellenaRodillos();
    const int fruta = pasoJuegoquimbala();
    empiezaJugada(creditosAntes, bonosAntes, fruta);
    if (pasebonos != 0) texto("txtBonos").ponTexto(cifra(Bonos));
    texto("txtCreditos").ponTexto(cifra(Creditos));
    giroPorEvaluar = false;
    for (int r = 1; r <= 3; ++r)
        if (pr[r - 1] == 0) {
            clip("rodillo" + n(r)).gotoAndPlay("GirarRodillos" + n(r));
            giroPorEvaluar = true;
        }
    if (separo == 2) separo = 0;
    else if (separo == 1) separo = 2;
    // No reel free to turn (the holds never allow it): evaluate at once rather
    // than leave the spin waiting for a stop that never comes.
    if (!giroPorEvaluar) {
        giroPorEvaluar = true;
        ComprobarLineas();
    }
}

int RaizJuego::pasoJuegoquimbala() {
    if (juegoquimbalaPendiente == 0) {
        elemento("juegoquimbala").visible = false;
        clip("juegoquimbala").gotoAndStop(1);
        return 0;
    }
    if (pasebonos != 0) return 0;  // it waits for the credit game
    juegoquimbalaPendiente = azar(int(std::size(reglas::kFrutasIguales)));
    const int fruta = reglas::kFrutasIguales[int(juegoquimbalaPendiente) - 1];
    for (auto& rodillo : FigRod)
        for (auto& figura : rodillo) figura = "Fig" + std::to_string(fruta);
    juegoquimbalaPendiente = 0;
    if (maquina >= 1 && maquina <= 6) igualesMaquina[int(maquina) - 1] = 0;
    return fruta;
}

// The last reel that runs starts the evaluation.
void RaizJuego::iracomprobarlineas(int rodillo) {
    if (rodillo == 2 && pr[2] != 0) ComprobarLineas();
    if (rodillo == 1 && pr[1] != 0 && pr[2] != 0) ComprobarLineas();
}

// ---- holds --------------------------------------------------------------------------

// A reel between its spin label and its stop frame: it has not shown its
// symbols for good yet.
bool RaizJuego::rodilloGirando(int r) const {
    const stage::Clip& rodillo = clip("rodillo" + n(r));
    return rodillo.reproduciendo() && rodillo.cuadroActual() < kCuadros[r - 1].parada &&
           rodillo.cuadroActual() >= rodillo.cuadroDe("GirarRodillos" + n(r));
}

void RaizJuego::pararodillo(int r) {
    if (rodilloGirando(r)) {
        tocaCue("nopara");
        return;
    }
    if (separo == 1) separo = 0;
    const auto& f = FigRod[r - 1];
    const bool iguales = f[0] == f[1] && f[1] == f[2];
    const bool retenido = pr[r - 1] != 0;
    int otrosRetenidos = 0;
    for (int i = 0; i < 3; ++i)
        if (i != r - 1 && pr[i] != 0) ++otrosRetenidos;
    const bool dejariaSinGiro = !retenido && otrosRetenidos == 2;
    if (!iguales || separo != 0 || Premio != 0 || dejariaSinGiro) {
        tocaCue("nopara");
        return;
    }
    tocaCue("paraRodillo");
    stage::Elemento& luz = elemento("luzparar" + n(r));
    if (!retenido) {
        luz.visible = true;
        pr[r - 1] = 1;
        separo = 1;
    } else {
        pr[r - 1] = 0;
        separo = 0;
        luz.visible = false;
    }
}

void RaizJuego::quitaRetenciones() {
    for (int r = 0; r < 3; ++r) {
        pr[r] = 0;
        elemento("luzparar" + n(r + 1)).visible = false;
    }
}

// ---- the reel memories ---------------------------------------------------------------

void RaizJuego::guardarodillos() {
    auto& memoria = pasebonos == 0 ? rp : brp;
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) memoria[r][p] = FigRod[r][p];
}

void RaizJuego::ponerrodillos() {
    auto& memoria = pasebonos == 0 ? rp : brp;
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) FigRod[r][p] = memoria[r][p];
    apagarefectospremio();
    apagarod();
    for (int r = 1; r <= 3; ++r) clip("rodillo" + n(r)).gotoAndPlay("StopRodillos" + n(r));
}

void RaizJuego::parabotones() { clip("efectobotones").gotoAndStop(1); }
void RaizJuego::inibotones() { clip("efectobotones").gotoAndPlay(1); }
