// The interface for integrating hosts: the report and the JSON document in
// memory, failures with message and place, the findings one by one, and the
// command line's --json.
#include "Aussen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using namespace aussen;
namespace fs = std::filesystem;

// Lets unique_ptr give a result object back to the library that made it, also when an assertion
// leaves the test early.
struct Freigabe {
    void operator()(mirelund_ergebnis* e) const { mirelund_freigeben(e); }
};
using Ergebnis = std::unique_ptr<mirelund_ergebnis, Freigabe>;

// Makes a document in memory and takes over its result object. The object is expected after a
// failure too and must carry the same code as the return value, so callers need to ask only the
// object.
Ergebnis Erzeuge(const char* arbeit, const char* schluessel, int form, const char* titel = "Titel",
                 const char* ergebnis = "ergebnis.txt")
{
    mirelund_ergebnis* e = nullptr;
    const int rc = mirelund_erzeugen(arbeit, schluessel, ergebnis, titel, form, &e);
    EXPECT_NE(e, nullptr);
    EXPECT_EQ(mirelund_code(e), rc);
    return Ergebnis(e);
}

std::string Text(const Ergebnis& e)
{
    std::size_t laenge = 0;
    const char* text = mirelund_text(e.get(), &laenge);
    EXPECT_NE(text, nullptr);
    // The expectation above only records the failure and goes on; this keeps the next lines from
    // reading through a null pointer. ASSERT_NE would not compile in a function that returns a
    // value.
    if (!text)
        return {};
    // The text has a closing NUL that laenge does not count.
    EXPECT_EQ(text[laenge], '\0');
    return std::string(text, laenge);
}

// The report in memory is the report the file would hold, but for the
// current time; the JSON document has the same entries.
TEST(Integration, BerichtUndJsonImSpeicher)
{
    Beispielordner ordner;
    ImOrdner hier(ordner.Pfad());
    ASSERT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "Titel"), MIRELUND_OK);
    const std::string datei = LiesDatei(ordner / "ergebnis.txt");
    // Removed so that the folder's entries, compared further down, show that the call in memory
    // writes no file.
    fs::remove(ordner / "ergebnis.txt");

    Ergebnis bericht = Erzeuge("arbeit.txt", "schluessel.txt", MIRELUND_FORM_BERICHT);
    ASSERT_EQ(mirelund_code(bericht.get()), MIRELUND_OK);
    auto soll = Zeilen(datei), ist = Zeilen(Text(bericht));
    ASSERT_EQ(ist.size(), soll.size());
    ist[11] = soll[11];
    EXPECT_EQ(ist, soll);
    EXPECT_EQ(PruefeBericht(Text(bericht), {"Titel"}, BeispielUebersicht()).size(), 21u);
    EXPECT_STREQ(mirelund_meldung(bericht.get()), "");
    EXPECT_EQ(mirelund_befunde(bericht.get()), 0u);
    EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "schluessel.txt"})) << "nothing written";

    // The title goes in as Windows-1252, with the o umlaut as the single byte F6; the document
    // holds it in UTF-8 as C3 B6.
    Ergebnis json = Erzeuge("arbeit.txt", "schluessel.txt", MIRELUND_FORM_JSON, "H\xF6hen");
    ASSERT_EQ(mirelund_code(json.get()), MIRELUND_OK);
    const auto d = nlohmann::json::parse(Text(json));
    EXPECT_EQ(d["titel"], "H\xC3\xB6hen");
    EXPECT_EQ(d["dateien"]["arbeitsdatei"]["datum"], "2007-06-21T09:05:04");
    EXPECT_EQ(d["dateien"]["schluesseltabelle"]["datum_text"], "21.06.2007 14:03:08");
    EXPECT_EQ(d["dateien"]["ergebnisdatei"]["name"], "ergebnis.txt");
    EXPECT_EQ(d["arbeitsnummern"], (nlohmann::json{"2007-014", "2007-015", "2007-016"}));
    EXPECT_EQ(d["temperatur"]["tiefste"], -3);
    EXPECT_EQ(d["beobachter"][0]["name"], "J\xC3\xBCrgen K\xC3\xB6hler");
    EXPECT_EQ(d["lattenpaare"][2]["latten"][1]["bolzenlatte"], true);
    EXPECT_EQ(d["messzeitraeume"][0]["beobachter"]["code"], "0101");
}

// A failure: the code, the message in both character sets, and the place
// where there is one; no text and no file.
TEST(Integration, FehlschlagMitMeldungUndOrt)
{
    Beispielordner ordner;
    ImOrdner hier(ordner.Pfad());
    std::string arbeit = LiesDatei(ordner / "arbeit.txt");
    // The escape \xC4 ends at the X, which is no hex digit, so the value is two bytes long. Its
    // umlaut makes the message differ between the two character sets.
    arbeit.replace(arbeit.find("GENAU,1"), 7, "GENAU,\xC4X");
    SchreibeDatei(ordner / "falsch.txt", arbeit);
    const std::uint64_t zeile = 1 + static_cast<std::uint64_t>(std::count(
                                        arbeit.begin(), arbeit.begin() + static_cast<std::ptrdiff_t>(arbeit.find("\xC4X")), '\n'));

    struct Fall {
        const char* Name;
        const char *Arbeit, *Schluessel, *Ergebnis;
        // True calls mirelund_schreiben, false mirelund_erzeugen with the same arguments.
        bool Speichern;
        int Form;
        int Code;
        // Meldung is expected in Windows-1252, and Utf8 is the same sentence in UTF-8. Datei stays
        // empty when the failure belongs to no file.
        std::string Meldung, Utf8, Datei;
        // 0 where the failure has no line, as with a missing file.
        std::uint64_t Zeile;
        // Filled only when a value inside a file is wrong: the key of its line, and the value with
        // the bytes it has in the file.
        std::string Schluesselname, Wert;
    };
    // The row without a key table also passes a null result name and still expects 12. The last
    // row has usable names and fails only on its form, 7.
    const Fall faelle[] = {
        {"work file missing", "fehlt.txt", "schluessel.txt", "e.txt", true, MIRELUND_FORM_BERICHT, 11,
         "Arbeitsdatei fehlt.txt nicht gefunden", "Arbeitsdatei fehlt.txt nicht gefunden", "fehlt.txt", 0, "", ""},
        {"key table missing", "arbeit.txt", "fehlt.txt", nullptr, false, MIRELUND_FORM_JSON, 12,
         "Schl\xFCsseltabelle fehlt.txt nicht gefunden", "Schl\xC3\xBCsseltabelle fehlt.txt nicht gefunden",
         "fehlt.txt", 0, "", ""},
        {"no result name", "arbeit.txt", "schluessel.txt", "", true, MIRELUND_FORM_JSON, 19,
         "Kein Name f\xFCr die Ergebnisdatei angegeben", "Kein Name f\xC3\xBCr die Ergebnisdatei angegeben", "", 0,
         "", ""},
        {"code no integer", "falsch.txt", "schluessel.txt", "e.txt", false, MIRELUND_FORM_BERICHT, 22,
         "'\xC4X' ist kein g\xFCltiger Integerwert", "'\xC3\x84X' ist kein g\xC3\xBCltiger Integerwert", "falsch.txt",
         zeile, "GENAU", "\xC4X"},
        {"code no integer, saving", "falsch.txt", "schluessel.txt", "e.txt", true, MIRELUND_FORM_JSON, 22,
         "'\xC4X' ist kein g\xFCltiger Integerwert", "'\xC3\x84X' ist kein g\xC3\xBCltiger Integerwert", "falsch.txt",
         zeile, "GENAU", "\xC4X"},
        {"result folder missing", "arbeit.txt", "schluessel.txt", "fehlt/e.txt", true, MIRELUND_FORM_BERICHT, 24,
         "Datei fehlt/e.txt kann nicht erstellt werden", "Datei fehlt/e.txt kann nicht erstellt werden",
         "fehlt/e.txt", 0, "", ""},
        {"unknown form", "arbeit.txt", "schluessel.txt", "e.txt", true, 7, 29, "Interner Fehler", "Interner Fehler",
         "", 0, "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.Name);
        mirelund_ergebnis* roh = nullptr;
        const int rc = f.Speichern ? mirelund_schreiben(f.Arbeit, f.Schluessel, f.Ergebnis, "T", f.Form, &roh)
                                   : mirelund_erzeugen(f.Arbeit, f.Schluessel, f.Ergebnis, "T", f.Form, &roh);
        // Owned before the first assertion, so that a failing one does not leak the object.
        Ergebnis e(roh);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(rc, f.Code);
        EXPECT_EQ(mirelund_code(e.get()), f.Code);
        EXPECT_EQ(mirelund_text(e.get(), nullptr), nullptr);
        // The right side is a std::string, so the characters are compared and not the addresses.
        EXPECT_EQ(mirelund_meldung(e.get()), f.Meldung);
        EXPECT_EQ(mirelund_meldung_utf8(e.get()), f.Utf8);
        EXPECT_EQ(mirelund_fehlerdatei(e.get()), f.Datei);
        EXPECT_EQ(mirelund_fehlerzeile(e.get()), f.Zeile);
        EXPECT_EQ(mirelund_fehlerschluessel(e.get()), f.Schluesselname);
        EXPECT_EQ(mirelund_fehlerwert(e.get()), f.Wert);
        // Holds for the saving calls as well: a failure at whatever step leaves no result file
        // behind.
        EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "falsch.txt", "schluessel.txt"}));
        // without a result object only the code
        EXPECT_EQ(f.Speichern ? mirelund_schreiben(f.Arbeit, f.Schluessel, f.Ergebnis, "T", f.Form, nullptr)
                              : mirelund_erzeugen(f.Arbeit, f.Schluessel, f.Ergebnis, "T", f.Form, nullptr),
                  f.Code);
    }
    // the reading functions take NULL
    EXPECT_EQ(mirelund_code(nullptr), 0);
    EXPECT_EQ(mirelund_text(nullptr, nullptr), nullptr);
    EXPECT_STREQ(mirelund_meldung(nullptr), "");
    EXPECT_STREQ(mirelund_fehlerdatei(nullptr), "");
    EXPECT_EQ(mirelund_fehlerzeile(nullptr), 0u);
    EXPECT_EQ(mirelund_befunde(nullptr), 0u);
    mirelund_freigeben(nullptr);
}

// The findings one by one, as Pruefdaten writes them; a structure of an
// older, smaller size gets only the members it has.
TEST(Integration, BefundeEinzeln)
{
    Beispielordner ordner;
    ImOrdner hier(ordner.Pfad());
    std::string arbeit = LiesDatei(ordner / "arbeit.txt");
    // 0209 is a number without an entry in the key table, which is a warning; the X set for GENAU
    // below is no whole number, which is an error. The findings thus hold both kinds.
    arbeit.replace(arbeit.find("BEOB,0101"), 9, "BEOB,0209");
    arbeit.replace(arbeit.find("GENAU,1"), 7, "GENAU,X");
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    ASSERT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", "befunde.txt"), 2);
    const auto zeilen = Zeilen(LiesDatei(ordner / "befunde.txt"));

    mirelund_ergebnis* roh = nullptr;
    EXPECT_EQ(mirelund_pruefen("arbeit.txt", "schluessel.txt", &roh), 2);
    Ergebnis e(roh);
    // The lines that Pruefdaten wrote are the reference: one finding for each line, in the same
    // order.
    ASSERT_EQ(mirelund_befunde(e.get()), zeilen.size());
    EXPECT_STREQ(mirelund_meldung(e.get()), "") << "findings are no failure";
    bool mitWert = false;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        mirelund_befund b{};
        // Tells the library how large the host's structure is, so it must be set before the call.
        b.groesse = sizeof b;
        ASSERT_EQ(mirelund_befund_lesen(e.get(), i, &b), 1);
        EXPECT_EQ(b.groesse, sizeof b);
        // Puts the members together as a line of the file, such as "arbeit.txt:7: warnung: " and
        // the text. b.text is in Windows-1252 like the file.
        std::string zeile = std::string(b.datei) + ":" + std::to_string(b.zeile) + ": " +
                            (b.schwere == MIRELUND_FEHLER ? "fehler" : "warnung") + ": " + b.text;
        EXPECT_EQ(zeile, zeilen[i]);
        EXPECT_NE(std::string(b.text_utf8).find(b.schwere == MIRELUND_FEHLER ? "keine ganze Zahl" : "Schl\xC3\xBCsseltabelle"),
                  std::string::npos)
            << b.text_utf8;
        if (b.schwere == MIRELUND_FEHLER) {
            EXPECT_STREQ(b.schluessel, "GENAU");
            EXPECT_STREQ(b.wert, "X");
            mitWert = true;
        }
    }
    // Without this, findings with no error among them would skip the checks of key and value
    // unnoticed.
    EXPECT_TRUE(mitWert);

    // a host that knows only the first members
    struct {
        mirelund_befund b;
        // Eight bytes behind the structure, to catch a write past its end as well.
        char danach[8];
    } alt;
    std::memset(&alt, 0x5A, sizeof alt);
    // The offset of schwere is the size of a structure that ends just before it. So datei and
    // zeile are filled, and everything from schwere to the end of danach must keep the 5A.
    alt.b.groesse = offsetof(mirelund_befund, schwere);
    ASSERT_EQ(mirelund_befund_lesen(e.get(), 0, &alt.b), 1);
    EXPECT_STREQ(alt.b.datei, "arbeit.txt");
    EXPECT_GT(alt.b.zeile, 0u);
    const unsigned char* rest = reinterpret_cast<const unsigned char*>(&alt) + offsetof(mirelund_befund, schwere);
    for (std::size_t i = 0; i < sizeof alt - offsetof(mirelund_befund, schwere); ++i)
        ASSERT_EQ(rest[i], 0x5A) << "byte " << i << " behind the host's size was written";

    mirelund_befund b{};
    b.groesse = sizeof b;
    // With n findings the valid indices are 0 to n - 1, so n itself gives 0.
    EXPECT_EQ(mirelund_befund_lesen(e.get(), zeilen.size(), &b), 0);
    EXPECT_EQ(mirelund_befund_lesen(e.get(), 0, nullptr), 0);
    // A size that ends before datei is refused with 0, unlike the shortened one above.
    b.groesse = offsetof(mirelund_befund, datei);
    EXPECT_EQ(mirelund_befund_lesen(e.get(), 0, &b), 0);

    // the clean sample: no finding; a missing file: a failure
    Beispielordner sauber;
    ImOrdner dort(sauber.Pfad());
    // The object from before belongs to e, so overwriting this pointer loses nothing.
    roh = nullptr;
    EXPECT_EQ(mirelund_pruefen("arbeit.txt", "schluessel.txt", &roh), 0);
    EXPECT_EQ(mirelund_befunde(roh), 0u);
    mirelund_freigeben(roh);
    roh = nullptr;
    EXPECT_EQ(mirelund_pruefen("arbeit.txt", "fehlt.txt", &roh), MIRELUND_KEINE_SCHLUESSEL);
    EXPECT_STREQ(mirelund_meldung(roh), "Schl\xFCsseltabelle fehlt.txt nicht gefunden");
    mirelund_freigeben(roh);
}

// Calls from several threads at once give what one call alone gives.
TEST(Integration, GleichzeitigeAufrufe)
{
    Beispielordner ordner;
    // Full paths, because the working folder belongs to the whole process and not to one thread.
    const std::string arbeit = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    // Title and result name are the same as in the threads below, since both go into the document.
    Ergebnis allein = Erzeuge(arbeit.c_str(), schluessel.c_str(), MIRELUND_FORM_BERICHT);
    auto soll = Zeilen(Text(allein));
    constexpr int kFaeden = 8, kAufrufe = 20;
    std::vector<std::thread> faeden;
    std::vector<int> abweichend(kFaeden, 0);
    for (int t = 0; t < kFaeden; ++t)
        faeden.emplace_back([&, t] {
            for (int i = 0; i < kAufrufe; ++i) {
                mirelund_ergebnis* e = nullptr;
                // Even rounds ask for the report and odd ones for JSON, ten of each per thread, so
                // that both forms are made side by side.
                const int form = i % 2 ? MIRELUND_FORM_JSON : MIRELUND_FORM_BERICHT;
                if (mirelund_erzeugen(arbeit.c_str(), schluessel.c_str(), "ergebnis.txt", "Titel", form, &e) != 0) {
                    ++abweichend[static_cast<std::size_t>(t)];
                } else if (form == MIRELUND_FORM_BERICHT) {
                    // The text ends with a NUL, so no length is needed. Zeilen copies the lines,
                    // while the text itself goes with the object at the end of the round.
                    auto ist = Zeilen(mirelund_text(e, nullptr));
                    if (ist.size() == soll.size())
                        ist[11] = soll[11];
                    abweichend[static_cast<std::size_t>(t)] += ist != soll;
                } else {
                    abweichend[static_cast<std::size_t>(t)] +=
                        nlohmann::json::parse(mirelund_text(e, nullptr))["beobachter"].size() != 2;
                }
                mirelund_freigeben(e);
            }
        });
    // A std::thread that is destroyed without a join ends the program, and the counters are
    // complete only after it.
    for (auto& f : faeden)
        f.join();
    EXPECT_EQ(abweichend, std::vector<int>(kFaeden, 0));
}

// --json: the document into the result file, saved as a whole; a failure
// leaves none; an earlier document of ours is replaced without asking.
TEST(Integration, KommandozeileJson)
{
    Beispielordner ordner;
    const std::string o = ordner.Pfad().string();
    Lauf l = Kommando(o, {"--still", "--json", "arbeit.txt", "schluessel.txt", "daten.json", "H\xC3\xB6hen"});
    ASSERT_EQ(l.Status, 0) << l.Fehler;
    EXPECT_EQ(l.Fehler, "");
    auto d = nlohmann::json::parse(LiesDatei(ordner / "daten.json"));
    EXPECT_EQ(d["titel"], "H\xC3\xB6hen");
    EXPECT_EQ(d["dateien"]["ergebnisdatei"]["name"], "daten.json");

    // the same entries as the report (the report's own test compares them all)
    ASSERT_EQ(Kommando(o, {"--still", "arbeit.txt", "schluessel.txt", "bericht.txt"}).Status, 0);
    const auto bericht = Zeilen(LiesDatei(ordner / "bericht.txt"));
    for (const auto& b : d["beobachter"]) {
        // Builds the observer's line of the report from the document: two blanks, then code = name
        // / office.
        std::string zeile = "  " + b["code"].get<std::string>() + " = " + b["name"].get<std::string>() + " / " +
                            b["stelle"].get<std::string>();
        // UTF-8 writes the characters C0 to FF as C3 and their code less 40: C3 BC becomes FC and
        // C3 B6 becomes F6. The ++i steps over the second byte.
        std::string cp1252;
        for (std::size_t i = 0; i < zeile.size(); ++i) // the sample's umlauts: two bytes in UTF-8, one here
            if (static_cast<unsigned char>(zeile[i]) == 0xC3)
                cp1252 += static_cast<char>(static_cast<unsigned char>(zeile[++i]) + 0x40);
            else
                cp1252 += zeile[i];
        EXPECT_NE(std::find(bericht.begin(), bericht.end(), cp1252), bericht.end()) << zeile;
    }

    // again over the document: no guard
    ASSERT_EQ(Kommando(o, {"--still", "--json", "arbeit.txt", "schluessel.txt", "daten.json"}).Status, 0);
    // a foreign file stays
    SchreibeDatei(ordner / "fremd.json", "{\"andere\": 1}\n");
    // Run without --still, the command line refuses the existing file with 66.
    EXPECT_EQ(Kommando(o, {"--json", "arbeit.txt", "schluessel.txt", "fremd.json"}).Status, 66);
    EXPECT_EQ(LiesDatei(ordner / "fremd.json"), "{\"andere\": 1}\n");

    // a failure: code 22 with its place, no document
    std::string arbeit = LiesDatei(ordner / "arbeit.txt");
    // The third character of the new code is the letter O and not a zero, so the length stays nine
    // but the value is no integer.
    arbeit.replace(arbeit.find("BEOB,0101"), 9, "BEOB,01O1");
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    l = Kommando(o, {"--json", "arbeit.txt", "schluessel.txt", "neu.json"});
    EXPECT_EQ(l.Status, MIRELUND_FEHLER_INTEGER);
    // The command line puts the place before the message and the key in brackets behind it, here
    // in UTF-8.
    EXPECT_EQ(l.Fehler, "mirelund: arbeit.txt:7: '01O1' ist kein g\xC3\xBCltiger Integerwert (BEOB)\n");
    EXPECT_FALSE(Existiert(ordner / "neu.json"));
}

} // namespace
