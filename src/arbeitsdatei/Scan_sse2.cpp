// The scan with SSE2, 16 bytes at a time; built where every processor of
// the target has SSE2.
#include "arbeitsdatei/Scanschleife.h"

#include <emmintrin.h>

namespace mirelund {

namespace {

Masken Klassifiziere(const char* w) noexcept
{
    Masken m;
    const __m128i eins = _mm_set1_epi8(1), b31 = _mm_set1_epi8(31), null = _mm_setzero_si128();
    const __m128i komma = _mm_set1_epi8(',');
    const __m128i klein = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a'), b25 = _mm_set1_epi8(25);
    const __m128i s = _mm_set1_epi8('s'), quote = _mm_set1_epi8('"');
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
        __m128i x = _mm_sub_epi8(v, eins); // NUL becomes 255
        __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(x, b31), x);
        __m128i nul = _mm_cmpeq_epi8(v, null);
        __m128i trenner = _mm_or_si128(_mm_or_si128(blank, nul), _mm_cmpeq_epi8(v, komma));
        __m128i kl = _mm_or_si128(v, klein);
        __m128i l = _mm_sub_epi8(kl, a);
        __m128i buchstabe = _mm_andnot_si128(_mm_cmpeq_epi8(kl, s), _mm_cmpeq_epi8(_mm_min_epu8(l, b25), l));
        __m128i q = _mm_cmpeq_epi8(v, quote);
        const int sh = 16 * k;
        m.Gewoehnlich |= static_cast<std::uint64_t>(~_mm_movemask_epi8(trenner) & 0xFFFF) << sh;
        m.Schluessel |= static_cast<std::uint64_t>(_mm_movemask_epi8(buchstabe) & 0xFFFF) << sh;
        m.Anfuehrung |= static_cast<std::uint64_t>(_mm_movemask_epi8(q) & 0xFFFF) << sh;
        m.Nul |= static_cast<std::uint64_t>(_mm_movemask_epi8(nul) & 0xFFFF) << sh;
    }
    return m;
}

} // namespace

bool ScanSse2(TKandidaten& leser, const char* p, const char* grenze) { return Zeilen<Klassifiziere>(leser, p, grenze); }

} // namespace mirelund
