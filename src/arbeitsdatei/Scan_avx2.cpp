// The scan with AVX2, 32 bytes at a time.  This file alone is compiled for
// AVX2 (-mavx2), and it runs only where the processor has it
// (plattform::HatAvx2).
#include "arbeitsdatei/Scanschleife.h"

#include <immintrin.h>

namespace mirelund {

namespace {

inline std::uint64_t Bits(__m256i x) noexcept { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }

struct Avx2 {
    static Masken Lies(const char* w) noexcept
    {
        const __m256i b33 = _mm256_set1_epi8(33), null = _mm256_setzero_si256();
        const __m256i komma = _mm256_set1_epi8(',');
        const __m256i klein = _mm256_set1_epi8(0x20), a = _mm256_set1_epi8('a'), b25 = _mm256_set1_epi8(25);
        const __m256i s = _mm256_set1_epi8('s'), quote = _mm256_set1_epi8('"');
        __m256i v[2], gewoehnlich[2], buchstabe[2];
        for (int k = 0; k < 2; ++k) {
            v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k));
            // 33 or more, and no comma
            gewoehnlich[k] =
                _mm256_andnot_si256(_mm256_cmpeq_epi8(v[k], komma), _mm256_cmpeq_epi8(_mm256_max_epu8(v[k], b33), v[k]));
            const __m256i kl = _mm256_or_si256(v[k], klein);
            const __m256i l = _mm256_sub_epi8(kl, a);
            buchstabe[k] =
                _mm256_andnot_si256(_mm256_cmpeq_epi8(kl, s), _mm256_cmpeq_epi8(_mm256_min_epu8(l, b25), l));
        }
        Masken m;
        m.Gewoehnlich = Bits(gewoehnlich[0]) | Bits(gewoehnlich[1]) << 32;
        m.Schluessel = Bits(buchstabe[0]) | Bits(buchstabe[1]) << 32;
        m.Anfuehrung = Bits(_mm256_cmpeq_epi8(v[0], quote)) | Bits(_mm256_cmpeq_epi8(v[1], quote)) << 32;
        // a NUL is rare: both halves looked at once first
        const __m256i n0 = _mm256_cmpeq_epi8(v[0], null), n1 = _mm256_cmpeq_epi8(v[1], null);
        if (!_mm256_testz_si256(_mm256_or_si256(n0, n1), _mm256_or_si256(n0, n1)))
            m.Nul = Bits(n0) | Bits(n1) << 32;
        return m;
    }
};

} // namespace

bool ScanAvx2(TLeser& leser, const char* p, const char* grenze) { return scan::TScan<Avx2>::Zeilen(leser, p, grenze); }

} // namespace mirelund
