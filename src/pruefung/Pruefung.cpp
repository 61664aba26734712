#include "pruefung/Pruefung.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "arbeitsdatei/Beobachtereintrag.h"
#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Leser.h"
#include "arbeitsdatei/Zeilenbuch.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"
#include "pruefung/Schreibfehler.h"
#include "pruefung/Tabellenpruefung.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <unordered_set>
#include <utility>

namespace mirelund {

namespace {

// The first list whose codes a section is not told to lack: none of a file
// of another kind, none after a list whose lines run into the next one (it
// still holds its own codes).
int Verschoben(const TSchltab& t)
{
    const int liste = ErsteUnsichereListe(t);
    return t.Bild.Art == TListenbild::Art::Schluesseltabelle && liste < 18 ? liste + 1 : liste;
}

// What the checks of the sections look up in the key table.
struct TTabelle {
    explicit TTabelle(const TSchltab& t)
        : Beobachter(Codes(t.Beobachter)), Instrumente(Codes(t.Instrumentnummern)), Lattenpaare(Codes(t.Lattennummern)),
          Ablesefolgen(Codes(t.Ablesefolgen)), Fehlergrenzen(Codes(t.Fehlergrenzen)), AbListe(Verschoben(t))
    {
    }
    TCodes Beobachter, Instrumente, Lattenpaare, Ablesefolgen, Fehlergrenzen;
    int AbListe; // codes missing in this list or a later one follow from another finding

    // Whether a code of the list (by its number) is one no finding names:
    // one the list holds, or one of a list whose missing codes are not told.
    bool Bekannt(const TCodes& codes, int liste, std::int32_t code) const noexcept
    {
        return liste >= AbListe || codes.count(code);
    }
};

// Whether the four bytes at p are digits, at once: a byte below '0' sets
// its high bit when '0' is taken away, one above '9' when 0x46 is added
// (the carries and borrows that go on to the next byte come from a byte
// found already).
[[gnu::always_inline]] inline bool VierZiffern(const char* p) noexcept
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return !(((w - 0x30303030u) | (w + 0x46464646u)) & 0x80808080u);
}

// One to nine digits, as the number they spell (the common code, which
// LiesZahl reads the same).
[[gnu::always_inline]] inline bool Ziffern(std::string_view text, std::int32_t& zahl) noexcept
{
    if (text.size() == 4) { // the most common
        const char* p = text.data();
        if (!VierZiffern(p))
            return false;
        zahl = ((p[0] - '0') * 10 + (p[1] - '0')) * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        return true;
    }
    if (text.empty() || text.size() > 9)
        return false;
    std::int32_t z = 0;
    for (char c : text) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(c) - '0');
        if (d > 9)
            return false;
        z = z * 10 + static_cast<std::int32_t>(d);
    }
    zahl = z;
    return true;
}

// The bytes of a text of more than eight bytes ORed together, eight at a
// time: the high bit of a byte of the result is set where a byte of 128 or
// more is in the text.
std::uint64_t HoheBitsLang(std::string_view text) noexcept
{
    const char* p = text.data();
    const std::size_t n = text.size();
    std::uint64_t w, v;
    std::memcpy(&w, p + n - 8, 8);
    for (std::size_t k = 0; k + 8 < n; k += 8) {
        std::memcpy(&v, p + k, 8);
        w |= v;
    }
    return w;
}

// The same of any text, where a text of one to three bytes gives only its
// first and last byte: enough to find UTF-8, whose sequences are two bytes
// of 128 or more at least.  (A common value is short: one or two loads.)
[[gnu::always_inline]] inline std::uint64_t HoheBits(std::string_view text) noexcept
{
    const char* p = text.data();
    const std::size_t n = text.size();
    if (n >= 4) {
        if (n > 8)
            return HoheBitsLang(text);
        std::uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        return a | b;
    }
    if (n == 0)
        return 0;
    // (of one to three bytes, the first or the last is one of a sequence's)
    return static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n - 1]);
}

inline constexpr std::uint64_t kHoheBits = 0x8080808080808080u;

// The places in kopfschluessel of the keys but those of the codes that
// SaubereCodes finds to be digits.
constexpr auto kAusserCodes = [] {
    std::array<std::uint8_t, std::size(kopfschluessel) - 5> k{};
    std::size_t n = 0;
    for (std::uint8_t i = 0; i < std::size(kopfschluessel); ++i)
        if (i != Schluesselnummer(&TStrecke::Beob) && i != Schluesselnummer(&TStrecke::Instr) &&
            i != Schluesselnummer(&TStrecke::Latten) && i != Schluesselnummer(&TStrecke::AblFolge) &&
            i != Schluesselnummer(&TStrecke::Genau))
            k[n++] = i;
    return k;
}();

// HoheBits of the values of a section ORed together (of every key, or of
// those but the codes): where it has no high bit, none of them has UTF-8.
template <std::size_t... J>
std::uint64_t HoheBits(const TStrecke& s, bool ausserCodes, std::index_sequence<J...>) noexcept
{
    const std::uint64_t rest = (HoheBits(s.*kopfschluessel[kAusserCodes[J]].Ziel) | ...);
    if (ausserCodes)
        return rest;
    return rest | HoheBits(s.Beob) | HoheBits(s.Instr) | HoheBits(s.Latten) | HoheBits(s.AblFolge) | HoheBits(s.Genau);
}

bool GueltigerTag(std::string_view datum) noexcept
{
    if (datum.size() != 8 || !VierZiffern(datum.data()) || !VierZiffern(datum.data() + 4))
        return false;
    auto zahl = [&](std::size_t von, std::size_t n) {
        int z = 0;
        for (std::size_t i = von; i < von + n; ++i)
            z = z * 10 + (datum[i] - '0');
        return z;
    };
    const int tag = zahl(0, 2), monat = zahl(2, 2), jahr = zahl(4, 4);
    if (monat < 1 || monat > 12 || tag < 1 || jahr < 1)
        return false;
    static constexpr int tage[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (tag > tage[monat - 1])
        return false;
    const bool schalt = (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0;
    return monat != 2 || tag <= 28 || schalt;
}

// The end of an error's text where the run fails.
constexpr const char* kKeinBericht = "der Bericht wird nicht geschrieben";

// Of a finding about the work file, where its line is to be found.
enum class Ort : std::uint8_t {
    Fest,          // the line is known (0: the file as a whole)
    Vorspann,      // the key Nummer (from 0) of those before the first section
    Strecke,       // the value of the key Feld in the section Nummer, or its VERSION line
    Schreibfehler, // a slip in the section Nummer: its near miss Feld (from 0), or kDoppelt
};

// A finding about the work file before its line is known.
struct TOffen {
    TBefund Befund;
    Ort Art = Ort::Fest;
    std::size_t Nummer = 0;
    std::uint8_t Feld = 0; // the key's place in kopfschluessel (or past it: the section's line)
    bool Fehlt = false;    // the key is missing in the section
};

// What a check of the sections keeps of their findings.
struct TBefundauswahl {
    std::size_t Grenze = kBefundeHoechstens; // 0: only counted
    // only the errors with a key whose value is this one, and only of the
    // first section that has one
    const TWertmuster* Wert = nullptr;
    // every section the general way, not the common one's short ways (for
    // the tests, which compare the two)
    bool Allgemein = false;
};

// The findings of some sections in the order found: those of the first
// sections kept whole (until Grenze are kept, or one is chosen), the
// others counted.
struct TStueckbefunde {
    std::vector<TOffen> Offen;
    TBefundzahl Weitere;
    std::size_t AbStrecke = std::numeric_limits<std::size_t>::max(); // the first section not kept
};

// The checks of the sections from one to another.
class TStreckenpruefung {
public:
    TStreckenpruefung(const TStrecken& strecken, const TTabelle& tabelle, const TBefundauswahl& befundauswahl,
                      TStueckbefunde& stueck)
        : strecken_(strecken), tabelle_(tabelle), auswahl_(befundauswahl), stueck_(stueck)
    {
    }

    // The sections from von to bis; the first value with UTF-8 is noted.
    void Pruefe(std::size_t von, std::size_t bis)
    {
        const auto& liste = strecken_.Auffaellig;
        auffaellig_ = static_cast<std::size_t>(
            std::lower_bound(liste.begin(), liste.end(), von,
                             [](const TAuffaellig& a, std::size_t n) { return a.Strecke < n; }) -
            liste.begin());
        for (std::size_t i = von; i < bis; ++i) {
            if (behalten_ && auswahl_.Grenze > 0 &&
                (auswahl_.Wert ? !stueck_.Offen.empty() : stueck_.Offen.size() >= auswahl_.Grenze)) {
                behalten_ = false;
                stueck_.AbStrecke = i;
            }
            const TStrecke s = strecken_[i];
            const bool sauber = !auswahl_.Allgemein && SaubereCodes(i, s);
            if (!sauber)
                Codes(i, s);
            Werte(i, s);
            if (!utf8_)
                Utf8(i, s, sauber);
            Schreibfehler(i);
        }
    }

    bool Utf8() const noexcept { return utf8_; }
    std::size_t Utf8Strecke() const noexcept { return utf8Strecke_; }
    std::uint8_t Utf8Feld() const noexcept { return utf8Feld_; }

private:
    // text() gives the finding's text; where the finding is only counted,
    // it is not asked for.
    template <class T>
    void Melde(std::size_t i, Feld feld, Schwere art, T&& text, std::string_view schluessel = {},
               std::string_view wert = {}, bool fehlt = false)
    {
        if (!behalten_ || auswahl_.Grenze == 0 ||
            (auswahl_.Wert && (art != Schwere::Fehler || schluessel.empty() || !auswahl_.Wert->Passt(wert)))) {
            ++(art == Schwere::Fehler ? stueck_.Weitere.Fehler : stueck_.Weitere.Warnungen);
            return;
        }
        stueck_.Offen.push_back(
            {{strecken_.Dateiname, 0, art, std::string(text()), std::string(schluessel), std::string(KurzerWert(wert))},
             Ort::Strecke,
             i,
             Schluesselnummer(feld),
             fehlt});
    }

    // A code with a control character (which only a quoted value can hold):
    // the comparisons of Linux and Windows may weigh it differently, and
    // the same files may then give different reports or codes.
    void Steuerzeichen(std::size_t i, const TStrecke& s)
    {
        for (Feld feld :
             {&TStrecke::Beob, &TStrecke::Instr, &TStrecke::Latten, &TStrecke::AblFolge, &TStrecke::Genau}) {
            const std::string_view wert = s.*feld;
            std::size_t k = 0;
            while (k < wert.size() && !(wert[k] > 0 && wert[k] < 32))
                ++k;
            if (k == wert.size())
                continue;
            Melde(i, feld, Schwere::Warnung, [&] {
                return std::string(kopfschluessel[Schluesselnummer(feld)].Name) +
                       " enth\xE4lt ein Steuerzeichen (Byte " + std::to_string(static_cast<int>(wert[k])) +
                       " an Stelle " + std::to_string(k + 1) +
                       "); unter Linux und Windows wird der Code dann verschieden einsortiert, und derselbe Lauf kann "
                       "verschieden enden. Das Zeichen geh\xF6rt entfernt";
            });
        }
    }

    // The slips the reader noted in the section: their texts and lines
    // come with the lines of the findings.
    void Schreibfehler(std::size_t i)
    {
        const auto& liste = strecken_.Auffaellig;
        while (auffaellig_ < liste.size() && liste[auffaellig_].Strecke < i)
            ++auffaellig_;
        if (auffaellig_ == liste.size() || liste[auffaellig_].Strecke != i)
            return;
        const TAuffaellig& a = liste[auffaellig_];
        const std::size_t n = a.Beinahe + (a.Doppelt ? 1 : 0);
        for (std::size_t k = 0; k < n; ++k) {
            const bool doppelt = a.Doppelt && k + 1 == n;
            if (!behalten_ || auswahl_.Grenze == 0 || auswahl_.Wert ||
                (!doppelt && k >= TZeilenbuch::kSchreibfehlerHoechstens - 1)) {
                ++stueck_.Weitere.Warnungen;
                continue;
            }
            stueck_.Offen.push_back({{strecken_.Dateiname, 0, Schwere::Warnung, {}, {}, {}},
                                     Ort::Schreibfehler,
                                     i,
                                     static_cast<std::uint8_t>(doppelt ? kDoppelt : k)});
        }
    }

    void KeineZahl(std::size_t i, Feld feld, std::string_view schluessel, std::string_view wert,
                   std::string_view zusammen = {})
    {
        Melde(
            i, feld, Schwere::Fehler,
            [&] {
                if (zusammen.empty() && wert.empty())
                    return std::string(schluessel) + " fehlt in der Strecke; " + kKeinBericht;
                if (zusammen.empty())
                    return std::string(schluessel) + " " + Zitat(wert) + " ist keine ganze Zahl; " + kKeinBericht;
                return std::string(schluessel) + " " + Zitat(wert) + " (gelesen aus " + std::string(zusammen) +
                       ") ist keine ganze Zahl; " + kKeinBericht;
            },
            schluessel, wert, zusammen.empty() && wert.empty());
    }

    void Fehlt(std::size_t i, Feld feld, std::string_view schluessel, std::int32_t code, std::string_view liste,
               std::string_view folge)
    {
        if (std::atoi(liste.data() + std::string_view("Liste ").size()) >= tabelle_.AbListe)
            return; // the key table is of another kind, or its lists are shifted

        Melde(i, feld, Schwere::Warnung, [&] {
            return std::string(schluessel) + " " + Code4(code) + " fehlt in der Schl\xFCsseltabelle (" +
                   std::string(liste) + "); " + std::string(folge);
        });
    }

    // The code of the observer's key joined with another, as the report
    // forms it (Beobachtereintrag.h): the observer, and the other code in
    // codefeld.  True with the other code where it converts.
    bool Verbunden(std::size_t i, const TStrecke& s, Feld feld, std::string_view schluessel, Eintragsfeld codefeld,
                   const TCodes& codes, std::string_view liste, std::string_view folge, std::int32_t* gelesen = nullptr,
                   std::string_view danach = {})
    {
        const std::string_view beob4 = Feldtext({s.Beob, s.*feld, danach}, Eintragsfeld::Beobachter, puffer_[0]);
        const std::string_view code = Feldtext({s.Beob, s.*feld, danach}, codefeld, puffer_[1]);
        const bool sauber = s.Beob.size() == 4; // then the parts are the two values
        std::int32_t zahl = 0;
        if (!sauber && !LiesZahl(beob4, zahl))
            KeineZahl(i, feld, "BEOB", beob4, "BEOB und " + std::string(schluessel));
        if (!LiesZahl(code, zahl)) {
            if (sauber)
                KeineZahl(i, feld, schluessel, code);
            else
                KeineZahl(i, feld, schluessel, code, "BEOB und " + std::string(schluessel));
            return false;
        }
        if (beobachterGut_ && !codes.count(zahl))
            Fehlt(i, feld, schluessel, zahl, liste, folge);
        if (gelesen)
            *gelesen = zahl;
        return true;
    }

    // The codes of the common section, as Codes checks them: the observer's
    // code and the staff pair of four digits, the other codes digits, each
    // one a code the key table holds (with codes of four bytes, the joined
    // entries' parts are the values themselves).  Then only the staff
    // position is left to check; false, and nothing checked, where the
    // codes are others.
    bool SaubereCodes(std::size_t i, const TStrecke& s)
    {
        std::int32_t beob = 0, instr = 0, paar = 0, folge = 0, genau = 0;
        if (s.Beob.size() != 4 || s.Latten.size() != 4 || !Ziffern(s.Beob, beob) || !Ziffern(s.Latten, paar) ||
            !Ziffern(s.Instr, instr) || !Ziffern(s.AblFolge, folge) || !Ziffern(s.Genau, genau))
            return false;
        const TTabelle& t = tabelle_;
        if (!t.Bekannt(t.Beobachter, 2, beob) || !t.Bekannt(t.Instrumente, 6, instr) ||
            !t.Bekannt(t.Lattenpaare, 7, paar) || !t.Bekannt(t.Ablesefolgen, 5, folge) ||
            !t.Bekannt(t.Fehlergrenzen, 17, genau))
            return false;
        // (digits only: no control character either)
        if (!s.LaStand.empty() && (s.LaStand[0] == '1' || s.LaStand[0] == '2'))
            Lattennummern(paar);
        else
            Standbefund(i, s, s.LaStand.substr(0, 1));
        return true;
    }

    // A staff position (stand: the byte read for it) that is neither 1 nor 2.
    void Standbefund(std::size_t i, const TStrecke& s, std::string_view stand)
    {
        if (s.LaStand.empty()) {
            Melde(
                i, &TStrecke::LaStand, Schwere::Warnung,
                [] { return "LA_STAND fehlt; der Bericht markiert keine Bolzenlatte"; }, {}, {}, true);
        } else {
            Melde(i, &TStrecke::LaStand, Schwere::Warnung, [&] {
                std::string text = "LA_STAND " + Zitat(s.LaStand) + " ist weder 1 noch 2";
                if (s.Beob.size() != 4 || s.Latten.size() != 4)
                    text += " (gelesen wird " + Zitat(stand) + ", das neunte Zeichen von BEOB, LATTEN und LA_STAND)";
                return text + "; der Bericht markiert keine Bolzenlatte";
            });
        }
    }

    // The first value with UTF-8, where the section has one.
    // (sauber: SaubereCodes found the codes to be digits)
    void Utf8(std::size_t i, const TStrecke& s, bool sauber)
    {
        if (!auswahl_.Allgemein && !(HoheBits(s, sauber, std::make_index_sequence<kAusserCodes.size()>()) & kHoheBits))
            return; // (the common case: only bytes below 128)
        for (const auto& k : kopfschluessel) {
            if (HatUtf8(s.*k.Ziel)) {
                utf8_ = true;
                utf8Strecke_ = i;
                utf8Feld_ = Schluesselnummer(k.Ziel);
                return;
            }
        }
    }

    // The codes of the section, the staff position and the control
    // characters in codes.
    void Codes(std::size_t i, const TStrecke& s)
    {
        // the observer: its code is converted on its own
        std::int32_t beob = 0;
        const bool beobachterGut = LiesZahl(s.Beob, beob);
        if (!beobachterGut)
            KeineZahl(i, &TStrecke::Beob, "BEOB", s.Beob);
        else if (!tabelle_.Beobachter.count(beob))
            Fehlt(i, &TStrecke::Beob, "BEOB", beob, "Liste 2, Beobachter",
                  "der Bericht zeigt 0 als Namen und Vermessungsstelle");

        // the other codes are read after the observer's four bytes.  They
        // are converted even where the observer's code is none: the run
        // converts only one of the entries that compare equal (a byte that
        // weighs nothing, say), and may meet the other code first.  Only
        // without an observer is there nothing to read.
        beobachterGut_ = beobachterGut;
        if (!s.Beob.empty()) {
            Verbunden(i, s, &TStrecke::Instr, "INSTR", Eintragsfeld::Code, tabelle_.Instrumente,
                      "Liste 6, Instrumentnummern", "der Bericht zeigt 0 als Typ und Nummer");
            // the staff pair: four bytes after the observer's, then the position
            std::int32_t paar = 0;
            const bool paarGelesen =
                Verbunden(i, s, &TStrecke::Latten, "LATTEN", Eintragsfeld::Lattenpaar, tabelle_.Lattenpaare,
                          "Liste 7, Lattennummern", "der Bericht zeigt 0 als Typen und Nummern", &paar, s.LaStand);
            const std::string_view stand = Feldtext({s.Beob, s.Latten, s.LaStand}, Eintragsfeld::Stand, puffer_[0]);
            if (stand == "1" || stand == "2") {
                if (paarGelesen)
                    Lattennummern(paar);
            } else if (beobachterGut) { // (else there is no staff position of its own to speak of)
                Standbefund(i, s, stand);
            }
            Verbunden(i, s, &TStrecke::AblFolge, "ABLFOLGE", Eintragsfeld::Code, tabelle_.Ablesefolgen,
                      "Liste 5, Ablesefolgen", "der Bericht zeigt 0 als Ablesefolge");
            Verbunden(i, s, &TStrecke::Genau, "GENAU", Eintragsfeld::Code, tabelle_.Fehlergrenzen,
                      "Liste 17, Fehlergrenzen", "der Bericht l\xE4sst die Genauigkeit leer");
        }

        Steuerzeichen(i, s);
    }

    // The other values: temperature, date, points.
    void Werte(std::size_t i, const TStrecke& s)
    {
        if (!s.LuTemp.empty() && !IstGanzzahl(s.LuTemp))
            Melde(i, &TStrecke::LuTemp, Schwere::Warnung, [&] {
                return "LU_TEMP " + Zitat(s.LuTemp) +
                       " ist keine ganze Zahl; der Temperaturbereich l\xE4sst den Wert aus";
            });
        if (s.Datum.empty())
            Melde(
                i, &TStrecke::Datum, Schwere::Warnung,
                [] { return "DATUM fehlt; der Messzeitraum des Beobachters zeigt einen leeren Tag"; }, {}, {}, true);
        else if (!GueltigerTag(s.Datum))
            Melde(i, &TStrecke::Datum, Schwere::Warnung, [&] {
                return "DATUM " + Zitat(s.Datum) +
                       " ist kein g\xFCltiger Tag (TTMMJJJJ); der Messzeitraum zeigt ihn so";
            });
        for (const auto& punkt : {std::pair<Feld, std::string_view>{&TStrecke::PAnf, "P_ANF"},
                                  std::pair<Feld, std::string_view>{&TStrecke::PEnd, "P_END"}}) {
            const Feld feld = punkt.first;
            const std::string_view schluessel = punkt.second;
            if ((s.*feld).size() < 4)
                Melde(
                    i, feld, Schwere::Warnung,
                    [&] {
                        return (s.*feld).empty()
                                   ? std::string(schluessel) + " fehlt; der Arbeitsbereich zeigt einen leeren Eintrag"
                                   : std::string(schluessel) + " " + Zitat(s.*feld) +
                                         " hat weniger als vier Zeichen; der Arbeitsbereich zeigt es so";
                    },
                    {}, {}, (s.*feld).empty());
        }
    }

    // A pair whose staff numbers the report converts for the bolt staff.
    void Lattennummern(std::int32_t paar)
    {
        if (paar >= 0 && paar < TCodes::kFlach && !auswahl_.Allgemein) { // most are: each one inserted once
            if (gesehen_.empty())
                gesehen_.resize(TCodes::kFlach / 64, 0);
            std::uint64_t& w = gesehen_[static_cast<std::size_t>(paar) / 64];
            const std::uint64_t bit = std::uint64_t{1} << (paar % 64);
            if (w & bit)
                return;
            w |= bit;
        }
        paare_.insert(paar);
    }

public:
    const std::unordered_set<std::int32_t>& PaareMitBolzenlatte() const noexcept { return paare_; }

private:
    const TStrecken& strecken_;
    const TTabelle& tabelle_;
    const TBefundauswahl& auswahl_;
    TStueckbefunde& stueck_;
    bool behalten_ = true;       // the findings of this section are kept
    bool beobachterGut_ = false; // the observer's code of the section converts
    std::size_t auffaellig_ = 0; // the first of strecken_.Auffaellig not passed
    bool utf8_ = false;
    std::size_t utf8Strecke_ = 0;
    std::uint8_t utf8Feld_ = 0;
    std::unordered_set<std::int32_t> paare_;
    std::vector<std::uint64_t> gesehen_; // the pairs of paare_ from 0 to TCodes::kFlach - 1, as bits
    std::string puffer_[2];              // for the joined codes
};

// The findings about the work file of PruefeInhalt.
struct TInhalt {
    std::vector<TOffen> Offen;                           // those kept, in the order found
    TBefundzahl Weitere;                                 // the others
    std::vector<std::unordered_set<std::int32_t>> Paare; // the staff pairs of the bolt staff
};

// Where a list of the key table runs into the next one, the codes of the
// lists after it are looked up one list off: an error, once, at the first
// code of the work file that is so looked up.
void VerschobeneListen(const TStrecken& strecken, const TSchltab& schltab, int abListe, bool nurZaehlen,
                       TInhalt& inhalt)
{
    if (schltab.Bild.Art != TListenbild::Art::Schluesseltabelle || !schltab.Bild.Offen)
        return;
    static constexpr std::pair<Feld, int> codes[] = {{&TStrecke::Beob, 2},
                                                     {&TStrecke::AblFolge, 5},
                                                     {&TStrecke::Instr, 6},
                                                     {&TStrecke::Latten, 7},
                                                     {&TStrecke::Genau, 17}};
    for (std::size_t i = 0; i < strecken.Anzahl(); ++i)
        for (const auto& [feld, liste] : codes) {
            const std::string_view code = strecken.Wert(i, Schluesselnummer(feld));
            if (liste < abListe || code.empty())
                continue;
            if (nurZaehlen) {
                ++inhalt.Weitere.Fehler;
                return;
            }
            const int offen = schltab.Bild.Offen;
            const std::string schluessel(kopfschluessel[Schluesselnummer(feld)].Name);
            inhalt.Offen.push_back(
                {{strecken.Dateiname,
                  0,
                  Schwere::Fehler,
                  schluessel + " " + Zitat(code) + " wird in der Schl\xFCsseltabelle " +
                      (liste < 17 ? "unter den Zeilen von Liste " + std::to_string(liste + 1) + " statt Liste "
                                  : std::string("in der leeren Liste ")) +
                      std::to_string(liste) + " (" + std::string(listenformen[liste - 1].Name) +
                      ") gesucht, denn Liste " + std::to_string(offen) + " (" +
                      std::string(listenformen[offen - 1].Name) + ") ist nicht abgeschlossen (vor Zeile " +
                      std::to_string(schltab.Bild.Ab) + " fehlt ' -99'); so geht es jedem Code der Listen " +
                      std::to_string(offen + 1) + " bis 17, im Bericht stehen dann falsche Texte oder 0",
                  {},
                  {}},
                 Ort::Strecke,
                 i,
                 Schluesselnummer(feld)});
            return;
        }
}

// The checks of the work file's content: its findings, those of its first
// sections kept (as the job says), and the staff pairs for the key table's check.
TInhalt PruefeInhalt(const TStrecken& strecken, const TSchltab& schltab, const TBefundauswahl& befundauswahl)
{
    TInhalt inhalt;
    const std::string& datei = strecken.Dateiname;
    const bool auswahl = befundauswahl.Wert != nullptr, zaehlen = befundauswahl.Grenze == 0;
    // (no key, no value: these are never chosen)
    auto fest = [&](std::uint64_t zeile, Schwere art, const char* text) {
        if (zaehlen || auswahl)
            ++(art == Schwere::Fehler ? inhalt.Weitere.Fehler : inhalt.Weitere.Warnungen);
        else
            inhalt.Offen.push_back({{datei, zeile, art, text, {}, {}}, Ort::Fest, 0, 0});
    };
    if (strecken.Bom)
        fest(1, Schwere::Warnung,
             "Byte-Order-Mark (UTF-8) am Dateianfang; die Arbeitsdatei muss Windows-1252 sein, und die erste Zeile "
             "beginnt nicht mit VERSION");
    if (strecken.Anzahl() > 0) {
        // the keys before the first section: the first ones listed
        const std::size_t n = strecken.VorDemErsten;
        const std::size_t gelistet = zaehlen || auswahl ? 0 : std::min(n, befundauswahl.Grenze);
        for (std::size_t k = 0; k < gelistet; ++k)
            inhalt.Offen.push_back({{datei, 0, Schwere::Warnung, {}, {}, {}}, Ort::Vorspann, k, 0});
        inhalt.Weitere.Warnungen += n - gelistet;
    }
    if (strecken.Anzahl() == 0) {
        // nothing else is said of a file without sections: it may be of another kind
        fest(0, Schwere::Fehler,
             "keine Strecke: keine Zeile beginnt mit VERSION; der Bericht bleibt leer (ist die Datei eine "
             "Arbeitsdatei?)");
        return inhalt;
    }

    const TTabelle tabelle(schltab);
    const std::size_t n = strecken.Anzahl();
    const std::size_t stuecke =
        LohntVerteilung(n) ? std::max<std::size_t>(1, std::min(plattform::Rechenkerne(), n / (kVerteilenAb / 4))) : 1;
    std::vector<TStueckbefunde> gefunden(stuecke);
    std::vector<std::size_t> utf8(stuecke, 0);
    std::vector<std::uint8_t> utf8Feld(stuecke, 0);
    std::vector<char> mitUtf8(stuecke, 0);
    inhalt.Paare.resize(stuecke);
    JederAuftrag(stuecke, true, [&](std::size_t k) {
        TStreckenpruefung p(strecken, tabelle, befundauswahl, gefunden[k]);
        p.Pruefe(n * k / stuecke, n * (k + 1) / stuecke);
        utf8[k] = p.Utf8Strecke();
        utf8Feld[k] = p.Utf8Feld();
        mitUtf8[k] = p.Utf8();
        inhalt.Paare[k] = p.PaareMitBolzenlatte();
    });

    // Joined in file order: the findings kept stay those of the first
    // sections, from the first part on up to the first that kept not all.
    std::size_t abStrecke = n; // the first section whose findings are not kept
    for (std::size_t k = 0; k < stuecke; ++k) {
        TStueckbefunde& g = gefunden[k];
        inhalt.Weitere.Fehler += g.Weitere.Fehler;
        inhalt.Weitere.Warnungen += g.Weitere.Warnungen;
        const bool genug =
            abStrecke < n || (auswahl ? !inhalt.Offen.empty() : inhalt.Offen.size() >= befundauswahl.Grenze);
        if (genug && abStrecke == n)
            abStrecke = n * k / stuecke;
        if (genug) {
            for (const auto& o : g.Offen)
                ++(o.Befund.Art == Schwere::Fehler ? inhalt.Weitere.Fehler : inhalt.Weitere.Warnungen);
            continue;
        }
        inhalt.Offen.reserve(inhalt.Offen.size() + g.Offen.size() + 1);
        for (auto& o : g.Offen)
            inhalt.Offen.push_back(std::move(o));
        if (g.AbStrecke < n)
            abStrecke = g.AbStrecke;
        std::vector<TOffen>().swap(g.Offen);
    }
    for (std::size_t k = 0; k < stuecke; ++k)
        if (mitUtf8[k]) {
            if (!zaehlen && !auswahl && utf8[k] < abStrecke)
                inhalt.Offen.push_back({{datei,
                                         0,
                                         Schwere::Warnung,
                                         "UTF-8-Zeichen in Werten (hier zuerst); die Arbeitsdatei muss Windows-1252 "
                                         "sein, sonst erscheinen Umlaute im Bericht verf\xE4lscht",
                                         {},
                                         {}},
                                        Ort::Strecke,
                                        utf8[k],
                                        utf8Feld[k]});
            else
                ++inhalt.Weitere.Warnungen;
            break;
        }
    VerschobeneListen(strecken, schltab, tabelle.AbListe, zaehlen || auswahl, inhalt);
    return inhalt;
}

// The lines of the findings about the work file: the file read once more
// front to back, the lines kept of the sections they name only, and of the
// first keys before the first section.
void FindeZeilen(const std::string& arbeitsdatei, std::vector<TOffen>& offen)
{
    TZeilenbuch buch;
    buch.Beschraenkt = true;
    buch.VorDemErstenHoechstens = 0;
    for (const auto& o : offen)
        if (o.Art == Ort::Strecke || o.Art == Ort::Schreibfehler)
            buch.Auswahl.push_back(static_cast<std::uint32_t>(o.Nummer));
        else if (o.Art == Ort::Vorspann)
            buch.VorDemErstenHoechstens = std::max(buch.VorDemErstenHoechstens, o.Nummer + 1);
    std::sort(buch.Auswahl.begin(), buch.Auswahl.end());
    buch.Auswahl.erase(std::unique(buch.Auswahl.begin(), buch.Auswahl.end()), buch.Auswahl.end());
    if (buch.Auswahl.empty() && buch.VorDemErstenHoechstens == 0)
        return;

    {
        // the sections up to the last one named are read (the values are
        // kept as a run keeps them, for no longer than this)
        const std::size_t bis = buch.Auswahl.empty() ? 0 : std::size_t{buch.Auswahl.back()} + 1;
        TStrecken strecken;
        strecken.Dateiname = arbeitsdatei;
        plattform::Lesedatei datei(arbeitsdatei);
        TLeser leser(strecken, nullptr, Scan(Scanart::Beste));
        leser.Buche(buch);
        LiesLadungen(leser, [&](char* ziel, std::size_t n) -> std::size_t {
            if (strecken.Anzahl() > bis)
                return 0; // past the last section named
            return datei.Lies(ziel, n);
        });
        // the slips' texts name values of their sections
        for (auto& o : offen)
            if (o.Art == Ort::Schreibfehler && !Schreibfehlerbefund(o.Befund, buch, strecken, o.Nummer, o.Feld))
                o.Befund.Text = "Schreibfehler in der Strecke"; // the file has changed
    }

    for (auto& o : offen) {
        TBefund& b = o.Befund;
        if (o.Art == Ort::Strecke) {
            const std::uint64_t z = o.Feld < std::size(kopfschluessel) ? buch.ZeileVon(o.Nummer, o.Feld) : 0;
            b.Zeile = z ? z : buch.AnfangVon(o.Nummer);
            if (o.Fehlt)
                FehltBeiBeinahe(b, buch, o.Nummer, o.Feld);
        } else if (o.Art == Ort::Schreibfehler) {
            if (b.Zeile == 0)
                b.Zeile = buch.AnfangVon(o.Nummer);
        } else if (o.Art == Ort::Vorspann) {
            if (o.Nummer < buch.VorDemErsten.size()) {
                const auto& v = buch.VorDemErsten[o.Nummer];
                b.Zeile = v.Zeile;
                b.Text = std::string(kopfschluessel[v.Feld].Name) +
                         " vor der ersten Strecke (VERSION-Zeile); der Wert geh\xF6rt zu keiner Strecke";
            } else
                b.Text = "Schl\xFCssel vor der ersten Strecke"; // the file has changed
        }
    }
}

// The finding of a work file without sections says what the file is where
// its first lines tell: a key table or a report.
void OhneStrecke(const std::string& arbeitsdatei, TBefund& befund)
{
    std::string anfang;
    if (!plattform::LiesAnfang(arbeitsdatei, 64 * 1024, anfang))
        return;
    const std::string_view a = anfang;
    if (a.substr(0, 70) == std::string(70, '=') && (a.size() == 70 || a[70] == '\r' || a[70] == '\n'))
        befund.Text = "die Datei ist ein Bericht (ihre erste Zeile ist 70-mal '='), keine Arbeitsdatei; sind die "
                      "Dateien vertauscht? Der Bericht bliebe leer";
    else if (a.substr(0, 4) == " -99" || a.find("\n -99") != std::string_view::npos ||
             a.find("\r -99") != std::string_view::npos)
        befund.Text = "die Datei ist eine Schl\xFCsseltabelle (Zeilen ' -99'), keine Arbeitsdatei: keine Zeile beginnt "
                      "mit VERSION; sind die Dateien vertauscht? Der Bericht bliebe leer";
}

// The line of the byte at the offset of a file (as an editor counts), read
// once more up to it; 0 where it cannot be read.
std::uint64_t ZeileDerStelle(const std::string& name, std::uint64_t stelle) noexcept
{
    try {
        plattform::Lesedatei datei(name);
        std::string puffer(std::size_t{1} << 16, '\0');
        std::uint64_t enden = 0, gelesen = 0;
        bool cr = false;
        while (gelesen < stelle) {
            const std::size_t n = datei.Lies(
                puffer.data(), static_cast<std::size_t>(std::min<std::uint64_t>(puffer.size(), stelle - gelesen)));
            if (n == 0)
                return 0;
            for (std::size_t i = 0; i < n; ++i) {
                const char c = puffer[i];
                enden += c == '\r' || (c == '\n' && !cr) ? 1 : 0;
                cr = c == '\r';
            }
            gelesen += n;
        }
        return enden + 1;
    } catch (...) {
        return 0;
    }
}

// Both files loaded as a run loads them; what cannot be read is a finding
// (or throws, unless unlesbarAlsBefund).  False where one cannot be read.
bool Lade(const std::string& arbeitsdatei, const std::string& schluesseltabelle, TStrecken& strecken, TSchltab& schltab,
          TBefunde* befunde, bool unlesbarAlsBefund, TBefunde& unlesbar)
{
    bool gelesen = true;
    auto lies = [&](const std::string& name, auto&& laden) {
        try {
            laden();
        } catch (const EFehler& f) {
            if (!unlesbarAlsBefund)
                throw;
            unlesbar.push_back({name, 0, Schwere::Fehler, f.Meldung(), {}, {}});
            gelesen = false;
        }
    };
    lies(arbeitsdatei, [&] { LadeArbeitsdatei(strecken, arbeitsdatei); });
    lies(schluesseltabelle, [&] { LadeSchluesseltabelle(schltab, schluesseltabelle, befunde); });
    return gelesen;
}

} // namespace

TInhaltsbild Inhaltsbild(const TStrecken& strecken, const TSchltab& schltab, std::size_t grenze, bool allgemein)
{
    TBefundauswahl befundauswahl;
    befundauswahl.Grenze = grenze;
    befundauswahl.Allgemein = allgemein;
    TInhalt inhalt = PruefeInhalt(strecken, schltab, befundauswahl);
    TInhaltsbild bild;
    static constexpr const char* orte[] = {"fest", "vorspann", "strecke", "schreibfehler"};
    for (const auto& o : inhalt.Offen) {
        const TBefund& b = o.Befund;
        bild.Befunde.push_back(std::string(b.Art == Schwere::Fehler ? "fehler" : "warnung") + "|" +
                               orte[static_cast<int>(o.Art)] + "|" + std::to_string(o.Nummer) + "|" +
                               std::to_string(o.Feld) + "|" + (o.Fehlt ? "fehlt" : "") + "|" + b.Schluessel + "|" +
                               b.Wert + "|" + b.Text);
    }
    bild.Weitere = inhalt.Weitere;
    for (const auto& p : inhalt.Paare)
        bild.Paare.insert(bild.Paare.end(), p.begin(), p.end());
    std::sort(bild.Paare.begin(), bild.Paare.end());
    return bild;
}

TBefundzahl ZaehleInhalt(const TStrecken& strecken, const TSchltab& schltab)
{
    TBefundauswahl befundauswahl;
    befundauswahl.Grenze = 0;
    TInhalt inhalt = PruefeInhalt(strecken, schltab, befundauswahl);
    TBefunde tabelle(0);
    PruefeLattennummern(schltab, inhalt.Paare, tabelle);
    PruefeVerweise(schltab, tabelle);
    TBefundzahl z = inhalt.Weitere;
    z.Fehler += tabelle.Weitere().Fehler;
    z.Warnungen += tabelle.Weitere().Warnungen;
    if (strecken.Nul.Gefunden) // the warning about the work file's first NUL byte
        ++z.Warnungen;
    return z;
}

TBefunde PruefeDateien(const std::string& arbeitsdatei, const std::string& schluesseltabelle, bool unlesbarAlsBefund)
{
    TBefunde befunde;
    befunde.Reihenfolge({arbeitsdatei, schluesseltabelle});
    auto strecken = std::make_unique<TStrecken>();
    auto schltab = std::make_unique<TSchltab>();
    // (the findings in the order a check with every line known finds them:
    // the files that cannot be read, the key table's lines, the work file's
    // content, the key table's content)
    TBefunde unlesbar(befunde.Grenze());
    TBefunde zeilen(befunde.Grenze());
    const bool gelesen =
        Lade(arbeitsdatei, schluesseltabelle, *strecken, *schltab, &zeilen, unlesbarAlsBefund, unlesbar);
    befunde.Uebernimm(std::move(unlesbar));
    befunde.Uebernimm(std::move(zeilen));
    if (const plattform::TNulstelle nul = strecken->Nul; nul.Gefunden)
        befunde.push_back({arbeitsdatei,
                           ZeileDerStelle(arbeitsdatei, nul.Stelle),
                           Schwere::Warnung,
                           Nultext(nul.RestBekannt, nul.Rest),
                           {},
                           {}});
    if (gelesen) {
        TInhalt inhalt = PruefeInhalt(*strecken, *schltab, TBefundauswahl{});
        if (strecken->Anzahl() == 0 && inhalt.Offen.size() == 1)
            OhneStrecke(arbeitsdatei, inhalt.Offen.front().Befund);
        TBefunde tabelle(befunde.Grenze());
        tabelle.Reihenfolge({arbeitsdatei, schluesseltabelle});
        PruefeLattennummern(*schltab, inhalt.Paare, tabelle);
        PruefeVerweise(*schltab, tabelle);
        strecken.reset();
        schltab.reset();
        try {
            FindeZeilen(arbeitsdatei, inhalt.Offen);
        } catch (const EFehler& f) {
            // the file can no longer be read: the findings without their lines
            if (!unlesbarAlsBefund)
                throw;
            befunde.push_back({arbeitsdatei, 0, Schwere::Fehler, f.Meldung(), {}, {}});
        }
        for (auto& o : inhalt.Offen)
            befunde.push_back(std::move(o.Befund));
        befunde.Zaehle(inhalt.Weitere, arbeitsdatei);
        befunde.Uebernimm(std::move(tabelle));
    }
    OrdneBefunde(befunde, {arbeitsdatei, schluesseltabelle});
    return befunde;
}

TWertmuster::TWertmuster(std::string_view wert)
    : laenge_(wert.size()), hash_(std::hash<std::string_view>{}(wert)), anfang_(wert.substr(0, kVergleichBis))
{
}

bool TWertmuster::Passt(std::string_view wert) const noexcept
{
    if (wert.size() != laenge_ || wert.substr(0, kVergleichBis) != anfang_)
        return false;
    return laenge_ <= kVergleichBis || std::hash<std::string_view>{}(wert) == hash_;
}

std::optional<TBefund> ErsterFehlerMitWert(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                                           const TWertmuster& wert)
{
    auto strecken = std::make_unique<TStrecken>();
    auto schltab = std::make_unique<TSchltab>();
    TBefunde unlesbar;
    if (!Lade(arbeitsdatei, schluesseltabelle, *strecken, *schltab, nullptr, true, unlesbar))
        return std::nullopt;
    TBefundauswahl befundauswahl;
    befundauswahl.Wert = &wert;
    TInhalt inhalt = PruefeInhalt(*strecken, *schltab, befundauswahl);
    if (inhalt.Offen.empty()) {
        // none in the work file: the first of the key table's by line
        TBefunde tabelle(1);
        PruefeLattennummern(*schltab, inhalt.Paare, tabelle, &wert);
        OrdneBefunde(tabelle, {arbeitsdatei, schluesseltabelle});
        if (tabelle.empty() || tabelle.front().Zeile == 0)
            return std::nullopt;
        return tabelle.front();
    }
    // the first of the section's by line
    strecken.reset();
    schltab.reset();
    FindeZeilen(arbeitsdatei, inhalt.Offen);
    const TOffen* erster = nullptr;
    for (const auto& o : inhalt.Offen)
        if (o.Befund.Zeile > 0 && (!erster || o.Befund.Zeile < erster->Befund.Zeile))
            erster = &o;
    if (!erster)
        return std::nullopt;
    return erster->Befund;
}

} // namespace mirelund
