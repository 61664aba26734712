#include "pruefung/Pruefung.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "arbeitsdatei/Kopfschluessel.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Auftraege.h"
#include "schluesseltabelle/Nachschlagen.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace mirelund {

namespace {

std::string Code4(std::int32_t code)
{
    std::string text = std::to_string(code);
    if (code >= 0 && text.size() < 4)
        text.insert(0, 4 - text.size(), '0');
    return text;
}

// The codes of a list of the key table, sorted: the lists are short, and a
// search in them is quicker than a hash look-up.
struct TCodes {
    std::vector<std::int32_t> Menge;
    bool count(std::int32_t code) const noexcept { return std::binary_search(Menge.begin(), Menge.end(), code); }
};

// The codes of a list of the key table.
template <class L>
TCodes Codes(const L& liste)
{
    return {liste.Codes()};
}

// What the checks of the sections look up in the key table.
struct TTabelle {
    explicit TTabelle(const TSchltab& t)
        : Beobachter(Codes(t.Beobachter)), Instrumente(Codes(t.Instrumentnummern)), Lattenpaare(Codes(t.Lattennummern)),
          Ablesefolgen(Codes(t.Ablesefolgen)), Fehlergrenzen(Codes(t.Fehlergrenzen))
    {
    }
    TCodes Beobachter, Instrumente, Lattenpaare, Ablesefolgen, Fehlergrenzen;
};

bool GueltigerTag(std::string_view datum) noexcept
{
    if (datum.size() != 8)
        return false;
    for (char c : datum)
        if (c < '0' || c > '9')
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

// The checks of the sections from one to another.
class TAbschnittspruefung {
public:
    // zahl, if given, only counts the findings.
    TAbschnittspruefung(const TStrecken& strecken, const TTabelle& tabelle, const TZeilenbuch* buch, TBefunde& befunde,
                        TBefundzahl* zahl)
        : strecken_(strecken), tabelle_(tabelle), buch_(buch), befunde_(befunde), zahl_(zahl)
    {
    }

    // The sections from von to bis; the first value with UTF-8 is noted.
    void Pruefe(std::size_t von, std::size_t bis)
    {
        for (std::size_t i = von; i < bis; ++i)
            Strecke(i);
    }

    std::uint64_t Utf8Zeile() const noexcept { return utf8Zeile_; }
    bool Utf8() const noexcept { return utf8_; }

private:
    std::uint64_t Abschnittszeile(std::size_t i) const
    {
        return buch_ && i < buch_->Abschnitte.size() ? buch_->Abschnitte[i] : 0;
    }

    // The line of the field's value, or of the section's VERSION line where it is not set.
    std::uint64_t Zeile(std::size_t i, Feld feld) const
    {
        if (!buch_)
            return 0;
        const std::uint64_t z = buch_->ZeileVon(i, Schluesselnummer(feld));
        return z ? z : Abschnittszeile(i);
    }

    // text() gives the finding's text; where only the findings are
    // counted, it is not asked for.
    template <class T>
    void Melde(std::uint64_t zeile, Schwere art, T&& text, std::string_view schluessel = {}, std::string_view wert = {})
    {
        if (zahl_) {
            ++(art == Schwere::Fehler ? zahl_->Fehler : zahl_->Warnungen);
            return;
        }
        befunde_.push_back(
            {strecken_.Dateiname, zeile, art, std::string(text()), std::string(schluessel), std::string(wert)});
    }

    void KeineZahl(std::size_t i, Feld feld, std::string_view schluessel, std::string_view wert,
                   std::string_view zusammen = {})
    {
        Melde(
            Zeile(i, feld), Schwere::Fehler,
            [&] {
                if (zusammen.empty() && wert.empty())
                    return std::string(schluessel) + " fehlt in der Strecke; der Lauf endet mit Code 22 ('' ist "
                                                     "kein g\xFCltiger Integerwert)";
                if (zusammen.empty())
                    return Zitat(wert) + " ist kein g\xFCltiger Integerwert (" + std::string(schluessel) +
                           "); der Lauf endet mit Code 22";
                return Zitat(wert) + " aus " + std::string(zusammen) + " ist kein g\xFCltiger Integerwert (" +
                       std::string(schluessel) + "); der Lauf endet mit Code 22";
            },
            schluessel, wert);
    }

    void Fehlt(std::size_t i, Feld feld, std::string_view schluessel, std::int32_t code, std::string_view liste,
               std::string_view folge)
    {
        Melde(Zeile(i, feld), Schwere::Warnung, [&] {
            return std::string(schluessel) + " " + Code4(code) + " fehlt in der Schl\xFCsseltabelle (" +
                   std::string(liste) + "); " + std::string(folge);
        });
    }

    // The code of the observer's key joined with another, as the report
    // forms it: the first four bytes are the observer, the rest from the
    // fifth (or the given number of bytes) the other code.
    // True with the other code where it converts.
    bool Verbunden(std::size_t i, const TStrecke& s, Feld feld, std::string_view schluessel, std::int64_t laenge,
                   const TCodes& codes, std::string_view liste, std::string_view folge, std::int32_t* gelesen = nullptr,
                   std::string_view danach = {})
    {
        std::string eintrag(s.Beob);
        eintrag += s.*feld;
        eintrag += danach;
        const std::string_view beob4 = Teiltext(eintrag, 1, 4);
        const std::string_view code = Teiltext(eintrag, 5, laenge);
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

    void Strecke(std::size_t i)
    {
        const TStrecke& s = strecken_[i];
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
            Verbunden(i, s, &TStrecke::Instr, "INSTR", static_cast<std::int64_t>(s.Beob.size() + s.Instr.size()),
                      tabelle_.Instrumente, "Liste 6, Instrumentnummern", "der Bericht zeigt 0 als Typ und Nummer");
            // the staff pair: four bytes after the observer's, then the position
            std::int32_t paar = 0;
            const bool paarGelesen =
                Verbunden(i, s, &TStrecke::Latten, "LATTEN", 4, tabelle_.Lattenpaare, "Liste 7, Lattennummern",
                          "der Bericht zeigt 0 als Typen und Nummern", &paar, s.LaStand);
            std::string eintrag(s.Beob);
            eintrag += s.Latten;
            eintrag += s.LaStand;
            const std::string_view stand = Teiltext(eintrag, 9, 1);
            if (stand == "1" || stand == "2") {
                if (paarGelesen)
                    Lattennummern(paar);
            } else if (!beobachterGut) {
                // no staff position of its own to speak of
            } else if (s.LaStand.empty()) {
                Melde(Zeile(i, &TStrecke::LaStand), Schwere::Warnung,
                      [] { return "LA_STAND fehlt; der Bericht markiert keine Bolzenlatte"; });
            } else {
                Melde(Zeile(i, &TStrecke::LaStand), Schwere::Warnung, [&] {
                    std::string text = "LA_STAND " + Zitat(s.LaStand) + " ist weder 1 noch 2";
                    if (s.Beob.size() != 4 || s.Latten.size() != 4)
                        text +=
                            " (gelesen wird " + Zitat(stand) + ", das neunte Zeichen von BEOB, LATTEN und LA_STAND)";
                    return text + "; der Bericht markiert keine Bolzenlatte";
                });
            }
            Verbunden(i, s, &TStrecke::AblFolge, "ABLFOLGE",
                      static_cast<std::int64_t>(s.Beob.size() + s.AblFolge.size()), tabelle_.Ablesefolgen,
                      "Liste 5, Ablesefolgen", "der Bericht zeigt 0 als Ablesefolge");
            Verbunden(i, s, &TStrecke::Genau, "GENAU", static_cast<std::int64_t>(s.Beob.size() + s.Genau.size()),
                      tabelle_.Fehlergrenzen, "Liste 17, Fehlergrenzen", "der Bericht l\xE4sst die Genauigkeit leer");
        }

        if (!s.LuTemp.empty() && !IstGanzzahl(s.LuTemp))
            Melde(Zeile(i, &TStrecke::LuTemp), Schwere::Warnung, [&] {
                return "LU_TEMP " + Zitat(s.LuTemp) +
                       " ist keine ganze Zahl; der Temperaturbereich l\xE4sst den Wert aus";
            });
        if (s.Datum.empty())
            Melde(Zeile(i, &TStrecke::Datum), Schwere::Warnung,
                  [] { return "DATUM fehlt; der Messzeitraum des Beobachters zeigt einen leeren Tag"; });
        else if (!GueltigerTag(s.Datum))
            Melde(Zeile(i, &TStrecke::Datum), Schwere::Warnung, [&] {
                return "DATUM " + Zitat(s.Datum) +
                       " ist kein g\xFCltiger Tag (TTMMJJJJ); der Messzeitraum zeigt ihn so";
            });
        for (const auto& punkt : {std::pair<Feld, std::string_view>{&TStrecke::PAnf, "P_ANF"},
                                  std::pair<Feld, std::string_view>{&TStrecke::PEnd, "P_END"}}) {
            const Feld feld = punkt.first;
            const std::string_view schluessel = punkt.second;
            if ((s.*feld).size() < 4)
                Melde(Zeile(i, feld), Schwere::Warnung, [&] {
                    return (s.*feld).empty()
                               ? std::string(schluessel) + " fehlt; der Arbeitsbereich zeigt einen leeren Eintrag"
                               : std::string(schluessel) + " " + Zitat(s.*feld) +
                                     " hat weniger als vier Zeichen; der Arbeitsbereich zeigt es so";
                });
        }
        if (!utf8_)
            for (const auto& k : kopfschluessel)
                if (HatUtf8(s.*k.Ziel)) {
                    utf8_ = true;
                    utf8Zeile_ = Zeile(i, k.Ziel);
                    break;
                }
    }

    // A pair whose staff numbers the report converts for the bolt staff.
    void Lattennummern(std::int32_t paar)
    {
        if (paar != letztesPaar_ || paare_.empty()) // sections in a row often name the same pair
            paare_.insert(paar);
        letztesPaar_ = paar;
    }

public:
    const std::unordered_set<std::int32_t>& PaareMitBolzenlatte() const noexcept { return paare_; }

private:
    const TStrecken& strecken_;
    const TTabelle& tabelle_;
    const TZeilenbuch* buch_;
    TBefunde& befunde_;
    TBefundzahl* zahl_;
    bool beobachterGut_ = false; // the observer's code of the section converts
    bool utf8_ = false;
    std::uint64_t utf8Zeile_ = 0;
    std::unordered_set<std::int32_t> paare_;
    std::int32_t letztesPaar_ = 0;
};

// The staff numbers of the pairs that sections name with the staff
// position 1 or 2: the report converts them, as the look-up gives them.
void PruefeLattennummern(const TSchltab& t, const std::vector<std::unordered_set<std::int32_t>>& paare,
                         TBefunde& befunde, TBefundzahl* zahl)
{
    std::vector<std::int32_t> codes;
    for (const auto& p : paare)
        codes.insert(codes.end(), p.begin(), p.end());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    if (codes.empty())
        return;
    const TNachschlagen nachschlagen(t);
    std::unordered_map<std::int32_t, std::uint64_t> zeile; // of the last record of a code
    for (const auto& l : t.Lattennummern)
        zeile[l.Schluessel] = l.Zeile;
    for (std::int32_t paar : codes) {
        const TLattenpaarText l = nachschlagen.SucheLattenpaar(paar);
        for (std::string_view nummer : {Trimme(l.Nummer1), Trimme(l.Nummer2)}) {
            std::int32_t wert = 0;
            if (LiesZahl(nummer, wert))
                continue;
            if (zahl) {
                ++zahl->Fehler;
                continue;
            }
            befunde.push_back({t.Dateiname, zeile[paar], Schwere::Fehler,
                               "Lattennummer " + Zitat(nummer) + " des Lattenpaars " + Code4(paar) +
                                   " ist kein g\xFCltiger Integerwert; der Lauf endet mit Code 22, wo eine Strecke "
                                   "das Paar mit LA_STAND 1 oder 2 nennt",
                               "Lattennummer", std::string(nummer)});
        }
    }
}

// The joins of the key table's own records.
void PruefeVerweise(const TSchltab& t, TBefunde& befunde)
{
    const auto stellen = Codes(t.Stellen), instrumenttypen = Codes(t.Instrumenttypen),
               lattentypen = Codes(t.Lattentypen);
    auto melde = [&](std::uint64_t zeile, std::string text) {
        befunde.push_back({t.Dateiname, zeile, Schwere::Warnung, std::move(text), {}, {}});
    };
    for (const auto& b : t.Beobachter)
        if (!stellen.count(b.StelleNr))
            melde(b.Zeile, "Vermessungsstelle " + Code4(b.StelleNr) + " des Beobachters " + Code4(b.Schluessel) +
                               " fehlt in Liste 1; der Bericht zeigt 0 als Vermessungsstelle");
    for (const auto& i : t.Instrumentnummern)
        if (!instrumenttypen.count(i.TypNr))
            melde(i.Zeile, "Instrumenttyp " + std::to_string(i.TypNr) + " des Instruments " + Code4(i.Schluessel) +
                               " fehlt in Liste 3; der Bericht zeigt 0 als Typ");
    for (const auto& l : t.Lattennummern)
        for (std::int32_t typ : {l.TypNr1, l.TypNr2})
            if (!lattentypen.count(typ))
                melde(l.Zeile, "Lattentyp " + std::to_string(typ) + " des Lattenpaars " + Code4(l.Schluessel) +
                                   " fehlt in Liste 4; der Bericht zeigt 0 als Typ");
}

// From this many sections on, parts of them are checked at the same time.
constexpr std::size_t kTeileAb = 8192;

} // namespace

void PruefeInhalt(const TStrecken& strecken, const TSchltab& schltab, const TZeilenbuch* buch, TBefunde& befunde,
                  TBefundzahl* zahl)
{
    const std::string& datei = strecken.Dateiname;
    if (strecken.Bom)
        befunde.push_back({datei,
                           buch ? 1u : 0u,
                           Schwere::Warnung,
                           "Byte-Order-Mark (UTF-8) am Dateianfang; die Arbeitsdatei muss Windows-1252 sein, und "
                           "die erste Zeile beginnt nicht mit VERSION",
                           {},
                           {}});
    if (buch)
        for (const auto& v : buch->VorDemErsten)
            befunde.push_back({datei,
                               v.Zeile,
                               Schwere::Warnung,
                               std::string(kopfschluessel[v.Feld].Name) +
                                   " vor der ersten Strecke (VERSION-Zeile); der Wert geh\xF6rt zu keiner Strecke",
                               {},
                               {}});
    else
        for (std::size_t k = 0; k < strecken.VorDemErsten; ++k)
            befunde.push_back({datei, 0, Schwere::Warnung, "Schl\xFCssel vor der ersten Strecke", {}, {}});
    if (strecken.Anzahl() == 0)
        befunde.push_back({datei,
                           0,
                           Schwere::Fehler,
                           "keine Strecke: keine Zeile beginnt mit VERSION; der Bericht bleibt leer (ist die Datei "
                           "eine Arbeitsdatei?)",
                           {},
                           {}});

    const TTabelle tabelle(schltab);
    const std::size_t n = strecken.Anzahl();
    const std::size_t teile =
        n >= kTeileAb ? std::max<std::size_t>(1, std::min(plattform::Rechenkerne(), n / (kTeileAb / 4))) : 1;
    std::vector<TBefunde> gefunden(teile);
    std::vector<TBefundzahl> gezaehlt(teile);
    std::vector<std::uint64_t> utf8(teile, 0);
    std::vector<char> mitUtf8(teile, 0);
    std::vector<std::exception_ptr> fehler(teile);
    std::vector<std::unordered_set<std::int32_t>> paare(teile);
    plattform::Gleichzeitig(teile, [&](std::size_t k) {
        try {
            TAbschnittspruefung p(strecken, tabelle, buch, gefunden[k], zahl ? &gezaehlt[k] : nullptr);
            p.Pruefe(n * k / teile, n * (k + 1) / teile);
            utf8[k] = p.Utf8Zeile();
            mitUtf8[k] = p.Utf8();
            paare[k] = p.PaareMitBolzenlatte();
        } catch (...) {
            fehler[k] = std::current_exception();
        }
    });
    for (auto& f : fehler)
        if (f)
            std::rethrow_exception(f);
    if (zahl)
        for (const auto& g : gezaehlt) {
            zahl->Fehler += g.Fehler;
            zahl->Warnungen += g.Warnungen;
        }
    std::size_t mehr = 0;
    for (const auto& g : gefunden)
        mehr += g.size();
    befunde.reserve(befunde.size() + mehr + 1);
    for (auto& g : gefunden)
        for (auto& b : g)
            befunde.push_back(std::move(b));
    for (std::size_t k = 0; k < teile; ++k)
        if (mitUtf8[k]) {
            befunde.push_back({datei,
                               utf8[k],
                               Schwere::Warnung,
                               "UTF-8-Zeichen in Werten (hier zuerst); die Arbeitsdatei muss Windows-1252 sein, "
                               "sonst erscheinen Umlaute im Bericht verf\xE4lscht",
                               {},
                               {}});
            break;
        }
    PruefeLattennummern(schltab, paare, befunde, zahl);
    PruefeVerweise(schltab, befunde);
}

TBefunde PruefeDateien(const std::string& arbeitsdatei, const std::string& schluesseltabelle, bool unlesbarAlsBefund)
{
    TBefunde befunde;
    TStrecken strecken;
    TZeilenbuch buch;
    TSchltab schltab;
    bool gelesen = true;
    auto lies = [&](const std::string& name, auto&& laden) {
        try {
            laden();
        } catch (const EFehler& f) {
            if (!unlesbarAlsBefund)
                throw;
            befunde.push_back({name, 0, Schwere::Fehler, f.Meldung(), {}, {}});
            gelesen = false;
        }
    };
    lies(arbeitsdatei, [&] { LadeArbeitsdatei(strecken, arbeitsdatei, 0, Scanart::Beste, &buch); });
    lies(schluesseltabelle, [&] { LadeSchluesseltabelle(schltab, schluesseltabelle, &befunde); });
    if (gelesen)
        PruefeInhalt(strecken, schltab, &buch, befunde);
    OrdneBefunde(befunde, {arbeitsdatei, schluesseltabelle});
    return befunde;
}

} // namespace mirelund
