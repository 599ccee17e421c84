#pragma once
// RaizJuego: the root of the game. It is the root clip of the stage, with one
// frame per scene, and it owns every piece of game state as plain fields and
// every handler as a member function. The scenes' elements are children of
// the root, rebuilt from the layout at every entry and found by name.
//
// Root frames: 1 start-up, 2 "MenuPrincipal", 3 "RecuperaCreditos", 4 "Juego".
// Each frame's action builds the scene and runs its set-up; every set-up
// stops the root on its frame, so the root only moves when code sends it to a
// scene.
//
// The member functions are spread over one file per subsystem: start-up,
// scenes and sound in arranque.cpp, the main menu in menu_principal.cpp, the
// slot machine under machine/, and so on.

#include "record/uso_bd.hpp"
#include "shell/cubierta.hpp"
#include "stage/azar.hpp"
#include "stage/boton.hpp"
#include "stage/clip.hpp"
#include "stage/escenario.hpp"
#include "stage/sonido.hpp"
#include "stage/temporizador.hpp"
#include "stage/texto.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class RaizJuego : public stage::Clip {
public:
    struct Servicios {
        stage::Escenario& escenario;
        stage::Audio& audio;
        const stage::Reloj& reloj;
        stage::FuenteAzar& azar;  // every draw of the game comes from here
        std::string dirPrivado;
    };

    explicit RaizJuego(Servicios s);
    ~RaizJuego() override;

    // Put on the stage: sets the perspective and runs the start-up scene.
    void arranca();

    // ---- scenes ----
    void muestraEscena(std::string_view nombre);
    std::string escenaActual() const;

    // ---- app notices ----
    void onPause();
    void onResume();

    // ---- the platform's Back key and the screen (atras.cpp) ----
    // One step back, by the way out that what is shown offers: false on the
    // menu and at start-up, where there is nothing to go back to and the app
    // ends. A way out that could not be pressed now (covered during a spin, a
    // gamble or a count-up) is not taken either, and Back does nothing.
    bool atras();
    // In a machine or in the memory game: the screen had better stay awake.
    bool jugando() const;

    // ---- the record store ----
    registro::UsoBD usoBD;

    // ---- sound ----
    struct AjustesSonido {
        double volume = 1;
    };
    stage::Musica musicafondo;
    stage::CanalMusica canalmusica;
    AjustesSonido sonidotransform;
    bool MusicaOn = false;
    void OnMusica();
    void OffMusica();
    void tocaCue(std::string_view etiqueta);  // plays a cue of the clip `sonidos`

    // ---- main menu ----
    double creditosGuardados = 0;
    double fechaGuardada = 0;
    double fechaActual = 0;
    double difFechasSegundos = 0;
    double segundosTiempoRestante = 0;
    std::unique_ptr<stage::Temporizador> timerTiempoRestante;
    bool avisoRegistroDado = false;

    void ComienzaJuego();
    void ComienzaRecuperaCreditos();
    void btnRecuperaCreditosDown();
    void OffInfo();
    void OnInfo();
    void btnMenuCreditosDown();
    void btnMenuCreditosUp();
    void btnMasInformacionDown();
    void btnMasInformacionUp();
    void RelojTiempoRestante();
    void reseteaDatos();

    // ---- recovery scene: the memory game ----
    // Where a visit stands; presses that do not belong to it are ignored.
    enum class Memoria { Listo, Mostrando, Respondiendo, Acierto, Fallo, Terminado };
    Memoria memoria = Memoria::Listo;
    double longitudSecuencia = 3;
    double posicionSecuencia = 1;
    std::vector<int> arraySecuenciaAleatoria;
    std::vector<int> arraySecuenciaEscrita;
    bool secuenciaEscritaCorrecta = false;
    std::vector<stage::Clip*> arrayFigurasEscritas;  // EscribeFigura1..7
    stage::Clip* figuraEscrita = nullptr;
    std::vector<double> arrayPremios;
    double creditosAcumulados = 0;
    std::unique_ptr<stage::Temporizador> timerSecuencia;
    std::unique_ptr<stage::Temporizador> timerSumaPremios;
    std::optional<stage::Sonido> SonidoSumaCreditos;
    std::optional<stage::Sonido> SonidoCorrecto;
    std::optional<stage::Sonido> SonidoIncorrecto;
    void StartJuegoRecuperacion();
    void muestraSecuencia();
    void escribeSecuencia(int fruta);
    void animacionSumarPremios();
    void finDelFallo();
    void VuelveMenu();

    // ---- the machine scene: choice and heat ----
    // Arrays stand for the numbered fields of the same family: maquinas[0]
    // is `maquina1`, bonosMaquina[5] is `bonos6`, FigRod[r][p] is
    // `FigRod{r+1}Pos{p+1}`; the driver knows each by its field name.
    double maquina = 0;            // current machine 1..6, 0 before a choice
    double maquinas[6] = {};       // maquina1..maquina6: stored heat
    double bonosMaquina[6] = {};   // bonos1..bonos6
    double termometro = 0;         // working heat of the current machine
    double Bonos = 0;
    double Creditos = 0;
    void inicio();
    void eligeMaquina(int n);      // maq1..maq6
    void reinimaq();
    void pontermaq();
    void apagarod();
    void ponLetreros();
    void sal();

    // ---- symbols, the draw and the spin ----
    double pasebonos = 0;          // 0 credit game, 1 bonus game
    double aleatorio = 0;
    double ter = 0;
    double figcaliente = 0;
    double nbolsas = 0;
    std::string FigRod[3][3];      // working symbols, [reel][position]
    std::string rp[3][3];          // r1p1..r3p3: credit reels' memory
    std::string brp[3][3];         // br1p1..br3p3: bonus reels' memory
    double pr[3] = {};             // pr1..pr3: hold flags
    double separo = 0;
    double juegoquimbalaPendiente = 0;
    // Each machine's own all-alike spin, armed there and not yet played: it
    // waits for its machine through a change of machine or a visit to the
    // menu, and never plays on another.
    double igualesMaquina[6] = {};
    bool giroPorEvaluar = false;   // a spin whose reels turn and has not been evaluated yet
    std::string eligeFigura();
    void rellenaRodillos();
    void btnJugarPulsado();
    void Jugar();
    void iracomprobarlineas(int rodillo);
    void pararodillo(int rodillo);
    void quitaRetenciones();  // every hold off, every hold light out
    void reposaRodillos();
    void guardarodillos();
    void ponerrodillos();
    void parabotones();
    void inibotones();
    void muestraRodillo(int rodillo);
    bool rodilloGirando(int rodillo) const;
    int pasoJuegoquimbala();  // the fruit it forces, 0 when none

    // ---- lines, paytables and highlights ----
    double numerodepremios = 0;
    double Premio = 0;
    double Bon = 0;
    double subedoble = 0;
    std::string espe;
    std::string ef;
    double premio[9] = {};         // premio1..premio9: base credit prizes
    double bono[3] = {};           // bono1..bono3: base bonus prizes
    void corregirpremios();
    void CalcularPremio(const std::string& figura);
    void ComprobarLineas();
    void ponEfectoPosicion(int lugar, const std::string& sufijo);
    void ponEfectoLinea(int linea, const std::string& sufijo);
    void apagarefectospremio();
    void ponanimafigrassubonos();
    void apagaCampanas();

    // ---- the two games and the stakes ----
    std::string apues;
    void pasarabonos();
    void btnApuestaPulsado();

    // ---- the covers: each has one owner, which every piece of the game asks ----
    Cubierta cubiertaBotones;  // `BloqueoBotones`, over the machine's own buttons
    Cubierta cubiertaPaneles;  // `BloqueoBotones1`, over the gamble panels' buttons

    // ---- payment and count-up ----
    double totalcreditos = 0;
    double totalbonos = 0;
    double dobnad = 0;
    std::unique_ptr<stage::Temporizador> timerSumaPremioCreditos;
    std::unique_ptr<stage::Temporizador> timerSumaPremioBonos;
    std::optional<stage::Sonido> SonidoSumaPremioCreditos;
    std::optional<stage::Sonido> SonidoSumaPremioBonos;
    void cobrarcreditos();
    void cobrar();
    void empiezaCuentaCreditos();
    void empiezaCuentaBonos();
    void animacionSumarPremioCreditos();
    void animacionSumarPremioBonos();
    void pasoDeCuenta(stage::Temporizador& reloj, Cubierta::Motivo motivo, stage::Texto& pantalla,
                      double objetivo, double paso, const stage::Sonido& tic);
    void guardaDatosJugados();
    void avisaSiNoSeGuarda();
    void txtCreditosCambiado();
    void txtBonosCambiado();

    // ---- the gambles ----
    // The gamble on offer, from the evaluation that opens it to its collection.
    // While one is open its prize is kept in the record, so that a kill of the
    // app never loses it: the next start pays it as it stood.
    enum class Oferta { Ninguna, Escalera, Doble };
    Oferta oferta = Oferta::Ninguna;
    std::optional<registro::PremioPendiente> premioEnJuego() const;
    double premioDelPeldano() const;
    void abreOferta(Oferta cual);
    void doblenada();
    void cobrar1();
    void doblenada1();
    void cobrar2();
    void preparaPanelesDoble();

    // ---- the special prize and the all-alike spin ----
    void muestraEspecial(double cantidad);
    void preparaEspecial();

    // ---- the mini-games: the link, the bottles and the bank ----
    // A bag spin opens the link; the link leads into one of the two games;
    // the game's prize is paid with a count-up, whose end closes the game.
    enum class Minijuego { Ninguno, Enlace, Botellas, Banco };
    Minijuego minijuego = Minijuego::Ninguno;
    bool minijuegoPagado = false;         // its prize credited, its count-up running
    Cubierta::Motivo cuentaMinijuego{};   // which count-up pays it
    double eligejuego = 0;
    double apuest = 0;
    double elegir[3] = {};                // elegir1..elegir3: 1 credits, 2 bonuses
    double p[3] = {};                     // p1..p3: the bankers' offers; p1 also the bottles' prize
    double suma = 0;                      // the stake the bottles read at each cycle
    void abreEnlace();
    void enlacejuegos();
    void muestraBotonEnlace();
    void preparaEnlace();
    void juegobanco();
    void fbanquero(int banquero);         // fbanquero1..fbanquero3
    void preparaBanco();
    void btnpararbotellas();
    void apagajuegobotellas();
    void parajuegobotellas();
    void preparaBotellas();
    void cobraMinijuego(Cubierta::Motivo cuenta);
    void cierraMinijuego();
    // The bank opened with the offers it kept, or drawn afresh when nullptr.
    void abreBanco(const registro::PendienteMaquina* guardadas);

    // ---- the game in flight and what each machine keeps (jugada.cpp) ----
    // A game runs from START until the last of its prizes is credited. It is
    // saved with every save from the stake on, so that a restart after a kill
    // completes it; its end adds it to the last games in the save that pays
    // its last prize.
    registro::JugadaEnCurso enCurso;
    bool hayEnCurso = false;
    // The mini-games waiting for the machines they were opened on; the
    // current machine's lives in the play itself and is read from there.
    registro::PendientesMaquina guardanMaquinas{};
    void empiezaJugada(double creditosAntes, double bonosAntes, int fruta);
    void anotaPaso(registro::PasoJugada::Tipo tipo, double cantidad = 0);
    bool jugadaAcaba() const;
    registro::Jugada terminaJugada();
    registro::PendienteMaquina::Minijuego minijuegoAbierto() const;
    registro::PendientesMaquina loQueGuardan() const;
    // The machine's waiting mini-game, opened again as it was left.
    void reabreMinijuego(int n);
    static std::string avisoMinijuegosPendientes(const registro::PendientesMaquina& m);

    // ---- the instructions and their help overlays ----
    void mostrarinstrucciones();
    void cierrainstrucciones();
    void alternaInstrucciones();
    void preparaInstrucciones();

    // ---- statistics panel ----
    void mostrarestadisticas(bool congelaCampanas);
    void salir();
    void volver();
    void salir1();
    void estadisticasVuelveMenu();

    // ---- the recall of the last games (panels/ultimas_jugadas.cpp) ----
    // Over the menu and over the machine's statistics: the last games the
    // record keeps, newest first, one at a time. It only reads the record and
    // never touches the game.
    std::vector<registro::Jugada> jugadasVistas;  // as read when the panel opened
    int jugadaVista = 0;                          // the one shown, 0 the newest
    void preparaUltimasJugadas();  // the scene's button into it, and its own
    void abreUltimasJugadas();
    void muestraUltimasJugadas(std::vector<registro::Jugada> jugadas);
    void pasaJugada(int paso);     // -1 a newer one, +1 an older one
    void cierraUltimasJugadas();

    // ---- fields by name, for the scripted driver ----
    // A field read through a function is computed from the game's own state.
    using Campo = std::variant<double*, bool*, std::string*, std::function<double()>>;
    const std::map<std::string, Campo, std::less<>>& campos() const { return campos_; }

    // ---- what the scenes use ----
    stage::Escenario& escenario() { return servicios_.escenario; }
    stage::Audio& audio() { return servicios_.audio; }
    const stage::Reloj& reloj() const { return servicios_.reloj; }
    // A whole number from 1 to n, from the game's own stream of draws.
    int azar(int n) { return stage::sorteo(servicios_.azar, n); }

    stage::Elemento& elemento(std::string_view nombre) const;
    stage::Texto& texto(std::string_view nombre) const;
    stage::Boton& boton(std::string_view nombre) const;
    stage::Clip& clip(std::string_view nombre) const;
    // The whole number a display shows: the displays double as state.
    double entero(std::string_view nombreTexto) const;
    double enteroDe(const stage::Texto& t) const;

private:
    void entraArranque();
    void entraMenu();
    void entraRecupera();
    void entraJuego();
    void preparaEscena(void (*construye)(stage::Clip&, stage::Audio&));

    void menuMusicaYFrontal();
    bool menuReglas();
    void menuAvisoRegistro(bool bonosBorrados);
    void menuManejadores();
    void registraCampos();
    void registraCamposMaquina();
    void maquinaManejadores();
    void preparaRodillos();

    stage::Elemento* buscaEnEscena(std::string_view nombre) const;
    bool pulsable(std::string_view boton) const;
    template <class T>
    T& requiere(std::string_view nombre) const;

    Servicios servicios_;
    std::map<std::string, Campo, std::less<>> campos_;
    mutable std::map<std::string, stage::Elemento*, std::less<>> buscados_;  // this scene's, by name
};
