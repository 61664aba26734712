// The report's comparison of texts: the user's collation with case ignored.
// Linux: Sortierung_linux.cpp (ICU, the collation of the locale), Windows:
// Sortierung_windows.cpp (the system's sort keys), the browser:
// Sortierung_web.cpp (Intl.Collator of the page's language, which orders
// whole lists and gives no keys).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    // The same where Raenge has found them in this process already, else
    // null: they are not looked for.
    const unsigned char* GefundeneRaenge() const noexcept;

    // Whether lists are to be ordered as a whole by OrdneListe: true where
    // the platform's comparison gives no keys (Schluessel then gives the
    // case-insensitive byte order only, and Raenge null).
    bool OrdnetListen() const noexcept;

    // The numbers of the texts (their places in texte) in ascending order of
    // the comparison; of texts that compare equal only the first.
    void OrdneListe(std::span<const std::string_view> texte, std::vector<std::uint32_t>& erste);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// OrdneListe by the keys of Schluessel, for the platforms that give keys.
inline void OrdneNachSchluesseln(Sortierung& sortierung, std::span<const std::string_view> texte,
                                 std::vector<std::uint32_t>& erste)
{
    std::vector<std::string> schluessel(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i)
        sortierung.Schluessel(texte[i], schluessel[i]);
    erste.resize(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i)
        erste[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(erste.begin(), erste.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return schluessel[a] < schluessel[b]; });
    erste.erase(std::unique(erste.begin(), erste.end(),
                            [&](std::uint32_t a, std::uint32_t b) { return schluessel[a] == schluessel[b]; }),
                erste.end());
}

} // namespace mirelund::plattform
