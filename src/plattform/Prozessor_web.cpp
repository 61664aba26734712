// The browser: WebAssembly, without the x86 vector units.
#include "plattform/Prozessor.h"

namespace mirelund::plattform {

bool HatAvx2() noexcept { return false; }

} // namespace mirelund::plattform
