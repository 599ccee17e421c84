#pragma once
// The painter's insides, shared by the files that draw the stage. Each file
// holds one concern, with its rules at its top:
//   pintor.cpp          the Pintor itself: made, handed frames, let go; and
//                       screenshots
//   pintor_dibujo.cpp   the draw loop: the stage fitted to the output, the
//                       tree walked with its colour, clips and pictures
//   pintor_rejilla.cpp  what is not an axis-aligned box: turned pictures as
//                       a grid of triangles, and light drawn as triangles
//   pintor_cache.cpp    the rasters of pictures: which one a picture is drawn
//                       from, their colours baked in, their budget and what
//                       is let go
//   pintor_texto.cpp    faces and the rasters of texts
//   pintor_franjas.cpp  the bars around the stage
//   pintor_capa.cpp     the still layer
//   pintor_prepara.cpp  a new tree's pictures rasterised ahead of need
//   pintor_mezcla.cpp   our own blends on the software renderer's output

#include "platform/malla_svg.hpp"
#include "platform/pintor.hpp"
#include "platform/svg.hpp"

#include "stage/escenario.hpp"
#include "stage/texto.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plataforma {

using stage::Elemento;
using stage::Matriz;
using stage::matrizLocal;

inline constexpr SDL_Color kFranjas{0x0a, 0x08, 0x10, 255};

// A picture at rest is rasterised at exactly the pixels it covers and in the
// colour it is drawn in, so drawing it is a plain copy. One that moves or
// turns is drawn from a raster at least as large as what it covers, made in
// steps of this ratio: one that grows smoothly is rasterised again only every
// 25 %, and it is only ever scaled down.
inline constexpr double kPasoCubeta = 1.25;
// Frames an element must keep its colour and size to count as at rest.
inline constexpr uint64_t kCuadrosQuieto = 3;

// Colour multiplier carried down the tree, each channel in 0..1.
struct Tono {
    double r = 1, g = 1, b = 1, a = 1;
};

inline Tono tinta(Tono t, stage::Color c) {
    t.r *= c.r / 255.0;
    t.g *= c.g / 255.0;
    t.b *= c.b / 255.0;
    t.a *= c.a / 255.0;
    return t;
}

inline Uint8 canal(double v) {
    return Uint8(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

inline SDL_Color colorDe(const Tono& t) {
    return {canal(t.r), canal(t.g), canal(t.b), canal(t.a)};
}

constexpr Uint32 empaqueta(SDL_Color c) {
    return Uint32(c.r) << 24 | Uint32(c.g) << 16 | Uint32(c.b) << 8 | c.a;
}
// No colour baked in: white, opaque.
inline constexpr Uint32 kSinTono = 0xffffffff;

inline bool alineadaConEjes(const Matriz& m) {
    constexpr double eps = 1e-9;
    return m.esPlana() && std::abs(m.m[1]) < eps && std::abs(m.m[4]) < eps && m.m[0] > 0 &&
           m.m[5] > 0;
}

struct Pintor::Impl {
    SDL_Renderer* renderer;
    std::string dir;
    int maxTextura = 4096;
    bool software = false;
    uint64_t fotograma = 0;
    bool provisionales = true;  // see rasterYa; false for screenshots
    std::vector<Pintor::Coste>* costes = nullptr;  // see Pintor::anotaCostes
    Cuentas cuentas;

    // What one pinta() needs about the output.
    const stage::Escenario* escenario = nullptr;
    Encaje enc;
    SDL_Rect escena{};  // the stage's rectangle in the output
    int dibujados = 0;  // draw calls so far in this frame
    SDL_Rect recorteActual{};  // the clip of what is being drawn now
    SDL_Texture* destino = nullptr;  // where it is drawn: null, the output; or a layer
    SDL_Surface* salidaDada = nullptr;  // the surface a software renderer was made on
    SDL_Texture* borrador = nullptr;
    // Rasterising for the tree, not for a frame: what is made or found is
    // marked as the tree's, and drawn by no one yet.
    bool preparando = false;
    bool preparandoOculto = false;  // the walk is inside something hidden
    bool saltaVista = false;        // inside a hidden view: nothing queued
    // The tree's views (Elemento::aDemanda), and whether each was readied
    // since it last showed.
    struct Svg;
    struct Vista {
        const Elemento* e;
        bool lista = false;
        std::vector<Svg*> svgs;  // the pictures readied for it
    };
    std::vector<Vista> vistas;  // reserved: vistaActual points into it
    Vista* vistaActual = nullptr;
    int anchoBorrador = 0, altoBorrador = 0;
    bool enCapa = false;  // drawing into a still layer

    // The tree whose pictures were last prepared, and at what output size.
    const stage::Escenario* preparado = nullptr;
    uint64_t versionPreparada = 0;
    SDL_Rect escenaPreparada{};
    uint64_t preparacion = 0;  // counts preparations: a raster's mark

    struct Raster {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t usado = 0;   // the frame that last drew it
        uint64_t quiere = 0;  // the last preparation that wanted it, or drew it since
        uint64_t previsto = 0;  // the last preparation that made it or found it ready
        uint64_t fuera = 0;   // the last frame that drew it outside a still layer
        bool suave = false;   // of soft light (Svg::suave)
        size_t bytes() const { return size_t(w) * h * 4; }
    };
    // A raster is made for a size in pixels and, with the software renderer,
    // with a colour multiplied in (kSinTono: none).
    struct ClaveRaster {
        int w = 0, h = 0;
        Uint32 tono = kSinTono;
        auto operator<=>(const ClaveRaster&) const = default;
        size_t bytes() const { return size_t(w) * h * 4; }
    };
    struct Svg {
        bool valido = false;
        std::string texto;  // its SVG, unless too large to keep: then
        std::string ruta;   // the file it is read from again
        Tamano tamano;
        std::map<ClaveRaster, Raster> rasters;
        uint64_t enArbol = 0;  // the last preparation whose tree shows it
        uint64_t enVista = 0;  // the last frame an open view (aDemanda) wanted it
        std::optional<MallaSvg> malla;  // drawn as triangles, never rasterised
        bool suave = false;  // soft light: turned at half resolution (svg.hpp, esSuave)
    };
    std::unordered_map<std::string, Svg> svgs;
    size_t bytesImagenes = 0;
    // The pictures of the tree not rasterised yet, in the tree's order.
    // Also a raster a frame could do without, drawn from another meanwhile:
    // no frame waits for the rasteriser for what only makes the next ones
    // cheaper.
    struct Pendiente {
        enum Tipo { Exacto, Cubre, Clave, Fuente, Franjas, Texto } tipo;
        Svg* svg;
        int w, h;        // Exacto, Clave: of exactly w x h
        double pw, ph;   // Cubre: one covering pw x ph, in steps
        SDL_Color color; // Exacto, Cubre
        Uint32 tono;     // Clave; Fuente: the face, at w pixels
        const Elemento* exterior = nullptr;  // Franjas: what fills the bars
        bool oculto = false;  // hidden when the tree was prepared: a guess
        double bytes = 0;     // what its raster will take, about
        const stage::Texto* texto = nullptr;  // Texto: its words in white, at w pixels
    };
    std::vector<Pendiente> pendientes;
    size_t siguiente = 0;
    std::set<std::pair<const Svg*, ClaveRaster>> encargados;  // the Clave ones queued
    std::set<std::pair<int, int>> fuentesPedidas;  // faces and sizes queued to open

    // How each element was drawn last: an element whose colour and size have
    // not changed for a few frames is at rest and gets a raster of its own
    // exact size and colour; one that is changing is drawn from what there is.
    struct Visto {
        Uint32 tono = 0;
        int w = 0, h = 0;
        uint64_t cambio = 0;      // the frame of its last change; 0: none seen
        uint64_t cambioTono = 0;  // the same, of its colour alone
        uint64_t cambioTamano = 0;  // and of its size alone
        uint64_t cambioColor = 0;   // and of its colour without its opacity
        uint64_t primero = 0;     // the frame it was first drawn
        uint64_t vivo = 0;      // the last preparation that found it in the tree
        bool dibujado = false;
        bool crece = false;     // its timeline scales it
        int pxMayor = 0;        // a text's size in pixels at its largest
    };
    std::unordered_map<const Elemento*, Visto> vistos;

    // The still layers: a subtree marked fijo, drawn once into a texture of
    // the stage's size, for as long as nothing in it changes.
    struct Capa {
        SDL_Texture* tex = nullptr;
        uint64_t firma = 0;
        int w = 0, h = 0;
        uint64_t usado = 0;
    };
    std::vector<Capa> capas;

    // What the last frame drew in the bars, to leave it there when the next
    // would draw the same (see pintor_franjas.cpp).
    struct DibujoDeFranja {
        SDL_Texture* tex;
        SDL_Rect caja;
        Uint32 tono;
        bool operator==(const DibujoDeFranja& o) const {
            return tex == o.tex && SDL_RectEquals(&caja, &o.caja) && tono == o.tono;
        }
    };
    std::vector<DibujoDeFranja> franjasDibujadas;
    const SDL_Surface* superficieFranjas = nullptr;
    int anchoFranjas = 0, altoFranjas = 0;
    uint64_t fotogramaFranjas = 0;  // the frame that last left them drawn

    // The bars around the stage show the topmost exterior picture on screen,
    // rasterised once for each bar at its own pixels and opaque, so that a
    // frame copies them as it copies a still layer.
    std::vector<const Elemento*> exteriores;  // the tree's, in its order
    struct Franja {
        const Svg* svg = nullptr;
        SDL_Rect caja{};    // the picture's box in the output
        SDL_Rect franja{};  // the bar it was made for
        SDL_Texture* tex = nullptr;
        uint64_t usado = 0;
    };
    std::vector<Franja> franjas;
    // Still runs whose picture changed lately are drawn as they are: a layer
    // made again every frame would cost more than it saves.
    struct Inquietud {
        uint64_t firma = 0, cambio = 0;
    };
    std::unordered_map<const Elemento*, Inquietud> inquietudes;
    bool capaHecha = false;  // a layer was made in this frame

    struct Cara {
        void* datos = nullptr;
        size_t tamano = 0;
        bool buscada = false;
    };
    Cara caras[4];
    struct FuenteAbierta {
        TTF_Font* font = nullptr;
        uint64_t usado = 0;
    };
    std::map<std::pair<int, int>, FuenteAbierta> fuentes;  // by face and pixel size

    std::unordered_map<std::string, Raster> textos;
    size_t bytesTextos = 0;
    std::string claveTexto;  // reused buffer for the lookup key
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    // Sized to the output: what a few screens of pictures take at this size.
    size_t pantalla() const { return size_t(std::max(escena.w, 1)) * std::max(escena.h, 1) * 4; }

    SDL_RWops* abre(const std::string& ruta) { return SDL_RWFromFile((dir + ruta).c_str(), "rb"); }

    struct Eleccion {
        const Raster* r = nullptr;
        SDL_Color mod{255, 255, 255, 255};
    };

    // The colour to bake into a raster for colour c: only the software
    // renderer pays for colouring as it draws, and a still layer is drawn
    // once.
    Uint32 tonoHorneado(SDL_Color c) const {
        return software && !mezclaPropia && !enCapa ? empaqueta(c) : kSinTono;
    }

    // What of its colour a moving picture may have baked in: none, its
    // colour with its opacity served in steps (aSuNivel), or all of it.
    enum class Horneo { Nada, Color, Todo };

    // Whether the element has kept this colour and size for a few frames.
    // One seen for the first time counts as at rest: most things are.
    // Its colour alone is asked about too: a picture that grows or breathes
    // in one colour may still have that colour baked in.
    struct Reposo {
        const Visto& visto;
        bool quieto;      // neither its colour nor its size changed lately
        bool tonoQuieto;  // its colour did not
        bool tonoVisto;   // and it has been seen to keep it for a few frames
        bool tamanoQuieto;  // its size did not change lately
        bool colorVisto;    // seen to keep its colour, if not its opacity
    };

    using Tramo = std::span<const std::unique_ptr<Elemento>>;

    // ---- pintor.cpp: made and let go ---------------------------------------------------

    Impl(SDL_Renderer* r, std::string d);
    ~Impl();

    // ---- pintor_dibujo.cpp: the draw loop ----------------------------------------------

    SDL_FPoint pantalla(const Matriz& m, double x, double y) const;
    std::pair<double, double> escalaPantalla(const Matriz& m, double x0, double y0, double x1,
                                             double y1) const;
    SDL_Rect cajaAlineada(const Matriz& m, double x0, double y0, double x1, double y1) const;
    SDL_Rect cajaDeImagen(const Matriz& m, double x0, double y0, double x1, double y1) const;
    void ponRecorte(const SDL_Rect& r);
    void cuadroEn(SDL_Texture* tex, const SDL_Rect& caja, SDL_Color c);
    Reposo enReposo(const Elemento& e, Uint32 tono, int w, int h);
    void pintaImagen(const stage::Imagen& img, const Matriz& m, const Tono& t);
    void pintaRectangulo(const stage::Rectangulo& rect, const Matriz& m, const Tono& t);
    void pintaArbol(const Elemento& e, const Matriz& padre, Tono t, const SDL_Rect& recorte);
    void pintaElemento(const Elemento& e, const Matriz& m, const Tono& t, const SDL_Rect& recorte);
    SDL_Surface* salida();
    SDL_Surface* superficieDeSalida() const;
    bool mezclaPropia = false;  // we blend onto the output ourselves (pintor_mezcla.cpp)
    SDL_Surface* superficieSalida = nullptr;  // the output's pixels this frame, if so
    bool recortaEnSalida(const SDL_Surface& s, const SDL_Rect& caja, SDL_Rect& dentro) const;
    bool copiaPropia(SDL_Texture* tex, const SDL_Rect& caja, SDL_Color c);
    bool veloPropio(const SDL_Rect& caja, SDL_Color c);
    void mezclaFilas(SDL_Surface& s, const SDL_Rect& zona, const Uint32* pixeles, int paso, int x0,
                     int y0, SDL_Color c);
    bool escaladaDesde(const Uint32* pixeles, int paso, int w, int h, const SDL_Rect& caja, SDL_Color c);
    void sueltaEscalada();
    std::vector<Uint32> escalada, leido;  // scratch of our scaled copies
    uint64_t usoEscala = 0;
    void pintaPropio(const Elemento& e, const Matriz& m, const Tono& t);
    void pintaHijos(const Elemento& e, const Matriz& m, const Tono& t, const SDL_Rect& recorte);
    // Times `f` into costes under `que` when they are being kept.
    template <class F>
    void costea(const std::string& que, F&& f) {
        if (!costes) return void(f());
        const Uint64 t0 = SDL_GetPerformanceCounter();
        f();
        costes->push_back({que, double(SDL_GetPerformanceCounter() - t0) * 1000 /
                                    double(SDL_GetPerformanceFrequency())});
    }
    SDL_Rect cajaEnPantalla(const Elemento& e, const Matriz& m) const;
    Encaje calculaEncaje() const;
    void ajusta(const stage::Escenario& esc);
    void pinta(const stage::Escenario& esc);

    // ---- pintor_rejilla.cpp: turned pictures, and light, as triangles ------------------

    void cuadro(const Raster* tex, const Matriz& m, double x0, double y0, double x1, double y1,
                SDL_Color c);
    void cuadroPorBorrador(const Raster& tex, const Matriz& m, double x0, double y0, double x1,
                           double y1, SDL_Color c);
    bool borradorPara(int w, int h);
    bool rejilla(SDL_Texture* tex, const Matriz& m, double x0, double y0, double x1, double y1,
                 int n, SDL_Color c, double texeles);
    void pintaMalla(const MallaSvg& malla, const stage::Imagen& img, const Matriz& m, const Tono& t);
    bool mallaPorBorrador(const MallaSvg& malla);

    // ---- pintor_cache.cpp: the rasters of pictures, their budget and what is let go ----

    size_t presupuestoImagenes() const;
    size_t presupuestoTextos() const;
    Svg& svg(const std::string& recurso);
    SDL_Surface* rasteriza(const std::string& texto, int w, int h);
    Raster* nuevoRaster(Svg& s, ClaveRaster clave);
    Raster* rasterYa(Svg& s, ClaveRaster clave);
    Raster rasterPorFranjas(const Svg& s, ClaveRaster clave);
    const std::string& textoDe(const Svg& s);
    std::string textoLeido;  // what textoDe last read from a file
    void sueltaSuplente(Svg& s, ClaveRaster clave);
    static ClaveRaster suplenteDe(ClaveRaster clave);
    static SDL_Color modulo(Uint32 tonoRaster, SDL_Color c);
    Eleccion exacto(Svg& s, int w, int h, SDL_Color c, bool crea);
    Eleccion aSuNivel(Svg& s, int w, int h, SDL_Color c);
    Raster* horneadoDesde(Svg& s, ClaveRaster clave, Uint32 opaco);
    Raster deriva(const Raster& base, Uint32 tonoBase, Uint32 tono);
    Eleccion usa(Raster& r, Uint32 tono, SDL_Color c);
    std::optional<ClaveRaster> claveQueCubre(const Svg& s, double pw, double ph) const;
    Eleccion cercano(Svg& s, double pw, double ph, SDL_Color c, Horneo horneo = Horneo::Nada,
                     bool crea = true);
    Raster aTextura(SDL_Surface* sup, Uint32 tono = kSinTono);
    static void hornea(SDL_Surface* sup, Uint32 tono);
    bool poda(size_t tope, bool tambienPrevistos);
    void sueltaLoQueNoSeQuiere();
    void sueltaLoDeLaCapa();
    void podaTextos();
    void podaImagenes();
    void poda();                // both, the heap's free pages given back
    bool podaPendiente = false; // a frame has been drawn since the last poda()
    bool podado = false;        // poda() let something go
    void olvidaCaches();
    bool suelta(const Raster& r, size_t& bytes) const;
    static bool destruye(const Raster& r, size_t& bytes);

    // ---- pintor_texto.cpp: faces and the rasters of texts ------------------------------

    bool cargaCara(int cara);
    TTF_Font* fuente(stage::Fuente f, int px);
    void olvidaFuenteVieja();
    stage::Fuente caraPara(stage::Fuente f, const std::string& texto, int px);
    // The lookup key of a text's raster, in claveTexto.
    void claveDeTexto(stage::Fuente f, int px, stage::Alineacion al, const std::string& texto,
                      Uint32 tono);
    void preparaTexto(const stage::Texto& txt, int px);
    // With blancoSiFalta, a text missing in colour `tono` but ready in
    // white is given in white, and `tono` says so.
    const Raster* rasterTexto(stage::Fuente f, int px, stage::Alineacion al,
                              const std::string& texto, Uint32& tono, bool blancoSiFalta = false);
    void pintaTexto(const stage::Texto& txt, const Matriz& m, const Tono& t);
    static int escalonDeTexto(int px);
    void pintaCadena(const stage::Texto& txt, const std::string& s, stage::Fuente cara,
                     stage::Color color, int px, const Matriz& m, const Tono& t, bool quieto);

    // ---- pintor_franjas.cpp: the bars around the stage ---------------------------------

    int barras(std::array<SDL_Rect, 4>& r) const;
    bool pintaFranjas(const Elemento& e, bool dibuja, bool soloOpacas = false);
    std::vector<Franja>::iterator nuevaFranja(const Svg& s, const SDL_Rect& caja, const SDL_Rect& b);

    // ---- pintor_capa.cpp: the still layer ----------------------------------------------

    bool pintaCapa(Tramo tramo, const Matriz& m, const Tono& t);
    SDL_Texture* haceCapa(Tramo tramo, const Matriz& m, const Tono& t);
    uint64_t firma(Tramo tramo, const Matriz& m, const Tono& t) const;
    template <class F>
    static void firmaDe(const Elemento& e, F& mezcla);

    // ---- pintor_prepara.cpp: a new tree prepared ahead ---------------------------------

    void encarga(Svg& s, ClaveRaster clave);
    void preparaArbol(const stage::Escenario& esc);
    void ordenaPendientes(size_t desde);  // the queue from `desde` on
    void prepara(const Elemento& e, const Matriz& padre, const Matriz& padreMayor, Tono t,
                 bool crece, bool capa);
    void encola(Pendiente p, double bytes);
    void preparaVistas();
    void sueltaVistasCerradas();
    void sueltaCapasViejas();
    void preparaImagen(const stage::Imagen& img, const Matriz& m, const Matriz& mMayor,
                       const Tono& t, bool crece);
    void adelanta(double ms);
};

}  // namespace plataforma
