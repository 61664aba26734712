// The scan with SSE2, 16 bytes at a time; built where every processor of
// the target has SSE2.
#include "arbeitsdatei/Scanschleife.h"

#include <emmintrin.h>

namespace mirelund {

namespace {

struct Sse2 {
    static Masken Lies(const char* w) noexcept
    {
        Masken m;
        const __m128i b33 = _mm_set1_epi8(33), null = _mm_setzero_si128();
        const __m128i komma = _mm_set1_epi8(',');
        const __m128i klein = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a'), b25 = _mm_set1_epi8(25);
        const __m128i s = _mm_set1_epi8('s'), quote = _mm_set1_epi8('"');
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
            // 33 or more, and no comma
            const __m128i gewoehnlich =
                _mm_andnot_si128(_mm_cmpeq_epi8(v, komma), _mm_cmpeq_epi8(_mm_max_epu8(v, b33), v));
            const __m128i kl = _mm_or_si128(v, klein);
            const __m128i l = _mm_sub_epi8(kl, a);
            const __m128i buchstabe =
                _mm_andnot_si128(_mm_cmpeq_epi8(kl, s), _mm_cmpeq_epi8(_mm_min_epu8(l, b25), l));
            const int sh = 16 * k;
            m.Gewoehnlich |= static_cast<std::uint64_t>(_mm_movemask_epi8(gewoehnlich) & 0xFFFF) << sh;
            m.Schluessel |= static_cast<std::uint64_t>(_mm_movemask_epi8(buchstabe) & 0xFFFF) << sh;
            m.Anfuehrung |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, quote)) & 0xFFFF) << sh;
            m.Nul |= static_cast<std::uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, null)) & 0xFFFF) << sh;
        }
        return m;
    }
};

} // namespace

bool ScanSse2(TLeser& leser, const char* p, const char* grenze) { return scan::TScan<Sse2>::Zeilen(leser, p, grenze); }

} // namespace mirelund
