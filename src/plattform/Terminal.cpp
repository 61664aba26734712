// The rule of the Windows terminal, the same in both builds so that the
// Linux tests check it.
#include "plattform/Terminal.h"

namespace mirelund::plattform {

Ausgabeweg WaehleAusgabeweg(bool istKonsole, unsigned ansiCodepage) noexcept
{
    constexpr unsigned cp1252 = 1252;
    if (istKonsole)
        return Ausgabeweg::Konsole;
    return ansiCodepage == cp1252 ? Ausgabeweg::Bytes : Ausgabeweg::Umgewandelt;
}

} // namespace mirelund::plattform
