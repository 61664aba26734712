// An observer entry: the observer's code (BEOB) of a section joined with
// another code of it, as the summary lists the instruments, staff pairs,
// reading orders and accuracies per observer and as the check reads them.
// Bytes 1 to 4 are the observer, the other code begins at byte 5; of a
// staff pair's entry (BEOB, LATTEN and LA_STAND joined) bytes 5 to 8 are the
// pair and byte 9 the staff position.  The bytes are taken where they fall:
// an observer's code of another length shifts them.
#pragma once

#include "basis/Text.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace mirelund {

enum class Eintragsfeld : std::uint8_t {
    Beobachter, // bytes 1 to 4
    Code,       // from byte 5 to the end
    Lattenpaar, // bytes 5 to 8
    Stand,      // byte 9
};

// The bytes of the field of the entry that the values form joined: a view
// into a value where they lie within one, else joined in puffer (a long
// value is not copied to be read in part).  As Teiltext, a field past the
// end is empty, one that reaches past it is shortened.
inline std::string_view Feldtext(std::initializer_list<std::string_view> werte, Eintragsfeld feld, std::string& puffer)
{
    std::int64_t start = 1, anzahl = 4;
    switch (feld) {
    case Eintragsfeld::Beobachter: break;
    case Eintragsfeld::Code:
        start = 5;
        anzahl = INT64_MAX;
        break;
    case Eintragsfeld::Lattenpaar: start = 5; break;
    case Eintragsfeld::Stand:
        start = 9;
        anzahl = 1;
        break;
    }
    std::int64_t laenge = 0;
    for (auto t : werte)
        laenge += static_cast<std::int64_t>(t.size());
    if (start > laenge)
        return {};
    anzahl = std::min(anzahl, laenge - (start - 1));
    const std::int64_t von = start - 1, bis = von + anzahl;
    std::int64_t stelle = 0;
    for (auto t : werte) {
        const auto n = static_cast<std::int64_t>(t.size());
        if (von >= stelle && bis <= stelle + n)
            return t.substr(static_cast<std::size_t>(von - stelle), static_cast<std::size_t>(anzahl));
        stelle += n;
    }
    puffer.clear();
    stelle = 0;
    for (auto t : werte) {
        const auto n = static_cast<std::int64_t>(t.size());
        const std::int64_t a = std::max(von, stelle), e = std::min(bis, stelle + n);
        if (a < e)
            puffer.append(t.substr(static_cast<std::size_t>(a - stelle), static_cast<std::size_t>(e - a)));
        stelle += n;
    }
    return puffer;
}

// The same of an entry joined already: always a view into it.
inline std::string_view Feldtext(std::string_view eintrag, Eintragsfeld feld)
{
    std::string unbenutzt; // one value: the field lies within it
    return Feldtext({eintrag}, feld, unbenutzt);
}

} // namespace mirelund
