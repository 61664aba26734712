// The browser: the page's worker runs every job on its own thread, one
// after the other.
#include "plattform/Auftraege.h"

namespace mirelund::plattform {

std::size_t Rechenkerne() noexcept { return 1; }

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    for (std::size_t i = 0; i < n; ++i)
        auftrag(i);
}

} // namespace mirelund::plattform
