// The rule of the Windows terminal, the same in both builds so that the
// Linux tests check it.
#include "plattform/Terminal.h"

#include "basis/Zeichensatz.h"

namespace mirelund::plattform {

Ausgabeweg WaehleAusgabeweg(bool istKonsole, unsigned ansiCodepage) noexcept
{
    constexpr unsigned cp1252 = 1252;
    if (istKonsole)
        return Ausgabeweg::Konsole;
    return ansiCodepage == cp1252 ? Ausgabeweg::Bytes : Ausgabeweg::Umgewandelt;
}

Argument Cp1252Argument(std::u16string_view text)
{
    // through UTF-8, so that the place is the one a UTF-8 terminal gives
    const std::string utf8 = Utf16NachUtf8(text);
    Argument a;
    std::size_t stelle = 0;
    if (!Utf8NachCp1252Genau(utf8, a.Text, stelle)) {
        a.Text = Utf8NachCp1252(utf8);
        a.Fehlt = stelle;
    }
    return a;
}

} // namespace mirelund::plattform
