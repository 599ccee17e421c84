// What the game relies on from its synthesised sounds: the files it asks for
// exist, none clips or clicks, the music loops without a seam, and the two
// count-up ticks can be told apart and never pile up.

#include "instrumentos.hpp"
#include "sintesis.hpp"
#include "wav.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quimbala::sonidos {

// So that a failing case names its sound instead of dumping bytes.
void PrintTo(const Sonido& s, std::ostream* os) { *os << s.nombre; }

namespace {

constexpr double kFs = kFrecuenciaMuestreo;

double dbfs(double amplitud) { return 20 * std::log10(amplitud); }

double pico(const std::vector<float>& x, std::size_t desde = 0, std::size_t hasta = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = desde; i < std::min(hasta, x.size()); ++i) p = std::max(p, std::abs(x[i]));
    return p;
}

double eficaz(const std::vector<float>& x) {
    double e = 0;
    for (float v : x) e += double{v} * v;
    return std::sqrt(e / static_cast<double>(x.size()));
}

double segundos(const Sonido& s, const Muestras& m) {
    return static_cast<double>(m.size()) / s.canales / kFs;
}

std::size_t muestras(double segundos) { return static_cast<std::size_t>(segundos * kFs); }

std::vector<float> canal(const Muestras& m, int c, int canales) {
    std::vector<float> x;
    for (std::size_t i = static_cast<std::size_t>(c); i < m.size(); i += static_cast<std::size_t>(canales))
        x.push_back(m[i]);
    return x;
}

// The frequency of a sine whose slope carries the same share of energy: one
// number for brightness, no FFT needed.
double frecuenciaEficaz(const std::vector<float>& x) {
    double energia = 0, pendiente = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        energia += double{x[i]} * x[i];
        if (i > 0) pendiente += (double{x[i]} - x[i - 1]) * (double{x[i]} - x[i - 1]);
    }
    return kFs / std::numbers::pi * std::asin(std::min(1.0, std::sqrt(pendiente / energia) / 2));
}

const Sonido& busca(std::string_view nombre) {
    for (const Sonido& s : catalogo())
        if (s.nombre == nombre) return s;
    throw std::out_of_range(std::string(nombre) + " no está en el catálogo");
}

std::vector<Sonido> efectos() {
    std::vector<Sonido> v;
    for (const Sonido& s : catalogo())
        if (!s.enBucle) v.push_back(s);
    return v;
}

std::string nombreDelCaso(const testing::TestParamInfo<Sonido>& info) { return std::string(info.param.nombre); }

}  // namespace

TEST(Catalogo, TieneJustoLosSonidosQueElJuegoCarga) {
    // The asset names the game code plays, spelt as it spells them.
    const std::set<std::string> esperados = {
        "musica", "SoundSumaCreditos", "SoundSumaBonos", "soundCorrecto", "soundIncorrecto",
        "cue_suerte", "cue_cambioapuesta", "cue_nopara", "cue_paraRodillo", "cue_premio",
        "cue_Piano", "cue_juegaporbonos", "cue_juegaporcreditos", "cue_sube", "cue_bonos",
        "cue_doble", "rodillo_para", "boton", "entradilla", "enlace_frutas", "enlace_batidoras",
        "batidora", "botellas_aviso", "botellas_total"};
    std::multiset<std::string> nuestros;
    for (const Sonido& s : catalogo()) nuestros.emplace(s.nombre);
    EXPECT_EQ(std::set<std::string>(nuestros.begin(), nuestros.end()), esperados);
    EXPECT_EQ(nuestros.size(), esperados.size()) << "un nombre repetido pisaría otro fichero";
}

TEST(Catalogo, CadaNombreTieneSuPropioSonido) {
    // A name bound to another sound's function would play the wrong cue with
    // no error anywhere: every effect must come out different from the rest.
    const std::vector<Sonido> v = efectos();
    std::vector<Muestras> muestras;
    for (const Sonido& s : v) muestras.push_back(s.sintetiza());
    for (std::size_t i = 0; i < v.size(); ++i)
        for (std::size_t j = i + 1; j < v.size(); ++j)
            EXPECT_NE(muestras[i], muestras[j]) << v[i].nombre << " suena igual que " << v[j].nombre;
}

class CadaSonido : public testing::TestWithParam<Sonido> {};

TEST_P(CadaSonido, SuenaSinSaturarYSiempreIgual) {
    const Sonido& s = GetParam();
    const Muestras m = s.sintetiza();
    ASSERT_FALSE(m.empty());
    ASSERT_EQ(m.size() % static_cast<std::size_t>(s.canales), 0u) << "le falta medio fotograma estéreo";
    ASSERT_TRUE(std::all_of(m.begin(), m.end(), [](float x) { return std::isfinite(x); }));

    EXPECT_LT(dbfs(pico(m)), -1.0) << "sin margen, el remuestreo del mezclador lo saturaría";
    EXPECT_GT(dbfs(eficaz(m)), -40.0) << "prácticamente mudo";
    EXPECT_EQ(m, s.sintetiza()) << "cada construcción debe escribir los mismos bytes";
}

INSTANTIATE_TEST_SUITE_P(Catalogo, CadaSonido, testing::ValuesIn(catalogo().begin(), catalogo().end()),
                         nombreDelCaso);

class CadaEfecto : public testing::TestWithParam<Sonido> {};

TEST_P(CadaEfecto, EsBreveYEntraYSaleDesdeElSilencio) {
    const Sonido& s = GetParam();
    const Muestras m = s.sintetiza();
    ASSERT_GT(segundos(s, m), 0.01);
    EXPECT_LT(segundos(s, m), 3.0);

    // A step from or to silence is heard as a click; the ends must ramp.
    const double p = pico(m);
    EXPECT_LT(std::abs(m.front()), 1e-3);
    EXPECT_LT(std::abs(m.back()), 1e-3);
    EXPECT_LE(pico(m, 0, muestras(0.0005)), 0.25 * p) << "arranque brusco";
    EXPECT_LE(pico(m, m.size() - muestras(0.002)), 0.1 * p) << "final cortado";
}

INSTANTIATE_TEST_SUITE_P(Catalogo, CadaEfecto, testing::ValuesIn(efectos()), nombreDelCaso);

TEST(Musica, EsEstereoYDuraCompasesEnterosEntreMedioMinutoYUnMinuto) {
    const Sonido& s = busca("musica");
    EXPECT_TRUE(s.enBucle);
    ASSERT_EQ(s.canales, 2);
    const Muestras m = s.sintetiza();
    EXPECT_GE(segundos(s, m), 30.0);
    EXPECT_LE(segundos(s, m), 60.0);
    EXPECT_NE(canal(m, 0, 2), canal(m, 1, 2)) << "los dos canales son el mismo";

    // A tail left hanging past the last bar, or a bar cut short, would make
    // every repeat stumble on the beat.
    const double compases = kCompasesMusica * kTiemposPorCompasMusica * 60 / kPulsosPorMinutoMusica;
    EXPECT_EQ(static_cast<long>(m.size() / 2), std::lround(compases * kFs));
}

TEST(Musica, ElFinalEmpalmaConElPrincipioSinSalto) {
    // Played in a loop, sample N-1 is followed by sample 0. Across that join
    // neither the level nor its slope may jump more than they do anywhere in
    // the 10 ms around it: a note cut off at the end shows up as both.
    const Muestras m = musica();
    const long alrededor = static_cast<long>(muestras(0.010));
    for (int c = 0; c < 2; ++c) {
        const std::vector<float> x = canal(m, c, 2);
        const long n = static_cast<long>(x.size());
        const auto en = [&](long i) { return double{x[static_cast<std::size_t>((i % n + n) % n)]}; };
        const auto salto = [&](long i) { return std::abs(en(i + 1) - en(i)); };
        const auto quiebro = [&](long i) { return std::abs(en(i + 1) - 2 * en(i) + en(i - 1)); };

        double saltoVecino = 0, quiebroVecino = 0;
        for (long i = -alrededor; i < alrededor; ++i) {
            if (i == -1 || i == 0) continue;   // the samples that straddle the join
            saltoVecino = std::max(saltoVecino, salto(i));
            quiebroVecino = std::max(quiebroVecino, quiebro(i));
        }
        const double pendienteFinal = en(-1) - en(-2);
        const double pendienteInicial = en(1) - en(0);
        SCOPED_TRACE(c == 0 ? "canal izquierdo" : "canal derecho");
        EXPECT_LE(salto(-1), saltoVecino) << "último " << en(-1) << ", primero " << en(0);
        EXPECT_LE(std::max(quiebro(-1), quiebro(0)), quiebroVecino)
            << "pendiente final " << pendienteFinal << ", inicial " << pendienteInicial;

        // Nor may it duck into silence there, as a fade at either end would:
        // the loop would hiccup on every turn.
        const long dosMs = static_cast<long>(muestras(0.002));
        const auto nivel = [&](long desde) {
            std::vector<float> trozo;
            for (long i = desde; i < desde + dosMs; ++i) trozo.push_back(static_cast<float>(en(i)));
            return eficaz(trozo);
        };
        EXPECT_GT(std::min(nivel(-dosMs), nivel(0)), 0.05 * eficaz(x));
    }
}

TEST(MezclaEnBucle, LoQueSuenaPasadoElFinalSigueDesdeElPrincipio) {
    constexpr std::size_t kLargo = 1000, kInicio = 800;
    Muestras voz(300);
    for (std::size_t i = 0; i < voz.size(); ++i) voz[i] = 1.0f + static_cast<float>(i);
    instrumentos::MezclaEnBucle mezcla(kLargo);
    mezcla.suma(voz, kInicio / kFs, 1.0f, -1.0f);   // hard left

    const Muestras m = mezcla.entrelazada();
    ASSERT_EQ(m.size(), 2 * kLargo);
    for (std::size_t i = 0; i < voz.size(); ++i) {
        const std::size_t j = (kInicio + i) % kLargo;
        EXPECT_FLOAT_EQ(m[2 * j], voz[i]) << "muestra " << i << " de la voz";
        EXPECT_FLOAT_EQ(m[2 * j + 1], 0.0f);
    }
}

TEST(MezclaEnBucle, LosEcosTambienDanLaVuelta) {
    constexpr std::size_t kLargo = 1000, kGolpe = 900, kRetardo = 200;
    constexpr float kRealimentacion = 0.5f;
    constexpr int kRepeticiones = 3;
    instrumentos::MezclaEnBucle mezcla(kLargo);
    mezcla.suma({1.0f}, kGolpe / kFs, 1.0f, -1.0f, 1.0f);
    mezcla.ecoAlterno(kRetardo / kFs, kRealimentacion, kRepeticiones);

    const Muestras m = mezcla.entrelazada();
    const auto ambos = [&](std::size_t j) { return m[2 * j] + m[2 * j + 1]; };
    float nivel = 1, total = 1;
    for (int k = 1; k <= kRepeticiones; ++k) {
        nivel *= kRealimentacion;
        total += nivel;
        EXPECT_FLOAT_EQ(ambos((kGolpe + k * kRetardo) % kLargo), nivel) << "repetición " << k;
    }
    float suma = 0;
    for (std::size_t j = 0; j < kLargo; ++j) suma += ambos(j);
    EXPECT_FLOAT_EQ(suma, total) << "algún eco cayó fuera del bucle";
}

TEST(Ticks, CadaUnoAcabaAntesDeRepetirse) {
    // The counters repeat them every 250 ms (credits) and 175 ms (bonuses).
    const struct {
        std::string_view nombre;
        double intervalo;
    } kContadores[] = {{"SoundSumaCreditos", 0.250}, {"SoundSumaBonos", 0.175}};
    for (const auto& c : kContadores) {
        const Sonido& s = busca(c.nombre);
        EXPECT_LT(segundos(s, s.sintetiza()), c.intervalo) << c.nombre;
    }
}

TEST(Ticks, ElDeCreditosEsMasBrillanteQueElDeBonos) {
    // Side by side on screen, the player must hear which counter is moving.
    const double creditos = frecuenciaEficaz(sumaCreditos());
    const double bonos = frecuenciaEficaz(sumaBonos());
    EXPECT_GT(creditos, 1.3 * bonos) << creditos << " Hz frente a " << bonos << " Hz";
}

class Wav : public testing::TestWithParam<int> {};

TEST_P(Wav, CabeceraCoherenteYMuestrasFieles) {
    const int canales = GetParam();
    const Muestras entrada = {0.0f, 0.5f, -0.5f, 0.25f, 1.0f, -1.0f, 1.5f, -3.0f};
    const std::vector<std::uint8_t> b = codificaWav(entrada, canales);
    ASSERT_EQ(b.size(), 44 + 2 * entrada.size());

    const auto u16 = [&](std::size_t o) { return std::uint32_t{b[o]} | std::uint32_t{b[o + 1]} << 8; };
    const auto u32 = [&](std::size_t o) { return u16(o) | u16(o + 2) << 16; };
    const auto etiqueta = [&](std::size_t o) { return std::string(b.begin() + static_cast<long>(o), b.begin() + static_cast<long>(o) + 4); };
    const std::uint32_t bloque = 2 * static_cast<std::uint32_t>(canales);

    EXPECT_EQ(etiqueta(0), "RIFF");
    EXPECT_EQ(u32(4), b.size() - 8);
    EXPECT_EQ(etiqueta(8), "WAVE");
    EXPECT_EQ(etiqueta(12), "fmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1u);
    EXPECT_EQ(u16(22), static_cast<std::uint32_t>(canales));
    EXPECT_EQ(u32(24), static_cast<std::uint32_t>(kFrecuenciaMuestreo));
    EXPECT_EQ(u32(28), static_cast<std::uint32_t>(kFrecuenciaMuestreo) * bloque);
    EXPECT_EQ(u16(32), bloque);
    EXPECT_EQ(u16(34), 16u);
    EXPECT_EQ(etiqueta(36), "data");
    EXPECT_EQ(u32(40), 2 * entrada.size());

    for (std::size_t i = 0; i < entrada.size(); ++i) {
        const auto v = static_cast<std::int16_t>(u16(44 + 2 * i));
        // Out of range must clamp: wrapping round would turn a peak into a crack.
        EXPECT_NEAR(v / 32767.0, std::clamp(entrada[i], -1.0f, 1.0f), 1 / 32767.0) << "muestra " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(MonoYEstereo, Wav, testing::Values(1, 2));

}  // namespace quimbala::sonidos
