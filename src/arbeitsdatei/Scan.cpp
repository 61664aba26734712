#include "arbeitsdatei/Scan.h"

#include "plattform/Prozessor.h"

namespace mirelund {

// MIRELUND_SCAN_SSE2 and MIRELUND_SCAN_AVX2 name the scans the build has
// (besides the plain one, which every build has).
Scanfunktion Scan(Scanart art) noexcept
{
    switch (art) {
    case Scanart::Beste:
        if (Scanfunktion avx2 = Scan(Scanart::Avx2))
            return avx2;
        if (Scanfunktion sse2 = Scan(Scanart::Sse2))
            return sse2;
        return ScanEinfach;
    case Scanart::Einfach: return ScanEinfach;
    case Scanart::Sse2:
#ifdef MIRELUND_SCAN_SSE2
        return ScanSse2;
#else
        return nullptr;
#endif
    case Scanart::Avx2:
#ifdef MIRELUND_SCAN_AVX2
        return plattform::HatAvx2() ? ScanAvx2 : nullptr;
#else
        return nullptr;
#endif
    }
    return nullptr;
}

} // namespace mirelund
