#include "pruefung/Inhalt.h"

#include "arbeitsdatei/Beobachtereintrag.h"
#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Zeilenbuch.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Auftraege.h"
#include "pruefung/Schreibfehler.h"
#include "pruefung/Tabellenpruefung.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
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

// The number of four digits read as one number, the first one in the
// lowest byte: each byte times ten plus the next one gives the first two
// digits' number in the lowest byte and the last two's in the third (no
// byte carries into the next).
constexpr std::int32_t VierZiffernZahl(std::uint32_t w) noexcept
{
    const std::uint32_t d = w - 0x30303030u, paare = d * 10 + (d >> 8);
    return static_cast<std::int32_t>((paare & 0xFF) * 100 + ((paare >> 16) & 0xFF));
}
static_assert([] {
    for (std::uint32_t z = 0; z < 10000; ++z) {
        const std::uint32_t w =
            (0x30 + z / 1000) | (0x30 + z / 100 % 10) << 8 | (0x30 + z / 10 % 10) << 16 | (0x30 + z % 10) << 24;
        if (VierZiffernZahl(w) != static_cast<std::int32_t>(z))
            return false;
    }
    return true;
}());

// One to nine digits, as the number they spell (the common code, which
// LiesZahl reads the same).
[[gnu::always_inline]] inline bool Ziffern(std::string_view text, std::int32_t& zahl) noexcept
{
    if (text.size() == 4) { // the most common
        const char* p = text.data();
        if (!VierZiffern(p))
            return false;
        if constexpr (std::endian::native == std::endian::little) {
            std::uint32_t w;
            std::memcpy(&w, p, 4);
            zahl = VierZiffernZahl(w);
        } else {
            zahl = ((p[0] - '0') * 10 + (p[1] - '0')) * 100 + (p[2] - '0') * 10 + (p[3] - '0');
        }
        return true;
    }
    if (text.size() == 1) { // (the next most common)
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(text[0]) - '0');
        zahl = static_cast<std::int32_t>(d);
        return d <= 9;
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
            // the common way reads the few fields it needs from the record;
            // the whole section is read where another way needs it
            const TStrecken::TAnsicht ansicht = strecken_.Ansicht(i);
            const TStrecke* s = &kurz_;
            auto ganze = [&]() -> const TStrecke& {
                if (s == &kurz_) {
                    ganz_ = strecken_[i];
                    s = &ganz_;
                }
                return ganz_;
            };
            if (auswahl_.Allgemein)
                ganze();
            else
                Kurz(ansicht, std::make_index_sequence<std::size(kKurz)>());
            const bool sauber = !auswahl_.Allgemein && SaubereCodes(i, *s);
            if (!sauber)
                Codes(i, ganze());
            Werte(i, *s);
            // (the common case: no byte of 128 or more, so no UTF-8)
            if (!utf8_ && (auswahl_.Allgemein || ansicht.HoheBytes()))
                Utf8(i, ganze());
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

    // The fields of kurz_ from the section's record.
    template <std::size_t... J>
    void Kurz(const TStrecken::TAnsicht& a, std::index_sequence<J...>) noexcept
    {
        ((kurz_.*kKurz[J] = a.Wert(std::integral_constant<std::uint8_t, Schluesselnummer(kKurz[J])>{})), ...);
    }

    // The first value with UTF-8, where the section has one.
    void Utf8(std::size_t i, const TStrecke& s)
    {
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
    // The fields that SaubereCodes, Standbefund and Werte read, of the
    // section the common way is at (the others are never set).
    static constexpr Feld kKurz[] = {&TStrecke::Beob,     &TStrecke::Instr, &TStrecke::Latten, &TStrecke::LaStand,
                                     &TStrecke::AblFolge, &TStrecke::Genau, &TStrecke::LuTemp, &TStrecke::Datum,
                                     &TStrecke::PAnf,     &TStrecke::PEnd};
    TStrecke kurz_;
    TStrecke ganz_; // the whole section, where it is read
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

} // namespace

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

} // namespace mirelund
