#include "arbeitsdatei/Scan.h"

#include "plattform/Prozessor.h"

#include <initializer_list>

namespace mirelund {

// MIRELUND_SCAN_SSE2, MIRELUND_SCAN_AVX2 and MIRELUND_SCAN_AVX512 name the
// scans the build has (besides the plain one, which every build has).
Scanfunktion Scan(Scanart art) noexcept
{
    switch (art) {
    case Scanart::Beste:
        for (Scanart a : {Scanart::Avx512, Scanart::Avx2, Scanart::Sse2})
            if (Scanfunktion scan = Scan(a))
                return scan;
        return ScanEinfach;
    case Scanart::Einfach: return ScanEinfach;
    case Scanart::Sse2:
#ifdef MIRELUND_SCAN_SSE2
        return plattform::HatSse2() ? ScanSse2 : nullptr;
#else
        return nullptr;
#endif
    case Scanart::Avx2:
#ifdef MIRELUND_SCAN_AVX2
        return plattform::HatAvx2() ? ScanAvx2 : nullptr;
#else
        return nullptr;
#endif
    case Scanart::Avx512:
#ifdef MIRELUND_SCAN_AVX512
        return plattform::HatAvx512bw() ? ScanAvx512 : nullptr;
#else
        return nullptr;
#endif
    }
    return nullptr;
}

} // namespace mirelund
