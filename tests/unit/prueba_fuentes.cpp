// The faces the game ships are cut down to the characters it writes
// (assets/caracteres.py). Every text it can show must still have all its
// glyphs in the face it is drawn with, and draw as it did with the full face.
//
// The texts are gathered as the game writes them: every scene's, hidden
// parts included, and every text set while the scenario scripts and the
// screenshot tours play (each text element is watched, so a message, a
// number, a card of the memory game or a row of the statistics counts even
// when it lasts less than a step of the script).

#include "driver/guion.hpp"
#include "driver/sesion.hpp"
#include "partida_de_prueba.hpp"
#include "platform/audio_registro.hpp"
#include "platform/ventana.hpp"
#include "stage/texto.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Escrito = std::pair<stage::Fuente, std::string>;

// The painter's files, by stage::Fuente (platform/pintor.cpp).
const char* const kNombreCara[] = {"lcd", "titulo", "texto", "texto_negrita"};
constexpr int kPx = 28;

std::vector<char32_t> letras(const std::string& s) {
    std::vector<char32_t> r;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        r.push_back(cp);
        i += n;
    }
    return r;
}

// Drawn as nothing: a missing glyph for one of them shows no hole.
bool invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF;
}

struct Cara {
    TTF_Font* cortada = nullptr;
    TTF_Font* completa = nullptr;
    bool tiene(TTF_Font* f, char32_t c) const { return TTF_GlyphIsProvided32(f, c); }
};

class Caras {
public:
    Caras() {
        TTF_Init();
        const fs::path dir = fs::path(QUIMBALA_EXE).parent_path() / "assets" / "fuentes";
        std::map<std::string, std::string> completas;
        std::stringstream lista(QUIMBALA_FUENTES_COMPLETAS);
        for (std::string par; std::getline(lista, par, '|');)
            completas[par.substr(0, par.find('='))] = par.substr(par.find('=') + 1);
        for (int i = 0; i < 4; ++i) {
            const std::string origen = completas[kNombreCara[i]];
            const fs::path cortada = dir / (kNombreCara[i] + fs::path(origen).extension().string());
            caras_[i].cortada = TTF_OpenFont(cortada.c_str(), kPx);
            caras_[i].completa = TTF_OpenFont(origen.c_str(), kPx);
            EXPECT_TRUE(caras_[i].cortada) << cortada;
            EXPECT_TRUE(caras_[i].completa) << origen;
        }
    }
    ~Caras() {
        for (Cara& c : caras_) {
            if (c.cortada) TTF_CloseFont(c.cortada);
            if (c.completa) TTF_CloseFont(c.completa);
        }
        TTF_Quit();
    }
    bool abiertas() const {
        return std::all_of(std::begin(caras_), std::end(caras_),
                           [](const Cara& c) { return c.cortada && c.completa; });
    }

    // What is wrong with the text as drawn from the cut faces; empty when
    // nothing is.
    std::string juzga(stage::Fuente f, const std::string& texto) const {
        const std::vector<char32_t> cs = letras(texto);
        // The seven-segment face shows only what it has in full; the painter
        // draws the rest in the bold face. The cut must not move a text from
        // one to the other.
        if (f == stage::Fuente::Lcd) {
            auto completo = [&](TTF_Font* lcd) {
                return std::all_of(cs.begin(), cs.end(), [&](char32_t c) {
                    return c == '\n' || TTF_GlyphIsProvided32(lcd, c);
                });
            };
            const Cara& lcd = caras_[int(stage::Fuente::Lcd)];
            if (completo(lcd.cortada) != completo(lcd.completa))
                return "la cara lcd recortada no lo escribe como la completa";
            if (!completo(lcd.cortada)) f = stage::Fuente::TextoNegrita;
        }
        const Cara& cara = caras_[int(f)];
        std::string faltan;
        for (char32_t c : cs) {
            if (c == '\n' || cara.tiene(cara.cortada, c)) continue;
            if (invisible(c) && !cara.tiene(cara.completa, c)) continue;
            char hex[16];
            std::snprintf(hex, sizeof hex, " U+%04X", unsigned(c));
            faltan += hex;
        }
        if (!faltan.empty())
            return std::string("a ") + kNombreCara[int(f)] + " le falta" + faltan;
        // The page's SDL_ttf has no HarfBuzz: it kerns through FreeType.
        for (size_t i = 1; i < cs.size(); ++i)
            if (TTF_GetFontKerningSizeGlyphs32(cara.cortada, cs[i - 1], cs[i]) !=
                TTF_GetFontKerningSizeGlyphs32(cara.completa, cs[i - 1], cs[i]))
                return std::string("con ") + kNombreCara[int(f)] +
                       " recortada se junta distinto sin HarfBuzz";
        if (!mismosPuntos(cara, texto))
            return std::string("con ") + kNombreCara[int(f)] + " recortada no se ve igual";
        return {};
    }

private:
    static SDL_Surface* dibuja(TTF_Font* f, const std::string& t) {
        const SDL_Color blanco{255, 255, 255, 255};
        return t.find('\n') == std::string::npos
                   ? TTF_RenderUTF8_Blended(f, t.c_str(), blanco)
                   : TTF_RenderUTF8_Blended_Wrapped(f, t.c_str(), blanco, 0);
    }
    static bool mismosPuntos(const Cara& cara, const std::string& t) {
        SDL_Surface* a = dibuja(cara.cortada, t);
        SDL_Surface* b = dibuja(cara.completa, t);
        bool iguales = (!a && !b);
        if (a && b && a->w == b->w && a->h == b->h) {
            iguales = true;
            for (int y = 0; y < a->h && iguales; ++y)
                iguales = !std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                                       static_cast<char*>(b->pixels) + y * b->pitch,
                                       size_t(a->w) * a->format->BytesPerPixel);
        }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        return iguales;
    }

    Cara caras_[4];
};

// Every text element under `e`, hidden or not.
void cadaTexto(stage::Elemento& e, const std::function<void(stage::Texto&)>& f) {
    if (auto* t = dynamic_cast<stage::Texto*>(&e)) f(*t);
    for (const auto& h : e.hijos()) cadaTexto(*h, f);
}

// Notes every text the game's elements hold now, and every text they are
// given from now on.
class Apuntador {
public:
    explicit Apuntador(std::set<Escrito>& escritos) : escritos_(escritos) {}
    void nuevaPartida() { vigilados_.clear(); }
    void recorre(stage::Elemento& raiz) {
        cadaTexto(raiz, [&](stage::Texto& t) {
            escritos_.emplace(t.fuente, t.texto());
            if (!vigilados_.insert(&t).second) return;
            t.alCambiar([this, &t] { escritos_.emplace(t.fuente, t.texto()); });
        });
    }

private:
    std::set<Escrito>& escritos_;
    std::set<const stage::Texto*> vigilados_;
};

std::vector<fs::path> guiones() {
    std::vector<fs::path> r;
    for (const char* dir : {"tests/guiones", "tools/capturas"})
        for (const auto& e : fs::directory_iterator(fs::path(QUIMBALA_FUENTE_DIR) / dir))
            if (e.path().extension() == ".guion") r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

// Plays one script as `quimbala --headless --seed 1 --script` would, without
// its screenshots; returns how it failed, empty when it passed.
std::string juega(const fs::path& guion, const fs::path& datos, std::set<Escrito>& escritos) {
    std::ifstream f(guion);
    std::stringstream texto;
    texto << f.rdbuf();
    std::vector<driver::Orden> ordenes = driver::leeGuion(texto.str());
    std::erase_if(ordenes, [](const driver::Orden& o) { return o.palabras[0] == "screenshot"; });

    fs::remove_all(datos);
    fs::create_directories(datos);
    driver::RelojDeEscenario reloj(plataforma::relojDelSistema());
    stage::AzarSembrado azar(1);
    plataforma::AudioRegistro registro(nullptr);
    Apuntador apuntador(escritos);
    driver::SesionDeGuion sesion(datos.string(), registro, reloj, azar,
                                 [&](driver::Sesion&) { apuntador.nuevaPartida(); });
    const fs::path assets = fs::path(QUIMBALA_EXE).parent_path() / "assets/";
    driver::Entorno entorno{datos.string(), assets.string(), reloj, azar, &registro,
                            [&]() -> driver::Sesion& { return *sesion; },
                            [&] { sesion.reinicia(); }, [](const std::string&) {}};
    driver::Ejecutor ejecutor(std::move(ordenes), entorno);
    ejecutor.preparaArranque();
    sesion.arranca();
    apuntador.recorre(sesion->escenario().raiz());
    while (auto espera = ejecutor.sigue()) {
        stage::Escenario& e = sesion->escenario();
        if (espera->cuadros) e.avanzaCuadros(espera->cuadros);
        else e.avanza(espera->ms);
        apuntador.recorre(sesion->escenario().raiz());
    }
    apuntador.recorre(sesion->escenario().raiz());
    return ejecutor.fallo();
}

TEST(Fuentes, EveryTextTheGameWritesHasItsGlyphsInTheCutFaceAndDrawsAsWithTheFullOne) {
    Caras caras;
    ASSERT_TRUE(caras.abiertas());
    std::set<Escrito> escritos;

    {
        Apuntador apuntador(escritos);  // outlives the elements it watches
        PartidaDePrueba partida("fuentes", 3);
        RaizJuego& r = partida.arranca();
        for (const char* escena : {"", "MenuPrincipal", "Juego", "RecuperaCreditos"}) {
            if (*escena) r.muestraEscena(escena);
            apuntador.recorre(partida.escenario().raiz());
        }
    }
    const fs::path datos = fs::temp_directory_path() /
                           ("quimbala-prueba-fuentes-guion-" + std::to_string(::getpid()));
    for (const fs::path& g : guiones()) {
        SCOPED_TRACE(g.filename().string());
        EXPECT_EQ(juega(g, datos, escritos), "");
    }
    fs::remove_all(datos);

    // The run-time texts were seen, not only the scenes' own.
    std::set<stage::Fuente> caraVista;
    for (const auto& [f, t] : escritos) caraVista.insert(f);
    EXPECT_EQ(caraVista.size(), 4u);
    EXPECT_GT(escritos.size(), 300u);

    for (const auto& [f, t] : escritos)
        if (std::string mal = caras.juzga(f, t); !mal.empty())
            ADD_FAILURE() << kNombreCara[int(f)] << " \"" << t << "\": " << mal;
}

}  // namespace
