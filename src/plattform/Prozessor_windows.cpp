// Windows: no code beyond the build's baseline but SSE2 (asked for by the
// 32-bit DLL).  The DLL's compiler does not keep the stack aligned as AVX2
// and AVX-512 code need it.
#include "plattform/Prozessor.h"

#include <windows.h>

namespace mirelund::plattform {

bool HatSse2() noexcept
{
#if defined(_M_X64) || defined(__x86_64__)
    return true;
#else
    return ::IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0;
#endif
}

bool HatAvx2() noexcept { return false; }
bool HatAvx512bw() noexcept { return false; }

} // namespace mirelund::plattform
