// The scan with AVX2, 32 bytes at a time.  This file alone is compiled for
// AVX2 with BMI1 and BMI2 (-mavx2 -mbmi -mbmi2), and it runs only where the
// processor has them (plattform::HatAvx2).
#include "arbeitsdatei/Scanschleife.h"

#include <immintrin.h>

namespace mirelund {

namespace {

inline std::uint64_t Bits(__m256i x) noexcept { return static_cast<std::uint32_t>(_mm256_movemask_epi8(x)); }

// The classes of a byte from its two halves: two table look-ups, one by the
// low four bits and one by the high four, and the bits both give.  Each bit
// is a set of high halves by a set of low ones:
//   0x80  0x00 to 0x1F             0x40  blank and comma
//   0x20  A to O, a to o           0x10  P to Z, p to z but S, s
//   0x08  the double quote         0x04  NUL
// so that a blank, comma or NUL gives 0x40 or more, a letter of a key 0x20
// or 0x10, and any other byte less.  From 0x80 on the look-up by the low
// half gives 0 (vpshufb).
constexpr std::uint8_t kNiedrig(unsigned l) noexcept
{
    return static_cast<std::uint8_t>(0x80 | (l == 0 || l == 0xC ? 0x40 : 0) | (l >= 1 ? 0x20 : 0) |
                                     (l <= 0xA && l != 3 ? 0x10 : 0) | (l == 2 ? 0x08 : 0) | (l == 0 ? 0x04 : 0));
}
constexpr std::uint8_t kHoch(unsigned h) noexcept
{
    return static_cast<std::uint8_t>(h <= 1 ? 0x80 | (h == 0 ? 0x04 : 0)
                                     : h == 2 ? 0x40 | 0x08
                                     : h == 4 || h == 6 ? 0x20
                                     : h == 5 || h == 7 ? 0x10
                                                        : 0);
}
template <std::uint8_t (*f)(unsigned)>
inline __m256i Tabelle() noexcept
{
    return _mm256_setr_epi8(
        static_cast<char>(f(0)), static_cast<char>(f(1)), static_cast<char>(f(2)), static_cast<char>(f(3)),
        static_cast<char>(f(4)), static_cast<char>(f(5)), static_cast<char>(f(6)), static_cast<char>(f(7)),
        static_cast<char>(f(8)), static_cast<char>(f(9)), static_cast<char>(f(10)), static_cast<char>(f(11)),
        static_cast<char>(f(12)), static_cast<char>(f(13)), static_cast<char>(f(14)), static_cast<char>(f(15)),
        static_cast<char>(f(0)), static_cast<char>(f(1)), static_cast<char>(f(2)), static_cast<char>(f(3)),
        static_cast<char>(f(4)), static_cast<char>(f(5)), static_cast<char>(f(6)), static_cast<char>(f(7)),
        static_cast<char>(f(8)), static_cast<char>(f(9)), static_cast<char>(f(10)), static_cast<char>(f(11)),
        static_cast<char>(f(12)), static_cast<char>(f(13)), static_cast<char>(f(14)), static_cast<char>(f(15)));
}

struct Avx2 {
    static bool Lies(const char* w, std::uint64_t& trenner, std::uint64_t& schluessel) noexcept
    {
        const __m256i niedrig = Tabelle<kNiedrig>(), hoch = Tabelle<kHoch>();
        const __m256i vier = _mm256_set1_epi8(0x0F), oben = _mm256_set1_epi8(0x40);
        __m256i c[2];
        std::uint64_t t[2], k[2];
        for (int i = 0; i < 2; ++i) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * i));
            c[i] = _mm256_and_si256(_mm256_shuffle_epi8(niedrig, v),
                                    _mm256_shuffle_epi8(hoch, _mm256_and_si256(_mm256_srli_epi16(v, 4), vier)));
            // 0x40 or more: the sign with 0x40 added (saturated)
            t[i] = Bits(_mm256_adds_epu8(c[i], oben));
            // 0x10 or more as a signed byte: a letter of a key, a blank or a comma
            k[i] = Bits(_mm256_cmpgt_epi8(c[i], _mm256_set1_epi8(0x0F)));
        }
        trenner = t[0] | t[1] << 32;
        schluessel = (k[0] | k[1] << 32) & ~trenner;
        return !_mm256_testz_si256(_mm256_or_si256(c[0], c[1]), _mm256_set1_epi8(0x08 | 0x04));
    }

    static Seltene Selten(const char* w) noexcept
    {
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
        const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32));
        const __m256i quote = _mm256_set1_epi8('"'), null = _mm256_setzero_si256();
        Seltene s;
        s.Anfuehrung = Bits(_mm256_cmpeq_epi8(v0, quote)) | Bits(_mm256_cmpeq_epi8(v1, quote)) << 32;
        s.Nul = Bits(_mm256_cmpeq_epi8(v0, null)) | Bits(_mm256_cmpeq_epi8(v1, null)) << 32;
        return s;
    }
};

} // namespace

bool ScanAvx2(TLeser& leser, const char* p, const char* grenze) { return scan::TScan<Avx2>::Zeilen(leser, p, grenze); }

} // namespace mirelund
