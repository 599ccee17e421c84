// Every text of every scene, hidden ones included, is big enough to read on
// a phone: at least 11 stage units high as it is drawn at its largest. A
// text scaled by its parents counts at their scale; one that a timeline
// scales counts at the largest scale its keyframes reach, so a panel that
// opens from nothing is judged open.

#include "partida_de_prueba.hpp"

#include "stage/clip.hpp"
#include "stage/texto.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kLetraMinima = 11;

double escalaDe(const stage::Elemento& e) {
    const stage::Clip* clip = e.padre() ? e.padre()->comoClip() : nullptr;
    const double enReposo = std::max(std::abs(e.escalaX), std::abs(e.escalaY));
    if (!clip) return enReposo;
    return clip->escalaMaxima(e).value_or(enReposo);
}

std::string camino(const stage::Elemento& e) {
    std::string c;
    for (const stage::Elemento* p = &e; p; p = p->padre())
        if (!p->nombre().empty()) c = p->nombre() + (c.empty() ? "" : "." + c);
    return c;
}

void buscaPequenos(const stage::Elemento& e, double escala, std::vector<std::string>& pequenos) {
    const double s = escala * escalaDe(e);
    if (auto* t = dynamic_cast<const stage::Texto*>(&e); t && t->tamano * s < kLetraMinima - 1e-6)
        pequenos.push_back(camino(e) + " \"" + t->texto() + "\" " + std::to_string(t->tamano * s));
    for (const auto& h : e.hijos()) buscaPequenos(*h, s, pequenos);
}

TEST(Letra, NoTextOfAnySceneIsSmallerThanAPhoneCanShow) {
    PartidaDePrueba partida("letra", 3);
    RaizJuego& r = partida.arranca();
    for (const char* escena : {"", "MenuPrincipal", "Juego", "RecuperaCreditos"}) {
        SCOPED_TRACE(escena);
        if (*escena) r.muestraEscena(escena);
        std::vector<std::string> pequenos;
        buscaPequenos(partida.escenario().raiz(), 1, pequenos);
        for (const std::string& p : pequenos) ADD_FAILURE() << p;
    }
}

}  // namespace
