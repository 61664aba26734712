/*
 * Checks the key table against itself and against the staff pairs that sections use.
 * PruefeLattennummern looks up the pairs collected from the work file and reports staff numbers
 * that are not whole numbers, as errors. PruefeVerweise follows the codes from one list into
 * another and warns where the target is absent, leaving out lists whose end is uncertain. Both
 * either count or list, as the findings object asks, and build texts only when listing.
 */
#include "pruefung/Tabellenpruefung.h"

#include "basis/Text.h"
#include "schluesseltabelle/Nachschlagen.h"

#include <unordered_map>
#include <utility>

namespace mirelund {

std::string Code4(std::int32_t code)
{
    // Pads to four digits: 12 becomes "0012", while 70000 and negative codes stay as they are.
    std::string text = std::to_string(code);
    if (code >= 0 && text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

// Needs Menge in ascending order; otherwise codes that are present may be missed.
bool TCodes::Gesucht(std::int32_t code) const noexcept { return std::binary_search(Menge.begin(), Menge.end(), code); }

void PruefeLattennummern(const TSchltab& t, const std::vector<std::unordered_set<std::int32_t>>& paare,
                         TBefunde& befunde, const TWertmuster* wert)
{
    std::vector<std::int32_t> codes;
    for (const auto& p : paare)
        codes.insert(codes.end(), p.begin(), p.end());
    // The sets may share codes and have no order of their own. Sorting and removing repeats checks
    // each pair once and gives the findings a fixed order.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.empty())
        return;
    const TNachschlagen nachschlagen(t);
    std::unordered_map<std::int32_t, std::uint64_t> zeile; // of the last record of a code
    // Later records overwrite earlier ones, which leaves the last line of a code. Counting needs
    // no lines, so the map then stays empty.
    if (!befunde.NurZaehlen())
        for (const auto& l : t.Lattennummern)
            zeile[l.Schluessel] = l.Zeile;
    for (std::int32_t paar : codes) {
        const TLattenpaarText l = nachschlagen.SucheLattenpaar(paar);
        // (the look-up gives the two numbers in order; the same number twice is one finding)
        const std::string_view nummern[] = {Trimme(l.Nummer1), Trimme(l.Nummer2)};
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string_view nummer = nummern[k];
            if (k == 1 && nummer == nummern[0])
                break;
            // Only whether the number can be read matters; z is thrown away. Where a value is
            // being looked for, bad numbers that do not match it are passed over too.
            std::int32_t z = 0;
            if (LiesZahl(nummer, z) || (wert && !wert->Passt(nummer)))
                continue;
            if (befunde.NurZaehlen()) {
                befunde.Zaehle(Schwere::Fehler, t.Dateiname);
                continue;
            }
            befunde.push_back({t.Dateiname, zeile[paar], Schwere::Fehler,
                               "Lattennummer " + Zitat(nummer) + " des Lattenpaars " + Code4(paar) +
                                   " ist keine ganze Zahl; der Bericht wird nicht geschrieben, denn eine Strecke "
                                   "nennt das Paar mit LA_STAND 1 oder 2",
                               "Lattennummer", std::string(KurzerWert(nummer))});
        }
    }
}

// Gives the first list number that cannot be relied on; list n may be used while the result is
// greater than n. The 18 lies past the last list, 17, so every list passes.
int ErsteUnsichereListe(const TSchltab& t) noexcept
{
    if (t.Bild.Art != TListenbild::Art::Schluesseltabelle)
        return 1;
    return t.Bild.Offen ? t.Bild.Offen : 18;
}

void PruefeVerweise(const TSchltab& t, TBefunde& befunde)
{
    const auto stellen = Codes(t.Stellen), instrumenttypen = Codes(t.Instrumenttypen),
               lattentypen = Codes(t.Lattentypen);
    const int ab = ErsteUnsichereListe(t);
    // The text comes as a callable, so that mere counting builds no strings.
    auto melde = [&](std::uint64_t zeile, auto&& text) {
        if (befunde.NurZaehlen())
            befunde.Zaehle(Schwere::Warnung, t.Dateiname);
        else
            befunde.push_back({t.Dateiname, zeile, Schwere::Warnung, text(), {}, {}});
    };
    // A reference is checked only if both its lists are reliable, and comparing with the higher
    // number covers both. With list 5 open, observers (lists 1 and 2) are still checked, but
    // instruments (3 and 6) and staffs (4 and 7) are not.
    for (const auto& b : t.Beobachter)
        if (ab > 2 && !stellen.count(b.StelleNr))
            melde(b.Zeile, [&] {
                return "Vermessungsstelle " + Code4(b.StelleNr) + " des Beobachters " + Code4(b.Schluessel) +
                       " fehlt in Liste 1; der Bericht zeigt 0 als Vermessungsstelle";
            });
    for (const auto& i : t.Instrumentnummern)
        if (ab > 6 && !instrumenttypen.count(i.TypNr))
            melde(i.Zeile, [&] {
                return "Instrumenttyp " + std::to_string(i.TypNr) + " des Instruments " + Code4(i.Schluessel) +
                       " fehlt in Liste 3; der Bericht zeigt 0 als Typ";
            });
    for (const auto& l : t.Lattennummern)
        for (int k = 0; k < 2; ++k) {
            // Both staffs are checked separately, so one record can give two warnings.
            const std::int32_t typ = k == 0 ? l.TypNr1 : l.TypNr2;
            const char* const latte = k == 0 ? "ersten" : "zweiten";
            if (ab > 7 && !lattentypen.count(typ))
                melde(l.Zeile, [&] {
                    return "Lattentyp " + std::to_string(typ) + " der " + latte + " Latte des Lattenpaars " +
                           Code4(l.Schluessel) + " fehlt in Liste 4; der Bericht zeigt 0 als Typ";
                });
        }
}

} // namespace mirelund
