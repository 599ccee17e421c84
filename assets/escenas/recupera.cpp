// The memory game scene "RecuperaCreditos": the looks only. A cabin with its
// neon title and message line, the prize and credit displays either side,
// the tray in the middle where the fruits are shown and answered, the row of
// answer slots under it between "Volver" and "Jugar", and the two verdicts.
//
// The game finds the layers by name, hides and shows them, and drives the
// clips: it sends the show to frame 1 for each fruit, stops the fruit clips
// on a fruit, plays the verdicts from frame 1 and hides them when it is done.

#include "escenas/escenas.hpp"
#include "escenas/piezas.hpp"

#include <array>
#include <string>

namespace escenas {

namespace {

// Fruit n (1 to 9) is the same picture on button n, on frame n of the show
// and on frame n + 1 of every answer slot. Nine that differ by shape as well
// as colour: the machine's own fruits and a pineapple.
constexpr std::array<const char*, 9> kFrutas = {"fig9", "fig7",  "fig8",  "fig5",      "fig6",
                                                "fig11", "fig12", "fig13", "fruta_pina"};

// The tray, and the 3 x 3 fruit buttons standing in its sockets.
constexpr double kBandejaX = 153, kBandejaY = 86, kBandeja = 244;
constexpr double kCentroX = kBandejaX + kBandeja / 2, kCentroY = kBandejaY + kBandeja / 2;
constexpr double kBoton = 64, kPasoBoton = 76, kMargenBoton = 14;

// The bottom row: "Volver", the rail of seven answer slots, "Jugar".
constexpr double kFilaY = 340;
constexpr double kRielX = 140, kRielAncho = 270, kRielAlto = 46;
constexpr int kHuecos = 7;
constexpr double kHueco = 34, kPasoHueco = 37;  // the pitch of recupera_riel.svg's sockets

// The two displays, on the left the prize at stake and on the right the credits.
constexpr double kLcdY = 166, kLcdAncho = 132, kLcdAlto = 44;
constexpr double kPremioX = 14, kCreditosX = 404;

// Lengths of the timelines. A fruit is shown every 1.7 s, so the show is over
// and blank well before the next one starts it again; the right answer holds
// its rest through the longest count-up (60 steps of a quarter second); the
// wrong one has said all it has to by frame 30, where the game takes it away.
constexpr int kCuadrosSecuencia = 60;
constexpr int kCuadrosCorrecto = 480;
constexpr int kCuadrosIncorrecto = 30;

constexpr Color kLila{0x8a, 0x70, 0xa0, 255};

// Shown on frame `cuadro` only: one of a set of alternative pictures.
void soloEnCuadro(Clip& clip, Elemento& e, int cuadro) {
    clip.anima(e, {.cuadro = 1, .visible = cuadro == 1});
    if (cuadro > 1) clip.anima(e, {.cuadro = cuadro, .visible = true});
    if (cuadro < clip.totalCuadros()) clip.anima(e, {.cuadro = cuadro + 1, .visible = false});
}

// A flight along a quadratic curve from `a` over `c` to `b`, keyed every two
// frames so that it reads as an arc whatever each key's easing; it fades in
// and out at its ends and is gone between flights.
void vuelo(Clip& clip, Elemento& e, int inicio, int duracion, stage::Punto a, stage::Punto c,
           stage::Punto b) {
    for (int f = 0; f <= duracion; f += 2) {
        const double t = double(f) / duracion, u = 1 - t;
        const double alfa = f < 4 ? f / 4.0 : f > duracion - 4 ? (duracion - f) / 4.0 : 1;
        const double escala = 0.7 + 0.5 * (1 - (2 * t - 1) * (2 * t - 1));
        clip.anima(e, {.cuadro = inicio + f,
                       .x = u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                       .y = u * u * a.y + 2 * u * t * c.y + t * t * b.y,
                       .escalaX = escala,
                       .escalaY = escala,
                       .alfa = alfa});
    }
}

// ---- the cabin ------------------------------------------------------------------

void construyeCabina(Elemento& capa) {
    // Beyond the stage's edges on a wide screen, the bar's wall the menu
    // stands against: the cabin is in the same bar.
    alrededor(capa, "exterior_menu");
    pon(capa, "fondo_cabina", 0, 0, 550, 400);
    letreroNeon(capa, "Recupera Créditos", 275, 28, 260, 34, kOro, kOroNucleo, "neon_oro");
    // The game writes long lines here, runs of blanks and all: the box takes
    // the whole width and the size lets the longest one fit on one line.
    rotulo(capa, "txtMensajeRecuperaCreditos", 6, 50, 538, 16, Fuente::Texto, 11, kHumo,
           Alineacion::Centro, "Memoriza las secuencias de frutas para conseguir sumar créditos");

    struct Marcador {
        const char* nombre;
        const char* rotulo;
        double x;
        const char* adorno;
    };
    for (Marcador m : {Marcador{"txtCreditosPremio", "Premio", kPremioX, "fig4"},
                       Marcador{"txtCreditosAcumulados", "Créditos", kCreditosX, "fig10"}}) {
        rotulo(capa, {}, m.x, kLcdY - 18, kLcdAncho, 16, Fuente::TextoNegrita, 12, kOro,
               Alineacion::Centro, m.rotulo);
        const Lcd lcd{m.nombre, "marco_lcd_medio", m.x, kLcdY, kLcdAncho, kLcdAlto, 15};
        Texto& cifra = pantallaLcd(capa, lcd, "88888888");
        lcdConSignos(capa, lcd, cifra);  // the prize is written with its "+"
        ponCentrada(capa, "halo_oro", m.x + kLcdAncho / 2, 262, 90, 90).alfa = 0.45;
        ponCentrada(capa, m.adorno, m.x + kLcdAncho / 2, 262, 60, 60);
    }

    // The tray with its empty sockets, and the rail the answer slots sit in.
    pon(capa, "bandeja", kBandejaX, kBandejaY, kBandeja, kBandeja);
    pon(capa, "recupera_huecos", kBandejaX, kBandejaY, kBandeja, kBandeja);
    pon(capa, "recupera_riel", kRielX, kFilaY - 1, kRielAncho, kRielAlto);

    botonRotulado(capa, "btnVuelveMenu", 14, kFilaY, 120, 44, "boton_menu", "Volver",
                  Fuente::Titulo, 22, kBlanco);
    // the lit button's socket, seen round it while it is held down
    pon(capa, "hueco_jugar", 416, kFilaY - 3, 124, 50);
    // and "Jugar" unlit in its place when the visit is over and the game takes it away
    botonApagado(capa, "JugarRecuperacionApagado", 416, kFilaY - 3, 124, 50,
                 "boton_jugar_apagado", "Jugar", Fuente::Titulo, 28)
        .visible = false;
    botonRotulado(capa, "btnStartJuegoRecuperacion", 416, kFilaY - 3, 124, 50, "boton_jugar",
                  "Jugar", Fuente::Titulo, 28, kBlanco);
}

// ---- the show -----------------------------------------------------------------------

// One fruit pops in big over the tray, holds, and shrinks away, leaving the
// tray blank before the next one, so that the same fruit twice reads as two.
void construyeMuestra(Elemento& capa) {
    auto& muestra = capa.crea<Elemento>("CapaMostrarSecuencia");
    // a clean tray of its own, over the sockets
    pon(muestra, "bandeja", kBandejaX, kBandejaY, kBandeja, kBandeja);

    auto& anima = muestra.crea<Clip>("AnimaSecuencia", kCuadrosSecuencia);
    auto& halo = ponCentrada(anima, "halo_oro", kCentroX, kCentroY, 230, 230);
    auto& rayos = ponCentrada(anima, "granpremio_rayos", kCentroX, kCentroY, 220, 220);
    auto& figura = anima.crea<Clip>("MostrarFigura", 9);
    figura.x = kCentroX;
    figura.y = kCentroY;
    constexpr double kGrande = 150;
    for (int n = 1; n <= 9; ++n)
        soloEnCuadro(figura,
                     pon(figura, kFrutas[n - 1], -kGrande / 2, -kGrande / 2, kGrande, kGrande), n);
    figura.gotoAndStop(1);
    auto& chispa = ponCentrada(anima, "destello", kCentroX + 48, kCentroY - 50, 60, 60);

    anima.anima(figura, {.cuadro = 1, .escalaX = 0.2, .escalaY = 0.2, .alfa = 0,
                         .suavizado = S::Salida});
    anima.anima(figura, {.cuadro = 7, .escalaX = 1.12, .escalaY = 1.12, .alfa = 1,
                         .suavizado = S::EntradaSalida});
    anima.anima(figura, {.cuadro = 11, .escalaX = 1, .escalaY = 1, .alfa = 1});
    anima.anima(figura, {.cuadro = 34, .escalaX = 1, .escalaY = 1, .alfa = 1,
                         .suavizado = S::Entrada});
    anima.anima(figura, {.cuadro = 44, .escalaX = 0.3, .escalaY = 0.3, .alfa = 0});

    anima.anima(halo, {.cuadro = 1, .escalaX = 0.4, .escalaY = 0.4, .alfa = 0,
                       .suavizado = S::Salida});
    anima.anima(halo, {.cuadro = 8, .escalaX = 1.1, .escalaY = 1.1, .alfa = 0.9,
                       .suavizado = S::EntradaSalida});
    anima.anima(halo, {.cuadro = 34, .escalaX = 1, .escalaY = 1, .alfa = 0.7,
                       .suavizado = S::Entrada});
    anima.anima(halo, {.cuadro = 44, .escalaX = 0.5, .escalaY = 0.5, .alfa = 0});

    anima.anima(rayos, {.cuadro = 1, .escalaX = 0.3, .escalaY = 0.3, .rotacion = 0, .alfa = 0,
                        .suavizado = S::Salida});
    anima.anima(rayos, {.cuadro = 9, .escalaX = 1, .escalaY = 1, .rotacion = 20, .alfa = 0.55});
    anima.anima(rayos, {.cuadro = 34, .escalaX = 1, .escalaY = 1, .rotacion = 50, .alfa = 0.4,
                        .suavizado = S::Entrada});
    anima.anima(rayos, {.cuadro = 44, .escalaX = 0.6, .escalaY = 0.6, .rotacion = 62, .alfa = 0});

    encendidoEn(anima, chispa, 1, 1);
    centelleo(anima, chispa, 5);
    anima.gotoAndStop(1);
}

// ---- the answer -----------------------------------------------------------------------

// An answer slot: frame 1 empty, frames 2 to 10 fruits 1 to 9.
void hueco(Elemento& capa, int k) {
    auto& h = capa.crea<Clip>("EscribeFigura" + std::to_string(k), 10);
    h.x = kRielX + (kRielAncho - (kHuecos - 1) * kPasoHueco - kHueco) / 2 + (k - 1) * kPasoHueco;
    h.y = kFilaY - 1 + (kRielAlto - kHueco) / 2;
    h.ancho = kHueco;
    h.alto = kHueco;
    pon(h, "recupera_casilla", 0, 0, kHueco, kHueco);
    soloEnCuadro(h, rotulo(h, {}, 0, 0, kHueco, kHueco, Fuente::Titulo, 20, kLila,
                            Alineacion::Centro, "?"),
                 1);
    constexpr double kFruta = 28;
    for (int n = 1; n <= 9; ++n)
        soloEnCuadro(h, pon(h, kFrutas[n - 1], (kHueco - kFruta) / 2, (kHueco - kFruta) / 2,
                            kFruta, kFruta),
                     n + 1);
    h.gotoAndStop(1);
}

void construyeRespuesta(Elemento& capa) {
    auto& respuesta = capa.crea<Elemento>("CapaEscribirSecuencia");
    rotuloConSombra(respuesta, kBandejaX - 40, kBandejaY - 18, kBandeja + 80, 16,
                    Fuente::TextoNegrita, 11, kOro, "Pulsa la secuencia mostrada");
    for (int n = 1; n <= 9; ++n) {
        const double x = kBandejaX + kMargenBoton + kPasoBoton * ((n - 1) % 3);
        const double y = kBandejaY + kMargenBoton + kPasoBoton * ((n - 1) / 3);
        const char* fruta = kFrutas[n - 1];
        boton(respuesta, "btnEscribeSecuenciaFruta" + std::to_string(n), x, y, kBoton, kBoton,
              [fruta](Elemento& e) {
                  pon(e, "recupera_boton_fruta", 0, 0, kBoton, kBoton);
                  ponCentrada(e, fruta, kBoton / 2, kBoton / 2, 46, 46);
              });
    }
    for (int k = 1; k <= kHuecos; ++k) hueco(respuesta, k);
}

// ---- the verdicts ----------------------------------------------------------------------

// A right answer: a gold burst and "¡ BIEN !" over the tray, then coins
// flying from the prize display to the credits for as long as the game counts
// the prize across; from frame 40 it rests, the sign breathing slowly.
void construyeAcierto(Elemento& capa) {
    auto& acierto = capa.crea<Clip>("AnimacionCorrecto", kCuadrosCorrecto);
    const int fin = kCuadrosCorrecto;

    auto& halo = ponCentrada(acierto, "halo_oro", kCentroX, kCentroY, 300, 300);
    acierto.anima(halo, {.cuadro = 1, .escalaX = 0.3, .escalaY = 0.3, .alfa = 0,
                         .suavizado = S::Salida});
    acierto.anima(halo, {.cuadro = 10, .escalaX = 1.1, .escalaY = 1.1, .alfa = 1,
                         .suavizado = S::EntradaSalida});
    acierto.anima(halo, {.cuadro = 40, .escalaX = 1, .escalaY = 1, .alfa = 0.75});

    auto& rayos = ponCentrada(acierto, "granpremio_rayos", kCentroX, kCentroY, 270, 270);
    acierto.anima(rayos, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .rotacion = 0, .alfa = 0,
                          .suavizado = S::Salida});
    acierto.anima(rayos, {.cuadro = 10, .escalaX = 1.15, .escalaY = 1.15, .rotacion = 30,
                          .alfa = 1, .suavizado = S::EntradaSalida});
    // then one slow, even turn to the end
    acierto.anima(rayos, {.cuadro = 40, .escalaX = 1, .escalaY = 1, .rotacion = 45,
                          .alfa = 0.6});
    acierto.anima(rayos, {.cuadro = fin, .escalaX = 1, .escalaY = 1, .rotacion = 45 + 330,
                          .alfa = 0.6});

    auto [aura, tubo] = letreroNeon(acierto, "¡ BIEN !", kCentroX, kCentroY, 230, 58, kOro,
                                    kOroNucleo, "neon_oro");
    acierto.anima(tubo, {.cuadro = 1, .escalaX = 0, .escalaY = 0, .alfa = 0,
                         .suavizado = S::Salida});
    acierto.anima(tubo, {.cuadro = 9, .escalaX = 1.25, .escalaY = 1.25, .alfa = 1,
                         .suavizado = S::EntradaSalida});
    acierto.anima(tubo, {.cuadro = 15, .escalaX = 1, .escalaY = 1, .alfa = 1});
    encendidoEn(acierto, aura, 1, 0);
    acierto.anima(aura, {.cuadro = 6, .alfa = 0});
    acierto.anima(aura, {.cuadro = 12, .alfa = 1});
    // a breath every two seconds, well under the flashing limit
    for (int f = 40; f + 60 <= fin; f += 60) respira(acierto, aura, f, f + 60, 1, 0.6);

    // The coins: three in turn, one leaving every 15 frames, each gone for a
    // moment between flights so that none is seen sliding back. Each fades in
    // and out at its ends, so the stream is two coins a second coming and
    // going, well under the flashing limit of three.
    const stage::Punto desde{kPremioX + kLcdAncho / 2, kLcdY + kLcdAlto / 2};
    const stage::Punto hasta{kCreditosX + kLcdAncho / 2, kLcdY + kLcdAlto / 2};
    // the top of the arc skims the tray's rim, under the heading
    const stage::Punto cima{kCentroX, 12};
    constexpr int kMonedas = 3, kSalida = 15, kVuelo = 30, kTurno = kMonedas * kSalida;
    for (int i = 0; i < kMonedas; ++i) {
        auto& moneda = ponCentrada(acierto, "doble_moneda", desde.x, desde.y, 26, 26);
        encendidoEn(acierto, moneda, 1, 0);
        for (int f = 10 + kSalida * i; f + kVuelo < fin - 4; f += kTurno)
            vuelo(acierto, moneda, f, kVuelo, desde, cima, hasta);
    }

    // sparkles round the sign, quick in the burst, then now and then
    const stage::Punto sitios[4] = {{kCentroX - 100, kCentroY - 42},
                                    {kCentroX + 104, kCentroY - 30},
                                    {kCentroX + 82, kCentroY + 50},
                                    {kCentroX - 86, kCentroY + 44}};
    for (int j = 0; j < 4; ++j) {
        auto& chispa = ponCentrada(acierto, "destello", sitios[j].x, sitios[j].y, 44, 44);
        acierto.anima(chispa, {.cuadro = 1, .escalaX = 0, .escalaY = 0});
        centelleo(acierto, chispa, 4 + 5 * j);
        for (int f = 60 + 20 * j; f + 14 < fin; f += 80) centelleo(acierto, chispa, f);
    }
    acierto.gotoAndStop(1);
}

// A wrong answer: the tray flushes red once and a red cross slams in and
// shakes its head, all told by frame 22 and held to 30.
void construyeFallo(Elemento& capa) {
    auto& fallo = capa.crea<Clip>("AnimacionIncorrecto", kCuadrosIncorrecto);
    auto& velo = pon(fallo, "recupera_velo", kBandejaX, kBandejaY, kBandeja, kBandeja);
    fallo.anima(velo, {.cuadro = 1, .alfa = 0, .suavizado = S::Salida});
    fallo.anima(velo, {.cuadro = 4, .alfa = 1, .suavizado = S::EntradaSalida});
    fallo.anima(velo, {.cuadro = 14, .alfa = 0.65});

    auto& halo = ponCentrada(fallo, "halo_magenta", kCentroX, kCentroY, 220, 220);
    fallo.anima(halo, {.cuadro = 1, .alfa = 0, .suavizado = S::Salida});
    fallo.anima(halo, {.cuadro = 6, .alfa = 0.8});

    auto& cruz = ponCentrada(fallo, "recupera_cruz", kCentroX, kCentroY, 140, 140);
    fallo.anima(cruz, {.cuadro = 1, .x = kCentroX, .escalaX = 0.2, .escalaY = 0.2,
                       .rotacion = -45, .alfa = 0, .suavizado = S::Salida});
    fallo.anima(cruz, {.cuadro = 6, .x = kCentroX, .escalaX = 1.2, .escalaY = 1.2,
                       .rotacion = 0, .alfa = 1, .suavizado = S::EntradaSalida});
    fallo.anima(cruz, {.cuadro = 9, .x = kCentroX, .escalaX = 1, .escalaY = 1});
    // the shake: wide at first, dying out
    const double golpes[] = {10, -10, 7, -7, 4, -2, 0};
    int f = 11;
    for (double d : golpes) {
        fallo.anima(cruz, {.cuadro = f, .x = kCentroX + d, .suavizado = S::EntradaSalida});
        f += 2;
    }
    fallo.gotoAndStop(1);
}

}  // namespace

void construyeRecupera(stage::Clip& capa, stage::Audio&) {
    construyeCabina(capa);
    construyeMuestra(capa);
    construyeRespuesta(capa);
    construyeAcierto(capa);
    construyeFallo(capa);
}

}  // namespace escenas
