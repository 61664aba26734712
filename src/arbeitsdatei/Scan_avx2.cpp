// The scan with AVX2, 32 bytes at a time.  This file alone is compiled for
// AVX2 (-mavx2), and it runs only where the processor has it
// (plattform::HatAvx2).
#include "arbeitsdatei/Scanschleife.h"

#include <immintrin.h>

namespace mirelund {

namespace {

inline std::uint64_t Bits(__m256i x) noexcept { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }

Masken Klassifiziere(const char* w) noexcept
{
    Masken m;
    const __m256i eins = _mm256_set1_epi8(1), b31 = _mm256_set1_epi8(31), null = _mm256_setzero_si256();
    const __m256i komma = _mm256_set1_epi8(',');
    const __m256i klein = _mm256_set1_epi8(0x20), a = _mm256_set1_epi8('a'), b25 = _mm256_set1_epi8(25);
    const __m256i s = _mm256_set1_epi8('s'), quote = _mm256_set1_epi8('"');
    for (int k = 0; k < 2; ++k) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k));
        __m256i x = _mm256_sub_epi8(v, eins); // NUL becomes 255
        __m256i blank = _mm256_cmpeq_epi8(_mm256_min_epu8(x, b31), x);
        __m256i nul = _mm256_cmpeq_epi8(v, null);
        __m256i trenner = _mm256_or_si256(_mm256_or_si256(blank, nul), _mm256_cmpeq_epi8(v, komma));
        __m256i kl = _mm256_or_si256(v, klein);
        __m256i l = _mm256_sub_epi8(kl, a);
        __m256i buchstabe =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(kl, s), _mm256_cmpeq_epi8(_mm256_min_epu8(l, b25), l));
        __m256i q = _mm256_cmpeq_epi8(v, quote);
        const int sh = 32 * k;
        m.Gewoehnlich |= (~Bits(trenner) & 0xFFFFFFFFu) << sh;
        m.Schluessel |= Bits(buchstabe) << sh;
        m.Anfuehrung |= Bits(q) << sh;
        m.Nul |= Bits(nul) << sh;
    }
    return m;
}

} // namespace

bool ScanAvx2(TKandidaten& leser, const char* p, const char* grenze) { return Zeilen<Klassifiziere>(leser, p, grenze); }

} // namespace mirelund
