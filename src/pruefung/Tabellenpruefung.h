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
#include <vector>

namespace mirelund {

// A code as the findings name it: at least four digits.
std::string Code4(std::int32_t code);

// The codes of a list of the key table, sorted: the lists are short, and a
// search in them is quicker than a hash look-up.
struct TCodes {
    std::vector<std::int32_t> Menge;
    bool count(std::int32_t code) const noexcept { return std::binary_search(Menge.begin(), Menge.end(), code); }
};

// The codes of a list of the key table.
template <class L>
TCodes Codes(const L& liste)
{
    return {liste.Codes()};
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
