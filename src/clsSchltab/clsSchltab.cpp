/*
 * Parses the fixed-column key table into seventeen lists and prepares look-ups by code.
 * LiesSchluesseltabelle counts the sections and hands each data line to LiesDatenzeile, which
 * appends a record to that section's list. TNachschlagen then joins the loaded lists into hash
 * maps, from which the Suche methods answer. The maps hold views into the strings of the TSchltab,
 * so it must outlive the look-ups and stay unchanged.
 */
#include "clsSchltab/clsSchltab.h"

#include "plattform/Plattform.h"
#include "text/Text.h"

namespace mirelund {

namespace {

// Columns a to b of a line (from 1), cut short where the line ends.
std::string Text(std::string_view zeile, int a, int b)
{
    // Both ends count: columns 6 to 29 are 24 characters.
    return std::string(Teiltext(zeile, a, b - a + 1));
}

std::int32_t Zahl(std::string_view zeile, int a, int b)
{
    return StrToIntLenient(Teiltext(zeile, a, b - a + 1));
}

// In "   1 Digital" columns 3 and 4 hold " 1", and the designation starts in column 6.
template <class T>
void Bezeichnungssatz(std::vector<T>& liste, std::string_view z, int textEnde)
{
    T satz;
    satz.Schluessel = Zahl(z, 3, 4);
    satz.Bezeichnung = Text(z, 6, textEnde);
    liste.push_back(std::move(satz));
}

// The section number alone decides the layout. The braced records are filled by position, so the
// order of the fields in the structs matters here.
void LiesDatenzeile(TSchltab& t, int abschnitt, std::string_view z)
{
    switch (abschnitt) {
    case 1: {
        TStelle s;
        s.Schluessel = Zahl(z, 1, 4);
        s.Bezeichnung = Text(z, 6, 37);
        t.Stellen.push_back(std::move(s));
        break;
    }
    case 2:
        t.Beobachter.push_back({Zahl(z, 1, 4), Text(z, 6, 29), Zahl(z, 32, 35)});
        break;
    case 3: Bezeichnungssatz(t.Instrumenttypen, z, 29); break;
    case 4: Bezeichnungssatz(t.Lattentypen, z, 29); break;
    case 5:
        t.Ablesefolgen.push_back({Zahl(z, 4, 4), Text(z, 13, 21), Text(z, 28, 29), Text(z, 37, 45)});
        break;
    case 6:
        t.Instrumentnummern.push_back({Zahl(z, 1, 4), Text(z, 6, 13), Zahl(z, 15, 16)});
        break;
    case 7:
        // For "0501    24810  1            24809  1" the numbers are "   24810" and "   24809",
        // leading blanks included, and the types stand in columns 16 and 36.
        t.Lattennummern.push_back({Zahl(z, 1, 4), Text(z, 6, 13), Zahl(z, 15, 16), Text(z, 26, 33), Zahl(z, 35, 36)});
        break;
    case 8: Bezeichnungssatz(t.Messarten, z, 45); break;
    case 9: Bezeichnungssatz(t.Besonderheiten, z, 37); break;
    case 10: Bezeichnungssatz(t.Punktarten, z, 37); break;
    case 11: Bezeichnungssatz(t.Winde, z, 37); break;
    case 12: Bezeichnungssatz(t.Luftfeuchten, z, 37); break;
    case 13: Bezeichnungssatz(t.Verkehre, z, 37); break;
    case 14: Bezeichnungssatz(t.Boeden, z, 37); break;
    case 15: Bezeichnungssatz(t.Lattenuntersaetze, z, 37); break;
    case 16: Bezeichnungssatz(t.Ordnungen, z, 37); break;
    case 17: Bezeichnungssatz(t.Fehlergrenzen, z, 45); break;
    default: break;
    }
}

// Code -> designation of the last record with that code.
template <class T>
std::unordered_map<std::int32_t, std::string_view> LetzteBezeichnung(const std::vector<T>& liste)
{
    std::unordered_map<std::int32_t, std::string_view> index;
    // Assignment, not insert: a later record with the same code must win.
    for (const auto& satz : liste)
        index[satz.Schluessel] = satz.Bezeichnung;
    return index;
}

// A join: overwrites the output only when the joined list has the code.
void Verbinde(std::string_view& ausgabe, const std::unordered_map<std::int32_t, std::string_view>& index,
              std::int32_t code)
{
    auto it = index.find(code);
    if (it != index.end())
        ausgabe = it->second;
}

// An unknown code gives the output's default values: "0" in each field, but an empty Bezeichnung
// for a Fehlergrenze.
template <class M>
typename M::mapped_type Finde(const M& index, std::int32_t code)
{
    auto it = index.find(code);
    return it == index.end() ? typename M::mapped_type{} : it->second;
}

} // namespace

// Appends to the lists without clearing them, so a second call on the same table adds to its
// records.
void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt)
{
    int abschnitt = 1;
    FuerJedeZeile(inhalt, [&](std::string_view zeile) {
        if (zeile.empty() || zeile[0] == '*')
            return;
        // Only the first four characters count. An empty section needs its end line too; without
        // it, all later lists would shift by one.
        if (zeile.substr(0, 4) == " -99") {
            ++abschnitt;
            return;
        }
        if (abschnitt <= 17)
            LiesDatenzeile(tabelle, abschnitt, zeile);
    });
}

void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname)
{
    // Set before the read, so the name stays even if reading throws.
    tabelle.Dateiname = dateiname;
    std::string inhalt;
    plattform::LeseDatei(dateiname, inhalt);
    LiesSchluesseltabelle(tabelle, inhalt);
}

TNachschlagen::TNachschlagen(const TSchltab& t)
{
    // This index ends with the constructor, but its views point into t, so copies of them remain
    // usable.
    auto stellen = LetzteBezeichnung(t.Stellen);
    for (const auto& b : t.Beobachter) {
        // A repeated code gets the same entry back. If its second record names a StelleNr that is
        // not listed, Name is new but Stelle keeps the text of the first.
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
        // Puts the pair in ascending order, each type moving with its number: "   24810" and "
        // 24809" change places. A later record with this code whose type is not listed keeps the
        // type as it stands after the swap.
        if (VergleicheOrdinal(aus.Nummer1, aus.Nummer2) > 0) {
            std::swap(aus.Nummer1, aus.Nummer2);
            std::swap(aus.Typ1, aus.Typ2);
        }
    }

    // No join here, so a repeated code replaces all three texts at once.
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
