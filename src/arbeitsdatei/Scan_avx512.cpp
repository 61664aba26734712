// The scan with AVX-512BW, 64 bytes at a time into mask registers.  This
// file alone is compiled for it (-mavx512bw), and it runs only where the
// processor and the system have it (plattform::HatAvx512bw).
#include "arbeitsdatei/Scanschleife.h"

#include <immintrin.h>

namespace mirelund {

namespace {

struct Avx512 {
    static Masken Lies(const char* w) noexcept
    {
        const __m512i v = _mm512_loadu_si512(w);
        const __m512i kl = _mm512_or_si512(v, _mm512_set1_epi8(0x20));
        Masken m;
        // 33 or more, and no comma
        m.Gewoehnlich = _mm512_mask_cmpneq_epi8_mask(_mm512_cmpgt_epu8_mask(v, _mm512_set1_epi8(32)), v,
                                                     _mm512_set1_epi8(','));
        m.Schluessel = _mm512_mask_cmpneq_epi8_mask(
            _mm512_cmplt_epu8_mask(_mm512_sub_epi8(kl, _mm512_set1_epi8('a')), _mm512_set1_epi8(26)), kl,
            _mm512_set1_epi8('s'));
        m.Anfuehrung = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'));
        m.Nul = _mm512_testn_epi8_mask(v, v);
        return m;
    }
};

} // namespace

bool ScanAvx512(TLeser& leser, const char* p, const char* grenze)
{
    return scan::TScan<Avx512>::Zeilen(leser, p, grenze);
}

} // namespace mirelund
