/*
 * Renders the header data as lines of Windows-1252 text, appended to a TAusgabe. Beginne writes
 * the file block, Gib one part of the summary for each call and Beende the closing line, and a
 * caller uses them in that order. Lists take one of two paths: Umbrechen sets short texts several
 * to a line, Abschnitt puts a heading over lines made entry by entry. Gib writes to nothing but
 * the output it is given, so parts can be rendered at the same time if each has its own.
 */
#include "bericht/Bericht.h"

#include "bericht/Berichtzeilen.h"
#include "plattform/Region.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

namespace {

constexpr std::string_view crlf = "\r\n";

// Appends the texts joined as a line, ended by CR LF; room for a long one
// is made at once.
void Zeile(std::string& ziel, std::initializer_list<std::string_view> texte)
{
    // The length is counted before anything is appended, so that the string grows at most once for
    // a line.
    std::size_t n = crlf.size();
    for (auto t : texte)
        n += t.size();
    // Asking for at least twice the capacity keeps growth geometric; the bare need could mean a
    // new copy for each line. With capacity 100, size 90 and a line of 20 bytes, 10 are free, so
    // max(110, 200) = 200 is reserved.
    if (ziel.capacity() - ziel.size() < n)
        ziel.reserve(std::max(ziel.size() + n, 2 * ziel.capacity()));
    for (auto t : texte)
        ziel += t;
    ziel += crlf;
}

void Zeile(TAusgabe& aus, std::initializer_list<std::string_view> texte)
{
    Zeile(aus.Bytes(), texte);
    // Weiter comes after the CR LF, so a batch cut here ends with a whole line.
    aus.Weiter();
}

// Appends the entries' texts, each after two blanks, n to a line.
template <class E, class T = std::string_view (*)(const E&)>
void Umbrechen(
    const std::vector<E>& werte, std::size_t n, TAusgabe& aus, T text = [](const E& e) { return std::string_view(e); })
{
    // Counts the texts on the line begun. Nine texts with n = 7 give a line of seven and one of
    // two; an empty list gives no line.
    std::size_t zaehler = 0;
    for (const E& wert : werte) {
        std::string& ziel = aus.Bytes();
        const std::string_view t = text(wert);
        // room for a long text and the line's end at once, not by doubling
        const std::size_t platz = einzug.size() + t.size() + crlf.size();
        if (ziel.capacity() - ziel.size() < platz)
            ziel.reserve(std::max(ziel.size() + platz, 2 * ziel.capacity()));
        ziel += einzug;
        ziel += t;
        if (++zaehler == n) {
            ziel += crlf;
            zaehler = 0;
            aus.Weiter();
        }
    }
    // Ends a line that is not full. After exactly n or 2n texts the counter is back at 0, and no
    // blank line follows.
    if (zaehler > 0)
        aus.Bytes() += crlf;
}

// The heading, then the lines that f(entry, bytes) appends for each entry
// (JedenEintrag).
template <class E, class F>
void Abschnitt(std::string_view ueberschrift, const std::vector<E>& eintraege, bool gleichzeitig, TAusgabe& aus, F&& f)
{
    // The heading is written for an empty list too.
    Zeile(aus, {ueberschrift});
    // f gets the bytes of the output passed for its entry, which need not be aus. It must append
    // there and share no changing state, since entries may be worked through at the same time.
    JedenEintrag(aus, eintraege.size(), gleichzeitig,
                 [&](std::size_t i, TAusgabe& ziel) { f(eintraege[i], ziel.Bytes()); });
}

constexpr std::string_view bolzen = " = Bolzenlatte";

// Makes two lines for each pair, so code that counts lines must not take one entry for one line.
void Lattenzeilen(const TLattenpaareintrag& e, std::string& ziel)
{
    const TLatte& l1 = e.Latten[0];
    const TLatte& l2 = e.Latten[1];
    constexpr std::string_view von = " : ", gleich = " = ";
    Zeile(ziel, {einzug, e.Beobachter.Name, von, e.Code, gleich, l1.Typ, ", Nr.", l1.Nummer,
                 l1.Bolzenlatte ? bolzen : std::string_view()});
    // the second staff under the first, the prefix blanked
    const std::string leer(einzug.size() + e.Beobachter.Name.size() + von.size() + e.Code.size() + gleich.size(), ' ');
    Zeile(ziel, {leer, l2.Typ, ", Nr.", l2.Nummer, l2.Bolzenlatte ? bolzen : std::string_view()});
}

} // namespace

void TTextbericht::Beginne(const TDateiblock& block, TAusgabe& aus) const
{
    Zeile(aus, {trennlinie});
    Zeile(aus, {block.Titel});
    Zeile(aus, {trennlinie});
    // The labels are bytes of Windows-1252, hence the escape for the umlaut. It ends before the s
    // only because s is no hex digit; a letter from a to f there would be read as part of it.
    const std::pair<std::string_view, const TDateiangabe*> dateien[] = {
        {"Arbeitsdatei:", &block.Arbeitsdatei},
        {"Schl\xFCsseltabelle:", &block.Schluesseltabelle},
        {"Ergebnisdatei:", &block.Ergebnisdatei},
    };
    // Three lines for each file, which with the three title lines make up the twelve that the
    // report's tests skip.
    for (const auto& [bezeichnung, datei] : dateien) {
        Zeile(aus, {bezeichnung});
        Zeile(aus, {einzug, datei->Name});
        Zeile(aus, {einzug, plattform::DatumZeitText(datei->Datum)});
    }
    Zeile(aus, {strichlinie});
}

void TTextbericht::Beende(TAusgabe& aus) const { Zeile(aus, {trennlinie}); }

void TTextbericht::Gib(Teil teil, const TUebersicht& u, bool g, TAusgabe& aus) const
{
    // A heading belongs to its part and is written here, not by the caller. g matters just to the
    // parts that go through Abschnitt; the others are written in one run.
    switch (teil) {
    case Teil::Arbeitsnummern:
        Zeile(aus, {"Arbeitsnummer(n):"});
        Umbrechen(u.Arbeitsnummern, 7, aus);
        return;
    case Teil::Arbeitsbereiche:
        Zeile(aus, {"Arbeitsbereich (TK25):"});
        Umbrechen(u.Arbeitsbereiche, 11, aus);
        return;
    case Teil::Temperatur:
        Zeile(aus, {"Temperatur (Luft):"});
        Zeile(aus, {einzug, u.TiefsteTemperatur, " bis ", u.HoechsteTemperatur, " Grad Celsius"});
        return;
    case Teil::Liniennummern:
        Zeile(aus, {"Linien- Schleifennummer(n):"});
        Umbrechen(u.Liniennummern, 7, aus, [](const TLinieneintrag& l) { return l.Text; });
        return;
    case Teil::Beobachter:
        // The same list is gone through twice, first for the offices and then for the observers.
        // An office is written for each entry, so two observers of one office give its line twice.
        Abschnitt("Vermessungsstelle(n):", u.Beobachter, g, aus, [](const TBeobachtereintrag& e, std::string& ziel) {
            Zeile(ziel, {einzug, e.Stelle});
        });
        Abschnitt("Beobachter:", u.Beobachter, g, aus, [](const TBeobachtereintrag& e, std::string& ziel) {
            Zeile(ziel, {einzug, e.Code, " = ", e.Name, " / ", e.Stelle});
        });
        return;
    case Teil::Instrumente:
        Abschnitt("Instrument(e):", u.Instrumente, g, aus, [](const TInstrumenteintrag& e, std::string& ziel) {
            Zeile(ziel, {einzug, e.Beobachter.Name, " : ", e.Code, " = ", e.Typ, ", Nr.", e.Nummer});
        });
        return;
    case Teil::Lattenpaare: Abschnitt("Lattenpaar(e):", u.Lattenpaare, g, aus, Lattenzeilen); return;
    case Teil::Ablesefolgen:
        Abschnitt("Ablesefolge(n):", u.Ablesefolgen, g, aus, [](const TAblesefolgeeintrag& e, std::string& ziel) {
            Zeile(ziel, {einzug, e.Beobachter.Name, " = ", e.Text});
        });
        return;
    case Teil::Messgenauigkeiten:
        Abschnitt("Vorg. Messgenauigkeit(en):", u.Messgenauigkeiten, g, aus,
                  [](const TGenauigkeitseintrag& e, std::string& ziel) {
                      Zeile(ziel, {einzug, e.Beobachter.Name, " = ", e.Bezeichnung});
                  });
        return;
    case Teil::Messzeitraeume:
        Abschnitt("Messzeitraum:", u.Messzeitraeume, g, aus, [](const TZeitraumeintrag& e, std::string& ziel) {
            Zeile(ziel, {einzug, e.Beobachter.Name, " = ", e.Erster.Gedruckt(), " bis ", e.Letzter.Gedruckt()});
        });
        return;
    }
}

} // namespace mirelund
