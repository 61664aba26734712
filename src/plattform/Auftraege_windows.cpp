// Windows: the DLL runs its jobs one after the other on the calling thread:
// a 32-bit host's address space is small, and the compiler's runtime for
// this target has no threads of its own.
#include "plattform/Auftraege.h"

namespace mirelund::plattform {

std::size_t Rechenkerne() noexcept { return 1; }

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    for (std::size_t i = 0; i < n; ++i)
        auftrag(i);
}

} // namespace mirelund::plattform
