// The look-ups that turn codes of the work file into texts of the key table.
#pragma once

#include "schluesseltabelle/Schltab.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace mirelund {

// Outputs of the look-ups, untrimmed, pointing into the key table.
struct TBeobachterText {
    std::string_view Name = "0", Stelle = "0";
};
struct TInstrumentText {
    std::string_view Nummer = "0", Typ = "0";
};
struct TLattenpaarText {
    std::string_view Nummer1 = "0", Typ1 = "0", Nummer2 = "0", Typ2 = "0";
};
struct TAblesefolgeText {
    std::string_view Text1 = "0", Text2 = "0", Text3 = "0";
};
struct TFehlergrenzeText {
    std::string_view Bezeichnung;
};

// The look-ups on one loaded key table.  For every code the answer is that
// of a scan over the list in file order in which each matching record
// overwrites the outputs, so the last matching record wins; a join that
// finds nothing keeps the value the output had before.  The answers are
// gathered once, when the object is made, so each look-up costs O(1).
class TNachschlagen {
public:
    explicit TNachschlagen(const TSchltab& tabelle);

    TBeobachterText SucheBeobachter(std::int32_t code) const;
    TInstrumentText SucheInstrument(std::int32_t code) const;
    TLattenpaarText SucheLattenpaar(std::int32_t code) const;
    TAblesefolgeText SucheAblesefolge(std::int32_t code) const;
    TFehlergrenzeText SucheFehlergrenze(std::int32_t code) const;

private:
    std::unordered_map<std::int32_t, TBeobachterText> beobachter_;
    std::unordered_map<std::int32_t, TInstrumentText> instrumente_;
    std::unordered_map<std::int32_t, TLattenpaarText> lattenpaare_;
    std::unordered_map<std::int32_t, TAblesefolgeText> ablesefolgen_;
    std::unordered_map<std::int32_t, TFehlergrenzeText> fehlergrenzen_;
};

} // namespace mirelund
