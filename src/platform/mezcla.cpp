/*
 * Blends a row of picture pixels, or one flat colour, over an opaque output. Where there is SSE2,
 * rows go in blocks of four pixels widened to sixteen-bit lanes, and pixel() does what is left
 * over. Both ways multiply and round in the same order, which keeps their bytes equal, so a change
 * to one needs the same change in the other.
 */
#include "platform/mezcla.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plataforma::mezcla {

namespace {

// x / 255 rounded, exact for every x up to 255 * 255.
constexpr uint32_t div255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

constexpr uint32_t canal(uint32_t p, int desplazamiento) { return (p >> desplazamiento) & 0xff; }

bool neutro(Modulo m) { return m.r == 255 && m.g == 255 && m.b == 255 && m.a == 255; }

#if defined(__SSE2__)

// The same sum in eight lanes. The largest input, 255 * 255, reaches 65407 with both additions, so
// it still fits in sixteen unsigned bits.
__m128i div255(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each pixel's alpha (lane 3 of its four) in all four of its lanes.
__m128i alfas(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Two pixels in sixteen-bit lanes: source s (multiplied already) over d.
__m128i sobre(__m128i s, __m128i d) {
    const __m128i a = alfas(s);
    const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
    // The two weights add up to 255, so the sum never passes 255 * 255. The alpha lane comes out
    // meaningless, and fila overwrites it.
    return div255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

#endif

}  // namespace

// The modulation is rounded first and the blend after it. With nothing multiplied in, 200 at alpha
// 128 over 100 gives (200 * 128 + 100 * 127) / 255, rounded to 150.
uint32_t pixel(uint32_t d, uint32_t s, Modulo m) {
    const uint32_t a = div255(canal(s, 24) * m.a);
    const uint32_t ia = 255 - a;
    auto uno = [&](int sh, uint32_t mod) {
        const uint32_t sc = div255(canal(s, sh) * mod);
        return div255(sc * a + canal(d, sh) * ia) << sh;
    };
    return 0xff000000u | uno(16, m.r) | uno(8, m.g) | uno(0, m.b);
}

void fila(uint32_t* d, const uint32_t* s, int n, Modulo m) {
    int i = 0;
#if defined(__SSE2__)
    const bool sinModulo = neutro(m);
    const __m128i cero = _mm_setzero_si128();
    const __m128i opaco = _mm_set1_epi32(int(0xff000000u));
    // The arguments run from the highest lane down, so blue lands in lane 0 and alpha in lane 3,
    // where alfas() looks for it.
    const __m128i mod = _mm_set_epi16(m.a, m.r, m.g, m.b, m.a, m.r, m.g, m.b);
    for (; i + 4 <= n; i += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const __m128i alfa = _mm_and_si128(sp, opaco);
        // Wholly clear pixels leave the output be; wholly opaque ones, with
        // nothing multiplied in, replace it: the common cases, no sums.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alfa, cero)) == 0xffff) continue;
        // With a modulation even opaque pixels need the sums, so this shortcut is only for the
        // neutral one.
        if (sinModulo && _mm_movemask_epi8(_mm_cmpeq_epi32(alfa, opaco)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sp);
            continue;
        }
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i sb = _mm_unpacklo_epi8(sp, cero), sa = _mm_unpackhi_epi8(sp, cero);
        if (!sinModulo) {
            sb = div255(_mm_mullo_epi16(sb, mod));
            sa = div255(_mm_mullo_epi16(sa, mod));
        }
        const __m128i ob = sobre(sb, _mm_unpacklo_epi8(dp, cero));
        const __m128i oa = sobre(sa, _mm_unpackhi_epi8(dp, cero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(ob, oa), opaco));
    }
#endif
    // The last pixels of the row, three at most after the SSE2 loop, or the whole row without it.
    for (; i < n; ++i)
        if (s[i] >> 24) d[i] = pixel(d[i], s[i], m);
}

void velo(uint32_t* d, int n, Modulo m) {
    if (m.a == 0) return;
    const uint32_t color = 0xff000000u | uint32_t(m.r) << 16 | uint32_t(m.g) << 8 | m.b;
    // The colour is already in the source pixel, so only the opacity is left to multiply in.
    const Modulo soloAlfa{255, 255, 255, m.a};
    int i = 0;
#if defined(__SSE2__)
    const __m128i cero = _mm_setzero_si128();
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), cero);
    const __m128i a = _mm_set1_epi16(m.a);
    // The source's share is the same for every pixel, so it is worked out once. It stays unrounded
    // until the output's share is added, as in pixel().
    const __m128i fuente = _mm_mullo_epi16(c, a);
    const __m128i ia = _mm_set1_epi16(short(255 - m.a));
    const __m128i opaco = _mm_set1_epi32(int(0xff000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i ob = div255(_mm_add_epi16(fuente, _mm_mullo_epi16(_mm_unpacklo_epi8(dp, cero), ia)));
        const __m128i oa = div255(_mm_add_epi16(fuente, _mm_mullo_epi16(_mm_unpackhi_epi8(dp, cero), ia)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_or_si128(_mm_packus_epi16(ob, oa), opaco));
    }
#endif
    for (; i < n; ++i) d[i] = pixel(d[i], color, soloAlfa);
}

}  // namespace plataforma::mezcla
