// Pictures that come and go over and over stay under three flashes a second
// together: the coins flying into the memory game's credits while a right
// answer is counted in, and the fruits the menu's display lights one after
// another at rest. A flash is a picture's opacity as shown (0 while hidden)
// rising through the middle of what its timeline gives it, and every second
// of the timeline is looked at, from each of its frames.

#include "partida_de_prueba.hpp"

#include "stage/clip.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Caso {
    const char* escena;
    const char* clip;
    const char* recurso;  // the pictures of the clip that count; "" for all
    bool bucle;           // the clip plays round and round
};

constexpr int kTope = 3;  // flashes in any second stay fewer than this

class Destellos : public ::testing::TestWithParam<Caso> {};

TEST_P(Destellos, StayUnderThreeASecond) {
    const Caso c = GetParam();
    PartidaDePrueba partida("destellos-" + std::string(c.clip), 5);
    RaizJuego& r = partida.arranca();
    r.muestraEscena(c.escena);
    stage::Clip& clip = r.clip(c.clip);

    std::vector<const stage::Imagen*> fotos;
    for (const auto& h : clip.hijos())
        if (auto* f = dynamic_cast<const stage::Imagen*>(h.get());
            f && (!*c.recurso || f->recurso == c.recurso))
            fotos.push_back(f);
    ASSERT_FALSE(fotos.empty());

    // each picture's shown opacity, frame by frame
    const int total = clip.totalCuadros();
    std::vector<std::vector<double>> opacidad(fotos.size());
    for (int f = 1; f <= total; ++f) {
        clip.gotoAndStop(f);
        for (size_t i = 0; i < fotos.size(); ++i)
            opacidad[i].push_back(fotos[i]->visible ? fotos[i]->alfa : 0);
    }
    // the frames where one of them flashes; a clip that loops goes on round
    // into its first frames again
    std::vector<int> destellos;
    for (const auto& o : opacidad) {
        const auto [bajo, alto] = std::minmax_element(o.begin(), o.end());
        ASSERT_GT(*alto - *bajo, 0.2) << "a picture that never changes is no flash";
        const double medio = (*bajo + *alto) / 2;
        for (int f = 1; f < total; ++f)
            if (o[f - 1] < medio && o[f] >= medio) destellos.push_back(f);
        if (c.bucle && o.back() < medio && o.front() >= medio) destellos.push_back(0);
    }
    std::sort(destellos.begin(), destellos.end());
    const size_t cuantos = destellos.size();
    if (c.bucle)
        for (size_t i = 0; i < cuantos; ++i) destellos.push_back(destellos[i] + total);

    int peor = 0;
    for (size_t i = 0; i < cuantos; ++i) {
        const auto fin = std::lower_bound(destellos.begin(), destellos.end(),
                                          destellos[i] + stage::kCuadrosPorSegundo);
        peor = std::max(peor, int(fin - destellos.begin() - i));
    }
    EXPECT_GT(cuantos, 0u);
    EXPECT_LT(peor, kTope) << "flashes in the busiest second of " << c.clip;
}

INSTANTIATE_TEST_SUITE_P(
    Escenas, Destellos,
    ::testing::Values(Caso{"RecuperaCreditos", "AnimacionCorrecto", "doble_moneda", false},
                      Caso{"MenuPrincipal", "PistaEnReposo", "", true}),
    [](const auto& info) { return std::string(info.param.clip); });

}  // namespace
