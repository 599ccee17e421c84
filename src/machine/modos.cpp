// The credit game and the bonus game, the switch between them and the stake.
//
// The bet button steps round the three stakes of the game being played,
// 1000 → 2000 → 3000 → 1000 (or 250 → 500 → 750 → 250), and refreshes the
// paytable at once, so the prizes shown are always those of the stake shown.

#include "shell/raiz_juego.hpp"

namespace {

std::string n(int v) { return std::to_string(v); }

}  // namespace

void RaizJuego::pasarabonos() {
    quitaRetenciones();
    separo = 2;
    const bool enCreditos = pasebonos == 0;
    const double bonosMostrados = entero("txtBonos");
    stage::Texto& mensajes = texto("txtMensajes");
    if (enCreditos && bonosMostrados < 250) {
        tocaCue("nopara");
        mensajes.ponTexto("¡¡¡ No tienes BONOS suficientes !!!");
    }
    if (enCreditos && bonosMostrados > 240) {
        apues = texto("txtApuesta").texto();
        pasebonos = 1;
        texto("txtApuesta").ponTexto("250");
        corregirpremios();
        elemento("Pergamino").visible = false;
        elemento("Pergamino2").visible = true;
        texto("textojuego").ponTexto("juega por bonos");
        ponerrodillos();
        tocaCue("juegaporbonos");
        mensajes.ponTexto("Juega por Bonos");
        for (int r = 1; r <= 3; ++r) elemento("rodillobonos" + n(r)).visible = true;
    }
    if (!enCreditos) {
        pasebonos = 0;
        texto("txtApuesta").ponTexto(apues);
        corregirpremios();
        elemento("Pergamino2").visible = false;
        elemento("Pergamino").visible = true;
        texto("textojuego").ponTexto("juega por creditos");
        tocaCue("juegaporcreditos");
        mensajes.ponTexto("Juega por Créditos");
        for (int r = 1; r <= 3; ++r) elemento("rodillobonos" + n(r)).visible = false;
        ponerrodillos();
    }
}

void RaizJuego::btnApuestaPulsado() {
    static const char* const kCreditos[] = {"1000", "2000", "3000"};
    static const char* const kBonos[] = {"250", "500", "750"};
    const char* const* niveles = pasebonos == 0 ? kCreditos : kBonos;
    stage::Texto& apuesta = texto("txtApuesta");
    int siguiente = 0;  // an unknown stake starts again at the lowest
    for (int i = 0; i < 3; ++i)
        if (apuesta.texto() == niveles[i]) siguiente = (i + 1) % 3;
    apuesta.ponTexto(niveles[siguiente]);
    corregirpremios();
}
