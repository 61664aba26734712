#include "bericht/Bericht.h"

#include "basis/Fehler.h"
#include "bericht/Berichtzeilen.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

#include <functional>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

namespace mirelund {

namespace {

TDateiangabe Eingabedatei(const std::string& name)
{
    TDateiangabe datei{name, {}};
    if (!plattform::Dateidatum(name, datei.Datum))
        WirfDatum();
    return datei;
}

std::string Verbunden(std::initializer_list<std::string_view> teile, std::size_t mehr = 0)
{
    std::string text;
    std::size_t n = mehr;
    for (auto t : teile)
        n += t.size();
    text.reserve(n);
    for (auto t : teile)
        text += t;
    return text;
}

// The lines of a part of the summary; where the report is passed on in
// pieces, they are passed on whenever some thousands have come.
struct TZeilen {
    TTextliste& Liste;
    const std::function<void(TTextliste&)>* Abgabe = nullptr;

    void Weiter()
    {
        constexpr std::size_t kZeilen = 16384;
        if (Abgabe && Liste.size() >= kZeilen) {
            (*Abgabe)(Liste);
            Liste.clear();
        }
    }
};

// Appends the entries' texts, each after two blanks, n to a line.
template <class E, class T = std::string_view (*)(const E&)>
void Umbrechen(const std::vector<E>& werte, std::size_t n, TZeilen& zeilen,
               T text = [](const E& e) { return std::string_view(e); })
{
    std::string zeile;
    std::size_t zaehler = 0;
    for (const E& wert : werte) {
        std::string_view eintrag = text(wert);
        zeile += einzug;
        zeile += eintrag;
        if (++zaehler == n) {
            zeilen.Liste.push_back(zeile); // a copy of its size; the line keeps its room for the next
            zeile.clear();
            zaehler = 0;
            zeilen.Weiter();
        }
    }
    if (zaehler > 0)
        zeilen.Liste.push_back(std::move(zeile));
}

// Moves the lines of the pieces, in order, to the end of the lines; room
// for mehr further lines is made with theirs.
void HaengeAn(TTextliste& zeilen, std::vector<TTextliste>& stuecke, std::size_t mehr = 0)
{
    std::size_t anzahl = zeilen.size() + mehr;
    for (const auto& s : stuecke)
        anzahl += s.size();
    if (anzahl > zeilen.capacity())
        zeilen.reserve(std::max(anzahl, zeilen.capacity() + zeilen.capacity() / 2));
    for (auto& s : stuecke)
        for (auto& zeile : s)
            zeilen.push_back(std::move(zeile));
}

// The heading, then the lines that f(entry, lines) appends for each entry,
// in blocks; the entries of a long block in pieces at the same time.
template <class E, class F>
void Abschnitt(std::string_view ueberschrift, const std::vector<E>& eintraege, bool gleichzeitig, TZeilen& zeilen,
               F&& f)
{
    zeilen.Liste.emplace_back(ueberschrift);
    constexpr std::size_t kBlock = 65536;
    for (std::size_t anfang = 0; anfang < eintraege.size(); anfang += kBlock) {
        const std::size_t n = std::min(kBlock, eintraege.size() - anfang);
        if (Stueckzahl(n, gleichzeitig) < 2) {
            for (std::size_t i = anfang; i < anfang + n; ++i) {
                f(eintraege[i], zeilen.Liste);
                zeilen.Weiter();
            }
            continue;
        }
        std::vector<TTextliste> stuecke(Stueckzahl(n, gleichzeitig));
        JedesStueck(n, gleichzeitig, [&](std::size_t k, std::size_t von, std::size_t bis) {
            for (std::size_t i = anfang + von; i < anfang + bis; ++i)
                f(eintraege[i], stuecke[k]);
        });
        HaengeAn(zeilen.Liste, stuecke);
        zeilen.Weiter();
    }
}

constexpr std::string_view bolzen = " = Bolzenlatte";

void Lattenzeilen(const TLattenpaareintrag& e, TTextliste& zeilen)
{
    const TLatte& l1 = e.Latten[0];
    const TLatte& l2 = e.Latten[1];
    std::string erste = Verbunden({einzug, e.Beobachter.Name, " : ", e.Code, " = "},
                                  l1.Typ.size() + 5 + l1.Nummer.size() + bolzen.size());
    // the second staff under the first, the prefix blanked
    std::string zweite;
    zweite.reserve(erste.size() + l2.Typ.size() + 5 + l2.Nummer.size() + bolzen.size());
    zweite.assign(erste.size(), ' ');
    for (auto [zeile, latte] : {std::pair{&erste, &l1}, std::pair{&zweite, &l2}}) {
        *zeile += latte->Typ;
        *zeile += ", Nr.";
        *zeile += latte->Nummer;
        if (latte->Bolzenlatte)
            *zeile += bolzen;
    }
    zeilen.push_back(std::move(erste));
    zeilen.push_back(std::move(zweite));
}

// The lines of one part of the summary.
void Teilzeilen(const TUebersicht& u, Teil teil, bool g, TZeilen& z)
{
    switch (teil) {
    case Teil::Arbeitsnummern:
        z.Liste.emplace_back("Arbeitsnummer(n):");
        Umbrechen(u.Arbeitsnummern, 7, z);
        return;
    case Teil::Arbeitsbereiche:
        z.Liste.emplace_back("Arbeitsbereich (TK25):");
        Umbrechen(u.Arbeitsbereiche, 11, z);
        return;
    case Teil::Temperatur:
        z.Liste.emplace_back("Temperatur (Luft):");
        z.Liste.push_back(Verbunden({einzug, u.TiefsteTemperatur, " bis ", u.HoechsteTemperatur, " Grad Celsius"}));
        return;
    case Teil::Liniennummern:
        z.Liste.emplace_back("Linien- Schleifennummer(n):");
        Umbrechen(u.Liniennummern, 7, z, [](const TLinieneintrag& l) { return l.Text; });
        return;
    case Teil::Beobachter:
        Abschnitt("Vermessungsstelle(n):", u.Beobachter, g, z,
                  [](const TBeobachtereintrag& e, TTextliste& zeilen) { zeilen.push_back(Eingerueckt(e.Stelle)); });
        Abschnitt("Beobachter:", u.Beobachter, g, z, [](const TBeobachtereintrag& e, TTextliste& zeilen) {
            zeilen.push_back(Verbunden({einzug, e.Code, " = ", e.Name, " / ", e.Stelle}));
        });
        return;
    case Teil::Instrumente:
        Abschnitt("Instrument(e):", u.Instrumente, g, z, [](const TInstrumenteintrag& e, TTextliste& zeilen) {
            zeilen.push_back(Verbunden({einzug, e.Beobachter.Name, " : ", e.Code, " = ", e.Typ, ", Nr.", e.Nummer}));
        });
        return;
    case Teil::Lattenpaare:
        Abschnitt("Lattenpaar(e):", u.Lattenpaare, g, z, Lattenzeilen);
        return;
    case Teil::Ablesefolgen:
        Abschnitt("Ablesefolge(n):", u.Ablesefolgen, g, z, [](const TAblesefolgeeintrag& e, TTextliste& zeilen) {
            zeilen.push_back(Verbunden({einzug, e.Beobachter.Name, " = ", e.Text}));
        });
        return;
    case Teil::Messgenauigkeiten:
        Abschnitt("Vorg. Messgenauigkeit(en):", u.Messgenauigkeiten, g, z,
                  [](const TGenauigkeitseintrag& e, TTextliste& zeilen) {
                      zeilen.push_back(Verbunden({einzug, e.Beobachter.Name, " = ", e.Bezeichnung}));
                  });
        return;
    case Teil::Messzeitraeume:
        Abschnitt("Messzeitraum:", u.Messzeitraeume, g, z, [](const TZeitraumeintrag& e, TTextliste& zeilen) {
            zeilen.push_back(
                Verbunden({einzug, e.Beobachter.Name, " = ", e.Erster.Gedruckt(), " bis ", e.Letzter.Gedruckt()}));
        });
        return;
    }
}

} // namespace

TDateiblock SammleDateiblock(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                             const std::string& ergebnisdatei, const std::string& titel)
{
    TDateiblock block;
    block.Titel = titel;
    block.Arbeitsdatei = Eingabedatei(arbeitsdatei);
    block.Schluesseltabelle = Eingabedatei(schluesseltabelle);
    block.Ergebnisdatei = {ergebnisdatei, plattform::Jetzt()};
    return block;
}

void SchreibeDateiblock(const TDateiblock& block, TTextliste& bericht)
{
    bericht.push_back(trennlinie);
    bericht.push_back(block.Titel);
    bericht.push_back(trennlinie);
    const std::pair<std::string_view, const TDateiangabe*> dateien[] = {
        {"Arbeitsdatei:", &block.Arbeitsdatei},
        {"Schl\xFCsseltabelle:", &block.Schluesseltabelle},
        {"Ergebnisdatei:", &block.Ergebnisdatei},
    };
    for (const auto& [bezeichnung, datei] : dateien) {
        bericht.emplace_back(bezeichnung);
        bericht.push_back(Eingerueckt(datei->Name));
        bericht.push_back(Eingerueckt(plattform::DatumZeitText(datei->Datum)));
    }
}

void SchreibeUebersicht(const TUebersicht& uebersicht, TTextliste& bericht, bool gleichzeitig)
{
    constexpr std::size_t n = kTeileDerUebersicht;
    std::vector<TTextliste> zeilen(n);
    JederAuftrag(n, gleichzeitig,
                 [&](std::size_t i) { SchreibeTeil(uebersicht, alleTeile[i], zeilen[i], gleichzeitig); });
    bericht.push_back(strichlinie);
    HaengeAn(bericht, zeilen, 1); // and the closing line
}

void SchreibeTeil(const TUebersicht& uebersicht, Teil teil, TTextliste& zeilen, bool gleichzeitig)
{
    TZeilen z{zeilen};
    Teilzeilen(uebersicht, teil, gleichzeitig, z);
}

void SchreibeBericht(const TKopfdaten& daten, TTextliste& bericht)
{
    SchreibeDateiblock(daten.Dateien, bericht);
    SchreibeUebersicht(daten.Uebersicht, bericht,
                       LohntVerteilung(daten.Uebersicht.Eintraege()));
    bericht.push_back(trennlinie);
}

void ErzeugeBericht(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                    const std::function<void(TTextliste&)>& abgabe)
{
    ErzeugeBericht(block, strecken, schltab, abgabe, UebersichtInTeilen(strecken));
}

void ErzeugeBericht(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                    const std::function<void(TTextliste&)>& abgabe, bool inTeilen)
{
    TTextliste zeilen;
    if (!inTeilen) {
        TKopfdaten daten;
        daten.Dateien = block;
        daten.Uebersicht = SammleUebersicht(strecken, schltab);
        SchreibeBericht(daten, zeilen);
        abgabe(zeilen);
        return;
    }
    SchreibeDateiblock(block, zeilen);
    zeilen.push_back(strichlinie);
    abgabe(zeilen);
    TTeilweiseUebersicht teilweise(strecken, schltab);
    for (Teil teil : alleTeile) {
        zeilen.clear();
        TZeilen z{zeilen, &abgabe};
        Teilzeilen(teilweise.Sammle(teil), teil, teilweise.Gleichzeitig(), z);
        abgabe(zeilen);
    }
    zeilen.clear();
    zeilen.push_back(trennlinie);
    abgabe(zeilen);
}

void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht)
{
    SchreibeUebersicht(strecken, schltab, bericht,
                       LohntVerteilung(strecken.Anzahl()));
}

void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht, bool gleichzeitig)
{
    SchreibeUebersicht(SammleUebersicht(strecken, schltab, gleichzeitig), bericht, gleichzeitig);
}

} // namespace mirelund
