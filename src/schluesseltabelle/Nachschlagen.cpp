/*
 * Gathers the texts of five lists into hash maps when the object is made, with the codes of
 * offices and types already replaced by their designations. The look-ups then just read these maps
 * and change nothing. The maps hold views, not copies, so the content of the key table must
 * outlive both the object and the texts it returns.
 */
#include "schluesseltabelle/Nachschlagen.h"

#include "basis/Text.h"

#include <utility>

namespace mirelund {

namespace {

// Code -> designation of the last record with that code.
template <class L>
std::unordered_map<std::int32_t, std::string_view> LetzteBezeichnung(const L& liste)
{
    std::unordered_map<std::int32_t, std::string_view> index;
    for (const auto& satz : liste)
        index[satz.Schluessel] = satz.Bezeichnung;
    return index;
}

// A join: overwrites the output only when the joined list has the code.
void Verbinde(std::string_view& ausgabe, const std::unordered_map<std::int32_t, std::string_view>& index,
              std::int32_t code)
{
    // After a miss the output keeps its "0" or the text of an earlier record with the same code:
    // if observer 12 stands twice and just the first office is known, the second name appears with
    // the first office.
    auto it = index.find(code);
    if (it != index.end())
        ausgabe = it->second;
}

template <class M>
typename M::mapped_type Finde(const M& index, std::int32_t code)
{
    // Searched with find, so an unknown code adds no entry; it yields the default texts of the
    // result type.
    auto it = index.find(code);
    return it == index.end() ? typename M::mapped_type{} : it->second;
}

} // namespace

TNachschlagen::TNachschlagen(const TSchltab& t)
{
    auto stellen = LetzteBezeichnung(t.Stellen);
    for (const auto& b : t.Beobachter) {
        auto& aus = beobachter_[b.Schluessel];
        aus.Name = b.Name;
        Verbinde(aus.Stelle, stellen, b.StelleNr);
    }

    auto instrumenttypen = LetzteBezeichnung(t.Instrumenttypen);
    for (const auto& i : t.Instrumentnummern) {
        auto& aus = instrumente_[i.Schluessel];
        aus.Nummer = i.Nummer;
        Verbinde(aus.Typ, instrumenttypen, i.TypNr);
    }

    auto lattentypen = LetzteBezeichnung(t.Lattentypen);
    for (const auto& l : t.Lattennummern) {
        auto& aus = lattenpaare_[l.Schluessel];
        aus.Nummer1 = l.Nummer1;
        Verbinde(aus.Typ1, lattentypen, l.TypNr1);
        aus.Nummer2 = l.Nummer2;
        Verbinde(aus.Typ2, lattentypen, l.TypNr2);
        // Both joins come first, so that each type moves with its number. The swap belongs inside
        // the loop: a later record with the same code whose join fails keeps the type that this
        // swap left in that place.
        if (VergleicheOrdinal(aus.Nummer1, aus.Nummer2) > 0) {
            std::swap(aus.Nummer1, aus.Nummer2);
            std::swap(aus.Typ1, aus.Typ2);
        }
    }

    for (const auto& a : t.Ablesefolgen)
        ablesefolgen_[a.Schluessel] = {a.Text1, a.Text2, a.Text3};

    for (const auto& f : t.Fehlergrenzen)
        fehlergrenzen_[f.Schluessel] = {f.Bezeichnung};
}

TBeobachterText TNachschlagen::SucheBeobachter(std::int32_t code) const { return Finde(beobachter_, code); }
TInstrumentText TNachschlagen::SucheInstrument(std::int32_t code) const { return Finde(instrumente_, code); }
TLattenpaarText TNachschlagen::SucheLattenpaar(std::int32_t code) const { return Finde(lattenpaare_, code); }
TAblesefolgeText TNachschlagen::SucheAblesefolge(std::int32_t code) const { return Finde(ablesefolgen_, code); }
TFehlergrenzeText TNachschlagen::SucheFehlergrenze(std::int32_t code) const { return Finde(fehlergrenzen_, code); }

} // namespace mirelund
