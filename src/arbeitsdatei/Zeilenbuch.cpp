/*
 * Answers from the filled book, by binary search, on which line a section begins or a field's
 * value stands.
 */
#include "arbeitsdatei/Zeilenbuch.h"

#include <algorithm>

namespace mirelund {

std::uint64_t TZeilenbuch::ZeileVon(std::size_t strecke, std::uint8_t feld) const
{
    // the values of a section stand together, the sections in file order
    const auto nummer = static_cast<std::uint32_t>(strecke);
    auto von = std::lower_bound(Gesetzt.begin(), Gesetzt.end(), nummer,
                                [](const TGesetzt& g, std::uint32_t n) { return g.Strecke < n; });
    std::uint64_t zeile = 0;
    // The scan runs on after a hit, so a later entry for the same field overrides an earlier one.
    for (auto it = von; it != Gesetzt.end() && it->Strecke == nummer; ++it)
        if (it->Feld == feld)
            zeile = it->Zeile;
    return zeile;
}

std::uint64_t TZeilenbuch::AnfangVon(std::size_t strecke) const
{
    if (!Beschraenkt)
        return strecke < Anfaenge.size() ? Anfaenge[strecke] : 0;
    auto it = std::lower_bound(Auswahl.begin(), Auswahl.end(), strecke);
    // Anfaenge runs parallel to Auswahl here: with Auswahl {3, 7}, section 7 reads Anfaenge[1].
    const auto j = static_cast<std::size_t>(it - Auswahl.begin());
    return it != Auswahl.end() && *it == strecke && j < Anfaenge.size() ? Anfaenge[j] : 0;
}

} // namespace mirelund
