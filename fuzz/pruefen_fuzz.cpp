// The check and its findings through the C interface, on a fuzzed pair of
// files (the work file, the separator line and the key table, as for the
// whole job), written to a folder of this process.  Checked for every
// finding: it names one of the two files, or none with line 0 (the closing
// finding of a cut list); its line is 0 or a line of that file that holds
// something, as an editor counts them; its texts are not empty and hold no
// line break; its kind is a warning or an error; a key only with an error,
// a value only with a key.  The findings are ordered by file (the work file
// first, then the key table, then none) and line; the code is 2 with an
// error, 1 with warnings only, 0 without finding, or a failure's code with
// no finding.  Where a run on the same files ends with code 22, the check
// has an error with the run's value, and the library places the run's
// failure on the first of them.  A token a finding calls a near miss of a
// key is no key of the format.
#include "Fuzzhilfe.h"

#include "mirelund.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzhilfe::Zeige;

const fuzzhilfe::TDateipaar paar;
const std::string &arbeit = paar.Arbeit, &schluessel = paar.Schluessel;

struct TFund {
    std::string Datei;
    std::uint64_t Zeile = 0;
    int Schwere = 0;
    std::string Text, TextUtf8, Schluessel, Wert;
};

std::string Zeigen(const TFund& b)
{
    return Zeige(b.Datei) + ":" + std::to_string(b.Zeile) + ": " + std::to_string(b.Schwere) + " " + Zeige(b.Text) +
           " key " + Zeige(b.Schluessel) + " value " + Zeige(b.Wert);
}

// A text of a finding: not empty, one line.
template <class Info>
void PruefeText(const char* text, const Info& info)
{
    PRUEFE(text != nullptr, info() + ": no text");
    const std::string_view t(text);
    PRUEFE(!t.empty() && t.find_first_of("\r\n") == std::string_view::npos, info() + ": text " + Zeige(t));
}

// The value a run that ends with code 22 names in its message.
std::string Fehlerwert(const std::string& meldung)
{
    constexpr std::string_view vorn = "'", hinten = "' ist kein g\xFCltiger Integerwert";
    PRUEFE(meldung.size() >= vorn.size() + hinten.size() && meldung.compare(0, vorn.size(), vorn) == 0 &&
               meldung.compare(meldung.size() - hinten.size(), hinten.size(), hinten) == 0,
           "the message of code 22: " + Zeige(meldung));
    return meldung.substr(vorn.size(), meldung.size() - vorn.size() - hinten.size());
}

// Where a finding says a token is a near miss of a key, the token it
// quotes (whole, not shortened): no key of the work file's format.
template <class Info>
void PruefeBeinahe(const std::string& text, const Info& info)
{
    constexpr std::string_view mitte = "' ist kein Schl\xFCssel";
    const std::size_t ende = text.find(mitte);
    if (text.empty() || text[0] != '\'' || ende == std::string::npos || text.compare(ende - 1, 1, "\x85") == 0)
        return;
    std::string token = text.substr(1, ende - 1);
    for (char& c : token)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    static const char* const formate[] = {"VERSION",  "ARB_NR",   "DATUM",   "ZEIT(B)",  "LINIE(S)",  "INSTR",
                                          "LA_STAND", "LA_TEIL",  "LATTEN",  "LA_UNTER", "BEOB",      "GENAU",
                                          "ABLFOLGE", "H/R/ABBR", "ART_MSG", "LU_TEMP",  "LU_FEUCHT", "BEDECK",
                                          "WIND",     "BESOND",   "VERKEHR", "BODEN",    "P_ANF",     "P_END",
                                          "STPKT",    "ZW",       "R1",      "R2",       "V1",        "V2"};
    for (const char* k : formate)
        PRUEFE(token != k, info() + ": a near miss of a key for the key " + Zeige(token));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    const auto [a, s] = paar.Schreibe(daten, groesse);
    const std::vector<std::string_view> zeilenA = fuzzhilfe::Zeilen(a), zeilenS = fuzzhilfe::Zeilen(s);

    mirelund_ergebnis* e = nullptr;
    const int code = mirelund_pruefen(arbeit.c_str(), schluessel.c_str(), &e);
    PRUEFE(e != nullptr, "no result object, code " + std::to_string(code));
    PRUEFE(mirelund_code(e) == code,
           "the object's code " + std::to_string(mirelund_code(e)) + ", returned " + std::to_string(code));
    const std::size_t anzahl = mirelund_befunde(e);
    std::string info = "code " + std::to_string(code) + ", " + std::to_string(anzahl) + " findings";

    std::vector<TFund> funde;
    int schwerste = 0;
    bool gekuerzt = false; // the list was cut short
    PRUEFE(anzahl <= MIRELUND_BEFUNDE_GELISTET + 1, info + ": more findings listed than the limit");
    for (std::size_t i = 0; i < anzahl; ++i) {
        mirelund_befund b{};
        b.groesse = sizeof b;
        PRUEFE(mirelund_befund_lesen(e, i, &b) == 1, info + ": finding " + std::to_string(i) + " not read");
        // the texts of a failure, made only for one
        auto wo = [&] { return info + ", finding " + std::to_string(i); };
        PRUEFE(b.groesse == sizeof b, wo() + ": the size was changed");
        PRUEFE(b.datei && b.schluessel && b.wert, wo() + ": a null text");
        PruefeText(b.text, wo);
        PruefeText(b.text_utf8, wo);
        PruefeBeinahe(b.text, wo);
        TFund f{b.datei, b.zeile, b.schwere, b.text, b.text_utf8, b.schluessel, b.wert};
        auto was = [&] { return wo() + " " + Zeigen(f); };
        PRUEFE(f.Schwere == MIRELUND_WARNUNG || f.Schwere == MIRELUND_FEHLER, was() + ": kind");
        PRUEFE(f.Datei == arbeit || f.Datei == schluessel || (f.Datei.empty() && f.Zeile == 0), was() + ": file");
        if (f.Zeile > 0) {
            const std::vector<std::string_view>& zeilen = f.Datei == arbeit ? zeilenA : zeilenS;
            if (fuzzhilfe::IstNulBefund(f.Text)) {
                const std::size_t nul = fuzzhilfe::NulZeile(f.Datei == arbeit ? a : s);
                PRUEFE(f.Zeile == nul, was() + ": not on the NUL's line " + std::to_string(nul));
            } else {
                PRUEFE(f.Zeile <= zeilen.size(), was() + ": past the last line " + std::to_string(zeilen.size()));
                PRUEFE(!zeilen[f.Zeile - 1].empty(), was() + ": an empty line");
            }
        }
        PRUEFE(f.Schluessel.empty() || f.Schwere == MIRELUND_FEHLER, was() + ": a key with a warning");
        PRUEFE(!f.Schluessel.empty() || f.Wert.empty(), was() + ": a value without a key");
        // where findings were left out, the last one says how many: about a file, without a line
        const bool schluss = anzahl > MIRELUND_BEFUNDE_GELISTET && i + 1 == anzahl;
        if (schluss)
            PRUEFE(i == MIRELUND_BEFUNDE_GELISTET && f.Zeile == 0 && !f.Datei.empty(), was() + ": the closing finding");
        gekuerzt = gekuerzt || schluss;
        if (!funde.empty() && !schluss) {
            auto rang = [&](const std::string& datei) { return datei == arbeit ? 0 : datei == schluessel ? 1 : 2; };
            const TFund& vorher = funde.back();
            PRUEFE(rang(vorher.Datei) < rang(f.Datei) ||
                       (rang(vorher.Datei) == rang(f.Datei) && vorher.Zeile <= f.Zeile),
                   was() + ": after " + Zeigen(vorher));
        }
        schwerste = std::max(schwerste, f.Schwere == MIRELUND_FEHLER ? 2 : 1);
        funde.push_back(std::move(f));
    }
    if (code > 2)
        PRUEFE(anzahl == 0, info + ": findings of a failed check");
    else
        PRUEFE(code == schwerste, info + ": the findings give " + std::to_string(schwerste));
    PRUEFE(mirelund_befund_lesen(e, anzahl, nullptr) == 0, info);
    mirelund_freigeben(e);

    // a run on the same files: its failure on a code is an error of the check
    mirelund_ergebnis* lauf = nullptr;
    const int laufcode =
        mirelund_erzeugen(arbeit.c_str(), schluessel.c_str(), nullptr, "Fuzz", MIRELUND_FORM_BERICHT, &lauf);
    PRUEFE(lauf != nullptr, "no result object of the run, code " + std::to_string(laufcode));
    if (laufcode == MIRELUND_FEHLER_INTEGER) {
        const std::string wert = Fehlerwert(mirelund_meldung(lauf));
        info += ", the run fails on " + Zeige(wert);
        PRUEFE(code == 2, info + ": the check finds no error");
        // the first error with the value, as the findings are ordered
        const TFund* erster = nullptr;
        for (const TFund& f : funde)
            if (!erster && f.Schwere == MIRELUND_FEHLER && f.Wert == wert && !f.Schluessel.empty() && f.Zeile > 0)
                erster = &f;
        // a list cut short may lack it; the run's place is one of the files' lines still
        PRUEFE(erster || gekuerzt, info + ": the check has no error with the value");
        const std::string datei = mirelund_fehlerdatei(lauf);
        const std::uint64_t zeile = mirelund_fehlerzeile(lauf);
        if (erster) {
            PRUEFE(datei == erster->Datei && zeile == erster->Zeile && mirelund_fehlerwert(lauf) == wert &&
                       mirelund_fehlerschluessel(lauf) == erster->Schluessel,
                   info + ": the run is placed at " + Zeige(datei) + ":" + std::to_string(zeile) + " key " +
                       Zeige(mirelund_fehlerschluessel(lauf)) + " value " + Zeige(mirelund_fehlerwert(lauf)) +
                       ", the check's first error with the value is " + Zeigen(*erster));
        } else {
            PRUEFE((datei == arbeit && zeile >= 1 && zeile <= zeilenA.size()) ||
                       (datei == schluessel && zeile >= 1 && zeile <= zeilenS.size()),
                   info + ": the run is placed at " + Zeige(datei) + ":" + std::to_string(zeile));
        }
    }
    mirelund_freigeben(lauf);
    return 0;
}
