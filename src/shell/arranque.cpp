// Start-up, the four scenes and the ways between them, the music with its
// switch, the muting in the background, and the cue clip.

#include "shell/raiz_juego.hpp"

#include "escenas/escenas.hpp"
#include "escenas/toques.hpp"

namespace {

constexpr double kVolumenMusica = 0.25;
constexpr int kBuclesMusica = 9999;
constexpr int kCuadroFinEntradilla = 101;

// The root's frames, one a scene.
constexpr int kCuadroArranque = 1;
constexpr const char* kEscenas[] = {"MenuPrincipal", "RecuperaCreditos", "Juego"};

}  // namespace

RaizJuego::RaizJuego(Servicios s)
    : stage::Clip("RaizJuego", 4),
      usoBD(s.dirPrivado, s.reloj, s.azar),
      musicafondo(s.audio, "musica"),
      servicios_(std::move(s)) {
    stop();
    for (int i = 0; i < 3; ++i) etiqueta(kEscenas[i], i + 2);
    alEntrar(kCuadroArranque, [this] { entraArranque(); });
    alEntrar("MenuPrincipal", [this] { entraMenu(); });
    alEntrar("RecuperaCreditos", [this] { entraRecupera(); });
    alEntrar("Juego", [this] { entraJuego(); });
    registraCampos();
}

RaizJuego::~RaizJuego() = default;

void RaizJuego::arranca() {
    escenario().ponPerspectiva(escenas::kCampoDeVision, {275, 200});
    gotoAndStop(kCuadroArranque);
}

void RaizJuego::muestraEscena(std::string_view nombre) { gotoAndStop(nombre); }

std::string RaizJuego::escenaActual() const {
    return std::string(etiquetaDe(cuadroActual()));
}

// The elements of a scene exist only while it is shown: leaving drops them
// and every entry builds them afresh, as laid out.
void RaizJuego::preparaEscena(void (*construye)(stage::Clip&, stage::Audio&)) {
    // A scene's timers live with the scene: none may tick into the next one.
    timerTiempoRestante.reset();
    timerSumaPremioCreditos.reset();
    timerSumaPremioBonos.reset();
    timerSecuencia.reset();
    timerSumaPremios.reset();
    arrayFigurasEscritas.clear();
    figuraEscrita = nullptr;
    cubiertaBotones.desenlaza();
    cubiertaPaneles.desenlaza();
    buscados_.clear();
    eliminaHijos();
    construye(*this, audio());
    escenas::ajustaToques(*this);
    // the menu and the machine both hold the recall of the last games
    if (buscaEnEscena("ultimasJugadas")) preparaUltimasJugadas();
}

void RaizJuego::entraArranque() {
    stop();
    preparaEscena(escenas::construyeArranque);
    usoBD.openDatabase();
    musicafondo = stage::Musica(audio(), "musica");
    canalmusica = {};
    sonidotransform = {};
    // The deactivate and activate notices reach onPause and onResume through
    // the platform, which holds this root for the whole run.
    stage::Clip& entradilla = clip("entradilla");
    entradilla.alEntrar(kCuadroFinEntradilla, [this, &entradilla] {
        entradilla.stop();
        muestraEscena("MenuPrincipal");
    });
}

// ---- sound ------------------------------------------------------------------

void RaizJuego::OffMusica() {
    canalmusica.para();
    MusicaOn = false;
    boton("btnMenuMusica").visible = false;
    boton("btnMenuMusicaOff").visible = true;
}

void RaizJuego::OnMusica() {
    canalmusica = musicafondo.play(kBuclesMusica);
    sonidotransform.volume = kVolumenMusica;
    canalmusica.ponVolumen(sonidotransform.volume);
    MusicaOn = true;
    boton("btnMenuMusica").visible = true;
    boton("btnMenuMusicaOff").visible = false;
}

void RaizJuego::onPause() {
    sonidotransform.volume = 0;
    audio().volumenGlobal(sonidotransform.volume);
    // A phone may stop a backgrounded app without another word: make the
    // last saves durable on the device now.
    usoBD.asegura();
}

void RaizJuego::onResume() {
    sonidotransform.volume = 1;
    audio().volumenGlobal(sonidotransform.volume);
}

void RaizJuego::tocaCue(std::string_view etiqueta) {
    stage::Clip& sonidos = clip("sonidos");
    // "bonos" holds on its frame; every other cue plays on from its label.
    if (etiqueta == "bonos")
        sonidos.gotoAndStop(etiqueta);
    else
        sonidos.gotoAndPlay(etiqueta);
}

// ---- lookups ----------------------------------------------------------------

// A scene's elements stay where they are until the next scene is built, so
// each name is looked up in the tree once per scene.
stage::Elemento* RaizJuego::buscaEnEscena(std::string_view nombre) const {
    auto it = buscados_.find(nombre);
    if (it != buscados_.end()) return it->second;
    stage::Elemento* e = busca(nombre);
    if (e) buscados_.emplace(std::string(nombre), e);
    return e;
}

template <class T>
T& RaizJuego::requiere(std::string_view nombre) const {
    T* t = dynamic_cast<T*>(buscaEnEscena(nombre));
    if (!t) stage::faltaElemento(nombre);
    return *t;
}

stage::Elemento& RaizJuego::elemento(std::string_view nombre) const {
    return requiere<stage::Elemento>(nombre);
}
stage::Texto& RaizJuego::texto(std::string_view nombre) const {
    return requiere<stage::Texto>(nombre);
}
stage::Boton& RaizJuego::boton(std::string_view nombre) const {
    return requiere<stage::Boton>(nombre);
}
stage::Clip& RaizJuego::clip(std::string_view nombre) const { return requiere<stage::Clip>(nombre); }

// ---- fields by name ---------------------------------------------------------

void RaizJuego::registraCampos() {
    campos_ = {
        {"MusicaOn", &MusicaOn},
        {"PrimeraVezMenu", &usoBD.PrimeraVezMenu},
        {"sonidotransform.volume", &sonidotransform.volume},
        {"creditosGuardados", &creditosGuardados},
        {"fechaGuardada", &fechaGuardada},
        {"fechaActual", &fechaActual},
        {"difFechasSegundos", &difFechasSegundos},
        {"segundosTiempoRestante", &segundosTiempoRestante},
        {"longitudSecuencia", &longitudSecuencia},
        {"posicionSecuencia", &posicionSecuencia},
        {"creditosAcumulados", &creditosAcumulados},
        {"secuenciaEscritaCorrecta", &secuenciaEscritaCorrecta},
    };
    registraCamposMaquina();
}
