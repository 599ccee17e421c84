// The bottles game: six glasses and bottles carry prizes drawn afresh at the
// start of every cycle; for a moment of each cycle the stop button shows, and
// a press pays the total of that cycle's six prizes in credits.

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

namespace {

constexpr int kSorteo = 2, kMuestraParar = 75, kOcultaParar = 101, kFinCiclo = 168, kFin = 205;

const char* const kMensajeBotellas = "¡¡¡ VASOS Y BOTELLAS !!! Pulse PARA cuando se encienda";

std::string n(int v) { return std::to_string(v); }

}  // namespace

void RaizJuego::preparaBotellas() {
    stage::Clip& panel = clip("fonjuebotellas");
    panel.alEntrar(1, [this] {
        cubiertaBotones.sujeta(Cubierta::Motivo::Minijuego);
        texto("txtMensajes").ponTexto(kMensajeBotellas);
    });
    panel.alEntrar(kSorteo, [this] {
        suma = entero("txtApuesta");
        for (int i = 1; i <= reglas::kBotellas; ++i)
            texto("premjb" + n(i)).ponTexto(
                cifra(reglas::premioBotella(azar(reglas::kCarasBotella), suma, nbolsas)));
        elemento("sumapremios1").visible = false;
        boton("btn_juegobotellas").visible = false;
    });
    panel.alEntrar(kMuestraParar, [this] { boton("btn_juegobotellas").visible = true; });
    panel.alEntrar(kOcultaParar, [this] { boton("btn_juegobotellas").visible = false; });
    panel.alEntrar(kFinCiclo, [&panel] { panel.gotoAndPlay(1); });
    panel.alEntrar("finaljuegobotellas", [this] {
        double total = 0;
        for (int i = 1; i <= 6; ++i) total += entero("premjb" + n(i));
        texto("sumapremios1").ponTexto(cifra(total));
        elemento("sumapremios1").visible = true;
        texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! Creditos " + cifra(total));
        boton("btn_juegobotellas").visible = false;
        anotaPaso(registro::PasoJugada::Tipo::Para, total);
        guardaDatosJugados();  // the total is the player's from the stop on
    });
    panel.alEntrar(kFin, [this, &panel] {
        panel.stop();
        apagajuegobotellas();
    });
    parajuegobotellas();
    panel.visible = false;
}

void RaizJuego::btnpararbotellas() { clip("fonjuebotellas").gotoAndPlay("finaljuegobotellas"); }

void RaizJuego::parajuegobotellas() { clip("fonjuebotellas").stop(); }

void RaizJuego::apagajuegobotellas() {
    p[0] = entero("sumapremios1");
    anotaPaso(registro::PasoJugada::Tipo::Cobra, p[0]);
    Creditos += p[0];
    Premio = p[0];
    empiezaCuentaCreditos();
    termometro += reglas::subidaPorMinijuego(termometro);
    termometro -= p[0];
    totalcreditos += p[0];
    texto("tc").ponTexto(cifra(totalcreditos));
    cobraMinijuego(Cubierta::Motivo::CuentaCreditos);
}
