/*
 * Collects texts without duplicates and sorts them only on demand. Hinzufuegen drops
 * byte-identical texts through an open-addressing hash table and appends each new one, with its
 * collation key, to shared buffers. Ordne then sorts entry numbers by key and drops repeated keys;
 * geordnet_ tells it whether a text was added since.
 */
#include "clsHeaderdaten/Werteliste.h"

#include <algorithm>
#include <functional>

namespace mirelund {

void TWerteliste::Leeren()
{
    eintraege_.clear();
    tabelle_.clear();
    texte_.clear();
    schluessel_.clear();
    reihenfolge_.clear();
    geordnet_ = true;
}

void TWerteliste::Wachse()
{
    // Sizes are powers of two, so the mask can replace a modulo.
    std::size_t groesse = tabelle_.empty() ? 64 : 2 * tabelle_.size();
    tabelle_.assign(groesse, 0);
    const std::size_t maske = groesse - 1;
    for (std::size_t i = 0; i < eintraege_.size(); ++i) {
        std::size_t platz = eintraege_[i].Hash & maske;
        while (tabelle_[platz] != 0)
            platz = (platz + 1) & maske;
        // Number plus 1, since 0 marks a free slot.
        tabelle_[platz] = static_cast<std::uint32_t>(i + 1);
    }
}

void TWerteliste::Hinzufuegen(std::string_view text)
{
    // At most half full, so a probe always ends at a free slot: with 64 slots, the 33rd entry (66
    // > 64) doubles the table.
    if (2 * (eintraege_.size() + 1) > tabelle_.size())
        Wachse();
    const std::size_t hash = std::hash<std::string_view>{}(text);
    const std::size_t maske = tabelle_.size() - 1;
    std::size_t platz = hash & maske;
    for (; tabelle_[platz] != 0; platz = (platz + 1) & maske) {
        const Eintrag& e = eintraege_[tabelle_[platz] - 1];
        if (e.Hash == hash && Text(e) == text)
            return; // the same bytes again
    }
    sortierung_.Schluessel(text, puffer_);
    // Offsets, not pointers, because appending may move the buffers.
    Eintrag neu{hash, texte_.size(), text.size(), schluessel_.size(), puffer_.size()};
    texte_.append(text);
    schluessel_.append(puffer_);
    eintraege_.push_back(neu);
    tabelle_[platz] = static_cast<std::uint32_t>(eintraege_.size());
    geordnet_ = false;
}

void TWerteliste::Ordne() const
{
    if (geordnet_)
        return;
    reihenfolge_.resize(eintraege_.size());
    for (std::size_t i = 0; i < eintraege_.size(); ++i)
        reihenfolge_[i] = static_cast<std::uint32_t>(i);
    // by key, and among equal keys the text added first
    std::sort(reihenfolge_.begin(), reihenfolge_.end(), [this](std::uint32_t a, std::uint32_t b) {
        int c = Schluessel(eintraege_[a]).compare(Schluessel(eintraege_[b]));
        return c != 0 ? c < 0 : a < b;
    });
    // Keeps the front of each run of equal keys, the text added first.
    auto ende = std::unique(reihenfolge_.begin(), reihenfolge_.end(), [this](std::uint32_t a, std::uint32_t b) {
        return Schluessel(eintraege_[a]) == Schluessel(eintraege_[b]);
    });
    reihenfolge_.erase(ende, reihenfolge_.end());
    geordnet_ = true;
}

} // namespace mirelund
