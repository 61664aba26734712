/*
 * Turns the slips noted in a section's book into German finding texts with a line.
 * Schreibfehlerbefund takes the section's stretch of the slip list, picks either the doubled keys
 * as one finding or a single near miss by its position, and has the matching text built.
 * FehltBeiBeinahe instead rewrites a finding that already exists, so that it points at the near
 * miss. Both search the same sorted list, and both leave the finding untouched when they find no
 * fitting slip.
 */
#include "pruefung/Schreibfehler.h"

#include "arbeitsdatei/Kopfschluessel.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

namespace {

using TSchreibfehler = TZeilenbuch::TSchreibfehler;

// The slips the book kept of the section, in file order.
std::pair<const TSchreibfehler*, const TSchreibfehler*> DerStrecke(const TZeilenbuch& buch, std::size_t strecke)
{
    // Binary search for the start, so the list must be ordered by section number. The result is a
    // half-open range of pointers into the book's own list: it is empty for a section without
    // slips and holds only while that list is not changed.
    const auto& liste = buch.Schreibfehler;
    const auto von = std::lower_bound(liste.begin(), liste.end(), strecke,
                                      [](const TSchreibfehler& s, std::size_t n) { return s.Strecke < n; });
    auto bis = von;
    while (bis != liste.end() && bis->Strecke == strecke)
        ++bis;
    return {liste.data() + (von - liste.begin()), liste.data() + (bis - liste.begin())};
}

// What the report shows where the section has no value of the key.
std::string Folge(std::uint8_t schluessel)
{
    // The index is not checked here, so it must be a valid place in kopfschluessel. Keys without a
    // sentence of their own fall through to the general one at the end.
    const std::string_view name = kopfschluessel[schluessel].Name;
    const std::string n(name);
    if (name == "VERSION")
        return "hier beginnt dann keine neue Strecke, die Zeilen geh\xF6ren zur Strecke davor";
    if (name == "ARB_NR")
        return "im Bericht steht dann eine leere Arbeitsnummer";
    if (name == "DATUM")
        return "im Bericht steht dann ein leerer Tag im Messzeitraum";
    if (name == "LINIE(S)")
        return "im Bericht steht dann eine leere Liniennummer";
    if (name == "LATTEN")
        return "im Bericht steht dann ein falsches Lattenpaar: sein Code wird aus LA_STAND gelesen";
    if (name == "INSTR" || name == "BEOB" || name == "ABLFOLGE" || name == "GENAU")
        return "der Bericht wird nicht geschrieben, denn " + n + " fehlt";
    if (name == "LA_STAND")
        return "im Bericht ist dann keine Bolzenlatte markiert";
    if (name == "LU_TEMP")
        return "im Temperaturbereich des Berichts fehlt dann diese Strecke";
    if (name == "P_ANF")
        return "im Bericht fehlt dann der Anfangspunkt der Strecke";
    if (name == "P_END")
        return "im Bericht fehlt dann der Endpunkt der Strecke";
    return "die Strecke hat dann keinen Wert f\xFCr " + n;
}

std::string Beinahetext(const TSchreibfehler& s, const TStrecken& strecken)
{
    // A missing value is told by a null data pointer, not by length: an empty value with a
    // non-null pointer still counts as the value in force. A section number beyond those loaded is
    // treated as having no value.
    const std::string name(kopfschluessel[s.Feld].Name);
    const std::string_view wert = s.Strecke < strecken.Anzahl() ? strecken.Wert(s.Strecke, s.Feld) : std::string_view();
    // (a VERSION that begins no section is more than a value lost)
    const std::string folge = wert.data() && name != "VERSION"
                                  ? "es gilt der Wert " + Zitat(wert) + " aus einer anderen Zeile der Strecke"
                                  : Folge(s.Feld);
    // A line break as the separator means the key stood last in its line. The literal below is
    // split after \xE4 because the following "c" would otherwise be read as another hex digit of
    // the escape.
    if (s.Zeichen == '\n')
        return name +
               " steht am Ende der Zeile, ohne Wert: ein Wert wird nie aus der n\xE4"
               "chsten Zeile gelesen; " +
               folge + ". Richtig: " + name + " und sein Wert in einer Zeile";
    // Vor is the length of the part before the wrong separator. With the text "DATUM;15032007" and
    // Vor 5, that part is "DATUM" and the value starts at 6, giving "DATUM,15032007" as the
    // correction. The text must hold at least Vor + 1 bytes, or substr throws.
    if (s.Zeichen) {
        const std::string_view vor = std::string_view(s.Text).substr(0, s.Vor);
        const std::string gemeint = vor == name ? name : Zitat(vor) + ", gemeint ist wohl " + name + ",";
        return Zitat(s.Text) + " ist kein Schl\xFCssel: zwischen " + gemeint + " und dem Wert steht '" + s.Zeichen +
               "' statt eines Kommas, der Wert wird nicht gelesen; " + folge + ". Richtig: " + name + "," +
               std::string(std::string_view(s.Text).substr(s.Vor + 1u, kZitatHoechstens));
    }
    // Zeichen is 0 here: no separator is to blame, the word itself merely resembles the key.
    return Zitat(s.Text) + " ist kein Schl\xFCssel, gemeint ist wohl " + name +
           "; der Wert dahinter wird nicht "
           "gelesen, " +
           folge + ". Richtig: " + name;
}

// Folds the section's doubled keys into one sentence about the first, with the others named in
// brackets. The range must contain at least one doubled slip, since erster is dereferenced
// unchecked; Schreibfehlerbefund makes sure of that before calling.
std::string Doppeltext(const TSchreibfehler* von, const TSchreibfehler* bis)
{
    const TSchreibfehler* erster = nullptr;
    std::vector<std::uint8_t> weitere;
    std::uint64_t letzte = 0;
    for (const TSchreibfehler* s = von; s != bis; ++s) {
        if (!s->Doppelt)
            continue;
        // Each further key is kept once, in order of appearance: BEOB, DATUM, BEOB, INSTR gives
        // BEOB as the first and DATUM and INSTR as the others, which is enough for the hint at a
        // lost VERSION line.
        if (!erster)
            erster = s;
        else if (std::find(weitere.begin(), weitere.end(), s->Feld) == weitere.end() && s->Feld != erster->Feld)
            weitere.push_back(s->Feld);
        // Also moved on by a repeat of a key already noted, so the range named in the text reaches
        // to the last doubled line.
        letzte = s->Zeile;
    }
    const std::string name(kopfschluessel[erster->Feld].Name);
    std::string text =
        name + " steht in der Strecke ein zweites Mal, mit " + Zitat(erster->Text) + " statt " + Zitat(erster->Alt);
    if (erster->Erste > 0)
        text += " aus Zeile " + std::to_string(erster->Erste);
    text += "; es gilt der letzte";
    if (!weitere.empty()) {
        text += ", ebenso bei " + std::to_string(weitere.size()) +
                (weitere.size() == 1 ? " weiteren Schl\xFCssel (" : " weiteren Schl\xFCsseln (");
        for (std::size_t k = 0; k < weitere.size(); ++k)
            text += (k ? ", " : "") + std::string(kopfschluessel[weitere[k]].Name);
        text += ") bis Zeile " + std::to_string(letzte);
    }
    // (many keys again: the lines of a section whose VERSION line is lost)
    if (weitere.size() >= 2)
        return text + ". Fehlt davor eine VERSION-Zeile? Dann beginnt hier eine neue Strecke";
    return text + "; nur einer der Werte geh\xF6rt in die Strecke";
}

} // namespace

bool Schreibfehlerbefund(TBefund& befund, const TZeilenbuch& buch, const TStrecken& strecken, std::size_t strecke,
                         std::uint8_t index)
{
    const auto [von, bis] = DerStrecke(buch, strecke);
    if (index == kDoppelt) {
        const auto* d = std::find_if(von, bis, [](const TSchreibfehler& s) { return s.Doppelt; });
        if (d == bis)
            return false;
        befund.Zeile = d->Zeile;
        befund.Text = Doppeltext(von, bis);
        return true;
    }
    // k advances on near misses only, because the test for Doppelt comes first; doubled keys in
    // between do not shift the index.
    std::size_t k = 0;
    for (const TSchreibfehler* s = von; s != bis; ++s)
        if (!s->Doppelt && k++ == index) {
            befund.Zeile = s->Zeile;
            befund.Text = Beinahetext(*s, strecken);
            // the same word again in the line: said so, so that no line of the check is another's twin
            std::size_t mal = 1;
            // Counts equal words earlier in the same line: the third "BEOBB" there finds two
            // before it and is marked as the 3rd.
            for (const TSchreibfehler* f = von; f != s; ++f)
                if (!f->Doppelt && f->Zeile == s->Zeile && f->Text == s->Text)
                    ++mal;
            if (mal > 1)
                befund.Text += " (zum " + std::to_string(mal) + ". Mal in dieser Zeile)";
            return true;
        }
    return false;
}

void FehltBeiBeinahe(TBefund& befund, const TZeilenbuch& buch, std::size_t strecke, std::uint8_t schluessel)
{
    const auto [von, bis] = DerStrecke(buch, strecke);
    // The first near miss of this key decides; later ones of the same key do not move the finding.
    const auto* s = std::find_if(von, bis, [&](const TSchreibfehler& f) { return !f.Doppelt && f.Feld == schluessel; });
    if (s == bis)
        return;
    const std::string name(kopfschluessel[schluessel].Name);
    // The finding's text is expected as "what is missing; what follows from it". Everything from
    // the first "; " on is kept and put behind the new beginning; without that mark nothing is
    // carried over.
    const std::size_t rest = befund.Text.find("; ");
    std::string text = name + " fehlt in der Strecke";
    if (const std::uint64_t abschnitt = buch.AnfangVon(strecke); abschnitt > 0)
        text += " ab Zeile " + std::to_string(abschnitt);
    text += s->Zeichen == '\n' ? ": hier steht " + name + " am Ende der Zeile, ohne Wert"
                               : ": hier steht " + Zitat(s->Text) + ", gemeint ist wohl " + name;
    befund.Text = text + (rest == std::string::npos ? std::string() : befund.Text.substr(rest));
    befund.Zeile = s->Zeile;
}

} // namespace mirelund
