// Hostile inputs: very long lines, very many lines, lines of separators only,
// a very large key table, every byte value, codes at and past the limits of
// 32-bit integers.  Each job must end with the right report or a clear code,
// never with a crash, and in time linear in its size (the benchmark measures
// that; nothing here is timed).
//
// The large inputs are scaled down for the regular runs.  With the variable
// MIRELUND_VOLLE_GROESSE=1 they have their full sizes: a 100 MB line, ten
// million lines, a key table of one million lines.
#include "Hilfen.h"
#include "lauf/Lauf.h"
#include "mirelund.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

using namespace testhilfen;

bool VolleGroesse()
{
    const char* v = std::getenv("MIRELUND_VOLLE_GROESSE");
    return v && *v && std::string(v) != "0";
}

// full size, or the scaled-down size of the regular runs
std::size_t Groesse(std::size_t voll, std::size_t klein) { return VolleGroesse() ? voll : klein; }

std::string Beispiel(const char* name) { return LiesDatei(std::string(MIRELUND_BEISPIELE) + "/" + name); }

// A section whose codes all resolve through the sample key table (a section
// without one of them ends the report with the integer failure of the empty
// text).
std::string Strecke(const std::string& genau = "1")
{
    return "VERSION,14,ARB_NR,2007-014,BEOB,0101,INSTR,0011,LATTEN,0501,LA_STAND,1,ABLFOLGE,1,DATUM,15032007,"
           "LINIE(S),123401,P_ANF,38250014,P_END,38250031,LU_TEMP,8,GENAU," +
           genau + "\n";
}

struct Job {
    int Code = -1;
    std::string Argument;
    std::string Bericht;
    std::vector<std::string> Zeilen;
    std::vector<std::string> Eintraege; // of the folder afterwards
};

Job Laufe(const std::string& arbeit, const std::string& schluessel)
{
    TempOrdner ordner;
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    SchreibeDatei(ordner / "schluessel.txt", schluessel);
    SetzeZeit(ordner / "arbeit.txt", 2007, 6, 21, 9, 5, 4);
    SetzeZeit(ordner / "schluessel.txt", 2007, 6, 21, 14, 3, 9);
    std::string erg = ordner / "ergebnis.txt";
    mirelund::TErgebnis e = mirelund::Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                                                  erg.c_str(), "Titel");
    Job j;
    j.Code = e.Code;
    j.Argument = e.Argument;
    j.Eintraege = ordner.Eintraege();
    if (Existiert(erg)) {
        j.Bericht = LiesDatei(erg);
        j.Zeilen = Zeilen(j.Bericht);
    }
    // names in the file block differ from folder to folder
    for (std::size_t i : {4u, 7u, 10u, 11u})
        if (i < j.Zeilen.size())
            j.Zeilen[i] = "-";
    return j;
}

// The line after the heading of a summary section.
std::string NachUeberschrift(const Job& j, const std::string& ueberschrift, std::size_t n = 1)
{
    for (std::size_t i = 0; i + n < j.Zeilen.size(); ++i)
        if (j.Zeilen[i] == ueberschrift)
            return j.Zeilen[i + n];
    return "(no heading " + ueberschrift + ")";
}

void ErwarteBericht(const Job& j)
{
    ASSERT_EQ(j.Code, 0) << j.Argument;
    ASSERT_GE(j.Zeilen.size(), 13u);
    EXPECT_EQ(j.Bericht.substr(j.Bericht.size() - 2), "\r\n");
    EXPECT_EQ(j.Eintraege, (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
}

const Job& LeereArbeitsdatei()
{
    static const Job j = Laufe("", Beispiel("schluessel.txt"));
    return j;
}

// --- one very long line

TEST(Feindlich, LangeZeileOhneZeilenumbruchOhneStrecke)
{
    std::string arbeit(Groesse(100u << 20, 8u << 20), 'x');
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    ErwarteBericht(j);
    EXPECT_EQ(j.Zeilen, LeereArbeitsdatei().Zeilen);
}

TEST(Feindlich, LangeZeileAlsWertEinesSchluessels)
{
    std::size_t n = Groesse(100u << 20, 8u << 20);
    std::string arbeit = Strecke() + "ARB_NR,";
    arbeit.append(n, 'a');
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    ErwarteBericht(j);
    std::string zeile = NachUeberschrift(j, "Arbeitsnummer(n):");
    EXPECT_EQ(zeile.size(), n + 2);
    EXPECT_EQ(zeile, "  " + std::string(n, 'A'));
}

TEST(Feindlich, LangeZeileAlsCodeGibtDenIntegerfehler)
{
    std::size_t n = Groesse(100u << 20, 8u << 20);
    std::string arbeit = "VERSION,14,BEOB,";
    arbeit.append(n, '7');
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    EXPECT_EQ(j.Code, MIRELUND_FEHLER_INTEGER);
    EXPECT_EQ(j.Argument, std::string(n, '7'));
    EXPECT_EQ(j.Eintraege, (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
}

// --- very many lines

TEST(Feindlich, ZehnMillionenLeereZeilen)
{
    std::size_t n = Groesse(10'000'000, 2'000'000);
    for (const char* umbruch : {"\n", "\r\n", "\r"}) {
        std::string arbeit;
        arbeit.reserve(n * 2);
        for (std::size_t i = 0; i < n; ++i)
            arbeit += umbruch;
        Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
        ErwarteBericht(j);
        EXPECT_EQ(j.Zeilen, LeereArbeitsdatei().Zeilen) << "line break " << static_cast<int>(umbruch[0]);

        // the same lines inside one section: its keys are still found after them
        Job k = Laufe(Strecke() + arbeit + "ARB_NR,2007-001" + umbruch, Beispiel("schluessel.txt"));
        ErwarteBericht(k);
        EXPECT_EQ(NachUeberschrift(k, "Arbeitsnummer(n):"), "  2007-001");
    }
}

TEST(Feindlich, EineMillionStrecken)
{
    // one section per line
    std::size_t n = Groesse(1'000'000, 100'000);
    std::string arbeit;
    const std::string zeile = "VERSION,14,BEOB,0101,INSTR,0011,LATTEN,0501,GENAU,1,ABLFOLGE,1\n";
    arbeit.reserve(n * zeile.size());
    for (std::size_t i = 0; i < n; ++i)
        arbeit += zeile;
    arbeit += Strecke();
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    ErwarteBericht(j);
    // the empty number of the n sections without ARB_NR and the one of the last
    EXPECT_EQ(NachUeberschrift(j, "Arbeitsnummer(n):"), "    2007-014");
}

TEST(Feindlich, StreckenOhneCodesGebenDenIntegerfehler)
{
    // sections without codes: the empty text is no integer.  Each section
    // holds its 24 fields, so ten million of them take about 4 GB.
    std::size_t n = Groesse(10'000'000, 200'000);
    std::string arbeit;
    arbeit.reserve(n * 8);
    for (std::size_t i = 0; i < n; ++i)
        arbeit += "VERSION\n";
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    EXPECT_EQ(j.Code, MIRELUND_FEHLER_INTEGER);
    EXPECT_EQ(j.Argument, "");
    EXPECT_EQ(j.Eintraege, (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
}

// --- separators only

TEST(Feindlich, NurKommasOderNurAnfuehrungszeichen)
{
    std::size_t n = Groesse(10u << 20, 2u << 20);
    const Job& leer = LeereArbeitsdatei();
    for (char zeichen : {',', '"'}) {
        for (std::size_t laenge : {n, n + 1}) {
            std::string zeichenfolge(laenge, zeichen);
            Job j = Laufe(zeichenfolge, Beispiel("schluessel.txt"));
            ErwarteBericht(j);
            EXPECT_EQ(j.Zeilen, leer.Zeilen) << zeichen << " x " << laenge;

            // after a section: tokens that are all empty or quotes, no key among them
            Job k = Laufe(Strecke() + "VERSION," + zeichenfolge + "\n" + zeichenfolge, Beispiel("schluessel.txt"));
            EXPECT_EQ(k.Code, MIRELUND_FEHLER_INTEGER) << zeichen << " x " << laenge;
            EXPECT_EQ(k.Argument, "");
            Job m = Laufe(Strecke() + zeichenfolge + "\n" + zeichenfolge, Beispiel("schluessel.txt"));
            ErwarteBericht(m);
            EXPECT_EQ(m.Zeilen, Laufe(Strecke(), Beispiel("schluessel.txt")).Zeilen) << zeichen << " x " << laenge;
        }
    }
}

TEST(Feindlich, SchluesselUndKommasImWechsel)
{
    // a key followed by an empty token, many times over in one line
    std::size_t n = Groesse(2'000'000, 200'000);
    std::string arbeit = Strecke() + "X";
    for (std::size_t i = 0; i < n; ++i)
        arbeit += ",ARB_NR,";
    arbeit += ",ARB_NR,\"x\"\"y\"\n";
    Job j = Laufe(arbeit, Beispiel("schluessel.txt"));
    ErwarteBericht(j);
    EXPECT_EQ(NachUeberschrift(j, "Arbeitsnummer(n):"), "  X\"Y");
}

// --- a large key table

TEST(Feindlich, SchluesseltabelleMitEinerMillionZeilen)
{
    std::size_t n = Groesse(1'000'000, 200'000);
    std::string tabelle = "1010 Vermessungsamt Nord\n -99\n";
    tabelle.reserve(n * 37);
    char zeile[64];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(zeile, sizeof zeile, "%04zu Name%07zu               1010\n", i % 10000, i);
        tabelle += zeile;
    }
    tabelle += " -99\n";
    Job j = Laufe(Strecke(), tabelle);
    ErwarteBericht(j);
    // the last of the records with code 101 wins
    std::size_t letzter = (n - 1 - 101) / 10000 * 10000 + 101;
    std::snprintf(zeile, sizeof zeile, "  0101 = Name%07zu / Vermessungsamt Nord", letzter);
    EXPECT_EQ(NachUeberschrift(j, "Beobachter:"), zeile);
}

TEST(Feindlich, SchluesseltabelleNurAbschnittsendenOderKommentare)
{
    std::size_t n = Groesse(1'000'000, 200'000);
    std::string enden, kommentare;
    for (std::size_t i = 0; i < n; ++i) {
        enden += " -99\n";
        kommentare += "* -99\n";
    }
    const Job leer = Laufe(Beispiel("arbeit.txt"), "");
    ErwarteBericht(leer);
    for (const std::string* tabelle : {&enden, &kommentare}) {
        Job j = Laufe(Beispiel("arbeit.txt"), *tabelle);
        ErwarteBericht(j);
        EXPECT_EQ(j.Zeilen, leer.Zeilen);
    }
}

// --- every byte value

TEST(Feindlich, AlleBytesInDenWerten)
{
    // bytes 128 to 255 and the printable ones that separate nothing, in one token
    std::string token;
    for (int b = 33; b < 256; ++b)
        if (b != ',' && b != '"' && b != 127)
            token += static_cast<char>(b);
    token += static_cast<char>(127);
    std::string gross = token;
    for (char& c : gross)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);

    // and every byte from 1 to 255 but CR and LF in a quoted token
    std::string zitiert = "\"";
    std::string zitiertWert;
    for (int b = 1; b < 256; ++b) {
        if (b == '\r' || b == '\n')
            continue;
        zitiert += static_cast<char>(b);
        zitiertWert += static_cast<char>(b);
        if (b == '"')
            zitiert += '"';
    }
    zitiert += "\"";
    for (char& c : zitiertWert)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);

    Job j = Laufe(Strecke() + "ARB_NR," + token + "\n" + Strecke() + "ARB_NR," + zitiert + "\n",
                  Beispiel("schluessel.txt"));
    ErwarteBericht(j);
    std::string nummern = NachUeberschrift(j, "Arbeitsnummer(n):");
    EXPECT_NE(nummern.find("  " + gross), std::string::npos);
    EXPECT_NE(nummern.find("  " + zitiertWert), std::string::npos);

    // names of the key table keep their bytes; the report trims bytes up to 32 at both ends
    std::string name;
    for (int b = 1; b < 256 && name.size() < 24; ++b)
        if (b != '\r' && b != '\n')
            name += static_cast<char>(b == 1 ? 'N' : b + 100 > 255 ? b : b + 100);
    std::string tabelle = "1010 Amt\n -99\n0101 " + name.substr(0, 24) + "  1010\n -99\n";
    Job k = Laufe(Strecke(), tabelle);
    ErwarteBericht(k);
    EXPECT_EQ(NachUeberschrift(k, "Beobachter:"), "  0101 = " + name.substr(0, 24) + " / Amt");
}

TEST(Feindlich, ZufaelligeBytes)
{
    // 0 to 255 everywhere; NUL ends the content, so it is rarer here
    std::mt19937 zufall(20070621);
    std::size_t n = Groesse(8u << 20, 1u << 20);
    for (int runde = 0; runde < 8; ++runde) {
        std::string arbeit(n, '\0'), tabelle(n / 4, '\0');
        auto fuelle = [&](std::string& s) {
            for (auto& c : s) {
                unsigned v = zufall() & 0xFFFF;
                c = static_cast<char>(v >> 8 == 0 ? 0 : (v & 0xFF) == 0 ? 1 : v & 0xFF);
            }
        };
        fuelle(arbeit);
        fuelle(tabelle);
        if (runde % 2 == 1) // sections from the start
            arbeit.replace(0, 11, "VERSION,14\n");
        Job j = Laufe(arbeit, tabelle);
        ASSERT_TRUE(j.Code == 0 || j.Code == MIRELUND_FEHLER_INTEGER) << j.Code;
        if (j.Code == 0)
            ErwarteBericht(j);
        else
            EXPECT_EQ(j.Eintraege, (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
    }
}

TEST(Feindlich, NulBeendetDenInhalt)
{
    for (std::string_view rest : {"BEOB,01x1", "\nBEOB,01x1\n", "\n\xFF\xFE"}) {
        std::string arbeit = Strecke() + "ARB_NR,1\n";
        arbeit += '\0';
        arbeit += rest;
        Job j = Laufe(arbeit, std::string(" -99\n\0 -99\n", 11));
        ErwarteBericht(j);
        EXPECT_EQ(NachUeberschrift(j, "Arbeitsnummer(n):"), "  1");
    }
}

// --- codes at and past the limits of 32-bit integers

struct Grenzfall {
    const char* Genau;
    int Code;
    const char* Zeile; // the accuracy line, or the text the conversion names
};

class Grenzwerte : public ::testing::TestWithParam<Grenzfall> {};

TEST_P(Grenzwerte, CodeAmRandDesWertebereichs)
{
    const Grenzfall& f = GetParam();
    Job j = Laufe(Strecke(f.Genau), Beispiel("schluessel.txt"));
    ASSERT_EQ(j.Code, f.Code) << f.Genau << ": " << j.Argument;
    if (f.Code == 0) {
        ErwarteBericht(j);
        EXPECT_EQ(NachUeberschrift(j, "Vorg. Messgenauigkeit(en):"), f.Zeile);
    } else {
        EXPECT_EQ(j.Argument, f.Zeile);
        EXPECT_EQ(j.Eintraege, (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
    }
}

#define KOEHLER "  J\xFCrgen K\xF6hler = "
INSTANTIATE_TEST_SUITE_P(
    Feindlich, Grenzwerte,
    ::testing::Values(Grenzfall{"2147483647", 0, KOEHLER}, Grenzfall{"-2147483648", 0, KOEHLER},
                      Grenzfall{"+2147483647", 0, KOEHLER}, Grenzfall{"000000000002147483647", 0, KOEHLER},
                      Grenzfall{"$7FFFFFFF", 0, KOEHLER}, Grenzfall{"$80000000", 0, KOEHLER},
                      Grenzfall{"$FFFFFFFF", 0, KOEHLER}, Grenzfall{"0X00000000FFFFFFFF", 0, KOEHLER},
                      Grenzfall{"$00000001", 0, KOEHLER "0,3 mm * Wurzel(L) (I. Ordnung)"},
                      Grenzfall{"2147483648", MIRELUND_FEHLER_INTEGER, "2147483648"},
                      Grenzfall{"-2147483649", MIRELUND_FEHLER_INTEGER, "-2147483649"},
                      Grenzfall{"4294967296", MIRELUND_FEHLER_INTEGER, "4294967296"},
                      Grenzfall{"99999999999999999999", MIRELUND_FEHLER_INTEGER, "99999999999999999999"},
                      Grenzfall{"$100000000", MIRELUND_FEHLER_INTEGER, "$100000000"},
                      Grenzfall{"-$1", MIRELUND_FEHLER_INTEGER, "-$1"},
                      Grenzfall{"--1", MIRELUND_FEHLER_INTEGER, "--1"}));

} // namespace
