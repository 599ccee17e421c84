// The machine scene "Juego": its set-up, the resting state of every panel,
// the choice of one of six machines, and each machine's hidden heat with the
// signs that show it.

#include "machine/reglas.hpp"
#include "shell/cifras.hpp"
#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"

#include <cmath>
#include <cstdlib>

namespace {

// Threshold shared by the first two rules of ponLetreros(): a heat exactly on it meets both, and
// the later one wins.
constexpr double kCaliente = reglas::kCaliente;

// Which glass panels each machine shows: cristalPremios, cristalCreditos.
constexpr bool kCristales[6][2] = {{true, true},  {false, true}, {true, false},
                                   {false, false}, {true, true},  {false, true}};

// Indexed [reel][position] from zero. The strings are frame labels: muestraRodillo() passes them
// to gotoAndStop(), so each must exist in the picture clips. These are the working symbols on
// entering the scene, before a machine is chosen.
const char* const kInicialesCredito[3][3] = {
    {"Fig1", "Fig2", "Fig3"}, {"Fig4", "Fig5", "Fig6"}, {"Fig7", "Fig8", "Fig9"}};
// Seeds the bonus reel memory, so the first ponerrodillos() in the bonus game has labels to show
// before any bonus spin has been stored.
const char* const kInicialesBonos[3][3] = {
    {"Fig12", "Fig13", "Fig13"}, {"Fig4", "Fig12", "Fig12"}, {"Fig4", "Fig11", "Fig11"}};
// The working symbols each time a machine is chosen; they replace whatever the previous machine
// left on the reels.
const char* const kInicialesMaquina[3][3] = {
    {"Fig1", "Fig2", "Fig3"}, {"Fig3", "Fig5", "Fig1"}, {"Fig4", "Fig9", "Fig9"}};


}  // namespace

// strtod reads the leading number and stops at the first character that doesn't fit, so "1000"
// gives 1000 and an empty text gives 0. trunc then drops any fraction towards zero, so a stake or
// a balance read from the display is whole.
double RaizJuego::enteroDe(const stage::Texto& t) const {
    return std::trunc(std::strtod(t.texto().c_str(), nullptr));
}

double RaizJuego::entero(std::string_view nombreTexto) const { return enteroDe(texto(nombreTexto)); }

// ---- set-up -----------------------------------------------------------------

void RaizJuego::entraJuego() {
    preparaEscena(escenas::construyeJuego);

    usoBD.cargaJuego();
    // With no row loaded, the credits and the six machines' values keep what the members already
    // held; nothing here sets them to zero.
    if (!usoBD.gamedata.empty()) {
        auto& fila = usoBD.gamedata[0];
        Creditos = fila["creditos"];
        for (int i = 0; i < 6; ++i) {
            bonosMaquina[i] = fila["bonos" + std::to_string(i + 1)];
            maquinas[i] = fila["termometro" + std::to_string(i + 1)];
            igualesMaquina[i] = usoBD.maquinasPendientes[i].iguales ? 1 : 0;
            guardanMaquinas[i] = usoBD.maquinasPendientes[i];
            guardanMaquinas[i].iguales = false;  // igualesMaquina holds it
        }
    }
    texto("txtCreditos").ponTexto(cifra(Creditos));
    // Attached after the loaded credits are shown, so entering saves nothing.
    texto("txtCreditos").alCambiar([this] { txtCreditosCambiado(); });
    texto("txtBonos").alCambiar([this] { txtBonosCambiado(); });

    // Zero is the credit game. It has to be set before inicio(), whose guardarodillos() picks the
    // memory to fill by this value.
    pasebonos = 0;
    giroPorEvaluar = false;
    hayEnCurso = false;
    eligejuego = 0;
    oferta = Oferta::Ninguna;
    minijuego = Minijuego::Ninguno;
    minijuegoPagado = false;
    maquina = termometro = 0;
    Premio = Bon = 0;
    espe.clear();
    juegoquimbalaPendiente = 0;
    nbolsas = numerodepremios = 0;
    subedoble = dobnad = 0;
    separo = 0;
    for (double& p : pr) p = 0;
    totalbonos = totalcreditos = 0;
    for (int i = 0; i < 9; ++i) premio[i] = reglas::kPremioBase[i];
    for (int i = 0; i < 3; ++i) bono[i] = reglas::kBonoBase[i];
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) {
            // The credit memory rp isn't seeded here: inicio() copies these working symbols into
            // it. The bonus memory has no such step, so it's filled directly.
            FigRod[r][p] = kInicialesCredito[r][p];
            brp[r][p] = kInicialesBonos[r][p];
        }
    texto("ci").ponTexto(cifra(entero("txtCreditos")));

    SonidoSumaPremioCreditos.emplace(audio(), "SoundSumaCreditos");
    SonidoSumaPremioBonos.emplace(audio(), "SoundSumaBonos");
    stop();
    // The reels' frame handlers are what put FigRod into the pictures, so they are attached before
    // inicio() sends the reels to their rest frames.
    preparaRodillos();
    preparaPanelesDoble();
    preparaEspecial();
    preparaEnlace();
    preparaBanco();
    preparaBotellas();
    preparaInstrucciones();
    inicio();
    maquinaManejadores();
    texto("txtMinijuegoPendiente").ponTexto(avisoMinijuegosPendientes(loQueGuardan()));
    // muestraBotonEnlace() dereferences both timers, so they must exist before the link's clip can
    // reach frame 2. During set-up preparaEnlace() has left that clip stopped on frame 1. On a
    // later entry the assignment destroys the previous timer and puts a new one in its place.
    timerSumaPremioCreditos = std::make_unique<stage::Temporizador>(
        escenario(), 250, [this] { animacionSumarPremioCreditos(); });
    timerSumaPremioBonos = std::make_unique<stage::Temporizador>(
        escenario(), 175, [this] { animacionSumarPremioBonos(); });
}

void RaizJuego::maquinaManejadores() {
    boton("BottonStart").alClic([this] { btnJugarPulsado(); });
    boton("btnApuesta").alClic([this] { btnApuestaPulsado(); });
    boton("btnbonos").alClic([this] { pasarabonos(); });
    boton("btnsalir").alClic([this] { salir(); });
    boton("botonreiniciarjuego").alClic([this] { salir1(); });
    boton("volver").alClic([this] { volver(); });
    boton("botonVuelveMenu").alClic([this] { estadisticasVuelveMenu(); });
    boton("salir").alClic([this] { sal(); });
    // Each lambda captures n by value, so every button keeps its own machine number. The range 1
    // to 6 is what lets eligeMaquina() index its arrays with n - 1 unchecked.
    for (int n = 1; n <= 6; ++n)
        boton("btnmaquina" + std::to_string(n)).alClic([this, n] { eligeMaquina(n); });
    boton("btncobrar").alClic([this] { cobrar1(); });
    boton("btndoblenada").alClic([this] { doblenada(); });
    boton("btncobrardobleonada").alClic([this] { cobrar2(); });
    boton("btndobleonada").alClic([this] { doblenada1(); });
    for (int n = 1; n <= 3; ++n)
        boton("btnparar" + std::to_string(n)).alClic([this, n] { pararodillo(n); });
    boton("btn_enlacejuegos").alClic([this] { enlacejuegos(); });
    for (int n = 1; n <= 3; ++n)
        boton("banquero" + std::to_string(n)).alClic([this, n] { fbanquero(n); });
    boton("btn_juegobotellas").alClic([this] { btnpararbotellas(); });
    boton("instrucciones").alClic([this] { mostrarinstrucciones(); });
    boton("cerrarinstruciones").alClic([this] { cierrainstrucciones(); });
    boton("btnVerInstrucciones").alClic([this] { alternaInstrucciones(); });
}

// Every panel and effect of the machine at rest.
void RaizJuego::inicio() {
    reposaRodillos();
    // Runs with pasebonos at zero, so it stores the initial symbols as the credit game's memory.
    guardarodillos();
    clip("dobleobonos").gotoAndStop(66);
    for (int r = 1; r <= 3; ++r) clip("efectobtnparar" + std::to_string(r)).gotoAndStop(25);
    for (const char* nombre : {"estadisticasfinales", "BloqueoBotonesEstadisticas",
                               "juegoquimbala", "Pergamino2", "doblebonos", "dobleobonos"})
        elemento(nombre).visible = false;
    // The code takes and gives back this cover by motive (spin, panel, mini-game, special prize),
    // so releasing one motive doesn't uncover the buttons while another still holds them.
    cubiertaBotones.enlaza(elemento("BloqueoBotones"));
    cubiertaPaneles.enlaza(elemento("BloqueoBotones1"));
    for (int r = 1; r <= 3; ++r) {
        elemento("luzparar" + std::to_string(r)).visible = false;
        elemento("rodillobonos" + std::to_string(r)).visible = false;
    }
    clip("doblebonos").gotoAndStop(1);
    corregirpremios();
    apagarefectospremio();
}

// ---- the choice --------------------------------------------------------------

void RaizJuego::eligeMaquina(int n) {
    elemento("pantalla10maquinas").visible = false;
    maquina = n;
    // Heat and bonuses are played on working copies. They are loaded before reinimaq(), which
    // prints Bonos; pontermaq() later writes the heat back to the machine's own slot.
    termometro = maquinas[n - 1];
    Bonos = bonosMaquina[n - 1];
    texto("txtMaquinaAnimado").ponTexto("Maquina " + std::to_string(n));
    clip("fondoColor").gotoAndStop(n);
    elemento("cristalPremios").visible = kCristales[n - 1][0];
    elemento("cristalCreditos").visible = kCristales[n - 1][1];
    reinimaq();
    // The machine's own all-alike spin, if it has one waiting, with its banner.
    juegoquimbalaPendiente = igualesMaquina[n - 1];
    if (juegoquimbalaPendiente == 1) {
        elemento("juegoquimbala").visible = true;
        clip("juegoquimbala").gotoAndPlay(2);
    } else {
        elemento("juegoquimbala").visible = false;
        clip("juegoquimbala").gotoAndStop(1);
    }
    // Last, because reinimaq() rewrites the message line, the reels and the panels, and would
    // overwrite what a reopened mini-game had set.
    reabreMinijuego(n);
}

void RaizJuego::reinimaq() {
    texto("txtMensajes").ponTexto("¡¡¡ BIENVENIDO !!!");
    texto("txtBonos").ponTexto(cifra(Bonos));
    totalbonos = totalcreditos = 0;
    texto("tb").ponTexto("0");
    texto("tc").ponTexto("0");
    texto("ci").ponTexto(cifra(Creditos));
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) FigRod[r][p] = kInicialesMaquina[r][p];
    // After the symbols are replaced, so that the reels come to rest on the new ones.
    reposaRodillos();
    apagarefectospremio();
    // Switching off the highlights only hides their clips; the pictures under them were made
    // transparent by ponEfectoPosicion() and need their opacity back, or those places would stay
    // empty.
    apagarod();
    quitaRetenciones();
    // pararodillo() refuses a hold unless this is 0, so no reel can be held before the first spin.
    // Jugar() turns 2 into 0 at that spin; a hold then sets 1, the next spin makes it 2 and the
    // one after 0 again, so new holds are refused after a spin played with a fresh hold.
    separo = 2;
    for (int r = 1; r <= 3; ++r) elemento("rodillobonos" + std::to_string(r)).visible = false;
    pasebonos = 0;
    texto("txtApuesta").ponTexto("1000");
    elemento("Pergamino2").visible = false;
    elemento("Pergamino").visible = true;
    texto("textojuego").ponTexto("juega por creditos");
    elemento("estadisticasfinales").visible = false;
    // Gives back only the panel's hold; a hold under another motive stays.
    cubiertaBotones.suelta(Cubierta::Motivo::Panel);
}

void RaizJuego::sal() { muestraEscena("MenuPrincipal"); }

// ---- heat ---------------------------------------------------------------------

void RaizJuego::pontermaq() {
    // maquina is 0 until a machine is chosen, and the range check keeps that from indexing before
    // the array. Jugar() calls this both before and after charging the stake, so the slot follows
    // the heat the spin adds.
    if (maquina >= 1 && maquina <= 6) maquinas[int(maquina) - 1] = termometro;
}

// Undoes the transparency set by ponEfectoPosicion(), on all nine places whether or not they were
// lit.
void RaizJuego::apagarod() {
    for (int r = 1; r <= 3; ++r)
        for (int p = 1; p <= 3; ++p)
            elemento("Rod" + std::to_string(r) + "Pos" + std::to_string(p)).alfa = 1;
}

// The four rules run in order, a later one overriding an earlier one.
void RaizJuego::ponLetreros() {
    const double h = termometro;
    // Sets all four signs at once, so each rule that applies wipes out the one before it.
    auto pon = [this](bool l0, bool l, bool l1, bool l2) {
        elemento("letrero0").visible = l0;
        elemento("letrero").visible = l;
        elemento("letrero1").visible = l1;
        elemento("letrero2").visible = l2;
    };
    if (h <= kCaliente) pon(true, false, false, false);
    if (h >= kCaliente) pon(false, true, false, false);
    if (h >= 3100000) pon(false, false, true, false);
    // This rule adds to the previous one instead of replacing it: 3150000 shows letrero1 alone,
    // 3200000 still does, and 3200001 shows letrero1 and letrero2 together.
    if (h > 3200000) elemento("letrero2").visible = true;
}

// ---- fields by name ---------------------------------------------------------

void RaizJuego::registraCamposMaquina() {
    // The table keeps addresses, not copies, so a field looked up by name gives its current value,
    // and the entries hold good only while this object stays where it is.
    auto num = [this](const std::string& nombre, double* v) { campos_[nombre] = v; };
    auto txt = [this](const std::string& nombre, std::string* v) { campos_[nombre] = v; };
    for (auto [nombre, v] :
         std::initializer_list<std::pair<const char*, double*>>{
             {"maquina", &maquina}, {"termometro", &termometro}, {"Bonos", &Bonos},
             {"Creditos", &Creditos}, {"pasebonos", &pasebonos}, {"aleatorio", &aleatorio},
             {"ter", &ter}, {"figcaliente", &figcaliente}, {"nbolsas", &nbolsas},
             {"separo", &separo}, {"juegoquimbalaPendiente", &juegoquimbalaPendiente},
             {"numerodepremios", &numerodepremios}, {"Premio", &Premio}, {"Bon", &Bon},
             {"subedoble", &subedoble}, {"totalcreditos", &totalcreditos},
             {"totalbonos", &totalbonos}, {"dobnad", &dobnad}})
        num(nombre, v);
    txt("espe", &espe);
    txt("ef", &ef);
    txt("apues", &apues);
    for (int i = 0; i < 6; ++i) {
        // With a number the name means that machine's stored heat; plain "maquina" is the number
        // of the chosen machine.
        num("maquina" + std::to_string(i + 1), &maquinas[i]);
        num("bonos" + std::to_string(i + 1), &bonosMaquina[i]);
        num("iguales" + std::to_string(i + 1), &igualesMaquina[i]);
        // What mini-game waits for machine i+1: 0 none, 1 the link, 2 the bottles,
        // 3 the bank; out of the machine scene, as the record's last load found it.
        campos_["minijuego" + std::to_string(i + 1)] = std::function<double()>([this, i] {
            const auto& m = escenaActual() == "Juego" ? loQueGuardan() : usoBD.maquinasPendientes;
            // The enumerator's own value is what goes out, so reordering Minijuego would change
            // the meaning of this field.
            return double(int(m[i].minijuego));
        });
    }
    // How many games the record keeps among the last ones.
    campos_["jugadasGuardadas"] =
        std::function<double()>([this] { return double(usoBD.ultimasJugadas(-1).size()); });
    for (int i = 0; i < 9; ++i) num("premio" + std::to_string(i + 1), &premio[i]);
    num("eligejuego", &eligejuego);
    num("apuest", &apuest);
    num("suma", &suma);
    for (int i = 0; i < 3; ++i) {
        num("elegir" + std::to_string(i + 1), &elegir[i]);
        num("p" + std::to_string(i + 1), &p[i]);
    }
    for (int i = 0; i < 3; ++i) {
        num("bono" + std::to_string(i + 1), &bono[i]);
        num("pr" + std::to_string(i + 1), &pr[i]);
    }
    // Names count from 1 and arrays from 0: FigRod[0][2] is "FigRod1Pos3", with "r1p3" and "br1p3"
    // for the same place in the two memories. The inner p is the loop index and hides the member
    // array registered above.
    for (int r = 0; r < 3; ++r)
        for (int p = 0; p < 3; ++p) {
            const std::string rr = std::to_string(r + 1), pp = std::to_string(p + 1);
            txt("FigRod" + rr + "Pos" + pp, &FigRod[r][p]);
            txt("r" + rr + "p" + pp, &rp[r][p]);
            txt("br" + rr + "p" + pp, &brp[r][p]);
        }
}
