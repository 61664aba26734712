// The scan with SSE2, 16 bytes at a time; built where every processor of
// the target has SSE2.
#include "arbeitsdatei/Scanschleife.h"

#include <emmintrin.h>

namespace mirelund {

namespace {

inline std::uint64_t Bits(__m128i x, int stelle) noexcept
{
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(x))) << stelle;
}

struct Sse2 {
    static bool Lies(const char* w, std::uint64_t& trenner, std::uint64_t& schluessel) noexcept
    {
        const __m128i b32 = _mm_set1_epi8(32), komma = _mm_set1_epi8(',');
        const __m128i klein = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a' - 0x80), bis = _mm_set1_epi8(-0x80 + 26);
        const __m128i s = _mm_set1_epi8('s'), quote = _mm_set1_epi8('"');
        __m128i selten = _mm_setzero_si128();
        trenner = 0;
        schluessel = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
            // 32 or less, or a comma
            trenner |= Bits(_mm_or_si128(_mm_cmpeq_epi8(v, komma), _mm_cmpeq_epi8(_mm_min_epu8(v, b32), v)), 16 * k);
            // a to z moved to the lowest signed bytes, from -128 on
            const __m128i kl = _mm_or_si128(v, klein);
            schluessel |=
                Bits(_mm_andnot_si128(_mm_cmpeq_epi8(kl, s), _mm_cmplt_epi8(_mm_sub_epi8(kl, a), bis)), 16 * k);
            // a quote or a NUL: the smaller of v and v ^ '"' is 0
            selten = _mm_or_si128(selten, _mm_cmpeq_epi8(_mm_min_epu8(v, _mm_xor_si128(v, quote)), _mm_setzero_si128()));
        }
        return _mm_movemask_epi8(selten) != 0;
    }

    static Seltene Selten(const char* w) noexcept
    {
        Seltene s;
        const __m128i null = _mm_setzero_si128(), quote = _mm_set1_epi8('"');
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
            s.Anfuehrung |= Bits(_mm_cmpeq_epi8(v, quote), 16 * k);
            s.Nul |= Bits(_mm_cmpeq_epi8(v, null), 16 * k);
        }
        return s;
    }
};

} // namespace

bool ScanSse2(TLeser& leser, const char* p, const char* grenze) { return scan::TScan<Sse2>::Zeilen(leser, p, grenze); }

} // namespace mirelund
