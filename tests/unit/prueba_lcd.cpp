// A number display lights the signs its face lacks from pictures of ours,
// each in the place of one unlit eight counted from the right, a colon in
// the colon's place; the digits beside them stay the face's own.

#include "escenas/piezas.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace escenas;

// What the display shows, place by place from the left: the picture lit in
// each place ('.' for none), the copy's text and whether the field is seen.
struct Vista {
    std::string signos;
    std::string copia;
    bool campoVisto;
};

Vista mira(const stage::Elemento& capa, const stage::Texto& campo) {
    Vista v{{}, {}, campo.color.a == 255};
    const stage::Texto* copia = nullptr;
    for (const auto& h : capa.hijos())
        if (auto* t = dynamic_cast<const stage::Texto*>(h.get()); t && t != &campo) copia = t;
    if (copia && copia->visible) v.copia = copia->texto();
    const auto& signos = *capa.hijos().back();
    // five pictures a place, in the order ? $ ! ¡ +
    const char* kLetras = "?$!i+";
    for (size_t i = 0; i < signos.hijos().size(); i += 5) {
        char c = '.';
        for (size_t k = 0; k < 5; ++k)
            if (signos.hijos()[i + k]->visible) c = kLetras[k];
        v.signos += c;
    }
    return v;
}

TEST(Lcd, SignsTheFaceLacksLightInTheirPlacesFromTheRight) {
    struct Caso {
        const char* apagado;
        const char* texto;
        Vista vista;
    };
    const Caso casos[] = {
        {"888:88", "?", {"....?", "!", false}},
        {"888:88", "¡$$$!", {"i$$$!", "!!!!!", false}},
        {"888:88", "0:00", {".....", {}, true}},
        {"888:88", "24h", {".....", {}, true}},
        {"88888888", "+15000", {"..+.....", "!15000", false}},
        {"88888888", "0", {"........", {}, true}},
        // more than the display holds: left to the field
        {"888", "+15000", {"...", {}, true}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        stage::Elemento capa;
        const Lcd d{"campo", "marco", 0, 0, 100, 40, 16, Alineacion::Derecha, c.apagado};
        Texto& campo = lcdEncendido(capa, d, "");
        lcdConSignos(capa, d, campo);
        campo.ponTexto(c.texto);
        const Vista v = mira(capa, campo);
        EXPECT_EQ(v.signos, c.vista.signos);
        EXPECT_EQ(v.copia, c.vista.copia);
        EXPECT_EQ(v.campoVisto, c.vista.campoVisto);
        // back to plain digits, nothing of the signs is left
        campo.ponTexto("12");
        const Vista limpia = mira(capa, campo);
        EXPECT_EQ(limpia.signos, std::string(limpia.signos.size(), '.'));
        EXPECT_TRUE(limpia.campoVisto);
        EXPECT_EQ(limpia.copia, "");
    }
}

}  // namespace
