#include "instrumentos.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quimbala::sonidos::instrumentos {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kFs = kFrecuenciaMuestreo;
// Partials above this are lost on cabinet speakers and on most ears; past it
// they would only add fizz.
constexpr double kAgudoUtil = 16000;

// Correction that rounds off the jump of a saw or square within one sample,
// so the harmonics above Nyquist do not fold back as whistles.
double polyBlep(double t, double paso) {
    if (t < paso) {
        t /= paso;
        return t + t - t * t - 1;
    }
    if (t > 1 - paso) {
        t = (t - 1) / paso;
        return t * t + t + t + 1;
    }
    return 0;
}

double rampaSuave(double u) {
    const double s = std::sin(kPi / 2 * u);
    return s * s;
}

// A note shorter than its release would be let go before it sounded; short
// notes keep at least half their length held.
Adsr paraNotaDe(Adsr a, double segundos) {
    a.suelta = std::min(a.suelta, segundos / 2);
    return a;
}

// Every voice ends like this: whatever its envelope left, its edges are zero.
Muestras cierra(Muestras m) {
    fundidos(m, 0.0005, 0.003);
    return m;
}

}  // namespace

std::size_t muestrasDe(double segundos) {
    return static_cast<std::size_t>(std::lround(std::max(0.0, segundos) * kFs));
}

double segundosDe(std::size_t muestra) { return static_cast<double>(muestra) / kFs; }

double hzDeNota(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Ruido::Ruido(std::uint32_t semilla) : estado_(semilla != 0 ? semilla : 0x9e3779b9u) {}

float Ruido::blanco() {
    // xorshift32: tiny, fast, and plenty random for the ear.
    estado_ ^= estado_ << 13;
    estado_ ^= estado_ >> 17;
    estado_ ^= estado_ << 5;
    return static_cast<float>(estado_ / 2147483648.0 - 1.0);
}

double Oscilador::avanza(double hz) {
    const double actual = fase_;
    paso_ = std::max(0.0, hz) / kFs;
    fase_ += paso_;
    fase_ -= std::floor(fase_);
    return actual;
}

float Oscilador::seno(double hz, double desfase) {
    return static_cast<float>(std::sin(2 * kPi * (avanza(hz) + desfase)));
}

float Oscilador::triangulo(double hz) {
    // Shifted a quarter cycle so it starts at zero like the sine. Its
    // harmonics fall fast enough that aliasing stays inaudible.
    double t = avanza(hz) + 0.25;
    t -= std::floor(t);
    return static_cast<float>(1 - 4 * std::abs(t - 0.5));
}

float Oscilador::sierra(double hz) {
    const double t = avanza(hz);
    return static_cast<float>(2 * t - 1 - polyBlep(t, paso_));
}

float Oscilador::cuadrada(double hz) {
    const double t = avanza(hz);
    double medio = t + 0.5;
    medio -= std::floor(medio);
    const double ingenua = t < 0.5 ? 1.0 : -1.0;
    return static_cast<float>(ingenua + polyBlep(t, paso_) - polyBlep(medio, paso_));
}

float envolvente(const Adsr& a, double t, double pulsada) {
    const auto mantenida = [&a](double u) {
        if (u < a.ataque) return rampaSuave(u / a.ataque);
        return a.sostenido + (1 - a.sostenido) * std::exp(-(u - a.ataque) / a.caida);
    };
    if (t < 0) return 0;
    if (t < pulsada) return static_cast<float>(mantenida(t));
    const double u = a.suelta > 0 ? (t - pulsada) / a.suelta : 1;
    if (u >= 1) return 0;
    const double resto = 1 - u;
    return static_cast<float>(mantenida(pulsada) * resto * resto);
}

Bandas Filtro::procesa(float x, double corte, double q) {
    corte = std::clamp(corte, 10.0, 0.45 * kFs);
    const double g = std::tan(kPi * corte / kFs);
    const double k = 1 / q;
    const double a1 = 1 / (1 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = x - ic2_;
    const double v1 = a1 * ic1_ + a2 * v3;
    const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    // The band output is scaled to unity at its centre so that raising q
    // narrows it without making it louder.
    return {static_cast<float>(v2), static_cast<float>(k * v1), static_cast<float>(x - k * v1 - v2)};
}

void mezcla(Muestras& destino, const Muestras& fuente, double segundo, float ganancia) {
    const std::size_t desde = muestrasDe(segundo);
    if (destino.size() < desde + fuente.size()) destino.resize(desde + fuente.size(), 0.0f);
    for (std::size_t i = 0; i < fuente.size(); ++i) destino[desde + i] += ganancia * fuente[i];
}

void eco(Muestras& m, double retardo, float realimentacion, int repeticiones) {
    const std::size_t d = muestrasDe(retardo);
    if (d == 0) return;
    m.resize(m.size() + d * static_cast<std::size_t>(repeticiones), 0.0f);
    for (std::size_t n = d; n < m.size(); ++n) m[n] += realimentacion * m[n - d];
}

void fundidos(Muestras& m, double entrada, double salida) {
    const std::size_t ne = std::min(muestrasDe(entrada), m.size());
    const std::size_t ns = std::min(muestrasDe(salida), m.size());
    for (std::size_t i = 0; i < ne; ++i)
        m[i] *= static_cast<float>(rampaSuave(static_cast<double>(i) / static_cast<double>(ne)));
    for (std::size_t i = 0; i < ns; ++i)
        m[m.size() - 1 - i] *= static_cast<float>(rampaSuave(static_cast<double>(i) / static_cast<double>(ns)));
}

namespace {

float pico(const Muestras& m) {
    float p = 0;
    for (float x : m) p = std::max(p, std::abs(x));
    return p;
}

float eficaz(const Muestras& m) {
    double energia = 0;
    for (float x : m) energia += static_cast<double>(x) * x;
    return m.empty() ? 0.0f : static_cast<float>(std::sqrt(energia / static_cast<double>(m.size())));
}

void escala(Muestras& m, double factor) {
    for (float& x : m) x = static_cast<float>(x * factor);
}

double amplitudDe(double dbfs) { return std::pow(10.0, dbfs / 20); }

}  // namespace

void ajustaPico(Muestras& m, double dbfs) {
    if (const float p = pico(m); p > 0) escala(m, amplitudDe(dbfs) / p);
}

Muestras remata(Muestras m, double picoDbfs) {
    // 2 ms in keeps a tick crisp; 15 ms out lets a tail land softly.
    fundidos(m, 0.002, 0.015);
    // Peaks alone would let a dense square blip sound twice as loud as a
    // ringing bell; dense sounds are held down to a common average level.
    constexpr double kEficazMaximoDbfs = -12;
    const float p = pico(m);
    if (p == 0) return m;
    const double porPico = amplitudDe(picoDbfs) / p;
    const double porEficaz = amplitudDe(kEficazMaximoDbfs) / eficaz(m);
    escala(m, std::min(porPico, porEficaz));
    return m;
}

MezclaEnBucle::MezclaEnBucle(std::size_t muestras)
    : izquierda_(muestras, 0.0f), derecha_(muestras, 0.0f), envio_(muestras, 0.0f) {}

void MezclaEnBucle::suma(const Muestras& voz, double segundo, float ganancia, float pan, float eco) {
    const std::size_t largo = izquierda_.size();
    if (largo == 0) return;
    const double angulo = (pan + 1) * kPi / 4;
    const float gi = ganancia * static_cast<float>(std::cos(angulo));
    const float gd = ganancia * static_cast<float>(std::sin(angulo));
    std::size_t j = muestrasDe(segundo) % largo;
    for (float x : voz) {
        izquierda_[j] += gi * x;
        derecha_[j] += gd * x;
        envio_[j] += eco * ganancia * x;
        if (++j == largo) j = 0;
    }
}

void MezclaEnBucle::ecoAlterno(double retardo, float realimentacion, int repeticiones) {
    const std::size_t largo = izquierda_.size();
    const std::size_t d = muestrasDe(retardo);
    float nivel = 1;
    for (int k = 1; k <= repeticiones; ++k) {
        nivel *= realimentacion;
        Muestras& lado = k % 2 ? izquierda_ : derecha_;
        const std::size_t desplazamiento = (d * static_cast<std::size_t>(k)) % largo;
        for (std::size_t n = 0; n < largo; ++n) lado[(n + desplazamiento) % largo] += nivel * envio_[n];
    }
}

Muestras MezclaEnBucle::entrelazada() const {
    Muestras m;
    m.reserve(2 * izquierda_.size());
    for (std::size_t n = 0; n < izquierda_.size(); ++n) {
        m.push_back(izquierda_[n]);
        m.push_back(derecha_[n]);
    }
    return m;
}

Muestras campana(double hz, double segundos, double brillo) {
    struct Parcial {
        double razon, nivel, caida;   // caida relative to the fundamental's
    };
    // A struck bar's overtones are not harmonic; that is what makes it ring
    // like metal instead of sounding like an organ.
    constexpr Parcial kParciales[] = {{1, 1, 1}, {2.76, 0.45, 0.45}, {5.40, 0.25, 0.25}, {8.93, 0.12, 0.15}};
    const double caida = 0.3 * segundos;
    Muestras m(muestrasDe(segundos), 0.0f);
    for (const Parcial& p : kParciales) {
        if (hz * p.razon > kAgudoUtil) continue;
        const double nivel = p.razon == 1 ? 1 : p.nivel * brillo;
        Oscilador o;
        for (std::size_t n = 0; n < m.size(); ++n)
            m[n] += static_cast<float>(nivel * o.seno(hz * p.razon) * std::exp(-segundosDe(n) / (caida * p.caida)));
    }
    for (float& x : m) x *= 0.6f;
    return cierra(std::move(m));
}

Muestras cristal(double hz, double segundos) {
    struct Parcial {
        double razon, nivel, caida;  // caida relative to the fundamental's
    };
    // The second partial sits a hair off the first: the two beat, slowly,
    // the way a real glass sings on after the tap.
    constexpr Parcial kParciales[] = {
        {1, 0.8, 1}, {1.0035, 0.35, 1}, {2.32, 0.3, 0.45}, {4.25, 0.16, 0.25}, {6.63, 0.07, 0.15}};
    const double caida = 0.32 * segundos;
    Muestras m(muestrasDe(segundos), 0.0f);
    for (const Parcial& p : kParciales) {
        if (hz * p.razon > kAgudoUtil) continue;
        Oscilador o;
        for (std::size_t n = 0; n < m.size(); ++n)
            m[n] += static_cast<float>(p.nivel * o.seno(hz * p.razon) *
                                       std::exp(-segundosDe(n) / (caida * p.caida)));
    }
    // the spoon's tick, over before the glass has begun to ring
    mezcla(m, soplo(static_cast<std::uint32_t>(hz) + 5, Banda::altos, 7000, 0.0012, 0.006), 0, 0.25f);
    for (float& x : m) x *= 0.6f;
    return cierra(std::move(m));
}

Muestras blip(double hz, double segundos) {
    const Adsr adsr = paraNotaDe({0.003, 0.05, 0.55, 0.04}, segundos);
    const double pulsada = segundos - adsr.suelta;
    Muestras m(muestrasDe(segundos));
    Oscilador o;
    Filtro f;
    // The low-pass takes the rasp off the square: arcade, not harsh.
    const double corte = std::min(4 * hz, 5000.0);
    for (std::size_t n = 0; n < m.size(); ++n) {
        const float x = f.procesa(o.cuadrada(hz), corte).bajos;
        m[n] = 0.6f * x * envolvente(adsr, segundosDe(n), pulsada);
    }
    return cierra(std::move(m));
}

Muestras piano(double hz, double segundos) {
    // Stiff strings stretch their overtones slightly sharp; two strings a
    // hair apart give the slow shimmer of a real unison.
    constexpr double kRigidez = 0.0004;
    constexpr double kDesafine = 0.0005;
    Muestras m(muestrasDe(segundos), 0.0f);
    for (int k = 1; k <= 10; ++k) {
        const double f = hz * k * std::sqrt(1 + kRigidez * k * k);
        if (f > kAgudoUtil) break;
        const double nivel = 0.5 / std::pow(k, 1.1);
        const double caida = 0.3 * segundos / std::pow(k, 0.8);
        Oscilador a, b;
        for (std::size_t n = 0; n < m.size(); ++n) {
            const double t = segundosDe(n);
            const double cuerdas = a.seno(f * (1 + kDesafine)) + b.seno(f * (1 - kDesafine));
            m[n] += static_cast<float>(nivel * cuerdas * std::exp(-t / caida) * (1 - std::exp(-t / 0.002)));
        }
    }
    mezcla(m, soplo(static_cast<std::uint32_t>(hz), Banda::bajos, 6 * hz, 0.004, 0.02), 0, 0.3f);
    for (float& x : m) x *= 0.5f;
    return cierra(std::move(m));
}

Muestras metal(double hz, double segundos) {
    const Adsr adsr = paraNotaDe({0.03, 0.12, 0.75, 0.12}, segundos);
    const double pulsada = segundos - adsr.suelta;
    Muestras m(muestrasDe(segundos));
    Oscilador a, b;
    Filtro f;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const float e = envolvente(adsr, segundosDe(n), pulsada);
        const float x = 0.5f * (a.sierra(hz * 1.003) + b.sierra(hz * 0.997));
        // Brass gets brighter the harder it is blown.
        m[n] = 0.7f * e * f.procesa(x, hz * (1.5 + 6 * e)).bajos;
    }
    return cierra(std::move(m));
}

Muestras zumbido(double hzInicio, double hzFin, double segundos) {
    const Adsr adsr = paraNotaDe({0.015, 0.2, 0.8, 0.08}, segundos);
    const double pulsada = segundos - adsr.suelta;
    Muestras m(muestrasDe(segundos));
    Oscilador a, b;
    Filtro f;
    // Kept dark on purpose: a refusal should not sting.
    const double corte = std::min(4 * hzInicio, 1100.0);
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double hz = hzInicio * std::pow(hzFin / hzInicio, t / segundos);
        const float x = 0.5f * (a.sierra(hz) + b.sierra(hz * 1.007));
        m[n] = envolvente(adsr, t, pulsada) * f.procesa(x, corte).bajos;
    }
    return cierra(std::move(m));
}

Muestras golpe(double hzInicio, double hzFin, double caida, double segundos) {
    Muestras m(muestrasDe(segundos));
    Oscilador o;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const double t = segundosDe(n);
        const double hz = hzFin + (hzInicio - hzFin) * std::exp(-t / (caida / 4));
        m[n] = static_cast<float>(o.seno(hz) * std::exp(-t / caida));
    }
    return cierra(std::move(m));
}

Muestras soplo(std::uint32_t semilla, Banda banda, double corte, double caida, double segundos, double q) {
    Muestras m(muestrasDe(segundos));
    Ruido r(semilla);
    Filtro f;
    for (std::size_t n = 0; n < m.size(); ++n) {
        const Bandas b = f.procesa(r.blanco(), corte, q);
        const float x = banda == Banda::bajos ? b.bajos : banda == Banda::banda ? b.banda : b.altos;
        m[n] = static_cast<float>(x * std::exp(-segundosDe(n) / caida));
    }
    return cierra(std::move(m));
}

}  // namespace quimbala::sonidos::instrumentos
