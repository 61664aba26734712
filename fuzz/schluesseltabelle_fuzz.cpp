// The key table loader and its look-ups.  The loader is checked against a
// second count of the lines of each section (empty lines and lines with "*"
// in column 1 skipped, " -99" ends a section, after the seventeenth section
// nothing counts); the look-ups, which answer from an index, against a plain
// scan over the lists in file order in which every record with the code
// overwrites the outputs and a join that finds nothing keeps the output.
#include "Fuzzhilfe.h"

#include "basis/Text.h"
#include "schluesseltabelle/Nachschlagen.h"
#include "schluesseltabelle/Schltab.h"

#include <array>
#include <set>
#include <string>
#include <vector>

namespace {

using fuzzhilfe::Zeige;

// The scan runs to the end, so of several records with the same code the last one wins. Without a
// match aus is not touched; the callers count on this, as aus then holds "0" or the text joined
// for an earlier record.
template <class L>
void Verbinde(std::string_view& aus, const L& liste, std::int32_t code)
{
    for (const auto& satz : liste)
        if (satz.Schluessel == code)
            aus = satz.Bezeichnung;
}

// A code without a record gives "0" for both texts. Name and Stelle can come from different
// records: if two have the code, the first with a known office and the second with an unknown one,
// the result is the second's name with the first's office.
mirelund::TBeobachterText Beobachter(const mirelund::TSchltab& t, std::int32_t code)
{
    mirelund::TBeobachterText aus{"0", "0"};
    for (const auto& b : t.Beobachter)
        if (b.Schluessel == code) {
            aus.Name = b.Name;
            Verbinde(aus.Stelle, t.Stellen, b.StelleNr);
        }
    return aus;
}

// Nummer is replaced by each matching record, Typ only where TypNr is found among the instrument
// types, so an earlier type can stay beside a later number.
mirelund::TInstrumentText Instrument(const mirelund::TSchltab& t, std::int32_t code)
{
    mirelund::TInstrumentText aus{"0", "0"};
    for (const auto& i : t.Instrumentnummern)
        if (i.Schluessel == code) {
            aus.Nummer = i.Nummer;
            Verbinde(aus.Typ, t.Instrumenttypen, i.TypNr);
        }
    return aus;
}

mirelund::TLattenpaarText Lattenpaar(const mirelund::TSchltab& t, std::int32_t code)
{
    mirelund::TLattenpaarText aus{"0", "0", "0", "0"};
    // The ordering step belongs inside the loop. Numbers "B", "A" with types X, Y become "A" with
    // Y and "B" with X; if a second record with the code has an unknown TypNr1, Typ1 stays Y.
    // Ordered only after the loop, it would stay X.
    for (const auto& l : t.Lattennummern)
        if (l.Schluessel == code) {
            aus.Nummer1 = l.Nummer1;
            Verbinde(aus.Typ1, t.Lattentypen, l.TypNr1);
            aus.Nummer2 = l.Nummer2;
            Verbinde(aus.Typ2, t.Lattentypen, l.TypNr2);
            // byte-wise, unsigned; a beginning is the smaller text
            if (std::string(aus.Nummer1) > std::string(aus.Nummer2)) {
                std::swap(aus.Nummer1, aus.Nummer2);
                std::swap(aus.Typ1, aus.Typ2);
            }
        }
    return aus;
}

std::string Text(std::string_view t) { return std::string(t); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    std::string_view inhalt(reinterpret_cast<const char*>(daten), groesse);

    // Slot 0 stays unused, so that the section number, from 1 to 17, is the index.
    std::array<std::size_t, 18> anzahl{};
    int abschnitt = 1;
    mirelund::TTextliste zeilen;
    // The split into lines is left to the library; counted anew here is only which lines are
    // records and of which section.
    mirelund::FuerJedeZeile(inhalt, [&](std::string_view zeile) { zeilen.emplace_back(zeile); });
    for (const auto& zeile : zeilen) {
        // The test for an empty line must come first, as zeile[0] is read right after it.
        if (zeile.empty() || zeile[0] == '*')
            continue;
        // Only the first four bytes count: " -991" ends a section too, while "-99" without the
        // blank is a record.
        if (zeile.compare(0, 4, " -99") == 0 && zeile.size() >= 4) {
            ++abschnitt;
            continue;
        }
        // abschnitt goes on rising with further end marks, so this bound also keeps the index
        // inside the array.
        if (abschnitt <= 17)
            ++anzahl[static_cast<std::size_t>(abschnitt)];
    }

    mirelund::TSchltab t;
    mirelund::LiesSchluesseltabelle(t, inhalt);
    // The order must be that of the sections in the file, since each size is compared with the
    // count at the same index.
    const std::size_t ist[18] = {0,
                                 t.Stellen.size(),
                                 t.Beobachter.size(),
                                 t.Instrumenttypen.size(),
                                 t.Lattentypen.size(),
                                 t.Ablesefolgen.size(),
                                 t.Instrumentnummern.size(),
                                 t.Lattennummern.size(),
                                 t.Messarten.size(),
                                 t.Besonderheiten.size(),
                                 t.Punktarten.size(),
                                 t.Winde.size(),
                                 t.Luftfeuchten.size(),
                                 t.Verkehre.size(),
                                 t.Boeden.size(),
                                 t.Lattenuntersaetze.size(),
                                 t.Ordnungen.size(),
                                 t.Fehlergrenzen.size()};
    for (std::size_t a = 1; a <= 17; ++a)
        PRUEFE(ist[a] == anzahl[a], "section " + std::to_string(a) + ": " + std::to_string(ist[a]) +
                                        " records instead of " + std::to_string(anzahl[a]));
    // field widths of the column table
    for (const auto& s : t.Stellen)
        PRUEFE(s.Bezeichnung.size() <= 32, Zeige(s.Bezeichnung));
    for (const auto& b : t.Beobachter)
        PRUEFE(b.Name.size() <= 24, Zeige(b.Name));
    for (const auto& a : t.Ablesefolgen)
        PRUEFE(a.Text1.size() <= 9 && a.Text2.size() <= 2 && a.Text3.size() <= 9, Zeige(a.Text1));
    for (const auto& l : t.Lattennummern)
        PRUEFE(l.Nummer1.size() <= 8 && l.Nummer2.size() <= 8, Zeige(l.Nummer1) + Zeige(l.Nummer2));
    for (const auto& f : t.Fehlergrenzen)
        PRUEFE(f.Bezeichnung.size() <= 40, Zeige(f.Bezeichnung));

    // every code that occurs, and a few that may not
    std::set<std::int32_t> codes = {0, -1, 1, -99, 2147483647, -2147483647 - 1};
    // Codes come from the five lists that are looked up by code below; offices and types are
    // reached only through a join. The set drops repeated codes.
    for (const auto& b : t.Beobachter)
        codes.insert(b.Schluessel);
    for (const auto& i : t.Instrumentnummern)
        codes.insert(i.Schluessel);
    for (const auto& l : t.Lattennummern)
        codes.insert(l.Schluessel);
    for (const auto& a : t.Ablesefolgen)
        codes.insert(a.Schluessel);
    for (const auto& f : t.Fehlergrenzen)
        codes.insert(f.Schluessel);

    mirelund::TNachschlagen n(t);
    // For reading sequences the expected result without a record is the type's own default, not
    // "0".
    const mirelund::TAblesefolgeText ablesefolgeVorgabe;
    std::size_t geprueft = 0; // the plain scan is linear per code: keep a run cheap
    for (std::int32_t code : codes) {
        // The set runs in ascending order, so the 200 smallest codes are checked; 2147483647 is
        // reached only if there are no more than 200.
        if (++geprueft > 200)
            break;
        const std::string c = " code " + std::to_string(code);
        auto b = n.SucheBeobachter(code), bs = Beobachter(t, code);
        PRUEFE(Text(b.Name) == Text(bs.Name) && Text(b.Stelle) == Text(bs.Stelle), "observer" + c);
        auto i = n.SucheInstrument(code), is = Instrument(t, code);
        PRUEFE(Text(i.Nummer) == Text(is.Nummer) && Text(i.Typ) == Text(is.Typ), "instrument" + c);
        auto l = n.SucheLattenpaar(code), ls = Lattenpaar(t, code);
        // Types are compared along with the numbers, so a swap that moved only the numbers would
        // show.
        PRUEFE(Text(l.Nummer1) == Text(ls.Nummer1) && Text(l.Typ1) == Text(ls.Typ1) &&
                   Text(l.Nummer2) == Text(ls.Nummer2) && Text(l.Typ2) == Text(ls.Typ2),
               "staff pair" + c + ": " + Zeige(l.Nummer1) + Zeige(l.Typ1) + Zeige(l.Nummer2) + Zeige(l.Typ2) +
                   " instead of " + Zeige(ls.Nummer1) + Zeige(ls.Typ1) + Zeige(ls.Nummer2) + Zeige(ls.Typ2));
        mirelund::TAblesefolgeText as = ablesefolgeVorgabe;
        for (const auto& a : t.Ablesefolgen)
            if (a.Schluessel == code)
                as = {a.Text1, a.Text2, a.Text3};
        auto a = n.SucheAblesefolge(code);
        PRUEFE(Text(a.Text1) == Text(as.Text1) && Text(a.Text2) == Text(as.Text2) && Text(a.Text3) == Text(as.Text3),
               "reading sequence" + c);
        // Without a record the expected text is empty, unlike the "0" of the observers,
        // instruments and staff pairs.
        std::string_view fs;
        for (const auto& f : t.Fehlergrenzen)
            if (f.Schluessel == code)
                fs = f.Bezeichnung;
        PRUEFE(Text(n.SucheFehlergrenze(code).Bezeichnung) == Text(fs), "error limit" + c);
    }
    return 0;
}
