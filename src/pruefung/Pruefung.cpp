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
#include "pruefung/Inhalt.h"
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
