// The bounded list of findings: at most 1000 listed, all counted, the same
// through --pruefen, Pruefdaten and mirelund_pruefen; long values quoted
// short; the place of a failure behind many findings; the count of a run.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace aussen;

struct Freigabe {
    void operator()(mirelund_ergebnis* e) const { mirelund_freigeben(e); }
};
using Ergebnis = std::unique_ptr<mirelund_ergebnis, Freigabe>;

const std::string schluessel = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/schluessel.txt");

// A section of the sample's codes, eight lines: the last one is the change
// or a comment.
std::string Strecke(const std::string& aenderung = "")
{
    return ErsetzeSchluessel("VERSION,14\r\n"
                             "ARB_NR,2007-014\r\n"
                             "DATUM,15032007\r\n"
                             "INSTR,0011,LATTEN,0501,LA_STAND,1\r\n"
                             "BEOB,0101,GENAU,1,ABLFOLGE,1\r\n"
                             "LU_TEMP,8\r\n"
                             "P_ANF,3546001,P_END,3546002\r\n",
                             aenderung.empty() ? std::string("* ohne Befund\r\n") : aenderung);
}

// The terminal's UTF-8 of our texts (they have no other letter outside ASCII).
std::string Utf8(std::string text)
{
    for (std::size_t i = 0; (i = text.find('\xFC', i)) != std::string::npos; i += 2)
        text.replace(i, 1, "\xC3\xBC");
    return text;
}

struct Befund {
    std::string Datei;
    std::uint64_t Zeile;
    bool Fehler;
    std::string Text; // Windows-1252
    std::string Zeilentext() const
    {
        return Datei + ":" + (Zeile ? std::to_string(Zeile) + ":" : "") + (Fehler ? " fehler: " : " warnung: ") + Text;
    }
};

const std::string fehlerText = "GENAU 'X' ist keine ganze Zahl; der Bericht wird nicht geschrieben";
const std::string warnungText =
    "BEOB 0209 fehlt in der Schl\xFCsseltabelle (Liste 2, Beobachter); der Bericht zeigt 0 als Namen und "
    "Vermessungsstelle";

struct Fall {
    const char* name;
    std::size_t strecken;
    std::function<int(std::size_t)> art; // of the section's finding: 0 none, 1 a warning, 2 an error
    std::string schluss;                 // the closing finding's text, "" for none
    bool schlussFehler;
    int status;
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// (from 8,192 sections on, the sections are checked in parts at the same time)
const Fall faelle[] = {
    {"FehlerUndWarnungenAusgelassen", 1500, [](std::size_t i) { return i % 2 == 0 ? 2 : 1; },
     "500 weitere Befunde nicht einzeln aufgef\xFChrt (250 Fehler, 250 Warnungen)", true, 2},
    {"EineWarnungAusgelassen", 1001, [](std::size_t) { return 1; },
     "1 weiterer Befund nicht einzeln aufgef\xFChrt (0 Fehler, 1 Warnung)", false, 1},
    {"GenauTausend", 1000, [](std::size_t) { return 1; }, "", false, 1},
    // listed warnings only, the errors left out: the status and the closing finding say so
    {"InTeilenNurFehlerAusgelassen", 9000, [](std::size_t i) { return i < 7000   ? 0
                                                                      : i < 8000 ? 1
                                                                                 : 2; },
     "1.000 weitere Befunde nicht einzeln aufgef\xFChrt (1.000 Fehler, 0 Warnungen)", true, 2},
};

class Grenze : public ::testing::TestWithParam<Fall> {};

TEST_P(Grenze, ErsteTausendNachZeileUndDerRestGezaehlt)
{
    const Fall& f = GetParam();
    std::string arbeit;
    std::vector<Befund> soll;
    for (std::size_t i = 0; i < f.strecken; ++i) {
        const int art = f.art(i);
        arbeit += Strecke(art == 2 ? "GENAU,x\r\n" : art == 1 ? "BEOB,0209\r\n" : "");
        if (art != 0 && soll.size() < 1000)
            soll.push_back({"arbeit.txt", 8 * i + 8, art == 2, art == 2 ? fehlerText : warnungText});
    }
    if (!f.schluss.empty())
        soll.push_back({"arbeit.txt", 0, f.schlussFehler, f.schluss});
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    SchreibeDatei(ordner / "schluessel.txt", schluessel);

    // the command line
    std::string aus;
    for (const auto& b : soll)
        aus += Utf8(b.Zeilentext()) + "\n";
    Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, f.status);
    EXPECT_EQ(lauf.Fehler, "");
    EXPECT_EQ(lauf.Aus, aus);

    ImOrdner hier(ordner.Pfad());
    // Pruefdaten: the same lines, Windows-1252 with CR LF
    std::string datei;
    for (const auto& b : soll)
        datei += b.Zeilentext() + "\r\n";
    EXPECT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", "befunde.txt"), f.status);
    EXPECT_EQ(LiesDatei(ordner / "befunde.txt"), datei);

    // mirelund_pruefen: the same findings one by one
    mirelund_ergebnis* roh = nullptr;
    EXPECT_EQ(mirelund_pruefen("arbeit.txt", "schluessel.txt", &roh), f.status);
    Ergebnis e(roh);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(mirelund_code(e.get()), f.status);
    ASSERT_EQ(mirelund_befunde(e.get()), soll.size());
    for (std::size_t i = 0; i < soll.size(); ++i) {
        mirelund_befund b{};
        b.groesse = sizeof b;
        ASSERT_EQ(mirelund_befund_lesen(e.get(), i, &b), 1) << i;
        EXPECT_STREQ(b.datei, "arbeit.txt") << i;
        EXPECT_EQ(b.zeile, soll[i].Zeile) << i;
        EXPECT_EQ(b.schwere, soll[i].Fehler ? MIRELUND_FEHLER : MIRELUND_WARNUNG) << i;
        EXPECT_EQ(b.text, soll[i].Text) << i;
        EXPECT_EQ(b.text_utf8, Utf8(soll[i].Text)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(, Grenze, ::testing::ValuesIn(faelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// A long value is quoted by its first 60 bytes and its length; the finding
// keeps its first 1024 bytes, the place of the failure the whole value.
TEST(Befundgrenze, LangerWertKurzZitiert)
{
    struct Wert {
        std::size_t laenge;
        std::string zitat;
    };
    const Wert werte[] = {
        {60, "'" + std::string(60, 'X') + "'"},
        {61, "'" + std::string(60, 'X') + "\x85' (61 Zeichen)"},
        {100000, "'" + std::string(60, 'X') + "\x85' (100000 Zeichen)"},
    };
    for (const auto& w : werte) {
        SCOPED_TRACE(w.laenge);
        TempOrdner ordner;
        SchreibeDatei(ordner / "arbeit.txt", Strecke("GENAU," + std::string(w.laenge, 'x') + "\r\n"));
        SchreibeDatei(ordner / "schluessel.txt", schluessel);
        ImOrdner hier(ordner.Pfad());
        mirelund_ergebnis* roh = nullptr;
        EXPECT_EQ(mirelund_pruefen("arbeit.txt", "schluessel.txt", &roh), 2);
        Ergebnis e(roh);
        ASSERT_EQ(mirelund_befunde(e.get()), 1u);
        mirelund_befund b{};
        b.groesse = sizeof b;
        ASSERT_EQ(mirelund_befund_lesen(e.get(), 0, &b), 1);
        EXPECT_EQ(b.zeile, 8u);
        EXPECT_EQ(b.text, "GENAU " + w.zitat + " ist keine ganze Zahl; der Bericht wird nicht geschrieben");
        EXPECT_STREQ(b.schluessel, "GENAU");
        EXPECT_EQ(b.wert, std::string(std::min<std::size_t>(w.laenge, 1024), 'X'));

        roh = nullptr;
        EXPECT_EQ(mirelund_erzeugen("arbeit.txt", "schluessel.txt", "e.txt", "T", MIRELUND_FORM_BERICHT, &roh),
                  MIRELUND_FEHLER_INTEGER);
        Ergebnis lauf(roh);
        EXPECT_EQ(mirelund_fehlerzeile(lauf.get()), 8u);
        EXPECT_STREQ(mirelund_fehlerschluessel(lauf.get()), "GENAU");
        EXPECT_EQ(mirelund_fehlerwert(lauf.get()), std::string(w.laenge, 'X'));
    }
}

// The failing value stands behind thousands of findings (the sections are
// checked in parts): the run names its first line, not that of its second
// occurrence.
TEST(Befundgrenze, OrtHinterTausendenBefunden)
{
    std::string arbeit;
    for (std::size_t i = 0; i < 9000; ++i)
        arbeit += Strecke(i == 8800 || i == 8801 ? "GENAU,q7\r\n" : "BEOB,0209\r\n");
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    SchreibeDatei(ordner / "schluessel.txt", schluessel);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "e.txt"});
    EXPECT_EQ(lauf.Status, MIRELUND_FEHLER_INTEGER);
    EXPECT_EQ(lauf.Fehler, "mirelund: arbeit.txt:70408: 'Q7' ist kein g\xC3\xBCltiger Integerwert (GENAU)\n");

    ImOrdner hier(ordner.Pfad());
    mirelund_ergebnis* roh = nullptr;
    EXPECT_EQ(mirelund_schreiben("arbeit.txt", "schluessel.txt", "e.txt", "T", MIRELUND_FORM_JSON, &roh),
              MIRELUND_FEHLER_INTEGER);
    Ergebnis e(roh);
    EXPECT_STREQ(mirelund_fehlerdatei(e.get()), "arbeit.txt");
    EXPECT_EQ(mirelund_fehlerzeile(e.get()), 70408u);
    EXPECT_STREQ(mirelund_fehlerschluessel(e.get()), "GENAU");
    EXPECT_STREQ(mirelund_fehlerwert(e.get()), "Q7");
}

// A key table with 600 observers of an office that list 1 lacks (found
// after reading, at earlier lines) and 1500 repeated instruments (found
// while reading).
std::string GrosseSchluesseltabelle()
{
    std::string tabelle = schluessel;
    std::string beobachter, instrumente;
    for (int k = 0; k < 600; ++k) {
        std::string z = "0102 Anna Brandt               9999\r\n";
        z.replace(0, 4, std::to_string(2000 + k));
        beobachter += z;
    }
    for (int k = 0; k < 1500; ++k)
        instrumente += "0011   345678  1\r\n";
    tabelle.insert(tabelle.find("0103 Peter Lindqvist"), beobachter);
    tabelle.insert(tabelle.find("0012   345912"), instrumente);
    return tabelle;
}

// A run counts every finding without listing one; the check lists the first
// 1000 and counts the rest alike.
TEST(Befundgrenze, LaufZaehltWieDiePruefung)
{
    const std::string tabelle = GrosseSchluesseltabelle();
    const std::size_t zeileBeobachter =
        1 + static_cast<std::size_t>(std::count(
                tabelle.begin(), tabelle.begin() + static_cast<std::ptrdiff_t>(tabelle.find("2000 Anna")), '\n'));
    const std::size_t zeileInstrument =
        1 + static_cast<std::size_t>(std::count(
                tabelle.begin(), tabelle.begin() + static_cast<std::ptrdiff_t>(tabelle.find("0011   345678")), '\n'));
    std::string vorspann;
    for (int k = 0; k < 3000; ++k)
        vorspann += "BEOB,0101\r\n";
    struct Tabellenfall {
        const char* name;
        std::string arbeit;
        std::size_t warnungen;
        std::function<std::string(std::size_t)> zeile; // the i-th line of --pruefen
        std::string schluss;
    };
    const Tabellenfall tabellenfaelle[] = {
        {"keys before the first section first", vorspann + Strecke(), 5100,
         [](std::size_t i) {
             return "arbeit.txt:" + std::to_string(i + 1) +
                    ": warnung: BEOB vor der ersten Strecke (VERSION-Zeile); der Wert geh\xC3\xB6rt zu keiner "
                    "Strecke";
         },
         "arbeit.txt: warnung: 4.100 weitere Befunde nicht einzeln aufgef\xC3\xBChrt (0 Fehler, 4.100 Warnungen)"},
        // 600 observers, then the first 400 repeated instruments
        {"the key table by line", Strecke(), 2100,
         [&](std::size_t i) {
             if (i < 600)
                 return "schluessel.txt:" + std::to_string(zeileBeobachter + i) +
                        ": warnung: Vermessungsstelle 9999 des Beobachters " + std::to_string(2000 + i) +
                        " fehlt in Liste 1; der Bericht zeigt 0 als Vermessungsstelle";
             const std::size_t j = i - 600;
             return "schluessel.txt:" + std::to_string(zeileInstrument + 1 + j) +
                    ": warnung: Code 11 steht in Liste 6 (Instrumentnummern) schon in Zeile " +
                    std::to_string(zeileInstrument + j) + "; es gilt der letzte";
         },
         "schluessel.txt: warnung: 1.100 weitere Befunde nicht einzeln aufgef\xC3\xBChrt (0 Fehler, 1.100 "
         "Warnungen)"},
    };
    for (const auto& f : tabellenfaelle) {
        SCOPED_TRACE(f.name);
        TempOrdner ordner;
        SchreibeDatei(ordner / "arbeit.txt", f.arbeit);
        SchreibeDatei(ordner / "schluessel.txt", tabelle);
        Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "e.txt"});
        EXPECT_EQ(lauf.Status, 0);
        EXPECT_EQ(lauf.Fehler, "mirelund: Bericht geschrieben, aber die Pr\xC3\xBC"
                               "fung hat " +
                                   std::to_string(f.warnungen) +
                                   " Warnungen gefunden; Einzelheiten: mirelund --pruefen arbeit.txt schluessel.txt\n");

        lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
        EXPECT_EQ(lauf.Status, 1);
        std::vector<std::string> zeilen; // (each ends with LF)
        for (std::size_t von = 0, bis; (bis = lauf.Aus.find('\n', von)) != std::string::npos; von = bis + 1)
            zeilen.push_back(lauf.Aus.substr(von, bis - von));
        ASSERT_EQ(zeilen.size(), 1001u);
        for (std::size_t i = 0; i < 1000; ++i)
            EXPECT_EQ(zeilen[i], f.zeile(i)) << i;
        EXPECT_EQ(zeilen.back(), f.schluss);
    }
}

} // namespace
