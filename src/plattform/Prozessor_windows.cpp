// Windows: no code beyond the build's baseline.  The DLL's compiler does
// not keep the stack aligned as AVX2 and AVX-512 code need it.
#include "plattform/Prozessor.h"

namespace mirelund::plattform {

bool HatAvx2() noexcept { return false; }
bool HatAvx512bw() noexcept { return false; }

} // namespace mirelund::plattform
