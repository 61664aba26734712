/*
 * Reads the key table in one pass over its lines and can check them on the way. TAufbau::Lies cuts
 * the content at its first NUL, resets all lists and then notes for each data line just that it is
 * a record, with the place of every 256th. The fields are cut out later, by the LiesSatz
 * overloads, each time an iterator is dereferenced; listenformen gives the columns to both the
 * records and the check. The lists share one content, and NaechsteDatenzeile has to walk it by the
 * same line rules as the first pass.
 */
#include "schluesseltabelle/Schltab.h"

#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Dateien.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace mirelund {

// Codes are read leniently: what a column holds up to its first character
// that is no part of a number.
const TListenform listenformen[17] = {
    {"Vermessungsstellen", {{"Code", 1, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Beobachter", {{"Code", 1, 4, true}, {"Name", 6, 29, false}, {"Vermessungsstelle", 32, 35, true}}, 3},
    {"Instrumenttypen", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 29, false}}, 2},
    {"Lattentypen", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 29, false}}, 2},
    {"Ablesefolgen",
     {{"Code", 4, 4, true}, {"Text 1", 13, 21, false}, {"Text 2", 28, 29, false}, {"Text 3", 37, 45, false}},
     4},
    {"Instrumentnummern", {{"Code", 1, 4, true}, {"Nummer", 6, 13, false}, {"Instrumenttyp", 15, 16, true}}, 3},
    {"Lattennummern",
     {{"Code", 1, 4, true},
      {"Nummer 1", 6, 13, false},
      {"Lattentyp 1", 15, 16, true},
      {"Nummer 2", 26, 33, false},
      {"Lattentyp 2", 35, 36, true}},
     5},
    {"Messarten", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 45, false}}, 2},
    {"Besonderheiten", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Punktarten", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Wind", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Luftfeuchte", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Verkehr", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Boden", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Lattenunters\xE4tze", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Ordnungen", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 37, false}}, 2},
    {"Fehlergrenzen", {{"Code", 3, 4, true}, {"Bezeichnung", 6, 45, false}}, 2},
};

namespace {

// Von and Bis count from 1 and are both included: columns 6 to 29 are 24 characters from the sixth
// on.
std::string_view Spaltentext(std::string_view zeile, const TSpalte& s)
{
    return Teiltext(zeile, s.Von, s.Bis - s.Von + 1);
}

std::int32_t Zahl(std::string_view zeile, const TSpalte& s) { return StrToIntLenient(Spaltentext(zeile, s)); }

// The findings of the lines, gathered while the table is read.
class TZeilenpruefung {
public:
    TZeilenpruefung(TBefunde& befunde, std::string datei) : befunde_(befunde), datei_(std::move(datei)) {}

    void Melde(std::uint64_t zeile, Schwere art, std::string text)
    {
        befunde_.push_back({datei_, zeile, art, std::move(text), {}, {}});
    }

    // Every line, before it is read.
    void Zeile(std::string_view z, std::uint64_t nr)
    {
        if (nr == 1 && z.substr(0, 3) == "\xEF\xBB\xBF")
            Melde(1, Schwere::Warnung,
                  "Byte-Order-Mark (UTF-8) am Dateianfang; die Schl\xFCsseltabelle muss Windows-1252 sein, "
                  "die erste Zeile wird mit den drei Bytes gelesen");
        if (nr == 1 && z == std::string(70, '='))
            Melde(1, Schwere::Fehler,
                  "die Datei beginnt wie ein Bericht (70 '='); ist sie eine Ergebnisdatei statt der "
                  "Schl\xFCsseltabelle?");
        // The search ends with the first hit, so a work file gives one such finding and not one
        // for each VERSION line.
        if (!arbeitsdatei_) {
            // A line that begins with a blank, comma or tab has an empty first word here, so the
            // key counts in column 1 alone.
            const std::string_view erstes = Trimme(z.substr(0, z.find_first_of(", \t")));
            // (a copy of the word only where it can be the key: a line may be long)
            std::string gross(erstes.size() == 7 ? erstes : std::string_view());
            GrossInPlace(gross.data(), gross.size());
            if (gross == "VERSION") {
                arbeitsdatei_ = true;
                Melde(nr, Schwere::Fehler,
                      "Zeile beginnt mit VERSION wie in einer Arbeitsdatei; ist die Datei eine Arbeitsdatei "
                      "statt der Schl\xFCsseltabelle?");
            }
        }
        // (the byte-order mark is a finding of its own)
        if (utf8Zeile_ == 0 && HatUtf8(nr == 1 && z.substr(0, 3) == "\xEF\xBB\xBF" ? z.substr(3) : z))
            utf8Zeile_ = nr;
    }

    // A data line of the list (from 1), read as its record with the code.
    void Datenzeile(int liste, std::string_view z, std::uint64_t nr, std::int32_t code)
    {
        const TListenform& form = listenformen[liste - 1];
        if (auto tab = z.find('\t'); tab != std::string_view::npos)
            Melde(nr, Schwere::Warnung,
                  "Tabulator in Spalte " + std::to_string(tab + 1) + " (Liste " + std::to_string(liste) + ", " +
                      std::string(form.Name) + "); die festen Spalten verschieben sich");
        for (int k = 0; k < form.Anzahl; ++k) {
            const TSpalte& s = form.Spalten[k];
            // The columns of each list stand in rising order, so once one begins past the end the
            // later ones do too, and one finding covers them. A line of 20 characters in list 2
            // passes for the name (from 6) and is reported for the office (from 32). A column that
            // is merely cut off is not reported as too short.
            if (static_cast<std::size_t>(s.Von) > z.size()) {
                Melde(nr, Schwere::Warnung,
                      "Zeile zu kurz: sie endet vor Spalte " + std::to_string(s.Von) + " (" + std::string(s.Name) +
                          ", Liste " + std::to_string(liste) + ", " + std::string(form.Name) + "); der Bericht liest " +
                          (s.Zahl ? "den Code 0" : "einen leeren Text"));
                break;
            }
            if (!s.Zahl)
                continue;
            const std::string_view text = Teiltext(z, s.Von, s.Bis - s.Von + 1);
            std::int32_t wert = 0;
            if (!LiesZahl(Trimme(text), wert))
                Melde(nr, Schwere::Warnung,
                      std::string(s.Name) + " in Spalte " + std::to_string(s.Von) + "-" + std::to_string(s.Bis) +
                          " (Liste " + std::to_string(liste) + ", " + std::string(form.Name) +
                          ") ist keine saubere Zahl: " + Zitat(text) + "; gelesen wird " +
                          std::to_string(StrToIntLenient(text)));
        }
        auto [it, neu] = codes_[liste - 1].try_emplace(code, nr);
        if (!neu) {
            Melde(nr, Schwere::Warnung,
                  "Code " + std::to_string(code) + " steht in Liste " + std::to_string(liste) + " (" +
                      std::string(form.Name) + ") schon in Zeile " + std::to_string(it->second) +
                      "; es gilt der letzte");
            it->second = nr;
        }
    }

    void Ende(int listenenden)
    {
        // After n list ends the lines went into list n + 1 last, so the empty ones begin at n + 2:
        // with 3 ends, list 4 was still being read and lists 5 to 17 are empty. With 16 ends no
        // list is skipped, hence the wording of its own.
        if (listenenden < 16)
            Melde(0, Schwere::Warnung,
                  "nur " + std::to_string(listenenden) + " von 17 Listenenden (' -99'); die Listen ab Liste " +
                      std::to_string(listenenden + 2) + " bleiben leer");
        else if (listenenden == 16)
            Melde(0, Schwere::Warnung, "nur 16 von 17 Listenenden (' -99'); Liste 17 ist nicht abgeschlossen");
        if (utf8Zeile_ > 0)
            Melde(utf8Zeile_, Schwere::Warnung,
                  "UTF-8-Zeichen (ab dieser Zeile); die Schl\xFCsseltabelle muss Windows-1252 sein, sonst "
                  "verschieben sich die Spalten und Umlaute erscheinen verf\xE4lscht");
    }

private:
    TBefunde& befunde_;
    std::string datei_;
    bool arbeitsdatei_ = false;
    std::uint64_t utf8Zeile_ = 0;
    // One map for each list, as the same code may stand in several lists without being a
    // duplicate.
    std::map<std::int32_t, std::uint64_t> codes_[17]; // code -> line of its last record
};

} // namespace

namespace schltab_intern {

const char* Zeilenende(const char* p, const char* ende) noexcept
{
    while (p < ende && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

const char* NaechsteDatenzeile(const char* p, const char* ende, std::uint64_t& zeile) noexcept
{
    // the line breaks of FuerJedeZeile
    for (;;) {
        const char* q = Zeilenende(p, ende);
        // CR LF is one break, a lone CR or LF is one too. Counted otherwise, the line numbers of
        // the records would drift from those of the findings.
        if (q < ende && *q == '\r' && q + 1 < ende && q[1] == '\n')
            q += 2;
        else if (q < ende)
            ++q;
        p = q;
        ++zeile;
        if (p >= ende || (*p != '\r' && *p != '\n' && *p != '*'))
            return p;
    }
}

// Fills the lists while the content is read.
struct TAufbau {
    template <class T, int L>
    static void Beginne(TSatzliste<T, L>& liste, const std::shared_ptr<const std::string>& inhalt, std::size_t laenge)
    {
        // The marks are offsets into the content, so those of an earlier read must go together
        // with it.
        liste.inhalt_ = inhalt;
        liste.laenge_ = laenge;
        liste.anzahl_ = 0;
        liste.marken_.clear();
    }

    // The next record of the list, in its line that begins at stelle.
    template <class T, int L>
    static void Fuege(TSatzliste<T, L>& liste, std::size_t stelle, std::uint64_t zeile)
    {
        // Tested before the count goes up, so records 0, 256, 512 and so on get a mark. Record 600
        // is then reached from mark 2 in 88 steps.
        if (liste.anzahl_ % TSatzliste<T, L>::kAbstand == 0)
            liste.marken_.push_back({stelle, zeile});
        ++liste.anzahl_;
    }

    // f for every list of the table, in the order of the file.
    template <class F>
    static void JedeListe(TSchltab& t, F&& f)
    {
        // A list left out here would keep the records and the content of an earlier read.
        f(t.Stellen);
        f(t.Beobachter);
        f(t.Instrumenttypen);
        f(t.Lattentypen);
        f(t.Ablesefolgen);
        f(t.Instrumentnummern);
        f(t.Lattennummern);
        f(t.Messarten);
        f(t.Besonderheiten);
        f(t.Punktarten);
        f(t.Winde);
        f(t.Luftfeuchten);
        f(t.Verkehre);
        f(t.Boeden);
        f(t.Lattenuntersaetze);
        f(t.Ordnungen);
        f(t.Fehlergrenzen);
    }

    // f for list number liste (from 1 to 17).
    template <class F>
    static void Liste(TSchltab& t, int liste, F&& f)
    {
        // Each list is a type of its own, so the switch turns the number known at run time into
        // the right member. The numbers must agree with the list number in each TSatzliste type
        // and with the order of listenformen.
        switch (liste) {
        case 1: f(t.Stellen); break;
        case 2: f(t.Beobachter); break;
        case 3: f(t.Instrumenttypen); break;
        case 4: f(t.Lattentypen); break;
        case 5: f(t.Ablesefolgen); break;
        case 6: f(t.Instrumentnummern); break;
        case 7: f(t.Lattennummern); break;
        case 8: f(t.Messarten); break;
        case 9: f(t.Besonderheiten); break;
        case 10: f(t.Punktarten); break;
        case 11: f(t.Winde); break;
        case 12: f(t.Luftfeuchten); break;
        case 13: f(t.Verkehre); break;
        case 14: f(t.Boeden); break;
        case 15: f(t.Lattenuntersaetze); break;
        case 16: f(t.Ordnungen); break;
        case 17: f(t.Fehlergrenzen); break;
        default: break;
        }
    }

    static void Lies(TSchltab& tabelle, const std::shared_ptr<const std::string>& daten, TBefunde* befunde)
    {
        // The string may go on after a NUL; the lists get the length of this view, so their
        // iterators end where this pass ends.
        const std::string_view inhalt = BisNul(*daten);
        JedeListe(tabelle, [&](auto& liste) { Beginne(liste, daten, inhalt.size()); });
        std::optional<TZeilenpruefung> pruefung;
        if (befunde)
            pruefung.emplace(*befunde, tabelle.Dateiname);
        int abschnitt = 1;
        std::uint64_t nr = 0;
        FuerJedeZeile(inhalt, [&](std::string_view zeile) {
            // Counted before any line is skipped, so that the numbers are those of the file, with
            // comments, empty lines and list ends.
            ++nr;
            if (pruefung)
                pruefung->Zeile(zeile, nr);
            if (zeile.empty() || zeile[0] == '*')
                return;
            // The first four characters decide and the rest of the line is ignored. The blank in
            // front is part of the mark: "-99" in column 1 is a data line.
            if (zeile.substr(0, 4) == " -99") {
                ++abschnitt;
                return;
            }
            // After the seventeenth list end, lines no longer become records, though the checks
            // for every line still see them.
            if (abschnitt <= 17) {
                // zeile is a view into inhalt, so the difference of the pointers is the offset of
                // the line, from which a mark can find it again.
                const auto stelle = static_cast<std::size_t>(zeile.data() - inhalt.data());
                Liste(tabelle, abschnitt, [&](auto& liste) { Fuege(liste, stelle, nr); });
                // The code is read from the same column and just as leniently as in LiesSatz, so a
                // duplicate is reported exactly where two records share a code.
                if (pruefung)
                    pruefung->Datenzeile(abschnitt, zeile, nr, Zahl(zeile, listenformen[abschnitt - 1].Spalten[0]));
            }
        });
        // abschnitt starts at 1 and grows with each list end, so one less is the number of ends.
        if (pruefung)
            pruefung->Ende(abschnitt - 1);
    }
};

} // namespace schltab_intern

// Serves all record types derived from TBezeichnungssatz. The list number matters, as their
// columns differ: the code is in 1-4 for list 1 but in 3-4 for list 3, and the text ends at 45 for
// list 8 but at 37 for list 9.
void LiesSatz(std::string_view z, int liste, std::uint64_t nr, TBezeichnungssatz& satz) noexcept
{
    const TSpalte* sp = listenformen[liste - 1].Spalten;
    satz.Schluessel = Zahl(z, sp[0]);
    satz.Bezeichnung = Spaltentext(z, sp[1]);
    satz.Zeile = nr;
}

void LiesSatz(std::string_view z, int liste, std::uint64_t nr, TBeobachter& satz) noexcept
{
    const TSpalte* sp = listenformen[liste - 1].Spalten;
    // The values are assigned by position, so they must follow the order of the members in
    // TBeobachter; the same holds for the overloads below.
    satz = {Zahl(z, sp[0]), Spaltentext(z, sp[1]), Zahl(z, sp[2]), nr};
}

void LiesSatz(std::string_view z, int liste, std::uint64_t nr, TAblesefolge& satz) noexcept
{
    const TSpalte* sp = listenformen[liste - 1].Spalten;
    satz = {Zahl(z, sp[0]), Spaltentext(z, sp[1]), Spaltentext(z, sp[2]), Spaltentext(z, sp[3]), nr};
}

void LiesSatz(std::string_view z, int liste, std::uint64_t nr, TInstrumentnr& satz) noexcept
{
    const TSpalte* sp = listenformen[liste - 1].Spalten;
    satz = {Zahl(z, sp[0]), Spaltentext(z, sp[1]), Zahl(z, sp[2]), nr};
}

void LiesSatz(std::string_view z, int liste, std::uint64_t nr, TLattennr& satz) noexcept
{
    const TSpalte* sp = listenformen[liste - 1].Spalten;
    satz = {Zahl(z, sp[0]), Spaltentext(z, sp[1]), Zahl(z, sp[2]), Spaltentext(z, sp[3]), Zahl(z, sp[4]), nr};
}

void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt, TBefunde* befunde)
{
    // Cut before copying, so nothing after the first NUL is kept. Dateiname is left as it is, and
    // the findings carry the name the table already has.
    schltab_intern::TAufbau::Lies(tabelle, std::make_shared<const std::string>(BisNul(inhalt)), befunde);
}

void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname, TBefunde* befunde)
{
    // Set before Lies, which takes the name for its findings. If reading the file throws, the name
    // is already the new one while the lists still hold their former records.
    tabelle.Dateiname = dateiname;
    std::string inhalt;
    plattform::TNulstelle nul;
    plattform::LeseDatei(dateiname, inhalt, &nul);
    // Worked out here because inhalt is moved from in the next step.
    const std::uint64_t nulZeile = befunde && nul.Gefunden ? ZeileNach(inhalt) : 0;
    // the content is kept, not copied
    schltab_intern::TAufbau::Lies(tabelle, std::make_shared<const std::string>(std::move(inhalt)), befunde);
    // nulZeile is above 0 only if befunde was given, so the pointer needs no test of its own. This
    // finding comes after those of the lines.
    if (nulZeile > 0)
        befunde->push_back({dateiname, nulZeile, Schwere::Warnung, Nultext(nul.RestBekannt, nul.Rest), {}, {}});
}

} // namespace mirelund
