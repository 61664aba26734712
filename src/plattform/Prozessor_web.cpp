// The browser: WebAssembly, without the x86 vector units.
#include "plattform/Prozessor.h"

namespace mirelund::plattform {

bool HatSse2() noexcept { return true; } // as WebAssembly's vectors, which the build asks for
bool HatAvx2() noexcept { return false; }
bool HatAvx512bw() noexcept { return false; }

} // namespace mirelund::plattform
