// The sorted distinct list in which the summary collects its values.
#pragma once

#include "plattform/Plattform.h"

#include <map>
#include <string>
#include <string_view>
#include <unordered_set>

namespace mirelund {

// Entries are kept in ascending order of the report comparison.  Adding a
// text that compares equal to an entry leaves the list unchanged, so the text
// added first stays.  Each distinct text costs one collation key; a text
// already added byte for byte costs a hash look-up only.
class TWerteliste {
public:
    explicit TWerteliste(plattform::Sortierung& sortierung) : sortierung_(sortierung) {}

    void Leeren();
    void Hinzufuegen(std::string_view text);

    std::size_t Anzahl() const noexcept { return eintraege_.size(); }

    // Calls f(entry) for each entry, in order.
    template <class F>
    void FuerJeden(F&& f) const
    {
        for (const auto& [schluessel, text] : eintraege_)
            f(std::string_view(text));
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };

    plattform::Sortierung& sortierung_;
    std::unordered_set<std::string, Hash, std::equal_to<>> gesehen_;
    std::map<std::string, std::string> eintraege_; // collation key -> first text
    std::string schluessel_;
};

} // namespace mirelund
