// Windows: no code beyond the build's baseline.  The DLL's compiler does
// not keep the stack aligned as AVX2 code needs it.
#include "plattform/Prozessor.h"

namespace mirelund::plattform {

bool HatAvx2() noexcept { return false; }

} // namespace mirelund::plattform
