// The renderer, drawn on a software surface and read back pixel by pixel.

#include "platform/pintor.hpp"
#include "stage/boton.hpp"
#include "stage/texto.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace stage;

// Shapes whose pixels are easy to predict, and the game's faces from Debian's
// font packages; removed when the test process ends.
struct Carpeta {
    // The process id in the folder's name keeps two test processes running at once from
    // overwriting or deleting each other's pictures and fonts.
    fs::path raiz;
    std::string dir;  // with a trailing slash; empty when a face is missing

    Carpeta()
        : raiz(fs::temp_directory_path() / ("quimbala_pintor_" + std::to_string(::getpid()))) {
        fs::create_directories(raiz / "imagenes");
        fs::create_directories(raiz / "fuentes");
        auto svg = [&](const char* nombre, const char* texto) {
            std::ofstream(raiz / "imagenes" / (std::string(nombre) + ".svg")) << texto;
        };
        svg("rojo", R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
                    R"(<rect width="10" height="10" fill="#ff0000"/></svg>)");
        svg("blanco", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 20">)"
                      R"(<rect width="20" height="20" fill="#ffffff"/></svg>)");
        // A wall for the bars: blue at its left and top edges, yellow at its
        // right and bottom ones, green between; its viewBox does not start at 0.
        svg("pared", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="100 50 64 40">)"
                     R"(<rect x="100" y="50" width="64" height="40" fill="#00ff00"/>)"
                     R"(<rect x="100" y="50" width="2" height="40" fill="#0000ff"/>)"
                     R"(<rect x="100" y="50" width="64" height="2" fill="#0000ff"/>)"
                     R"(<rect x="162" y="50" width="2" height="40" fill="#ffff00"/>)"
                     R"(<rect x="100" y="88" width="64" height="2" fill="#ffff00"/></svg>)");
        // Light: a quarter of a disc of radius 50 about (0, 0), opaque red at
        // its centre, clear at its rim; drawn as triangles, not rasterised.
        svg("luz", R"x(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)x"
                   R"x(<radialGradient id="l" gradientUnits="userSpaceOnUse" cx="0" cy="0" r="50">)x"
                   R"x(<stop offset="0" stop-color="#ff0000"/>)x"
                   R"x(<stop offset="1" stop-color="#ff0000" stop-opacity="0"/></radialGradient>)x"
                   R"x(<polygon points="0,0 50,0 35.36,35.36" fill="url(#l)"/>)x"
                   R"x(<polygon points="0,0 35.36,35.36 0,50" fill="url(#l)"/></svg>)x");
        const std::pair<const char*, const char*> caras[] = {
            {"/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf", "lcd.ttf"},
            {"/usr/share/fonts/opentype/lobster/lobster.otf", "titulo.otf"},
            {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "texto.ttf"},
            {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "texto_negrita.ttf"}};
        for (auto [origen, destino] : caras) {
            std::error_code ec;
            fs::copy_file(origen, raiz / "fuentes" / destino, fs::copy_options::overwrite_existing,
                          ec);
            if (ec) return;
        }
        dir = raiz.string() + "/";
    }
    ~Carpeta() {
        std::error_code ec;
        fs::remove_all(raiz, ec);
    }
};

// The folder is made at the first call and shared by the tests of this process. Being a function
// static, it is destroyed at normal exit, so the files outlive each test that draws from them.
const Carpeta& carpeta() {
    static Carpeta c;
    return c;
}

struct Rgb {
    int r, g, b;
    // Lets a failed expectation print the colour it found, as in "(255,128,128)".
    friend std::ostream& operator<<(std::ostream& o, Rgb c) {
        return o << "(" << c.r << "," << c.g << "," << c.b << ")";
    }
};

// Compares channel by channel, never as a sum, so one channel that is far off is enough to fail.
// The default of 3 leaves room for rounding in blends; a tolerance of 0 asks for the very same
// colour.
bool parecido(Rgb a, Rgb b, int tolerancia = 3) {
    return std::abs(a.r - b.r) <= tolerancia && std::abs(a.g - b.g) <= tolerancia &&
           std::abs(a.b - b.b) <= tolerancia;
}

// kFranja is the plain colour expected in the bars around the stage when nothing is shown there.
constexpr Rgb kBlanco{255, 255, 255}, kRojo{255, 0, 0}, kFranja{0x0a, 0x08, 0x10};

// Rows are found through the pitch, which is in bytes and may exceed width times pixel size. The
// pixel size comes from the surface's format because a loaded PNG need not have the four bytes of
// a Lienzo's surface. The caller must keep x and y inside the surface, since nothing here checks
// them.
Rgb pixelDe(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    const auto* fila = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    std::memcpy(&v, fila + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
}

// A software renderer on a surface, with a Pintor on it.
class Lienzo {
public:
    Lienzo(int ancho, int alto, const std::string& dir)
        : superficie_(SDL_CreateRGBSurfaceWithFormat(0, ancho, alto, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(superficie_)),
          pintor_(std::make_unique<plataforma::Pintor>(renderer_, dir, superficie_)) {}
    ~Lienzo() {
        pintor_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(superficie_);
    }

    plataforma::Pintor& pintor() { return *pintor_; }
    void pinta(const Escenario& e) {
        pintor_->pinta(e);
        // SDL may hold drawing commands in a queue; presenting flushes them into the surface.
        // Without it the pixel readers could see the previous frame.
        SDL_RenderPresent(renderer_);
    }
    Rgb pixel(int x, int y) const { return pixelDe(superficie_, x, y); }
    // Takes pixels of the surface, not stage units, and drops the fraction: (12.9, 7.2) reads
    // pixel (12, 7).
    Rgb pixel(Punto p) const { return pixel(int(p.x), int(p.y)); }

    struct Tinta {
        // The box starts inside out, so the first inked pixel sets both ends of each axis. When
        // there is no ink the corners keep these starting values and mean nothing, so check
        // `pixeles` first.
        int pixeles = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // bounding box, inclusive
    };
    // Pixels of [x0, x1) x [y0, y1) that are not white.
    Tinta tinta(int x0, int y0, int x1, int y1) const {
        Tinta t;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!parecido(pixel(x, y), kBlanco, 8)) {
                    // Soft edges of letters count as ink too, unless they are within 8 of white on
                    // all three channels.
                    ++t.pixeles;
                    t.x0 = std::min(t.x0, x), t.x1 = std::max(t.x1, x);
                    t.y0 = std::min(t.y0, y), t.y1 = std::max(t.y1, y);
                }
        return t;
    }
    // Exact comparison over a half-open rectangle, which must fit in both canvases. Two blank
    // canvases are equal as well, so a test that relies on this also needs proof that something
    // was drawn.
    bool igualEn(const Lienzo& o, int x0, int y0, int x1, int y1) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (!parecido(pixel(x, y), o.pixel(x, y), 0)) return false;
        return true;
    }

private:
    SDL_Surface* superficie_;
    SDL_Renderer* renderer_;
    std::unique_ptr<plataforma::Pintor> pintor_;
};

// The root has to be in place before anything can be created under it. The white rectangle is its
// first child, so what a test adds later is painted over it and white means "nothing drawn here".
std::unique_ptr<Escenario> escenarioBlanco() {
    auto e = std::make_unique<Escenario>();
    e->ponRaiz(std::make_unique<Clip>("raiz"));
    e->raiz().crea<Rectangulo>("fondo", Escenario::kAncho, Escenario::kAlto,
                               Color{255, 255, 255, 255});
    return e;
}

// Hands back the same element it moved, so a test can create, place and go on setting it in one
// expression, as in `en(...).alfa = 0.5`.
template <class T>
T& en(T& e, double x, double y) {
    e.x = x;
    e.y = y;
    return e;
}

class PruebaPintor : public testing::Test {
protected:
    // A skip raised in SetUp keeps the test's body from running, so the tests below can take for
    // granted that the pictures and the four fonts are there.
    void SetUp() override {
        dir_ = carpeta().dir;
        if (dir_.empty()) GTEST_SKIP() << "faltan las fuentes de los paquetes de Debian";
    }
    std::string dir_;
};

// ---- where the stage lands ---------------------------------------------------------

TEST_F(PruebaPintor, ElEscenarioSeEncajaCentradoYLosBordesCaenEnSuPixel) {
    // Worked out by hand: scale = min(W/550, H/400), the stage centred.
    struct Caso {
        int w, h;
        // For 1280x800 the ratios are 1280/550 = 2.33 and 800/400 = 2, so the scale is 2. The
        // stage is then 1100 pixels wide and the 180 left over are split into two bars of 90.
        double escala, x0, y0;
    } casos[] = {
        {1100, 800, 2, 0, 0},   // exactly twice
        {1280, 800, 2, 90, 0},  // wider: bars left and right
        {550, 700, 1, 0, 150},  // taller: bars above and below
        {825, 600, 1.5, 0, 0},  // a scale with a fraction
    };
    auto esc = escenarioBlanco();
    // In stage units the picture covers x from 100 to 140 and y from 50 to 70; the pixel edges
    // worked out below come from those four numbers.
    en(esc->raiz().crea<Imagen>("roja", "rojo", 40, 20), 100, 50);
    std::string png = (carpeta().raiz / "captura.png").string();

    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        {
            Lienzo l(c.w, c.h, dir_);
            // The fit is asked for before anything has been painted, so it has to follow from the
            // size of the output alone.
            auto e = l.pintor().encaje();
            EXPECT_DOUBLE_EQ(e.escala, c.escala);
            EXPECT_DOUBLE_EQ(e.x0, c.x0);
            EXPECT_DOUBLE_EQ(e.y0, c.y0);
        }
        // Through the screenshot path, which needs no display.
        ASSERT_TRUE(plataforma::capturaPNG(*esc, dir_, c.w, c.h, png));
        SDL_Surface* s = IMG_Load(png.c_str());
        ASSERT_NE(s, nullptr) << IMG_GetError();
        ASSERT_EQ(s->w, c.w);
        ASSERT_EQ(s->h, c.h);
        // Right and bottom are one past the last red pixel. At 825x600, scale 1.5, the picture
        // covers x 150 to 209 and y 75 to 104: l = 150, r = 210, t = 75, b = 105. Probing both
        // sides of each edge catches a shift of a single pixel.
        int l = int(c.x0 + 100 * c.escala), r = int(c.x0 + 140 * c.escala);
        int t = int(c.y0 + 50 * c.escala), b = int(c.y0 + 70 * c.escala);
        EXPECT_TRUE(parecido(pixelDe(s, l, t), kRojo)) << pixelDe(s, l, t);
        EXPECT_TRUE(parecido(pixelDe(s, r - 1, b - 1), kRojo)) << pixelDe(s, r - 1, b - 1);
        EXPECT_TRUE(parecido(pixelDe(s, l - 1, t), kBlanco)) << pixelDe(s, l - 1, t);
        EXPECT_TRUE(parecido(pixelDe(s, l, t - 1), kBlanco)) << pixelDe(s, l, t - 1);
        EXPECT_TRUE(parecido(pixelDe(s, r, b - 1), kBlanco)) << pixelDe(s, r, b - 1);
        EXPECT_TRUE(parecido(pixelDe(s, r - 1, b), kBlanco)) << pixelDe(s, r - 1, b);
        EXPECT_TRUE(parecido(pixelDe(s, int(c.x0), int(c.y0)), kBlanco));
        if (c.x0 > 0) {
            // The last pixel of the left bar and the first of the right one: 89 and 1190 at 1280
            // wide. Tolerance 0 shows that no trace of the white stage bleeds into them.
            EXPECT_TRUE(parecido(pixelDe(s, int(c.x0) - 1, c.h / 2), kFranja, 0));
            EXPECT_TRUE(parecido(pixelDe(s, c.w - int(c.x0), c.h / 2), kFranja, 0));
        }
        if (c.y0 > 0) {
            EXPECT_TRUE(parecido(pixelDe(s, c.w / 2, int(c.y0) - 1), kFranja, 0));
            EXPECT_TRUE(parecido(pixelDe(s, c.w / 2, c.h - int(c.y0)), kFranja, 0));
        }
        SDL_FreeSurface(s);
    }
}

TEST_F(PruebaPintor, NadaSeSaleDelEscenarioALasFranjas) {
    auto esc = escenarioBlanco();
    // From -100 to 700 stage units, which at scale 2 with a 90 pixel bar is from pixel -110 to
    // 1490. Unclipped, it would paint right across both bars.
    en(esc->raiz().crea<Rectangulo>("ancho", 800, 40, Color{255, 0, 0, 255}), -100, 100);
    Lienzo l(1280, 800, dir_);  // bars 90 pixels wide
    l.pinta(*esc);
    EXPECT_TRUE(parecido(l.pixel(45, 240), kFranja, 0)) << l.pixel(45, 240);
    EXPECT_TRUE(parecido(l.pixel(1235, 240), kFranja, 0)) << l.pixel(1235, 240);
    // Just inside the stage's left edge, to show that the rectangle was drawn at all and that the
    // clean bars are not due to its absence.
    EXPECT_TRUE(parecido(l.pixel(95, 240), kRojo));
}

TEST_F(PruebaPintor, LasFranjasMuestranLoQueRodeaAlEscenarioComoCaeEnEl) {
    // The wall laid from -45 to 595 stage units across and from -150 to 550
    // down: its blue and yellow edges are 20 units wide and 35 tall.
    constexpr Rgb kAzul{0, 0, 255}, kVerde{0, 255, 0}, kAmarillo{255, 255, 0};
    auto esc = escenarioBlanco();
    // Adds the wall under any parent, so that the same picture can be tried directly under the
    // root and inside a layer that gets hidden.
    auto montaPared = [&](Elemento& capa, const char* nombre) -> Imagen& {
        auto& pared = en(capa.crea<Imagen>(nombre, "pared", 640, 700), -45, -150);
        // This flag is what lets a picture show in the bars; the red rectangle of the test before,
        // which has no such flag, is cut at the stage's edge.
        pared.exterior = true;
        return pared;
    };
    Imagen& pared = montaPared(esc->raiz(), "pared");
    {
        SCOPED_TRACE("bars at the sides");
        Lienzo l(1280, 800, dir_);  // scale 2, bars 90 pixels wide
        for (int i = 0; i < 2; ++i) l.pinta(*esc);  // the second frame copies what the first made
        // The left bar shows stage units -45 to 0 at 2 pixels each, so the 20 blue units fill
        // pixels 0 to 39 and green follows. On the right, yellow starts at 575 units, which is 90
        // + 2 * 575 = 1240. The probes stand 5 pixels to either side of those changes.
        for (auto [x, color] : {std::pair{5, kAzul}, {35, kAzul}, {45, kVerde}, {89, kVerde},
                                {1191, kVerde}, {1235, kVerde}, {1245, kAmarillo}, {1275, kAmarillo}})
            EXPECT_TRUE(parecido(l.pixel(x, 400), color, 8)) << x << ": " << l.pixel(x, 400);
        // Pixels 90 and 1189 are the first and last columns of the stage. The wall comes after the
        // white background in the tree and spans the whole stage, yet white is expected here: it
        // must show in the bars alone.
        EXPECT_TRUE(parecido(l.pixel(90, 400), kBlanco, 0)) << l.pixel(90, 400);
        EXPECT_TRUE(parecido(l.pixel(1189, 400), kBlanco, 0)) << l.pixel(1189, 400);

        // Faded, over the bars' own colour; hidden, the bars are plain again;
        // of two on screen the topmost shows.
        pared.alfa = 0.5;
        l.pinta(*esc);
        // Half of the wall's green (0, 255, 0) plus half of the bar's own (10, 8, 16) gives (5,
        // 131, 8).
        EXPECT_TRUE(parecido(l.pixel(60, 400), {5, 131, 8}, 6)) << l.pixel(60, 400);
        pared.alfa = 1;
        pared.visible = false;
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(60, 400), kFranja, 0)) << l.pixel(60, 400);
        pared.visible = true;
        auto& encima = esc->raiz().crea<Elemento>("encima");
        // The red tint multiplies the picture's colours, so green turns black and yellow turns
        // red. Both differ from what the first wall shows at the same spots, which tells the two
        // walls apart.
        montaPared(encima, "otra").tinte = {255, 0, 0, 255};
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(60, 400), {0, 0, 0}, 6)) << l.pixel(60, 400);
        EXPECT_TRUE(parecido(l.pixel(1260, 400), kRojo, 6)) << l.pixel(1260, 400);
        // Hides the parent and not the wall itself: visibility is inherited for pictures in the
        // bars too, and the wall underneath comes back.
        encima.visible = false;
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(60, 400), kVerde, 8)) << l.pixel(60, 400);
    }
    {
        SCOPED_TRACE("bars above and below");
        Lienzo l(550, 700, dir_);  // scale 1, bars 150 pixels tall
        // A new canvas means a new painter, so here the bars must be right on the very first
        // frame. The second wall is still hidden from the block above.
        l.pinta(*esc);
        // At scale 1 the stage starts at pixel 150, where the wall's top, at -150 units, falls on
        // pixel 0. Blue ends at 35 and yellow starts at 515 units, pixel 665.
        for (auto [y, color] : {std::pair{2, kAzul}, {30, kAzul}, {40, kVerde}, {149, kVerde},
                                {551, kVerde}, {660, kVerde}, {670, kAmarillo}, {698, kAmarillo}})
            EXPECT_TRUE(parecido(l.pixel(275, y), color, 8)) << y << ": " << l.pixel(275, y);
        EXPECT_TRUE(parecido(l.pixel(275, 150), kBlanco, 0)) << l.pixel(275, 150);
        // the wall's left edge lies off the screen here
        EXPECT_TRUE(parecido(l.pixel(2, 60), kVerde, 8)) << l.pixel(2, 60);
    }
}

// ---- what is inherited down the tree -------------------------------------------------

TEST_F(PruebaPintor, VisibilidadOpacidadYTinteSeHeredan) {
    // Each case builds a tree over the middle of the stage; the pixel at the
    // centre shows what was drawn there over the white background.
    const Color rojo{255, 0, 0, 255};
    struct Caso {
        const char* nombre;
        // The squares are 100 across and placed at (225, 150), so they reach from there to (325,
        // 250) with the probed point (275, 200) in the middle, away from soft edges.
        std::function<void(Clip&)> monta;
        Rgb esperado;
    } casos[] = {
        {"padre oculto",
         [&](Clip& r) {
             auto& p = r.crea<Elemento>("p");
             p.visible = false;
             en(p.crea<Rectangulo>("h", 100, 100, rojo), 225, 150);
         },
         kBlanco},
        {"hijo de opacidad 0",
         [&](Clip& r) { en(r.crea<Rectangulo>("h", 100, 100, rojo), 225, 150).alfa = 0; }, kBlanco},
        {"padre a media opacidad",
         [&](Clip& r) {
             auto& p = r.crea<Elemento>("p");
             p.alfa = 0.5;
             en(p.crea<Imagen>("h", "rojo", 100, 100), 225, 150);
         },
         {255, 128, 128}},
        {"media opacidad sobre media opacidad",
         [&](Clip& r) {
             auto& p = r.crea<Elemento>("p");
             p.alfa = 0.5;
             // Opacities multiply down the tree: 0.5 * 0.5 = 0.25 of red, which leaves green and
             // blue at 255 * 0.75 = 191.
             en(p.crea<Rectangulo>("h", 100, 100, rojo), 225, 150).alfa = 0.5;
         },
         {255, 191, 191}},
        {"opacidad del propio color",
         [&](Clip& r) {
             // Here the opacity sits in the colour itself: 128 / 255 is slightly over a half, so
             // the white that remains is 127 and not 128.
             en(r.crea<Rectangulo>("h", 100, 100, Color{255, 0, 0, 128}), 225, 150);
         },
         {255, 127, 127}},
        {"tinte del abuelo sobre una imagen blanca",
         [&](Clip& r) {
             auto& a = r.crea<Elemento>("a");
             a.tinte = {0, 0, 255, 255};
             // The tint is set two levels up with a plain element between, so it has to be carried
             // through a parent that sets none.
             en(a.crea<Elemento>("p").crea<Imagen>("h", "blanco", 100, 100), 225, 150);
         },
         {0, 0, 255}},
        {"tinte por color de un rectángulo",
         [&](Clip& r) {
             auto& p = r.crea<Elemento>("p");
             // Channels multiply as fractions of 255: red 255 * 128 / 255 = 128, while green 200
             // and blue 0 pass unchanged under 255.
             p.tinte = {128, 255, 255, 255};
             en(p.crea<Rectangulo>("h", 100, 100, Color{255, 200, 0, 255}), 225, 150);
         },
         {128, 200, 0}},
        {"imagen que no existe",
         [&](Clip& r) { en(r.crea<Imagen>("h", "no_existe", 100, 100), 225, 150); }, kBlanco},
        {"botón: solo su aspecto visible",
         [&](Clip& r) {
             auto& b = en(r.crea<Boton>("b", 100, 100), 225, 150);
             // The two faces fill the same square in different colours, so painting the pressed
             // one over the normal one would turn the probe blue.
             b.aspecto(Aspecto::Normal).crea<Rectangulo>("n", 100, 100, rojo);
             b.aspecto(Aspecto::Pulsado).crea<Rectangulo>("p", 100, 100, Color{0, 0, 255, 255});
         },
         kRojo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Stage and painter are new for each case, so nothing cached by one can colour the next.
        auto esc = escenarioBlanco();
        c.monta(esc->raiz());
        Lienzo l(550, 400, dir_);
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(275, 200), c.esperado)) << l.pixel(275, 200);
    }
}

// ---- geometry ---------------------------------------------------------------------------

TEST_F(PruebaPintor, LoDibujadoCaeDondeElEscenarioLoToca) {
    // The stage's own corners of the element (the hit test's geometry): just
    // inside each corner is red, just beyond it is not.
    struct Caso {
        const char* nombre;
        // Sets the turns and scales of an otherwise identical parent and child, so the cases
        // differ in their transforms alone.
        std::function<void(Elemento& padre, Elemento& hijo)> pon;
    } casos[] = {
        {"giros en el plano con escala",
         [](Elemento& p, Elemento& h) {
             p.rotacion = 30, p.escalaX = p.escalaY = 1.5;
             h.x = 20, h.rotacion = 15;
         }},
        {"escala desigual del padre y giro del hijo",
         [](Elemento& p, Elemento& h) {
             p.escalaX = 2, p.escalaY = 0.7;
             h.rotacion = 45;
         }},
        {"giro sobre el eje vertical", [](Elemento&, Elemento& h) { h.rotacionY = 50; }},
        {"giro sobre el horizontal y en el plano",
         [](Elemento&, Elemento& h) { h.rotacionX = -40, h.rotacion = 20; }},
        {"espejo", [](Elemento& p, Elemento& h) { p.escalaX = -1.5, h.rotacion = 10; }},
        {"perspectiva anidada",
         [](Elemento& p, Elemento& h) { p.rotacionY = 30, h.rotacion = 30, h.rotacionX = 25; }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto esc = escenarioBlanco();
        auto& padre = en(esc->raiz().crea<Elemento>("p"), 275, 200);
        auto& hijo = padre.crea<Imagen>("h", "rojo", 120, 80);
        // The pivot is off the centre of the 120 x 80 picture, so a turn made about the wrong
        // point moves the corners away from where the stage puts them.
        hijo.pivoteX = 50, hijo.pivoteY = 30;
        c.pon(padre, hijo);
        Lienzo l(1100, 800, dir_);
        l.pinta(*esc);
        // The expected shape is taken from the stage, not worked out again here: what is being
        // tested is that painting and touching agree.
        auto q = esc->esquinas(hijo);
        Punto centro{(q[0].x + q[1].x + q[2].x + q[3].x) / 4,
                     (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
        // Walks from the centre towards a corner: f = 0 is the centre, 1 the corner itself. The
        // factor 2 turns stage units into pixels, as 1100x800 is exactly twice the stage with no
        // bars to add.
        auto hacia = [&](Punto esquina, double f) {
            return Punto{2 * (centro.x + (esquina.x - centro.x) * f),
                         2 * (centro.y + (esquina.y - centro.y) * f)};
        };
        EXPECT_TRUE(parecido(l.pixel(hacia(centro, 0)), kRojo));
        for (int k = 0; k < 4; ++k) {
            // The projected box is convex and the average of its corners lies inside it, so 0.85
            // of the way is inside and 1.2 is outside whatever the turn or perspective.
            Punto dentro = hacia(q[k], 0.85), fuera = hacia(q[k], 1.2);
            EXPECT_TRUE(parecido(l.pixel(dentro), kRojo))
                << "esquina " << k << " " << l.pixel(dentro);
            EXPECT_TRUE(parecido(l.pixel(fuera), kBlanco))
                << "esquina " << k << " " << l.pixel(fuera);
        }
    }
}

TEST_F(PruebaPintor, RecortaLosHijosASuCajaYLuegoDejaDeRecortar) {
    auto esc = escenarioBlanco();
    const Color rojo{255, 0, 0, 255};
    auto& fuera = en(esc->raiz().crea<Elemento>("fuera"), 100, 100);
    // Clips to x 100 to 200 and y 100 to 160. Its child reaches from -50 to 350 on both axes, far
    // past all four sides, so the visible shape is due to the clip alone.
    fuera.ancho = 100, fuera.alto = 60, fuera.recorta = true;
    en(fuera.crea<Rectangulo>("todo", 400, 400, rojo), -150, -150).alfa = 0.5;
    // A clipping box that reaches out of the first: only where both overlap.
    auto& dentro = en(fuera.crea<Elemento>("dentro"), 50, 30);
    // The inner box covers x 150 to 250 and y 130 to 230, so it shares x 150 to 200 and y 130 to
    // 160 with the outer. A painter that replaced the clip instead of intersecting it would show
    // red at (210, 145).
    dentro.ancho = 100, dentro.alto = 100, dentro.recorta = true;
    en(dentro.crea<Rectangulo>("todo", 400, 400, rojo), -200, -200);
    // Drawn after both: nothing clips it.
    en(esc->raiz().crea<Rectangulo>("despues", 20, 20, rojo), 300, 300);

    Lienzo l(550, 400, dir_);
    l.pinta(*esc);
    const Rgb medio{255, 128, 128};
    struct {
        int x, y;
        Rgb esperado;
    } sondas[] = {
        {120, 110, medio},    // inside the outer box only
        {95, 110, kBlanco},   // left of it
        {120, 95, kBlanco},   // above it
        {175, 145, kRojo},    // inside both
        {210, 145, kBlanco},  // inside the inner, beyond the outer
        {175, 165, kBlanco},  // below the outer
        {310, 310, kRojo},
    };
    // The last probe, (310, 310), lies outside both boxes; it stays white if a clip is left in
    // force after its element has been drawn.
    for (auto s : sondas)
        EXPECT_TRUE(parecido(l.pixel(s.x, s.y), s.esperado))
            << "(" << s.x << "," << s.y << ") " << l.pixel(s.x, s.y);
}

TEST_F(PruebaPintor, UnaImagenGrandeGiradaSeDibujaConElRendererSoftware) {
    // Large textured triangles overflow SDL 2.26's software rasteriser.
    for (double giroY : {0.0, 35.0}) {
        auto esc = escenarioBlanco();
        auto& im = en(esc->raiz().crea<Imagen>("grande", "rojo", 550, 400), 275, 200);
        im.pivoteX = 275, im.pivoteY = 200;
        // Three times 550 x 400 at a screen scale of 2.325 makes a picture about 3800 pixels
        // across, larger than the canvas, so both the centre and the far probe must be red even
        // when turned.
        im.escalaX = im.escalaY = 3;
        im.rotacion = 10;
        // The first round keeps the turn in the plane; 35 degrees brings in perspective.
        im.rotacionY = giroY;
        Lienzo l(1280, 930, dir_);
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(640, 465), kRojo)) << l.pixel(640, 465);
        EXPECT_TRUE(parecido(l.pixel(100, 100), kRojo)) << l.pixel(100, 100);
    }
}

// ---- text ---------------------------------------------------------------------------------

TEST_F(PruebaPintor, LoQueElLcdNoTieneSeEscribeEnNegrita) {
    auto pinta = [&](Lienzo& l, Fuente f, const char* texto) {
        // The stage is new at each call but the canvas is the caller's, so its white background
        // wipes the previous text while the painter keeps its caches.
        auto esc = escenarioBlanco();
        en(esc->raiz().crea<Texto>("t", 300, 60, f, 30, Color{0, 0, 0, 255}, Alineacion::Centro,
                                   texto),
           100, 100);
        l.pinta(*esc);
    };
    Lienzo lcd(550, 400, dir_), negrita(550, 400, dir_);
    pinta(lcd, Fuente::Lcd, "¡$$$!");
    pinta(negrita, Fuente::TextoNegrita, "¡$$$!");
    // Guards the comparison that follows: without ink, two empty canvases would count as equal.
    EXPECT_GT(lcd.tinta(100, 100, 400, 160).pixeles, 200);
    EXPECT_TRUE(lcd.igualEn(negrita, 0, 0, 550, 400));

    // Digits it has: those stay in the seven segments.
    pinta(lcd, Fuente::Lcd, "12:30");
    pinta(negrita, Fuente::TextoNegrita, "12:30");
    EXPECT_GT(lcd.tinta(100, 100, 400, 160).pixeles, 200);
    EXPECT_FALSE(lcd.igualEn(negrita, 100, 100, 400, 160));
}

TEST_F(PruebaPintor, LasLetrasDelCastellanoSonUnaLetraCadaUna) {
    // Read as UTF-8, "ñá" is two glyphs as wide as "na", with more ink.
    for (Fuente f : {Fuente::Titulo, Fuente::Texto, Fuente::TextoNegrita}) {
        SCOPED_TRACE(int(f));
        auto mide = [&](const char* texto) {
            auto esc = escenarioBlanco();
            en(esc->raiz().crea<Texto>("t", 300, 80, f, 40, Color{0, 0, 0, 255},
                                       Alineacion::Izquierda, texto),
               100, 100);
            Lienzo l(550, 400, dir_);
            l.pinta(*esc);
            // The window is 10 pixels larger than the text box at the left, right and top, and
            // more below, so accents and overhangs are measured as well.
            return l.tinta(90, 90, 410, 190);
        };
        auto llano = mide("na"), acentuado = mide("ñá");
        EXPECT_GT(acentuado.pixeles, llano.pixeles);
        // Read byte by byte, the accented pair would be four glyphs and roughly twice as wide,
        // well beyond the 4 pixels allowed.
        EXPECT_NEAR(acentuado.x1 - acentuado.x0, llano.x1 - llano.x0, 4);
        EXPECT_GT(mide("¡¿?!").pixeles, 50);
    }
}

TEST_F(PruebaPintor, ElTextoSeAlineaEnSuCajaYSeCentraEnAltura) {
    // Box from x 100 to 400, y 150 to 210.
    struct Caso {
        Alineacion al;
        const char* texto;
    } casos[] = {{Alineacion::Izquierda, "Hola"},
                 {Alineacion::Centro, "Hola"},
                 {Alineacion::Derecha, "Hola"},
                 {Alineacion::Centro, "Hola\nmundo"}};
    // Filled by the one-line cases and used by the two-line one, which must therefore stay last in
    // the table.
    int altoDeUnaLinea = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        SCOPED_TRACE(int(c.al));
        auto esc = escenarioBlanco();
        en(esc->raiz().crea<Texto>("t", 300, 60, Fuente::Texto, 20, Color{0, 0, 0, 255}, c.al,
                                   c.texto),
           100, 150);
        Lienzo l(550, 400, dir_);
        l.pinta(*esc);
        auto t = l.tinta(0, 0, 550, 400);
        // Fatal on purpose: with no ink the corners of the box are placeholders and the sums below
        // would be meaningless.
        ASSERT_GT(t.pixeles, 0);
        double medioX = (t.x0 + t.x1) / 2.0, medioY = (t.y0 + t.y1) / 2.0;
        if (c.al == Alineacion::Izquierda) {
            EXPECT_NEAR(t.x0, 100, 4);
        } else if (c.al == Alineacion::Derecha) {
            EXPECT_NEAR(t.x1, 400, 4);
        } else {
            EXPECT_NEAR(medioX, 250, 2);
        }
        // The box's middle is 150 + 60 / 2 = 180. The margin is wider than across because "Hola"
        // has no letter going below the line, so its ink is not centred on the line's height.
        EXPECT_NEAR(medioY, 180, 6);
        if (std::strchr(c.texto, '\n'))
            EXPECT_GT(t.y1 - t.y0, 1.6 * altoDeUnaLinea);
        else
            altoDeUnaLinea = t.y1 - t.y0;
    }
}

// ---- pictures at rest and still layers ------------------------------------------------------

TEST_F(PruebaPintor, UnaImagenEstiradaLlenaSuCajaHastaElPixel) {
    // One picture sized by its width and height, one by its viewBox; both
    // stretched to a box of other proportions.
    for (const char* recurso : {"rojo", "blanco"}) {
        SCOPED_TRACE(recurso);
        auto esc = escenarioBlanco();
        // A grey ground, since the white picture could not be told from the usual white one.
        esc->raiz().crea<Rectangulo>("gris", Escenario::kAncho, Escenario::kAlto,
                                     Color{128, 128, 128, 255});
        // The box takes x 100 to 136 and y 100 to 112. A picture that kept its square proportions
        // would leave part of it grey, and the corner probes would see that.
        en(esc->raiz().crea<Imagen>("i", recurso, 37, 13), 100, 100);
        Lienzo l(550, 400, dir_);
        // The pixels are read after a second frame, so whatever the painter reuses from the first
        // has to fill the box too.
        for (int i = 0; i < 2; ++i) l.pinta(*esc);
        Rgb dentro = std::string(recurso) == "rojo" ? kRojo : kBlanco;
        for (auto [x, y] : {std::pair{100, 100}, {136, 100}, {100, 112}, {136, 112}, {118, 106}})
            EXPECT_TRUE(parecido(l.pixel(x, y), dentro, 8)) << x << "," << y << l.pixel(x, y);
        for (auto [x, y] : {std::pair{99, 106}, {137, 106}, {118, 99}, {118, 113}})
            EXPECT_TRUE(parecido(l.pixel(x, y), {128, 128, 128}, 8)) << x << "," << y;
    }
}

TEST_F(PruebaPintor, LoQueCambiaDeColorYLoQueReposaSeVenIgual) {
    // A white picture under a blue tint whose opacity changes, then rests at
    // each value: the colour on screen follows the opacity alone, whether the
    // colour is multiplied in as it is drawn or baked into a raster.
    auto esc = escenarioBlanco();
    auto& padre = esc->raiz().crea<Elemento>("p");
    padre.tinte = {0, 0, 255, 255};
    auto& im = en(padre.crea<Imagen>("i", "blanco", 100, 100), 225, 150);
    Lienzo l(550, 400, dir_);
    // Quick changes first, then runs of one value long enough to count as rest, then changes
    // again. One painter goes through them all, so a colour kept from an earlier step would show
    // at the next.
    for (double a : {1.0, 0.5, 0.7, 0.2, 0.5, 0.5, 0.5, 0.5, 0.5, 1.0, 1.0, 1.0, 1.0, 0.7, 0.7, 0.7,
                     0.7, 0.7}) {
        im.alfa = a;
        l.pinta(*esc);
        // White tinted blue is (0, 0, 255), so over white just red and green vary: at opacity 0.2
        // they are 255 * 0.8 = 204, while blue stays 255.
        int resto = int(std::lround(255 * (1 - a)));
        EXPECT_TRUE(parecido(l.pixel(275, 200), {resto, resto, 255}, 4))
            << "alfa " << a << ": " << l.pixel(275, 200);
    }
}

TEST_F(PruebaPintor, UnaCapaQuietaSeVeComoSusHijosYCambiaConEllos) {
    // The same tree drawn with its background marked still and unmarked,
    // first of all or over something else, must give the same pixels, before
    // and after a change inside it.
    struct Montaje {
        // Owns the tree that the two pointers below look into. Moving the struct hands over the
        // stage without moving its elements, so the pointers stay good for as long as `esc` lives.
        std::unique_ptr<Escenario> esc;
        Elemento* tintado = nullptr;
        Elemento* oculto = nullptr;
    };
    auto monta = [](bool fijo, bool antes) {
        Montaje m;
        m.esc = escenarioBlanco();
        Clip& r = m.esc->raiz();
        if (antes) en(r.crea<Rectangulo>("antes", 60, 60, Color{0, 200, 0, 255}), 20, 20);
        auto& quieto = r.crea<Elemento>("quieto");
        // The one difference between the trees being compared.
        quieto.fijo = fijo;
        en(quieto.crea<Rectangulo>("gris", 500, 360, Color{90, 90, 90, 255}), 25, 20);
        m.tintado = &en(quieto.crea<Imagen>("t", "blanco", 120, 80), 60, 60);
        m.tintado->tinte = {255, 128, 0, 255};
        m.oculto = &en(quieto.crea<Imagen>("o", "rojo", 50, 50), 300, 100);
        // Hidden inside the layer from the start, so that showing it later is a change the layer
        // has to notice.
        m.oculto->visible = false;
        // Not fully opaque and outside the layer, so the layer's pixels must also be right as
        // something to blend over.
        en(r.crea<Imagen>("encima", "rojo", 40, 40), 100, 80).alfa = 0.6;
        return m;
    };
    for (bool antes : {false, true}) {
        SCOPED_TRACE(antes ? "sobre otro dibujo" : "lo primero");
        Montaje conCapa = monta(true, antes), sinCapa = monta(false, antes);
        Lienzo a(825, 600, dir_), b(825, 600, dir_);
        auto compara = [&] {
            a.pinta(*conCapa.esc);
            b.pinta(*sinCapa.esc);
            EXPECT_TRUE(a.igualEn(b, 0, 0, 825, 600));
        };
        // Several equal frames before the change, so that a layer kept from one frame to the next
        // is in use when its contents alter.
        for (int i = 0; i < 3; ++i) compara();
        for (Montaje* m : {&conCapa, &sinCapa}) {
            m->tintado->tinte = {0, 128, 255, 255};
            m->oculto->visible = true;
        }
        compara();
        // Absolute colours, because two painters that both missed the change would still match. At
        // scale 1.5 this is stage point (120, 120), inside the tinted picture and just below the
        // one on top; the next is about (325, 125), the middle of the one that was hidden.
        EXPECT_TRUE(parecido(a.pixel(180, 180), {0, 128, 255}, 4)) << a.pixel(180, 180);
        EXPECT_TRUE(parecido(a.pixel(487, 187), kRojo, 4)) << a.pixel(487, 187);
    }
}

TEST_F(PruebaPintor, LaLuzDeTriangulosSeVeComoSuDegradadoAlGirarYNoSeRasteriza) {
    // The picture's corner at the stage's (200, 150), 200 x 200 units on a
    // 1:1 output: its radius of 50 of 100 is 100 pixels.
    auto esc = escenarioBlanco();
    auto& luz = en(esc->raiz().crea<Imagen>("luz", "luz", 200, 200), 200, 150);
    Lienzo l(550, 400, dir_);
    for (double giro : {0.0, 90.0, 200.0}) {
        SCOPED_TRACE(giro);
        luz.rotacion = giro;
        l.pinta(*esc);
        const double a = giro * std::acos(-1) / 180;
        auto en = [&](double r, double angulo) {
            return l.pixel(int(std::lround(200 + r * std::cos(angulo + a))),
                           int(std::lround(150 + r * std::sin(angulo + a))));
        };
        // red over white, fading with the radius as the gradient does
        for (double r : {5.0, 30.0, 50.0, 80.0}) {
            const int blanco = int(std::lround(255 * r / 100));
            EXPECT_TRUE(parecido(en(r, 0.7), {255, blanco, blanco}, 10)) << r << en(r, 0.7);
        }
        EXPECT_TRUE(parecido(en(50, -0.7), kBlanco)) << "outside the quarter";
        EXPECT_TRUE(parecido(en(110, 0.7), kBlanco)) << "past the rim";
    }
    EXPECT_EQ(l.pintor().rasterizados().imagenes, 0);
}

TEST_F(PruebaPintor, LaOpacidadQueLateSeVeComoEsYNoSeRasterizaCadaVez) {
    // A tinted picture at rest whose opacity beats, as a win's highlight
    // does: every frame shows the opacity of the moment, served from steps
    // made of the raster it has, never from a new rasterisation.
    auto esc = escenarioBlanco();
    auto& im = en(esc->raiz().crea<Imagen>("i", "blanco", 100, 100), 225, 150);
    im.tinte = {0, 0, 255, 255};
    Lienzo l(550, 400, dir_);
    for (int i = 0; i < 4; ++i) l.pinta(*esc);
    const long antes = l.pintor().rasterizados().imagenes;
    for (int k = 0; k < 60; ++k) {
        const double a = 0.65 + 0.35 * std::cos(k * 0.4);
        im.alfa = a;
        l.pinta(*esc);
        const int resto = int(std::lround(255 * (1 - a)));
        EXPECT_TRUE(parecido(l.pixel(275, 200), {resto, resto, 255}, 5))
            << "alfa " << a << ": " << l.pixel(275, 200);
    }
    EXPECT_EQ(l.pintor().rasterizados().imagenes, antes);
}

// ---- what is made again, and when -------------------------------------------------------

TEST_F(PruebaPintor, UnaEscenaNuevaSeHaceSitioSoltandoLaAnterior) {
    // The scene left behind fills most of the cache (16 MB here, at least);
    // the next one, with as much again of its own hidden, is prepared whole
    // all the same: nothing is rasterised when it shows.
    auto antigua = escenarioBlanco();
    for (int i = 0; i < 15; ++i) antigua->raiz().crea<Imagen>("i", "rojo", 550, 400 - i);
    auto nueva = escenarioBlanco();
    std::vector<Imagen*> ocultas;
    for (int i = 0; i < 15; ++i) {
        ocultas.push_back(&nueva->raiz().crea<Imagen>("i", "blanco", 550, 400 - i));
        ocultas.back()->visible = false;
    }
    Lienzo l(550, 400, dir_);
    l.pintor().adelanta(*antigua, std::numeric_limits<double>::infinity());
    for (int i = 0; i < 3; ++i) l.pinta(*antigua);
    l.pinta(*nueva);
    l.pintor().adelanta(*nueva, std::numeric_limits<double>::infinity());
    const long preparadas = l.pintor().rasterizados().imagenes;
    for (Imagen* im : ocultas) {
        im->visible = true;
        l.pinta(*nueva);
        im->visible = false;
    }
    EXPECT_EQ(l.pintor().rasterizados().imagenes, preparadas);
}


TEST_F(PruebaPintor, UnEscenarioQuietoNoSeRasterizaDeNuevo) {
    auto esc = escenarioBlanco();
    for (int i = 0; i < 40; ++i) {
        auto& im = en(esc->raiz().crea<Imagen>("i", i % 2 ? "rojo" : "blanco", 20 + i, 20 + i),
                      10 + 12 * i, 30 + 5 * i);
        // A mixture of turns, perspective, opacity and sizes, so that the different ways of
        // drawing a picture are all put to rest together.
        im.rotacion = i * 9;
        if (i % 5 == 0) im.rotacionY = 30;
        if (i % 7 == 0) im.alfa = 0.5;
    }
    for (int i = 0; i < 10; ++i)
        en(esc->raiz().crea<Texto>("t", 200, 30, Fuente(i % 4), 12 + i, Color{0, 0, 0, 255},
                                   Alineacion(i % 3), i % 2 ? "Créditos: 25" : "0012\n345"),
           10 + 30 * i, 20 + 35 * i);
    Lienzo l(825, 600, dir_);
    // A turned picture seen to keep its colour for a few frames gets it
    // baked in, once; after that nothing more.
    for (int i = 0; i < 5; ++i) l.pinta(*esc);
    // A copy of the running counts. The checks for more than zero show that the counters do count,
    // without which the equalities further down would prove nothing.
    auto antes = l.pintor().rasterizados();
    EXPECT_GT(antes.imagenes, 0);
    EXPECT_GT(antes.textos, 0);
    for (int i = 0; i < 100; ++i) l.pinta(*esc);
    auto despues = l.pintor().rasterizados();
    EXPECT_EQ(despues.imagenes, antes.imagenes);
    EXPECT_EQ(despues.textos, antes.textos);
}

TEST_F(PruebaPintor, UnaImagenQueCreceSeRasterizaPorEscalones) {
    auto esc = escenarioBlanco();
    auto& im = en(esc->raiz().crea<Imagen>("i", "rojo", 40, 40), 275, 200);
    im.pivoteX = im.pivoteY = 20;
    Lienzo l(550, 400, dir_);
    const double tope = 3;
    for (int k = 0; k <= 60; ++k) {
        // Grows evenly from 1 to 3 over 61 frames, so one raster per frame would give a count near
        // 61.
        im.escalaX = im.escalaY = 1 + (tope - 1) * k / 60.0;
        l.pinta(*esc);
    }
    long alCrecer = l.pintor().rasterizados().imagenes;
    // The exact one it rests at first, then one per step of a quarter: never
    // just the first one stretched, never one per frame.
    EXPECT_GT(alCrecer, 3);
    // ln 3 / ln 1.25 is 4.9, rounded up to 5 steps, plus 2 of slack: at most 7.
    EXPECT_LE(alCrecer, std::ceil(std::log(tope) / std::log(1.25)) + 2);
    for (int k = 60; k >= 0; --k) {
        im.escalaX = im.escalaY = 1 + (tope - 1) * k / 60.0;
        l.pinta(*esc);
    }
    // On the way back down no size needs a new raster; what growing left behind is enough.
    EXPECT_EQ(l.pintor().rasterizados().imagenes, alCrecer);
}

TEST_F(PruebaPintor, UnTextoSoloSeRehaceCuandoCambiaLoQueDice) {
    auto esc = escenarioBlanco();
    auto& t = en(esc->raiz().crea<Texto>("t", 200, 40, Fuente::Lcd, 24, Color{0, 0, 0, 255},
                                         Alineacion::Derecha, "0100"),
                 100, 100);
    Lienzo l(550, 400, dir_);
    l.pinta(*esc);
    long inicial = l.pintor().rasterizados().textos;
    for (int k = 0; k < 10; ++k) {  // a blinking colour
        // k * 25 goes no higher than 225, so it fits the byte.
        t.color = {Uint8(k * 25), 0, 0, 255};
        l.pinta(*esc);
    }
    // At most one more: the text in white, coloured as it is drawn.
    const long trasParpadeo = l.pintor().rasterizados().textos;
    EXPECT_LE(trasParpadeo, inicial + 1);
    // ...yet it is drawn in the colour of the moment.
    t.color = {0, 0, 255, 255};
    l.pinta(*esc);
    bool azul = false;
    // Looks for any one pixel of nearly pure blue, because the edges of the strokes are mixed with
    // the white behind and their exact place depends on the font.
    for (int y = 100; y < 140 && !azul; ++y)
        for (int x = 100; x < 300 && !azul; ++x) azul = parecido(l.pixel(x, y), {0, 0, 255}, 10);
    EXPECT_TRUE(azul);
    t.ponTexto("0101");
    l.pinta(*esc);
    // Exactly one more: changing what it says makes the text again, while changing its colour did
    // not.
    EXPECT_EQ(l.pintor().rasterizados().textos, trasParpadeo + 1);
    t.ponTexto("0100");  // still in the cache
    l.pinta(*esc);
    EXPECT_EQ(l.pintor().rasterizados().textos, trasParpadeo + 1);
}

TEST_F(PruebaPintor, FaltandoMemoriaSeOlvidaLoQueNoSeVeYSeQuedaLoQueSi) {
    auto esc = escenarioBlanco();
    en(esc->raiz().crea<Imagen>("vista", "rojo", 40, 40), 50, 50);
    // Same picture as the visible one but another size, so it has a raster of its own that can be
    // let go separately.
    auto& oculta = en(esc->raiz().crea<Imagen>("oculta", "rojo", 80, 30), 200, 50);
    en(esc->raiz().crea<Texto>("dice", 200, 30, Fuente::Texto, 16, Color{0, 0, 0, 255},
                               Alineacion::Izquierda, "Créditos"),
       50, 200);
    auto& calla = en(esc->raiz().crea<Texto>("calla", 200, 30, Fuente::Texto, 16,
                                             Color{0, 0, 0, 255}, Alineacion::Izquierda, "Bonos"),
                     50, 300);
    Lienzo l(550, 400, dir_);
    // Enough frames for the things on screen to settle, so later counts are not disturbed by a
    // picture still being remade.
    for (int i = 0; i < 5; ++i) l.pinta(*esc);
    oculta.visible = calla.visible = false;
    // One frame without the hidden pair has to pass before the caches are dropped, because what
    // the last frame drew is what is kept.
    l.pinta(*esc);
    const auto antes = l.pintor().rasterizados();

    l.pintor().olvidaCaches();
    l.pinta(*esc);
    auto ahora = l.pintor().rasterizados();
    EXPECT_EQ(ahora.imagenes, antes.imagenes) << "what the last frame drew stays";
    EXPECT_EQ(ahora.textos, antes.textos);
    // The counts could also stay equal if nothing were drawn any more, so the visible picture is
    // checked on the surface.
    EXPECT_TRUE(parecido(l.pixel(70, 70), kRojo)) << l.pixel(70, 70);

    oculta.visible = calla.visible = true;
    l.pinta(*esc);
    ahora = l.pintor().rasterizados();
    // One more and no other: the hidden picture is made again, and the visible one has still not
    // been.
    EXPECT_EQ(ahora.imagenes, antes.imagenes + 1) << "what was hidden was let go, and comes back";
    EXPECT_EQ(ahora.textos, antes.textos + 1);
    EXPECT_TRUE(parecido(l.pixel(240, 65), kRojo)) << l.pixel(240, 65);
}

// A view a tap opens is not kept ready while hidden. The frame that opens
// it makes what it shows; what it may show next is readied behind it; a
// while after it closes, what only it showed is let go.
TEST_F(PruebaPintor, UnaVistaSeAlistaAlAbrirseYSeSueltaAlCerrarse) {
    const double sinFin = std::numeric_limits<double>::infinity();
    auto esc = escenarioBlanco();
    en(esc->raiz().crea<Imagen>("siempre", "rojo", 40, 40), 10, 10);
    auto& vista = esc->raiz().crea<Elemento>("vista");
    vista.aDemanda = true;
    vista.visible = false;
    en(vista.crea<Imagen>("pagina", "rojo", 300, 200), 100, 100);
    auto& despues = en(vista.crea<Imagen>("despues", "blanco", 200, 100), 100, 100);
    despues.visible = false;
    Lienzo l(550, 400, dir_);
    l.pinta(*esc);
    l.pintor().adelanta(*esc, sinFin);
    const long preparadas = l.pintor().rasterizados().imagenes;
    EXPECT_EQ(preparadas, 1) << "only what is not in the view";

    vista.visible = true;
    l.pinta(*esc);
    EXPECT_EQ(l.pintor().rasterizados().imagenes, preparadas + 1) << "its page, as it opens";
    EXPECT_TRUE(parecido(l.pixel(250, 250), kRojo)) << l.pixel(250, 250);
    l.pintor().adelanta(*esc, sinFin);
    EXPECT_EQ(l.pintor().rasterizados().imagenes, preparadas + 2) << "what it shows next, readied";
    despues.visible = true;
    l.pinta(*esc);
    EXPECT_EQ(l.pintor().rasterizados().imagenes, preparadas + 2) << "ready when it shows";

    vista.visible = false;
    for (int i = 0; i < 90; ++i) {
        l.pinta(*esc);
        l.pintor().adelanta(*esc, 1);
    }
    const long cerrada = l.pintor().rasterizados().imagenes;
    vista.visible = true;
    l.pinta(*esc);
    EXPECT_GT(l.pintor().rasterizados().imagenes, cerrada) << "let go while it was closed";
}

// A large moving picture nobody rasterised ahead: the frame draws it from a
// stand-in, and the picture itself is made after the frame, not in it.
TEST_F(PruebaPintor, LoGrandeQueSeMueveSinPrepararTieneSuplente) {
    auto esc = escenarioBlanco();
    Lienzo l(1100, 800, dir_);
    l.pinta(*esc);
    auto& im = en(esc->raiz().crea<Imagen>("i", "rojo", 400, 300), 275, 200);
    im.pivoteX = 200;
    im.pivoteY = 150;
    for (int k = 0; k < 3; ++k) {
        im.escalaX = im.escalaY = 1 + 0.01 * k;  // moving: no raster at rest
        l.pinta(*esc);
        EXPECT_TRUE(parecido(l.pixel(550, 400), kRojo)) << "drawn from the first frame on";
    }
    const long enFotogramas = l.pintor().rasterizados().imagenes;
    l.pintor().adelanta(*esc, std::numeric_limits<double>::infinity());
    EXPECT_GT(l.pintor().rasterizados().imagenes, enFotogramas) << "made between frames";
    EXPECT_TRUE(parecido(l.pixel(550, 400), kRojo));
}

}  // namespace
