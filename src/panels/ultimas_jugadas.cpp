// The recall of the last games: a replay of what the record keeps, newest
// first, one game at a time. Nothing here touches the game: it reads the
// record when the panel opens and writes only the panel's own elements, so
// that closing it leaves the player exactly where they were. The panel takes
// every touch on the stage while it is open, as the statistics do.
//
// Its words are those of texto_jugadas.hpp, which the driver prints too.

#include "machine/reglas.hpp"
#include "panels/texto_jugadas.hpp"
#include "shell/raiz_juego.hpp"
#include "stage/boton.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using jugadas::Renglon;

constexpr int kJugadasQueSeVen = 10;
// The steps' box: letters a line at its size, and lines that fit in it.
constexpr size_t kLetrasPorLinea = 30;
constexpr size_t kLineasDePasos = 6;
constexpr double kAltoLineaPasos = 20;
constexpr double kApagado = 0.4;  // a way to page that leads nowhere

size_t letras(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The steps one under another; when there are more than the box holds, one
// after another, " · " between them, broken between two steps where a line
// would run over, and what still does not fit counted on the last line.
std::string enLineas(const std::vector<std::string>& pasos) {
    // a step a line while they fit, else as many on a line as it holds
    const bool juntos = pasos.size() > kLineasDePasos;
    std::vector<std::string> lineas;
    for (const std::string& p : pasos) {
        if (juntos && !lineas.empty() && letras(lineas.back()) + 3 + letras(p) <= kLetrasPorLinea)
            lineas.back() += " · " + p;
        else
            lineas.push_back(p);
    }
    if (lineas.size() > kLineasDePasos) {
        const size_t quedan = lineas.size() - (kLineasDePasos - 1);
        lineas.resize(kLineasDePasos - 1);
        lineas.push_back("… y " + std::to_string(quedan) + " líneas más");
    }
    std::string texto;
    for (const std::string& l : lineas) texto += (texto.empty() ? "" : "\n") + l;
    return texto;
}

void une(std::string& a, const std::string& b) { a += (a.empty() ? "" : " · ") + b; }

void ponRejilla(RaizJuego& raiz, const registro::Jugada& j) {
    raiz.elemento("jugadaRejilla").visible = !j.soloMinijuego;
    raiz.elemento("jugadaMinijuego").visible = j.soloMinijuego;
    const std::vector<int> ganan = jugadas::lineasGanadoras(j);
    bool gana[9] = {};
    for (int l = 1; l <= 5; ++l) {
        const bool esta = std::find(ganan.begin(), ganan.end(), l) != ganan.end();
        raiz.elemento("jugadaLinea" + std::to_string(l)).visible = esta;
        if (esta)
            for (int lugar : reglas::kLineas[l - 1]) gana[lugar - 1] = true;
    }
    for (int r = 0; r < 3; ++r) {
        raiz.elemento("jugadaRetenido" + std::to_string(r + 1)).visible = j.retenidos[r];
        for (int p = 0; p < 3; ++p) {
            const std::string sitio = std::to_string(r + 1) + std::to_string(p + 1);
            const int f = j.figuras[r][p];
            stage::Clip& c = raiz.clip("jugadaFig" + sitio);
            c.visible = f >= 1 && f <= 13;
            if (c.visible) c.gotoAndStop("Fig" + std::to_string(f));
            raiz.elemento("jugadaHalo" + sitio).visible = gana[3 * p + r];
        }
    }
    raiz.elemento("jugadaIguales").visible = j.fruta >= 1 && j.fruta <= 13;
    if (j.fruta >= 1 && j.fruta <= 13)
        raiz.clip("jugadaFruta").gotoAndStop("Fig" + std::to_string(j.fruta));
}

void ponTextos(RaizJuego& raiz, const registro::Jugada& j) {
    using T = Renglon::Tipo;
    std::string cabecera, detalle;
    std::vector<std::string> pasos;
    bool completada = false;
    for (const Renglon& r : jugadas::renglonesDeJugada(j)) {
        switch (r.tipo) {
            case T::Fecha: raiz.texto("jugadaFecha").ponTexto(r.texto); break;
            case T::Maquina:
            case T::Juego:
            case T::Apuesta: une(cabecera, r.texto); break;
            case T::Retenidos:
            case T::Lineas:
            case T::Bolsas: une(detalle, r.texto); break;
            case T::Paso: pasos.push_back(r.texto); break;
            case T::Creditos: raiz.texto("jugadaCreditos").ponTexto(r.texto); break;
            case T::Bonos: raiz.texto("jugadaBonos").ponTexto(r.texto); break;
            case T::Completada: completada = true; break;
            case T::Rodillos:  // drawn with the machine's symbols
            case T::Iguales: break;
        }
    }
    raiz.texto("jugadaCabecera").ponTexto(cabecera);
    raiz.texto("jugadaDetalle").ponTexto(detalle);
    // the box is as tall as its lines, so that they start right under the
    // row above whatever their number
    stage::Texto& caja = raiz.texto("jugadaPasos");
    caja.ponTexto(pasos.empty() ? "Sin premio" : enLineas(pasos));
    caja.alto = kAltoLineaPasos * double(1 + std::count(caja.texto().begin(), caja.texto().end(), '\n'));
    raiz.elemento("jugadaMarca").visible = completada;
}

const char* const kPartesDeJugada[] = {
    "jugadaRecuadro", "jugadaRejilla",  "jugadaMinijuego", "jugadaIguales", "jugadaFecha",
    "jugadaCabecera", "jugadaDetalle",  "jugadaPasos",     "jugadaCreditos", "jugadaBonos",
    "jugadaMarca"};

void pinta(RaizJuego& raiz) {
    const int total = int(raiz.jugadasVistas.size());
    const bool hay = total > 0;
    raiz.elemento("jugadaSinJugadas").visible = !hay;
    for (const char* parte : kPartesDeJugada) raiz.elemento(parte).visible = hay;
    raiz.texto("jugadaContador")
        .ponTexto(hay ? "Jugada " + std::to_string(raiz.jugadaVista + 1) + " de " +
                            std::to_string(total)
                      : "");
    raiz.boton("btnJugadaReciente").alfa = raiz.jugadaVista > 0 ? 1 : kApagado;
    raiz.boton("btnJugadaAntigua").alfa = raiz.jugadaVista + 1 < total ? 1 : kApagado;
    if (!hay) return;
    const registro::Jugada& j = raiz.jugadasVistas[raiz.jugadaVista];
    ponRejilla(raiz, j);
    ponTextos(raiz, j);
}

}  // namespace

void RaizJuego::preparaUltimasJugadas() {
    jugadasVistas.clear();
    jugadaVista = 0;
    for (const char* entrada : {"btnUltimasJugadas", "btnjugadas"})
        if (auto* b = dynamic_cast<stage::Boton*>(buscaEnEscena(entrada)))
            b->alClic([this] { abreUltimasJugadas(); });
    boton("btnJugadaReciente").alClic([this] { pasaJugada(-1); });
    boton("btnJugadaAntigua").alClic([this] { pasaJugada(+1); });
    boton("btnCerrarJugadas").alClic([this] { cierraUltimasJugadas(); });
}

void RaizJuego::abreUltimasJugadas() {
    muestraUltimasJugadas(usoBD.ultimasJugadas(kJugadasQueSeVen));
}

void RaizJuego::muestraUltimasJugadas(std::vector<registro::Jugada> jugadas) {
    jugadasVistas = std::move(jugadas);
    jugadaVista = 0;
    stage::Elemento& panel = elemento("ultimasJugadas");
    if (!panel.visible) escenario().fundeEntrada(panel, 5);
    panel.visible = true;
    pinta(*this);
}

void RaizJuego::pasaJugada(int paso) {
    const int otra = jugadaVista + paso;
    if (otra < 0 || otra >= int(jugadasVistas.size())) return;
    jugadaVista = otra;
    pinta(*this);
}

void RaizJuego::cierraUltimasJugadas() {
    elemento("ultimasJugadas").visible = false;
    jugadasVistas.clear();
    jugadaVista = 0;
}
