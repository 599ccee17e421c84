// The bank game: three blenders hold hidden offers in credits or bonuses that
// grow with the bags of the spin and its stake; a hot machine offers bonuses
// only. The player picks one blender, whose offer is shown and paid.

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

namespace {

// Indexed by blender number less one: blender 2 stops on frame 89, the other two on 105.
constexpr int kUltimoCuadro[3] = {105, 89, 105};

const char* const kMensajeBanco = "¡¡¡ LAS BATIDORAS !!! Seleccione una BATIDORA";

std::string n(int v) { return std::to_string(v); }

}  // namespace

// Hooks the frame handlers that abreBanco and fbanquero rely on when they send the clips to a
// frame or label, then leaves the game hidden with each blender parked on frame 1.
void RaizJuego::preparaBanco() {
    for (int i = 1; i <= 3; ++i) {
        stage::Clip& anim = clip("banqueroanim" + n(i));
        anim.alEntrar(1, [&anim] { anim.stop(); });
        // An idle blender loops over frames 2 to 6 until a pick jumps it out of the loop.
        anim.alEntrar(7, [&anim] { anim.gotoAndPlay(2); });
        // A blender that gets past the loop sends the other two back to rest. The number is
        // captured by value because the loop variable is gone by the time the handler runs.
        anim.alEntrar(8, [this, i] {
            for (int otro = 1; otro <= 3; ++otro)
                if (otro != i) clip("banqueroanim" + n(otro)).gotoAndStop(1);
        });
        anim.alEntrar(kUltimoCuadro[i - 1], [&anim] { anim.stop(); });
        anim.gotoAndStop(1);
    }
    elemento("banco").visible = false;
    for (int i = 1; i <= 3; ++i) {
        elemento("texto" + n(i)).visible = false;
        elemento("premio" + n(i)).visible = false;
    }
}

void RaizJuego::juegobanco() { abreBanco(nullptr); }

// The offers are the player's once drawn: saved at once, so that a restart
// opens the same three.
void RaizJuego::abreBanco(const registro::PendienteMaquina* guardadas) {
    // Held under its own motive, so a spin's count-up that ends meanwhile lets go of its own hold
    // and not this one.
    cubiertaBotones.sujeta(Cubierta::Motivo::Minijuego);
    texto("textobanco").ponTexto("SELECCIONE BATIDORA ");
    texto("txtMensajes").ponTexto(kMensajeBanco);
    for (int i = 1; i <= 3; ++i) {
        elemento("texto" + n(i)).visible = false;
        elemento("premio" + n(i)).visible = false;
    }
    for (int i = 1; i <= 3; ++i) clip("banqueroanim" + n(i)).gotoAndPlay(2);
    for (int i = 1; i <= 3; ++i) boton("banquero" + n(i)).visible = true;
    // Read before the loop because both offer formulas take the stake.
    apuest = entero("txtApuesta");
    for (int i = 0; i < reglas::kBanqueros; ++i) {
        if (guardadas) {
            elegir[i] = guardadas->tipos[i];
            p[i] = guardadas->ofertas[i];
        } else {
            // Type 1 is credits, anything else bonuses. A hot machine skips the type draw, so each
            // blender takes one draw there and two otherwise, type first; scripted draws must
            // follow that order.
            elegir[i] = reglas::bancoSoloBonos(termometro) ? 2 : azar(2);
            p[i] = elegir[i] == 1
                       ? reglas::bancoCreditos(azar(reglas::kCarasBancoCreditos), nbolsas, apuest)
                       : reglas::bancoBonos(azar(reglas::kCarasBancoBonos), nbolsas, apuest);
        }
        // Filled in while hidden; fbanquero reveals the picked pair and builds its messages from
        // these texts.
        texto("texto" + n(i + 1)).ponTexto(elegir[i] == 1 ? "Creditos" : "Bonos");
        texto("premio" + n(i + 1)).ponTexto(cifra(p[i]));
    }
    guardaDatosJugados();
}

// Blenders count from 1, but the offers in p and elegir from 0: picking blender 3 pays p[2].
void RaizJuego::fbanquero(int i) {
    clip("banqueroanim" + n(i)).gotoAndPlay("tomalabolsa" + n(i));
    elemento("texto" + n(i)).visible = true;
    elemento("premio" + n(i)).visible = true;
    const double cantidad = p[i - 1];
    anotaPaso(registro::PasoJugada::Tipo::Banquero, i);
    anotaPaso(elegir[i - 1] == 1 ? registro::PasoJugada::Tipo::Cobra
                                 : registro::PasoJugada::Tipo::CobraBonos,
              cantidad);
    if (elegir[i - 1] == 1) {
        Creditos += cantidad;
        termometro -= cantidad;
        // The count-up climbs by a tenth of this per tick: a prize of 500 moves the display 50 at
        // a time towards the credits raised above.
        Premio = cantidad;
        empiezaCuentaCreditos();
        totalcreditos += cantidad;
        texto("tc").ponTexto(cifra(totalcreditos));
    } else {
        Bonos += cantidad;
        // Saves take the bonuses from these slots, not from Bonos, so without this copy the
        // payment would be missing from the record.
        if (maquina >= 1 && maquina <= 6) bonosMaquina[int(maquina) - 1] = Bonos;
        Bon = cantidad;
        empiezaCuentaBonos();
        termometro += reglas::subidaPorMinijuego(termometro);
        totalbonos += cantidad;
        texto("tb").ponTexto(cifra(totalbonos));
    }
    texto("textobanco").ponTexto("¡¡¡ ENHORABUENA !!! GANA " + texto("premio" + n(i)).texto() +
                                 " " + texto("texto" + n(i)).texto());
    texto("txtMensajes").ponTexto("¡¡¡ PREMIO !!! " + texto("texto" + n(i)).texto() + " " +
                                  cifra(cantidad));
    for (int b = 1; b <= 3; ++b) boton("banquero" + n(b)).visible = false;
    // The motive must name the count-up started above, since pasoDeCuenta closes a paid mini-game
    // only when the motives match.
    cobraMinijuego(elegir[i - 1] == 1 ? Cubierta::Motivo::CuentaCreditos
                                      : Cubierta::Motivo::CuentaBonos);
}
