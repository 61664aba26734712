// The slips people make in the bundled sample, one per case, and what the
// check says of each: the file, the line, the kind and the key or list it
// names; no line twice, and the check's own words.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace aussen;

const std::string beispielArbeit = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/arbeit.txt");
const std::string beispielSchluessel = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/schluessel.txt");

// The lines of the command's output.
std::vector<std::string> Ausgabezeilen(const std::string& aus)
{
    std::vector<std::string> zeilen;
    for (std::size_t von = 0; von < aus.size();) {
        const std::size_t bis = aus.find('\n', von);
        zeilen.push_back(aus.substr(von, bis - von));
        von = bis == std::string::npos ? aus.size() : bis + 1;
    }
    return zeilen;
}

// The text with its line nr (from 1, LF or CR LF ended) replaced; an empty
// replacement removes the line.
std::string MitZeile(const std::string& text, int nr, const std::string& neu)
{
    std::size_t von = 0;
    for (int i = 1; i < nr; ++i)
        von = text.find('\n', von) + 1;
    const std::size_t bis = text.find('\n', von) + 1;
    const std::string ende = text[bis - 2] == '\r' ? "\r\n" : "\n";
    return text.substr(0, von) + (neu.empty() ? "" : neu + ende) + text.substr(bis);
}

struct Schreibfehler {
    const char* name;
    std::string arbeit, schluessel;
    std::string ort;    // "DATEI:ZEILE: art" (or "DATEI: art") of the finding
    std::string nennt;  // what its text names: the key or the list
    int status;         // of --pruefen
    std::size_t zeilen; // the findings in all
};

void PrintTo(const Schreibfehler& f, std::ostream* os) { *os << f.name; }

const Schreibfehler faelle[] = {
    // a letter changed, swapped, dropped or added; '=', ':' or ';' for the comma
    {"Vertauscht", MitZeile(beispielArbeit, 24, "H/R/ABBR,H,ART_MSG,1,LU_TMEP,-3,LU_FEUCHT,1"), beispielSchluessel,
     "arbeit.txt:24: warnung", "gemeint ist wohl LU_TEMP", 1, 1},
    {"Gleichzeichen", MitZeile(beispielArbeit, 32, "ARB_NR=2007-015"), beispielSchluessel, "arbeit.txt:32: warnung",
     "zwischen ARB_NR und dem Wert steht '='", 1, 1},
    {"ZweimalInEinerZeile", MitZeile(beispielArbeit, 10, "P_AFN,38250014,P_AFN,38250014"), beispielSchluessel,
     "arbeit.txt:10: warnung", "(zum 2. Mal in dieser Zeile)", 1, 3},
    {"VerschriebenMitGleichzeichen", MitZeile(beispielArbeit, 24, "H/R/ABBR,H,ART_MSG,1,LU_TMEP=-3,LU_FEUCHT,1"),
     beispielSchluessel, "arbeit.txt:24: warnung",
     "zwischen 'LU_TMEP', gemeint ist wohl LU_TEMP, und dem Wert steht '='", 1, 1},
    {"OhneKlammer", MitZeile(beispielArbeit, 5, "LINIE,123401"), beispielSchluessel, "arbeit.txt:5: warnung",
     "'LINIE' ist kein Schl\xC3\xBCssel, gemeint ist wohl LINIE(S)", 1, 1},
    {"Doppelpunkt", MitZeile(beispielArbeit, 5, "LINIE(S):123401"), beispielSchluessel, "arbeit.txt:5: warnung",
     "zwischen LINIE(S) und dem Wert steht ':'", 1, 1},
    {"Geaendert", MitZeile(beispielArbeit, 4, "DATUN,15032007, ZEIT(B),08:12"), beispielSchluessel,
     "arbeit.txt:4: warnung", "gemeint ist wohl DATUM", 1, 2},
    {"Eingefuegt", MitZeile(beispielArbeit, 10, "P_ANFF,38250014"), beispielSchluessel, "arbeit.txt:10: warnung",
     "P_ANF fehlt in der Strecke ab Zeile 2: hier steht 'P_ANFF'", 1, 2},
    {"Ausgelassen", MitZeile(beispielArbeit, 7, "BEOB,0101,GENU,1,ABLFOLGE,1"), beispielSchluessel,
     "arbeit.txt:7: fehler", "GENAU fehlt in der Strecke ab Zeile 2: hier steht 'GENU'", 2, 2},
    {"LattenVerschrieben", MitZeile(beispielArbeit, 6, "INSTR,0011,LATEN,0501,LA_STAND,1,LA_TEIL,1,LA_UNTER,1"),
     beispielSchluessel, "arbeit.txt:6: warnung", "'LATEN' ist kein Schl\xC3\xBCssel, gemeint ist wohl LATTEN", 1, 3},
    // the missing key of a failing run is placed on its near miss (also of three letters)
    {"BeobachterKurz", MitZeile(beispielArbeit, 22, "BEO,0101,GENAU,1,ABLFOLGE,1"), beispielSchluessel,
     "arbeit.txt:22: fehler", "BEOB fehlt in der Strecke ab Zeile 17: hier steht 'BEO'", 2, 2},
    {"BeobachterVertauscht", MitZeile(beispielArbeit, 22, "BOEB,0101,GENAU,1,ABLFOLGE,1"), beispielSchluessel,
     "arbeit.txt:22: fehler", "BEOB fehlt in der Strecke ab Zeile 17: hier steht 'BOEB'", 2, 2},
    {"InKleinbuchstaben", MitZeile(beispielArbeit, 8, "h/r/abbr,H,art_msg,1,lu_temp,8,lu_feucht,1,bedek,x"),
     beispielSchluessel, "arbeit.txt:8: warnung", "gemeint ist wohl BEDECK", 1, 1},
    // a misspelt VERSION begins no section: its values overwrite those of the section before
    {"VersionVerschrieben", MitZeile(beispielArbeit, 17, "VERSOIN,14"), beispielSchluessel, "arbeit.txt:17: warnung",
     "gemeint ist wohl VERSION; der Wert dahinter wird nicht gelesen, hier beginnt dann keine neue Strecke", 1, 2},
    // a key at the end of its line: the value in the next one is not read
    {"WertInDerNaechstenZeile", MitZeile(MitZeile(beispielArbeit, 22, "BEOB"), 23, "0101,GENAU,1,ABLFOLGE,1"),
     beispielSchluessel, "arbeit.txt:22: fehler",
     "BEOB fehlt in der Strecke ab Zeile 17: hier steht BEOB am Ende der "
     "Zeile, ohne Wert",
     2, 2},
    {"SchluesselAmZeilenende", MitZeile(beispielArbeit, 10, "P_ANF"), beispielSchluessel, "arbeit.txt:10: warnung",
     "P_ANF steht am Ende der Zeile, ohne Wert: ein Wert wird nie aus der n\xC3\xA4"
     "chsten Zeile gelesen",
     1, 2},
    // a lost VERSION line: the later values overwrite the earlier ones
    {"VersionVerloren", MitZeile(beispielArbeit, 31, ""), beispielSchluessel, "arbeit.txt:31: warnung",
     "ARB_NR steht in der Strecke ein zweites Mal, mit '2007-015' statt '2007-014' aus Zeile 18", 1, 1},
    {"ZweimalAndererWert", MitZeile(beispielArbeit, 11, "P_END,38250031,BEOB,0102"), beispielSchluessel,
     "arbeit.txt:11: warnung", "BEOB steht in der Strecke ein zweites Mal, mit '0102' statt '0101' aus Zeile 7", 1, 1},
    // a list end missing in the middle: that list, where the next begins, once
    {"ListenendeFehlt", beispielArbeit, MitZeile(beispielSchluessel, 11, ""), "schluessel.txt:12: warnung",
     "Liste 2 (Beobachter) ist nicht abgeschlossen", 2, 2},
    // its consequence: an error at the first code of the work file looked up one list off
    {"ListenendeFehltFolge", beispielArbeit, MitZeile(beispielSchluessel, 11, ""), "arbeit.txt:7: fehler",
     "ABLFOLGE '1' wird in der Schl\xC3\xBCsseltabelle unter den Zeilen von Liste 6 statt Liste 5 (Ablesefolgen) "
     "gesucht, denn Liste 2 (Beobachter) ist nicht abgeschlossen (vor Zeile 12 fehlt ' -99')",
     2, 2},
    {"ListenendeFehltNachGleicherForm", beispielArbeit, MitZeile(beispielSchluessel, 16, ""),
     "schluessel.txt:17: warnung", "Liste 3 (Instrumenttypen) ist nicht abgeschlossen", 2, 2},
    {"ListenendeFehltVorLattennummern", beispielArbeit, MitZeile(beispielSchluessel, 31, ""),
     "schluessel.txt:32: warnung", "Liste 6 (Instrumentnummern) ist nicht abgeschlossen", 2, 2},
    // a code with a control character, a tab in the fixed columns, a staff number that is no number
    {"Steuerzeichen", MitZeile(beispielArbeit, 6, "INSTR,\"0011\x01\",LATTEN,0501,LA_STAND,1,LA_TEIL,1,LA_UNTER,1"),
     beispielSchluessel, "arbeit.txt:6: warnung", "INSTR enth\xC3\xA4lt ein Steuerzeichen (Byte 1 an Stelle 5)", 2, 2},
    {"Tabulator", beispielArbeit, MitZeile(beispielSchluessel, 23, "   1\tRVVR           1        R1V1V2R2"),
     "schluessel.txt:23: warnung", "Tabulator in Spalte 5 (Liste 5, Ablesefolgen)", 1, 1},
    {"LattennummerKeineZahl", beispielArbeit, MitZeile(beispielSchluessel, 33, "0501    24A10  1            24809  1"),
     "schluessel.txt:33: fehler", "Lattennummer '24A10' des Lattenpaars 0501 ist keine ganze Zahl", 2, 1},
    {"LattentypZweimalUnbekannt", beispielArbeit,
     MitZeile(beispielSchluessel, 33, "0501    24810  9            24809  9"), "schluessel.txt:33: warnung",
     "Lattentyp 9 der zweiten Latte des Lattenpaars 0501 fehlt in Liste 4", 1, 2},
    // (lists of the same shape whose codes do not begin again: the comment that names the next one)
    {"ListenendeFehltKommentarNenntDieListe", beispielArbeit,
     MitZeile(MitZeile(beispielSchluessel, 42, "   3 keine"), 40, ""), "schluessel.txt:41: warnung",
     "Liste 8 (Messarten) ist nicht abgeschlossen", 2, 2},
    // files of the other kind
    {"Vertauschte", beispielSchluessel, beispielArbeit, "schluessel.txt:2: fehler", "die Datei ist eine Arbeitsdatei",
     2, 2},
    {"BerichtAlsArbeitsdatei", std::string(70, '=') + "\r\nTitel\r\n", beispielSchluessel, "arbeit.txt: fehler",
     "die Datei ist ein Bericht", 2, 1},
};

class Schreibfehlerfall : public ::testing::TestWithParam<Schreibfehler> {};

TEST_P(Schreibfehlerfall, ImBefundMitZeile)
{
    const Schreibfehler& f = GetParam();
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", f.arbeit);
    SchreibeDatei(ordner / "schluessel.txt", f.schluessel);
    const Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, f.status) << lauf.Aus;
    const auto zeilen = Ausgabezeilen(lauf.Aus);
    EXPECT_EQ(zeilen.size(), f.zeilen) << lauf.Aus;
    // the finding: its place and kind, and what it names
    const std::string anfang = f.ort + ": ";
    bool gefunden = false;
    for (const auto& z : zeilen)
        gefunden = gefunden || (z.rfind(anfang, 0) == 0 && z.find(f.nennt) != std::string::npos);
    EXPECT_TRUE(gefunden) << anfang << "... " << f.nennt << " in\n" << lauf.Aus;
    // no line twice, and the check's own words
    EXPECT_EQ(std::set<std::string>(zeilen.begin(), zeilen.end()).size(), zeilen.size()) << lauf.Aus;
    for (const char* wort : {"Integerwert", "Code 22"})
        EXPECT_EQ(lauf.Aus.find(wort), std::string::npos) << wort << " in\n" << lauf.Aus;
}

INSTANTIATE_TEST_SUITE_P(, Schreibfehlerfall, ::testing::ValuesIn(faelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// Tokens that are keys, values, readings and the words of a note are no near
// misses: the sample with every key in lower case, with values that spell
// near misses, with set-up lines of readings and a note in a section gives
// no finding.
TEST(Schreibfehler, KeineOhneSchreibfehler)
{
    TempOrdner ordner;
    std::string arbeit = beispielArbeit;
    for (auto& c : arbeit)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    arbeit += "VERSION,14\r\nARB_NR,BEOBB\r\nDATUM,15032007,BEDECK,LATEN\r\nINSTR,0011,LATTEN,0501,LA_STAND,1\r\n"
              "BEOB,0101,GENAU,1,ABLFOLGE,1\r\nP_ANF,38250014,P_END,38250031\r\nSTPKT,1,ZW,30,R1,0.51750,V1,2.06328,R2,"
              "0.70239,V2,0.47931\r\n";
    // and the sample once more: its note in the first line ("* ... Linie 1234") falls into a section
    arbeit += beispielArbeit;
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    SchreibeDatei(ordner / "schluessel.txt", beispielSchluessel);
    const Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, 0) << lauf.Aus;
    EXPECT_EQ(lauf.Aus, "");
}

// The placed message of a run that fails on a missing key names the near
// miss's line and says that the key is missing; the library's text stays.
TEST(Schreibfehler, LaufNenntDieZeileDesSchreibfehlers)
{
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", MitZeile(beispielArbeit, 22, "BOEB,0101,GENAU,1,ABLFOLGE,1"));
    SchreibeDatei(ordner / "schluessel.txt", beispielSchluessel);
    const Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "e.txt"});
    EXPECT_EQ(lauf.Status, 22);
    EXPECT_EQ(lauf.Fehler,
              "mirelund: arbeit.txt:22: '' ist kein g\xC3\xBCltiger Integerwert (BEOB fehlt in der Strecke)\n");
}

// A wrong call names its reason before the usage lines.
TEST(Schreibfehler, FalscherAufrufNenntDenGrund)
{
    Beispielordner ordner;
    const struct {
        std::vector<std::string> argumente;
        std::string grund;
    } aufrufe[] = {
        {{"arbeit.txt", "schluessel.txt", "e.txt", "Linie", "1234"},
         "zu viele Argumente (5): nach ARBEITSDATEI, SCHLUESSELTABELLE und ERGEBNISDATEI folgt h\xC3\xB6"
         "chstens ein "
         "TITEL; ein TITEL mit Leerzeichen geh\xC3\xB6rt in Anf\xC3\xBChrungszeichen, etwa \"Linie 1234\""},
        {{"arbeit.txt", "schluessel.txt"}, "zu wenige Argumente (2)"},
        {{"--pruefen", "arbeit.txt"}, "--pruefen erwartet genau zwei Dateien"},
        {{"--pruefen", "--json", "arbeit.txt", "schluessel.txt"}, "--pruefen und --json passen nicht zusammen"},
        {{"--still", "--pruefen", "arbeit.txt", "schluessel.txt"}, "--pruefen und --still passen nicht zusammen"},
        {{"--bla", "arbeit.txt", "schluessel.txt", "e.txt"}, "unbekannte Option --bla"},
    };
    for (const auto& a : aufrufe) {
        const Lauf lauf = Kommando(ordner.Pfad(), a.argumente, {{"LC_ALL", "de_DE.UTF-8"}});
        EXPECT_EQ(lauf.Status, 64) << a.grund;
        EXPECT_EQ(lauf.Fehler.rfind("mirelund: " + a.grund, 0), 0u) << lauf.Fehler;
        EXPECT_NE(lauf.Fehler.find("\nAufruf: mirelund"), std::string::npos) << lauf.Fehler;
        EXPECT_FALSE(Existiert(ordner / "e.txt"));
    }
}

} // namespace
