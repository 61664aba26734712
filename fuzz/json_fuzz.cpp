// The JSON document against the text report.  Both are rendered from the
// same header data of a work file and a key table read in memory (the input
// holds both, split by the line #SCHLUESSELTABELLE#, as for the whole job).
// The document must parse with a real parser, its texts must be Windows-1252
// in UTF-8, and the summary rendered back from it by the layout of the
// report must be the report's summary byte for byte; written in pieces at
// the same time it must be the same document, and gathered and passed on
// part by part both must be the same, or fail alike.
#include "Fuzzhilfe.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "bericht/Bericht.h"
#include "bericht/Json.h"
#include "schluesseltabelle/Schltab.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using fuzzhilfe::Zeige;
using nlohmann::json;

// A text of the document as the report has it: Windows-1252.
std::string T(const json& wert)
{
    PRUEFE(wert.is_string(), "no text: " + wert.dump());
    const std::string utf8 = wert.get<std::string>();
    std::string aus;
    std::size_t stelle = 0;
    PRUEFE(mirelund::Utf8NachCp1252Genau(utf8, aus, stelle), "a text that Windows-1252 lacks: " + Zeige(utf8));
    return aus;
}

template <class F>
void Umbrechen(const json& liste, std::size_t n, std::vector<std::string>& zeilen, F&& text)
{
    std::string zeile;
    std::size_t zaehler = 0;
    for (const json& e : liste) {
        zeile += "  " + text(e);
        if (++zaehler == n) {
            zeilen.push_back(zeile);
            zeile.clear();
            zaehler = 0;
        }
    }
    if (zaehler > 0)
        zeilen.push_back(zeile);
}

// The summary and the closing line, by the layout of the report, from the
// document alone.
std::vector<std::string> Uebersicht(const json& d)
{
    std::vector<std::string> z{std::string(70, '-')};
    z.emplace_back("Arbeitsnummer(n):");
    Umbrechen(d.at("arbeitsnummern"), 7, z, [](const json& e) { return T(e); });
    z.emplace_back("Arbeitsbereich (TK25):");
    Umbrechen(d.at("arbeitsbereiche"), 11, z, [](const json& e) { return T(e); });
    const json& t = d.at("temperatur");
    PRUEFE(t.at("tiefste").is_number() && t.at("hoechste").is_number(), t.dump());
    z.emplace_back("Temperatur (Luft):");
    z.push_back("  " + T(t.at("tiefste_text")) + " bis " + T(t.at("hoechste_text")) + " Grad Celsius");
    z.emplace_back("Linien- Schleifennummer(n):");
    Umbrechen(d.at("liniennummern"), 7, z, [](const json& e) { return T(e.at("text")); });
    PRUEFE(d.at("vermessungsstellen").size() == d.at("beobachter").size(), "an office per observer");
    z.emplace_back("Vermessungsstelle(n):");
    for (const json& e : d.at("vermessungsstellen"))
        z.push_back("  " + T(e.at("stelle")));
    z.emplace_back("Beobachter:");
    for (const json& e : d.at("beobachter"))
        z.push_back("  " + T(e.at("code")) + " = " + T(e.at("name")) + " / " + T(e.at("stelle")));
    z.emplace_back("Instrument(e):");
    for (const json& e : d.at("instrumente"))
        z.push_back("  " + T(e.at("beobachter").at("name")) + " : " + T(e.at("code")) + " = " + T(e.at("typ")) +
                    ", Nr." + T(e.at("nummer")));
    z.emplace_back("Lattenpaar(e):");
    for (const json& e : d.at("lattenpaare")) {
        const json& latten = e.at("latten");
        PRUEFE(latten.size() == 2, e.dump());
        PRUEFE(!(latten[0].at("bolzenlatte").get<bool>() && latten[1].at("bolzenlatte").get<bool>()),
               "two bolt staffs: " + e.dump());
        const std::string vorn = "  " + T(e.at("beobachter").at("name")) + " : " + T(e.at("code")) + " = ";
        for (std::size_t i = 0; i < 2; ++i)
            z.push_back((i == 0 ? vorn : std::string(vorn.size(), ' ')) + T(latten[i].at("typ")) + ", Nr." +
                        T(latten[i].at("nummer")) + (latten[i].at("bolzenlatte").get<bool>() ? " = Bolzenlatte" : ""));
    }
    z.emplace_back("Ablesefolge(n):");
    for (const json& e : d.at("ablesefolgen"))
        z.push_back("  " + T(e.at("beobachter").at("name")) + " = " + T(e.at("text")));
    z.emplace_back("Vorg. Messgenauigkeit(en):");
    for (const json& e : d.at("messgenauigkeiten"))
        z.push_back("  " + T(e.at("beobachter").at("name")) + " = " + T(e.at("bezeichnung")));
    z.emplace_back("Messzeitraum:");
    for (const json& e : d.at("messzeitraeume"))
        z.push_back("  " + T(e.at("beobachter").at("name")) + " = " + T(e.at("von_text")) + " bis " +
                    T(e.at("bis_text")));
    z.emplace_back(70, '=');
    return z;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    const std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
    const auto [a, s] = fuzzhilfe::Teile(eingabe);
    mirelund::TStrecken strecken;
    mirelund::LiesArbeitsdatei(strecken, std::string(a));
    mirelund::TSchltab tabelle;
    mirelund::LiesSchluesseltabelle(tabelle, s);

    mirelund::TKopfdaten k;
    // a title and names with what JSON must escape, and Windows-1252's own bytes
    k.Dateien.Titel = "Titel \"x\" \\ \x01\x7F\x81\xFC\x80";
    k.Dateien.Arbeitsdatei = {"arbeit \xE4.txt", {2007, 6, 21, 9, 5, 4}};
    k.Dateien.Schluesseltabelle = {"schl\xFCssel.txt", {2007, 6, 21, 14, 3, 8}};
    k.Dateien.Ergebnisdatei = {"ergebnis.txt", {2026, 12, 23, 0, 0, 0}};
    // the report and the document gathered and passed on part by part, and their failure
    std::string teilweise[2];
    std::string teilweiseFehler[2];
    for (bool json : {false, true}) {
        mirelund::TSpeicherausgabe aus;
        try {
            const mirelund::TTextbericht bericht;
            const mirelund::TJsonDokument dokument;
            mirelund::Stelle(k.Dateien, strecken, tabelle,
                             json ? static_cast<const mirelund::TDarstellung&>(dokument) : bericht, aus,
                             mirelund::Sammelweise::InTeilen);
            teilweise[json] = aus.Text();
        } catch (const mirelund::EFehler& f) {
            teilweiseFehler[json] = std::to_string(f.Code()) + " " + f.Argument();
        }
    }
    try {
        k.Uebersicht = mirelund::SammleUebersicht(strecken, tabelle, false);
    } catch (const mirelund::EFehler& f) {
        PRUEFE(f.Code() == MIRELUND_FEHLER_INTEGER, "failure " + std::to_string(f.Code()));
        const std::string fehler = std::to_string(f.Code()) + " " + f.Argument();
        PRUEFE(teilweiseFehler[0] == fehler && teilweiseFehler[1] == fehler,
               "part by part the failure " + Zeige(teilweiseFehler[0]) + " / " + Zeige(teilweiseFehler[1]) +
                   ", at once " + Zeige(fehler));
        return 0;
    }
    PRUEFE(teilweiseFehler[0].empty() && teilweiseFehler[1].empty(),
           "part by part a failure: " + Zeige(teilweiseFehler[0] + teilweiseFehler[1]));
    const std::string berichtstext =
        mirelund::Dargestellt(k, mirelund::TTextbericht(), mirelund::LohntVerteilung(k.Uebersicht.Eintraege()));
    PRUEFE(teilweise[0] == berichtstext, "part by part another report");
    mirelund::TTextliste bericht; // its lines
    for (std::size_t von = 0; von < berichtstext.size();) {
        const std::size_t ende = berichtstext.find("\r\n", von);
        bericht.push_back(berichtstext.substr(von, ende - von));
        von = ende + 2;
    }
    const std::string dokument = mirelund::Dargestellt(k, mirelund::TJsonDokument(), false);
    PRUEFE(mirelund::Dargestellt(k, mirelund::TJsonDokument(), true) == dokument, "in pieces another document");
    PRUEFE(teilweise[1] == dokument, "part by part another document");
    json d;
    try {
        d = json::parse(dokument);
    } catch (const std::exception& f) {
        PRUEFE(false, std::string("the document does not parse: ") + f.what() + "\n" + Zeige(dokument));
    }
    PRUEFE(d.at("formatversion") == 1, d.dump());
    PRUEFE(T(d.at("titel")) == k.Dateien.Titel, "title " + d.at("titel").dump());
    PRUEFE(T(d.at("dateien").at("arbeitsdatei").at("name")) == k.Dateien.Arbeitsdatei.Name, d.at("dateien").dump());
    PRUEFE(d.at("dateien").at("ergebnisdatei").at("datum") == "2026-12-23T00:00:00", d.at("dateien").dump());
    const std::vector<std::string> soll(bericht.begin() + 12, bericht.end());
    const std::vector<std::string> ist = Uebersicht(d);
    for (std::size_t i = 0; i < std::max(soll.size(), ist.size()); ++i)
        PRUEFE(i < soll.size() && i < ist.size() && soll[i] == ist[i],
               "line " + std::to_string(i + 13) + ": report " + (i < soll.size() ? Zeige(soll[i]) : "(none)") +
                   ", from the JSON " + (i < ist.size() ? Zeige(ist[i]) : "(none)"));
    return 0;
}
