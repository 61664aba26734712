// The scan with AVX-512BW, 64 bytes at a time into mask registers.  This
// file alone is compiled for it with BMI1 and BMI2 (-mavx512bw -mbmi
// -mbmi2), and it runs only where the processor and the system have them
// (plattform::HatAvx512bw).
#include "arbeitsdatei/Scanschleife.h"

#include <immintrin.h>

namespace mirelund {

namespace {

struct Avx512 {
    static bool Lies(const char* w, std::uint64_t& trenner, std::uint64_t& schluessel) noexcept
    {
        const __m512i v = _mm512_loadu_si512(w);
        const __m512i kl = _mm512_or_si512(v, _mm512_set1_epi8(0x20));
        // 32 or less, or a comma
        trenner = _cvtmask64_u64(
            _kor_mask64(_mm512_cmple_epu8_mask(v, _mm512_set1_epi8(32)), _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(','))));
        schluessel = _mm512_mask_cmpneq_epi8_mask(
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(kl, _mm512_set1_epi8('a')), _mm512_set1_epi8(26)), kl,
            _mm512_set1_epi8('s'));
        return !_kortestz_mask64_u8(_mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"')), _mm512_testn_epi8_mask(v, v));
    }

    static Seltene Selten(const char* w) noexcept
    {
        const __m512i v = _mm512_loadu_si512(w);
        Seltene s;
        s.Anfuehrung = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'));
        s.Nul = _mm512_testn_epi8_mask(v, v);
        return s;
    }
};

} // namespace

bool ScanAvx512(TLeser& leser, const char* p, const char* grenze)
{
    return scan::TScan<Avx512>::Zeilen(leser, p, grenze);
}

} // namespace mirelund
