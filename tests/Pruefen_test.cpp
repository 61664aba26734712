// The check of the input files (mirelund --pruefen), the placed message of
// a failing run, the line about the findings after a run, the guard of the
// result file and the title from a UTF-8 terminal.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using namespace aussen;
using namespace std::string_literals;

const std::string schluessel = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/schluessel.txt");

// A section of the sample's codes; the keys given replace those lines.
std::string Strecke(const std::string& aenderung = "")
{
    std::string s = "VERSION,14\r\n"
                    "ARB_NR,2007-014\r\n"
                    "DATUM,15032007\r\n"
                    "INSTR,0011,LATTEN,0501,LA_STAND,1\r\n"
                    "BEOB,0101,GENAU,1,ABLFOLGE,1\r\n"
                    "LU_TEMP,8\r\n"
                    "P_ANF,3546001,P_END,3546002\r\n";
    return s + aenderung;
}

// "DATEI:ZEILE: art" of each finding, in order.
std::vector<std::string> Orte(const std::string& ausgabe)
{
    std::vector<std::string> orte;
    static const std::regex zeile(R"(^([^:]+):(?:([0-9]+):)? (fehler|warnung): .*$)");
    std::vector<std::string> zeilen;
    for (std::size_t von = 0; von < ausgabe.size();) {
        const std::size_t bis = ausgabe.find('\n', von);
        zeilen.push_back(ausgabe.substr(von, bis - von));
        von = bis == std::string::npos ? ausgabe.size() : bis + 1;
    }
    for (const auto& z : zeilen) {
        std::smatch m;
        if (std::regex_match(z, m, zeile))
            orte.push_back(m[1].str() + ":" + m[2].str() + " " + m[3].str());
        else
            orte.push_back("?" + z);
    }
    return orte;
}

struct Fall {
    const char* name;
    std::string arbeit, schluessel;
    std::vector<std::string> orte; // of the findings, in order
    int status;
    std::string text = {}; // a part of the first finding's text
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// (the key table's sections end at line 6, 11, 16, 21, 26, 31, 36 and so on)
const Fall faelle[] = {
    {"Sauber", Strecke() + Strecke(), schluessel, {}, 0},
    // errors: the run fails, or its report is certainly not what was meant
    {"BeobachterFehlt",
     "VERSION,14\r\nINSTR,0011\r\n",
     schluessel,
     {"arbeit.txt:1 fehler", "arbeit.txt:1 warnung", "arbeit.txt:1 warnung", "arbeit.txt:1 warnung"},
     2,
     "BEOB fehlt"},
    {"CodeKeineZahl",
     Strecke("GENAU,x\r\n") + Strecke("BEOB,01a1\r\n"),
     schluessel,
     {"arbeit.txt:8 fehler", "arbeit.txt:16 fehler"},
     2,
     "'X' ist kein g\xC3\xBCltiger Integerwert (GENAU)"},
    {"KeineStrecke", "* nur ein Kommentar\r\n", schluessel, {"arbeit.txt: fehler"}, 2, "keine Strecke"},
    // (the codes of the work file are then all missing in the key table)
    {"SchluesseltabelleAlsArbeitsdatei",
     Strecke(),
     Strecke(),
     {"arbeit.txt:4 warnung",     "arbeit.txt:4 warnung",     "arbeit.txt:5 warnung",     "arbeit.txt:5 warnung",
      "arbeit.txt:5 warnung",     "schluessel.txt: warnung",  "schluessel.txt:1 fehler",  "schluessel.txt:1 warnung",
      "schluessel.txt:2 warnung", "schluessel.txt:2 warnung", "schluessel.txt:3 warnung", "schluessel.txt:3 warnung",
      "schluessel.txt:4 warnung", "schluessel.txt:4 warnung", "schluessel.txt:5 warnung", "schluessel.txt:5 warnung",
      "schluessel.txt:6 warnung", "schluessel.txt:6 warnung", "schluessel.txt:7 warnung", "schluessel.txt:7 warnung"},
     2,
     "INSTR 0011 fehlt"},
    {"BerichtAlsSchluesseltabelle",
     Strecke(),
     std::string(70, '=') + "\r\nTitel\r\n",
     {"arbeit.txt:4 warnung", "arbeit.txt:4 warnung", "arbeit.txt:5 warnung", "arbeit.txt:5 warnung",
      "arbeit.txt:5 warnung", "schluessel.txt: warnung", "schluessel.txt:1 fehler", "schluessel.txt:1 warnung",
      "schluessel.txt:2 warnung", "schluessel.txt:2 warnung", "schluessel.txt:2 warnung"},
     2},
    // warnings: the report shows defaults or leaves values out
    {"UnbekannterBeobachter",
     Strecke("BEOB,0209\r\n"),
     schluessel,
     {"arbeit.txt:8 warnung"},
     1,
     "BEOB 0209 fehlt in der Schl\xC3\xBCsseltabelle"},
    {"TemperaturDatumPunkte",
     Strecke("LU_TEMP,9a\r\nDATUM,32132024\r\nP_ANF,354\r\n"),
     schluessel,
     {"arbeit.txt:8 warnung", "arbeit.txt:9 warnung", "arbeit.txt:10 warnung"},
     1,
     "LU_TEMP '9A'"},
    {"LattenstandWederEinsNochZwei",
     Strecke("LA_STAND,3\r\n"),
     schluessel,
     {"arbeit.txt:8 warnung"},
     1,
     "LA_STAND '3' ist weder 1 noch 2"},
    {"SchluesselVorDerErstenStrecke",
     "BEOB,0101\r\n" + Strecke(),
     schluessel,
     {"arbeit.txt:1 warnung"},
     1,
     "BEOB vor der ersten Strecke"},
    {"ZeilenendenWieImEditor", "* a\r\n* b\n* c\r" + Strecke("BEOB,0209\n"), schluessel, {"arbeit.txt:11 warnung"}, 1},
    // (the first line does not begin with VERSION: its section is lost)
    {"ByteOrderMark",
     "\xEF\xBB\xBF" + Strecke(),
     schluessel,
     {"arbeit.txt: fehler", "arbeit.txt:1 warnung", "arbeit.txt:2 warnung", "arbeit.txt:3 warnung",
      "arbeit.txt:4 warnung", "arbeit.txt:4 warnung", "arbeit.txt:4 warnung", "arbeit.txt:5 warnung",
      "arbeit.txt:5 warnung", "arbeit.txt:5 warnung", "arbeit.txt:6 warnung", "arbeit.txt:7 warnung",
      "arbeit.txt:7 warnung"},
     2},
    {"Utf8ImWert",
     Strecke("BESOND,\"Gr\xC3\xBC\xC3\x9F"
             "e\"\r\n"),
     schluessel,
     {"arbeit.txt:8 warnung"},
     1,
     "UTF-8"},
    // too short for the office's column, twice the same code, lists missing
    {"SchluesseltabelleKurzUndDoppelt",
     Strecke(),
     "1010 Amt\r\n -99\r\n0101 Name\r\n0101 Name2\r\n",
     {"arbeit.txt:4 warnung", "arbeit.txt:4 warnung", "arbeit.txt:5 warnung", "arbeit.txt:5 warnung",
      "schluessel.txt: warnung", "schluessel.txt:3 warnung", "schluessel.txt:3 warnung", "schluessel.txt:4 warnung",
      "schluessel.txt:4 warnung", "schluessel.txt:4 warnung"},
     1,
     "INSTR 0011 fehlt"},
};

class Befunde : public ::testing::TestWithParam<Fall> {};

TEST_P(Befunde, MitZeileUndArt)
{
    const Fall& f = GetParam();
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", f.arbeit);
    SchreibeDatei(ordner / "schluessel.txt", f.schluessel);
    Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, f.status) << lauf.Aus;
    EXPECT_EQ(lauf.Fehler, "");
    EXPECT_EQ(Orte(lauf.Aus), f.orte) << lauf.Aus;
    if (!f.text.empty()) {
        const auto zeilen = Zeilen(lauf.Aus);
        ASSERT_FALSE(zeilen.empty());
        EXPECT_NE(zeilen[0].find(f.text), std::string::npos) << zeilen[0];
    }
    // every line it names is in the file (CR LF, LF and CR each end one)
    long anzahl = 0;
    for (std::size_t i = 0; i < f.arbeit.size(); ++i)
        if (f.arbeit[i] == '\r' || (f.arbeit[i] == '\n' && (i == 0 || f.arbeit[i - 1] != '\r')))
            ++anzahl;
    if (!f.arbeit.empty() && f.arbeit.back() != '\r' && f.arbeit.back() != '\n')
        ++anzahl;
    for (const auto& o : Orte(lauf.Aus))
        if (o.rfind("arbeit.txt:", 0) == 0 && o[11] != ' ') {
            EXPECT_LE(std::stol(o.substr(11)), anzahl) << o;
        }
}

INSTANTIATE_TEST_SUITE_P(, Befunde, ::testing::ValuesIn(faelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

TEST(Pruefen, BeispielOhneBefundUndFehlendeDatei)
{
    Beispielordner ordner;
    Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Aus, "");
    lauf = Kommando(ordner.Pfad(), {"--pruefen", "fehlt.txt", "schluessel.txt"});
    EXPECT_EQ(lauf.Status, 2);
    EXPECT_EQ(lauf.Aus, "fehlt.txt: fehler: Datei fehlt.txt kann nicht ge\xC3\xB6"
                        "ffnet werden\n");
    lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt"});
    EXPECT_EQ(lauf.Status, 64);
}

// 1.234.567
std::string MitPunkten(std::size_t n)
{
    const std::string z = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (i > 0 && (z.size() - i) % 3 == 0)
            text += '.';
        text += z[i];
    }
    return text;
}

// The first NUL byte ends a file's content: the check warns at its line,
// with the bytes left out; a device without end ends at once.
TEST(Pruefen, NulBeendetDenInhalt)
{
    TempOrdner ordner;
    // (the NUL at the start of line 8 of the work file, in line 2 of the key table after the first list's end)
    SchreibeDatei(ordner / "arbeit.txt", Strecke() + "\0BEOB,01x1\r\n"s);
    const std::size_t ende = schluessel.find(" -99") + 4;
    SchreibeDatei(ordner / "schluessel.txt", schluessel.substr(0, ende) + '\0' + schluessel.substr(ende));
    const std::string zeileSchluessel = std::to_string(Zeilen(schluessel.substr(0, ende)).size());
    Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"});
    EXPECT_NE(lauf.Aus.find("arbeit.txt:8: warnung: NUL-Byte: hier endet der Inhalt der Datei; die restlichen 12 "
                            "Bytes werden nicht gelesen\n"),
              std::string::npos)
        << lauf.Aus;
    EXPECT_NE(lauf.Aus.find("schluessel.txt:" + zeileSchluessel +
                            ": warnung: NUL-Byte: hier endet der Inhalt der Datei; die restlichen " +
                            MitPunkten(schluessel.size() - ende + 1) + " Bytes werden nicht gelesen\n"),
              std::string::npos)
        << lauf.Aus;
    EXPECT_EQ(lauf.Aus.find("01X1"), std::string::npos) << lauf.Aus; // nothing after the NUL is read

    // a file read in parts at the same time: the NUL in a part of its own
    {
        std::string gross;
        while (gross.size() < 24u * 1024 * 1024)
            gross += Strecke();
        const std::size_t stelle = gross.size() / 3 / Strecke().size() * Strecke().size();
        const std::size_t zeile = stelle / Strecke().size() * 7 + 1;
        gross.insert(stelle, 1, '\0');
        SchreibeDatei(ordner / "gross.txt", gross);
        SchreibeDatei(ordner / "ganz.txt", schluessel);
        Lauf teile = Kommando(ordner.Pfad(), {"--pruefen", "gross.txt", "ganz.txt"});
        EXPECT_NE(teile.Aus.find("gross.txt:" + std::to_string(zeile) +
                                 ": warnung: NUL-Byte: hier endet der Inhalt der Datei; die restlichen " +
                                 MitPunkten(gross.size() - stelle) + " Bytes werden nicht gelesen\n"),
                  std::string::npos)
            << teile.Aus.substr(0, 2000);
    }

    for (const char* geraet : {"/dev/zero", "/dev/urandom"}) {
        SCOPED_TRACE(geraet);
        for (std::vector<std::string> dateien :
             {std::vector<std::string>{geraet, "schluessel.txt"}, std::vector<std::string>{"arbeit.txt", geraet}}) {
            Lauf pruefung = Kommando(ordner.Pfad(), {"--pruefen", dateien[0], dateien[1]}, {}, -1, 10);
            EXPECT_FALSE(pruefung.Abgebrochen);
            EXPECT_TRUE(pruefung.Status == 1 || pruefung.Status == 2) << pruefung.Status;
            if (std::string_view(geraet) == "/dev/zero") {
                EXPECT_NE(pruefung.Aus.find(std::string(geraet) +
                                            ":1: warnung: NUL-Byte: hier endet der Inhalt der Datei; der Rest wird "
                                            "nicht gelesen\n"),
                          std::string::npos)
                    << pruefung.Aus;
            }
            Lauf lauf2 = Kommando(ordner.Pfad(), {"--still", dateien[0], dateien[1], "ergebnis.txt"}, {}, -1, 10);
            EXPECT_FALSE(lauf2.Abgebrochen);
            EXPECT_NE(lauf2.Status, -1);
        }
    }
}

// A run with findings says so on stderr, and keeps its exit status and report.
TEST(Pruefen, ZeileNachDemLaufUndStill)
{
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", Strecke("BEOB,0209\r\nLA_STAND,3\r\n"));
    SchreibeDatei(ordner / "schluessel.txt", schluessel);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"});
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Fehler, "mirelund: Bericht geschrieben, aber die Pr\xC3\xBC"
                           "fung hat 2 Warnungen gefunden; "
                           "Einzelheiten: mirelund --pruefen arbeit.txt schluessel.txt\n");
    const std::string bericht = LiesDatei(ordner / "ergebnis.txt");
    lauf = Kommando(ordner.Pfad(), {"--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt"});
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Fehler, "");
    const auto a = Zeilen(bericht), b = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (i != 11) {
            EXPECT_EQ(a[i], b[i]) << i;
        }
}

// Swapped arguments do not replace a key table by a report.
TEST(Pruefen, FremdeErgebnisdateiBleibt)
{
    Beispielordner ordner;
    const std::string tabelle = LiesDatei(ordner / "schluessel.txt");
    std::filesystem::copy_file(ordner.Pfad() / "schluessel.txt", ordner.Pfad() / "schl.txt");
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "schl.txt"});
    EXPECT_EQ(lauf.Status, 66);
    EXPECT_NE(lauf.Fehler.find("schl.txt ist kein Bericht"), std::string::npos) << lauf.Fehler;
    EXPECT_EQ(LiesDatei(ordner / "schl.txt"), tabelle);
    // an earlier report is replaced, and so is anything with --ueberschreiben
    lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "schl.txt"}, {}); // still the table
    EXPECT_EQ(lauf.Status, 66);
    lauf = Kommando(ordner.Pfad(), {"--ueberschreiben", "arbeit.txt", "schluessel.txt", "schl.txt"});
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    EXPECT_EQ(Zeilen(LiesDatei(ordner / "schl.txt"))[0], trennlinie);
    lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "schl.txt"});
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
}

// A title from a UTF-8 terminal comes into the report as Windows-1252.
TEST(Pruefen, TitelVomUtf8Terminal)
{
    Beispielordner ordner;
    const Umgebung utf8 = {{"LC_ALL", "de_DE.UTF-8"}};
    Lauf lauf = Kommando(ordner.Pfad(),
                         {"arbeit.txt", "schluessel.txt", "e.txt",
                          "Pr\xC3\xBC"
                          "fung \xE2\x82\xAC"},
                         utf8);
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    EXPECT_EQ(Zeilen(LiesDatei(ordner / "e.txt"))[1], "Pr\xFC"
                                                      "fung \x80");
    // a character Windows-1252 lacks: refused, nothing written
    lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "f.txt", "Linie \xE2\x88\x9A"}, utf8);
    EXPECT_EQ(lauf.Status, 65);
    EXPECT_NE(lauf.Fehler.find("Windows-1252"), std::string::npos) << lauf.Fehler;
    EXPECT_FALSE(Existiert(ordner / "f.txt"));
    // bytes that are no UTF-8 stay as they are, and so does any title elsewhere
    lauf = Kommando(ordner.Pfad(),
                    {"arbeit.txt", "schluessel.txt", "g.txt",
                     "Pr\xFC"
                     "fung"},
                    utf8);
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(Zeilen(LiesDatei(ordner / "g.txt"))[1], "Pr\xFC"
                                                      "fung");
    lauf = Kommando(ordner.Pfad(),
                    {"arbeit.txt", "schluessel.txt", "h.txt",
                     "Pr\xC3\xBC"
                     "fung"},
                    {{"LC_ALL", "C"}});
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(Zeilen(LiesDatei(ordner / "h.txt"))[1], "Pr\xC3\xBC"
                                                      "fung");
}

} // namespace
