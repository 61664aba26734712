// The report's comparison of texts: the user's collation with case ignored.
// Linux: Sortierung_linux.cpp (ICU, the collation of the locale), Windows:
// Sortierung_windows.cpp (the system's sort keys).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace mirelund::plattform {

// One instance belongs to one job; instances share nothing mutable.
class Sortierung {
public:
    Sortierung();
    ~Sortierung();
    Sortierung(const Sortierung&) = delete;
    Sortierung& operator=(const Sortierung&) = delete;

    // A key whose byte-wise order is the comparison's order; equal keys mean
    // equal texts.  The text is Windows-1252.
    void Schluessel(std::string_view text, std::string& schluessel);

    // The order of two texts as their keys give it: below 0, 0 or above 0.
    // For texts whose keys are long: no key is kept.
    int Vergleiche(std::string_view a, std::string_view b);

    // Bytes that weigh alone: for each byte its rank from 1, or 0.  Among
    // texts of ranked bytes only, the texts' ranks byte for byte order and
    // merge them as Schluessel does (such keys and those of Schluessel are
    // not to be mixed).  Null where the platform offers no ranks.
    const unsigned char* Raenge() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace mirelund::plattform
