// The checks of the key table's own records, and what the checks of the
// sections need of it: the codes a list holds, the joins between its lists,
// and the staff numbers a run converts.
#pragma once

#include "basis/Befund.h"
#include "pruefung/Pruefung.h"
#include "schluesseltabelle/Schltab.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace mirelund {

// A code as the findings name it: at least four digits.
std::string Code4(std::int32_t code);

// The codes of a list of the key table, sorted, and those from 0 to
// kFlach - 1 as bits, as most codes are: each section looks up five.
struct TCodes {
    static constexpr std::int32_t kFlach = 1 << 16;

    explicit TCodes(std::vector<std::int32_t> menge) : Menge(std::move(menge))
    {
        for (std::int32_t c : Menge)
            if (c >= 0 && c < kFlach) {
                const auto k = static_cast<std::size_t>(c) / 64;
                if (k >= bits_.size())
                    bits_.resize(k + 1, 0);
                bits_[k] |= std::uint64_t{1} << (c % 64);
            }
    }

    std::vector<std::int32_t> Menge;

    [[gnu::always_inline]] bool count(std::int32_t code) const noexcept
    {
        if (code >= 0 && code < kFlach) {
            const auto k = static_cast<std::size_t>(code) / 64;
            return k < bits_.size() && (bits_[k] >> (code % 64) & 1);
        }
        return Gesucht(code);
    }

private:
    bool Gesucht(std::int32_t code) const noexcept;
    std::vector<std::uint64_t> bits_; // of the codes from 0 to kFlach - 1
};

// The codes of a list of the key table.
template <class L>
TCodes Codes(const L& liste)
{
    return TCodes(liste.Codes());
}

// The staff numbers of the pairs that sections name with the staff
// position 1 or 2 (paare: the codes of such pairs, in sets of their own):
// the report converts them, as the look-up gives them.  wert, if given:
// only the errors of that value.
void PruefeLattennummern(const TSchltab& t, const std::vector<std::unordered_set<std::int32_t>>& paare,
                         TBefunde& befunde, const TWertmuster* wert = nullptr);

// The first list of the key table whose records are not those the file
// means: 1 in a file of another kind, else the list that runs into the next
// one (it holds the next one's lines too, and the lists after it are read
// one list off), or 18 where there is none.  Findings of those lists follow
// from that one.
int ErsteUnsichereListe(const TSchltab& t) noexcept;

// The joins of the key table's own records.
void PruefeVerweise(const TSchltab& t, TBefunde& befunde);

} // namespace mirelund
