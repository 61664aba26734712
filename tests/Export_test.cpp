// The face of the library to a host: its exported symbols, Version and Info
// byte by byte, and the argument checks of Headerdaten with their order.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include <unistd.h>

namespace {

using namespace aussen;

// The functions that mirelund.h declares with MIRELUND_API.
std::map<std::string, std::string> FunktionenDesHeaders()
{
    // A header that cannot be opened leaves the map empty without an error here; the count of 18
    // in the test below notices it.
    std::ifstream kopf(MIRELUND_HEADER);
    std::stringstream text;
    text << kopf.rdbuf();
    const std::string inhalt = text.str();
    std::map<std::string, std::string> namen;
    // The part [^;(]* runs over line breaks but not past a semicolon or a bracket, so a match
    // stays within one declaration. Group 1 is the word between MIRELUND_CALL and the opening
    // bracket: "MIRELUND_API int MIRELUND_CALL Headerdaten(" gives Headerdaten.
    const std::regex deklaration(R"(MIRELUND_API[^;(]*MIRELUND_CALL\s+(\w+)\s*\()");
    // T is nm's letter for a global symbol in the code section. With it as the value, the map can
    // be compared with nm's output in one step, and an exported variable fails just as a surplus
    // function does.
    for (auto it = std::sregex_iterator(inhalt.begin(), inhalt.end(), deklaration); it != std::sregex_iterator(); ++it)
        namen[(*it)[1]] = "T";
    return namen;
}

TEST(Export, NurDieFunktionenDesHeadersSindSichtbar)
{
    // The quotes keep a path with blanks together in the shell. Error output joins the normal
    // output, so that a failed nm shows its reason in the assertion on pclose.
    std::string befehl = std::string("nm -D --defined-only '") + MIRELUND_BIBLIOTHEK + "' 2>&1";
    FILE* nm = ::popen(befehl.c_str(), "r");
    ASSERT_NE(nm, nullptr);
    std::string ausgabe;
    char puffer[4096];
    while (std::size_t n = std::fread(puffer, 1, sizeof puffer, nm))
        ausgabe.append(puffer, n);
    ASSERT_EQ(::pclose(nm), 0) << ausgabe;

    std::map<std::string, std::string> symbole; // name -> type
    std::istringstream zeilen(ausgabe);
    for (std::string zeile; std::getline(zeilen, zeile);) {
        std::istringstream felder(zeile);
        std::string adresse, art, name;
        felder >> adresse >> art >> name;
        symbole[name] = art;
    }
    const auto erwartet = FunktionenDesHeaders();
    // Two empty maps would compare equal, so the count is checked on its own. A new function in
    // the header needs a new number here.
    EXPECT_EQ(erwartet.size(), 18u) << "the header's declarations were not all found";
    EXPECT_EQ(symbole, erwartet) << ausgabe;
}

// Pruefdaten writes the findings as --pruefen prints them, in Windows-1252
// with CR LF, and saves like Headerdaten.
TEST(Export, PruefdatenSchreibtDieBefunde)
{
    Beispielordner ordner;
    ImOrdner hier(ordner.Pfad());
    EXPECT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", "befunde.txt"), 0);
    EXPECT_EQ(LiesDatei(ordner / "befunde.txt"), "");

    std::string arbeit = LiesDatei(ordner / "arbeit.txt");
    // Both texts have nine characters, so the rest of the file keeps its place. The code 0209 is a
    // number but has no entry in the key table, which makes a warning and not an error.
    arbeit.replace(arbeit.find("BEOB,0101"), 9, "BEOB,0209");
    SchreibeDatei(ordner / "arbeit.txt", arbeit);
    EXPECT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", "befunde.txt"), 1);
    // The u umlaut is the single byte FC, and the line ends with CR LF; the same finding on the
    // command line below ends with LF alone.
    EXPECT_EQ(LiesDatei(ordner / "befunde.txt"),
              "arbeit.txt:7: warnung: BEOB 0209 fehlt in der Schl\xFCsseltabelle (Liste 2, Beobachter); der Bericht "
              "zeigt 0 als Namen und Vermessungsstelle\r\n");
    Lauf lauf = Kommando(ordner.Pfad(), {"--pruefen", "arbeit.txt", "schluessel.txt"}, {{"LC_ALL", "C"}});
    EXPECT_EQ(lauf.Aus + "", "arbeit.txt:7: warnung: BEOB 0209 fehlt in der Schl\xFCsseltabelle (Liste 2, Beobachter); "
                             "der Bericht zeigt 0 als Namen und Vermessungsstelle\n");

    // The key table in place of the work file is no argument failure: the call gives 2 and may
    // write the file anew, so vorher is read only after it.
    EXPECT_EQ(Pruefdaten("schluessel.txt", "schluessel.txt", "befunde.txt"), 2);
    // the argument checks and the failures of Headerdaten; the old findings stay
    const std::string vorher = LiesDatei(ordner / "befunde.txt");
    EXPECT_EQ(Pruefdaten("fehlt.txt", "schluessel.txt", "befunde.txt"), MIRELUND_KEINE_ARBEITSDATEI);
    EXPECT_EQ(Pruefdaten("arbeit.txt", "fehlt.txt", "befunde.txt"), MIRELUND_KEINE_SCHLUESSEL);
    EXPECT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", ""), MIRELUND_KEIN_ERGEBNISNAME);
    EXPECT_EQ(Pruefdaten(nullptr, "schluessel.txt", "befunde.txt"), MIRELUND_KEINE_ARBEITSDATEI);
    EXPECT_EQ(Pruefdaten("arbeit.txt", "schluessel.txt", "kein/ordner.txt"), MIRELUND_FEHLER_ERSTELLEN);
    std::filesystem::create_directory(ordner.Pfad() / "ordner");
    EXPECT_EQ(Pruefdaten("arbeit.txt", "ordner", "befunde.txt"), MIRELUND_KEINE_SCHLUESSEL);
    // The failing calls may neither empty nor replace the findings, whether they stopped at an
    // input or at the result name.
    EXPECT_EQ(LiesDatei(ordner / "befunde.txt"), vorher);
}

TEST(Export, VersionGibtImmerDenselbenText)
{
    const char* erste = Version();
    const char* zweite = Version();
    ASSERT_NE(erste, nullptr);
    // Compares the addresses, not the characters: both calls must give the host the same pointer.
    // EXPECT_STREQ below compares the text.
    EXPECT_EQ(erste, zweite);
    EXPECT_STREQ(erste, "1.0");
}

TEST(Export, InfoSchreibtGenauTextUndNul)
{
    // The lengths count the closing NUL: 3 + 1, 10 + 1 and 8 + 1. Without them the strings would
    // end before the NUL, and the test would not check that it is written.
    const std::array<std::string, 3> texte = {std::string("1.0", 4), std::string("21.06.2007", 11),
                                              std::string("Brenholt", 9)};
    // every choice of null buffers: those are skipped, the others get their text
    for (int nullmaske = 0; nullmaske < 8; ++nullmaske) {
        // The fill byte A5 occurs in none of the texts, so a byte written behind the NUL shows.
        std::array<std::array<char, 32>, 3> puffer;
        for (auto& p : puffer)
            p.fill('\xA5');
        // Bit i of the mask belongs to buffer i: mask 5 is binary 101, so buffers 0 and 2 are
        // passed as null and only buffer 1 gets its text.
        auto zeiger = [&](std::size_t i) { return (nullmaske >> i & 1) ? nullptr : puffer[i].data(); };
        Info(zeiger(0), zeiger(1), zeiger(2));
        for (std::size_t i = 0; i < 3; ++i) {
            std::string erwartet = (nullmaske >> i & 1) ? std::string() : texte[i];
            erwartet.resize(32, '\xA5');
            EXPECT_EQ(std::string(puffer[i].data(), 32), erwartet) << "buffer " << i << ", null mask " << nullmaske;
        }
    }
}

TEST(Export, InfoBrauchtNurPufferInTextlaenge)
{
    // buffers of exactly text + NUL, with guards on both sides
    char speicher[4 + 11 + 9 + 4];
    // The 28 bytes are 24 for the texts and four guards, at 0, 5, 17 and 27; the texts start at 1,
    // 6 and 18. One byte too many would overwrite a guard.
    std::memset(speicher, '#', sizeof speicher);
    Info(speicher + 1, speicher + 6, speicher + 18);
    // The length 28 must be given, because the literal has NULs inside and would otherwise end
    // after "#1.0".
    EXPECT_EQ(std::string(speicher, sizeof speicher), std::string("#1.0\0#21.06.2007\0#Brenholt\0#", 28));
}

TEST(Export, DieLocaleDesHostsBleibtUnveraendert)
{
    // the library reads the regional settings at load time, without setlocale
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    Beispielordner ordner;
    ASSERT_EQ(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                          (ordner / "ergebnis.txt").c_str(), "T"),
              0);
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST(Export, AufrufeInMehrerenThreads)
{
    // calls share nothing but the regional settings: each gives its whole report
    constexpr int threads = 8, runden = 5;
    std::vector<std::unique_ptr<Beispielordner>> ordner;
    for (std::size_t i = 0; i < threads; ++i)
        ordner.push_back(std::make_unique<Beispielordner>());
    // Sized before the threads start: each thread then writes only to its own element, and no lock
    // is needed.
    std::vector<std::vector<std::string>> berichte(threads);
    std::vector<int> fehler(threads, 0);
    {
        // A jthread joins in its destructor, so the end of this block waits for all calls before
        // the results are read.
        std::vector<std::jthread> laeufe;
        for (std::size_t i = 0; i < threads; ++i)
            laeufe.emplace_back([&, i] {
                const Beispielordner& o = *ordner[i];
                for (int r = 0; r < runden; ++r) {
                    if (Headerdaten((o / "arbeit.txt").c_str(), (o / "schluessel.txt").c_str(),
                                    (o / "ergebnis.txt").c_str(), std::to_string(i).c_str()) != 0)
                        ++fehler[i];
                    berichte[i].push_back(LiesDatei(o / "ergebnis.txt"));
                }
            });
    }
    for (std::size_t i = 0; i < threads; ++i) {
        EXPECT_EQ(fehler[i], 0);
        Dateiblock b;
        // The title was the number of the thread, so a report that came from another thread's call
        // would fail on it.
        b.Titel = std::to_string(i);
        b.Arbeit = *ordner[i] / "arbeit.txt";
        b.Schluessel = *ordner[i] / "schluessel.txt";
        b.Ergebnis = *ordner[i] / "ergebnis.txt";
        for (const auto& bericht : berichte[i])
            PruefeBericht(bericht, b, BeispielUebersicht());
        EXPECT_EQ(ordner[i]->Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
    }
}

TEST(Export, GleichzeitigInDieselbeErgebnisdatei)
{
    // the result file always holds one whole report; a call that finds the
    // file in use by another save gives up with 24
    constexpr int threads = 8, runden = 10;
    Beispielordner ordner;
    std::vector<std::vector<int>> codes(threads);
    {
        std::vector<std::jthread> laeufe;
        for (std::size_t i = 0; i < threads; ++i)
            laeufe.emplace_back([&, i] {
                for (int r = 0; r < runden; ++r)
                    codes[i].push_back(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                                                   (ordner / "ergebnis.txt").c_str(), std::to_string(i).c_str()));
            });
    }
    int erfolge = 0;
    for (const auto& c : codes)
        for (int code : c) {
            EXPECT_TRUE(code == 0 || code == 24) << code;
            erfolge += code == 0;
        }
    EXPECT_GT(erfolge, 0);
    std::string bericht = LiesDatei(ordner / "ergebnis.txt");
    Dateiblock b;
    b.Titel = Zeilen(bericht).at(1);
    EXPECT_TRUE(b.Titel.size() == 1 && b.Titel[0] >= '0' && b.Titel[0] < '0' + threads) << b.Titel;
    b.Arbeit = ordner / "arbeit.txt";
    b.Schluessel = ordner / "schluessel.txt";
    b.Ergebnis = ordner / "ergebnis.txt";
    PruefeBericht(bericht, b, BeispielUebersicht());
    // Neither the calls that saved nor those that gave up with 24 may leave a further file beside
    // the result.
    EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
}

// Nothing of a call stays open: the same descriptors after successes and
// failures of every kind.
TEST(Export, KeineOffenenDateienDanach)
{
    auto offene = [] {
        std::size_t n = 0;
        // The iterator's own descriptor is counted too, but in both counts, so it cancels out.
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    Beispielordner ordner;
    SchreibeDatei(ordner / "ergebnis.txt", "alt\r\n");
    std::string text = LiesDatei(ordner / "arbeit.txt");
    // Skips the five characters of "BEOB," and replaces the four digits, which gives "BEOB,X": no
    // integer, hence the 22 below.
    SchreibeDatei(ordner / "falsch.txt", text.replace(text.find("BEOB,0101") + 5, 4, "X"));
    std::filesystem::create_directory(ordner.Pfad() / "ordner");
    const std::size_t vorher = offene();
    ImOrdner hier(ordner.Pfad());
    for (int runde = 0; runde < 3; ++runde) {
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T"), 0);
        EXPECT_EQ(Headerdaten("fehlt.txt", "schluessel.txt", "ergebnis.txt", "T"), 11);
        EXPECT_EQ(Headerdaten("falsch.txt", "schluessel.txt", "ergebnis.txt", "T"), 22);
        // From here on the inputs are right and saving fails, each time for another reason: the
        // name is a folder, its folder is missing, a file stands where a folder is needed, or the
        // name with 300 characters exceeds the 255 that common file systems allow.
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "ordner", "T"), 24);
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "fehlt/e.txt", "T"), 24);
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "arbeit.txt/e.txt", "T"), 24);
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", std::string(300, 'e').c_str(), "T"), 24);
    }
    EXPECT_EQ(offene(), vorher);
    EXPECT_EQ(ordner.Eintraege(),
              (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "falsch.txt", "ordner", "schluessel.txt"}));
}

// The regional settings are those of the time the library was loaded: a
// host that changes its environment or its own locale afterwards changes
// nothing in the report.
TEST(Export, RegionaleinstellungenNurBeimLaden)
{
    const char* alt = std::getenv("LC_ALL");
    // Copied, because the setenv below may change what getenv points to. An LC_ALL that was not
    // set is removed again at the end, not set to an empty text.
    const std::string gesichert = alt ? alt : "";
    ::setenv("LC_ALL", "en_US.UTF-8", 1);
    // Copied as well, since the next setlocale may overwrite the text it returned.
    const std::string hostLocale = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "en_US.UTF-8"), nullptr);
    Beispielordner ordner;
    // The code is only kept here and checked after environment and locale are restored, so that a
    // failing call does not carry the changed settings into other tests.
    int rc = Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                         (ordner / "ergebnis.txt").c_str(), "");
    std::setlocale(LC_ALL, hostLocale.c_str());
    if (alt)
        ::setenv("LC_ALL", gesichert.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    ASSERT_EQ(rc, 0);
    // German: the tests run with de_DE.UTF-8, and without a locale the defaults are German too
    auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    ASSERT_GE(zeilen.size(), 12u);
    EXPECT_EQ(zeilen[5], "  21.06.2007 09:05:04");
    EXPECT_EQ(zeilen[8], "  21.06.2007 14:03:08");
}

// ---------------------------------------------------------------------------
// Argument checks: the code, and nothing in the folder created or changed.

struct Argumentfall {
    // Becomes part of the test's name in googletest, so it must be unique and hold only letters,
    // digits and underscores.
    const char* name;
    const char* arbeit;
    const char* schluessel;
    const char* ergebnis;
    int code;
};

// googletest finds this function through the namespace of its argument; without it a failing case
// would be printed as raw bytes.
void PrintTo(const Argumentfall& f, std::ostream* os) { *os << f.name; }

class Argumente : public ::testing::TestWithParam<Argumentfall> {};

TEST_P(Argumente, CodeUndNichtsGeschrieben)
{
    const Argumentfall& f = GetParam();
    Beispielordner ordner;
    std::filesystem::create_directory(ordner.Pfad() / "ordner");
    SchreibeDatei(ordner / "ergebnis.txt", "alter Inhalt\r\n");
    for (const char* name : {"vor1980.txt", "nach2107.txt"})
        std::filesystem::copy_file(ordner.Pfad() / "arbeit.txt", ordner.Pfad() / name);
    // MS-DOS dates run from 1980 to 2107: these two are the last second before that range and the
    // first one after it, in local time.
    SetzeZeit(ordner / "vor1980.txt", 1979, 12, 31, 23, 59, 59);
    SetzeZeit(ordner / "nach2107.txt", 2108, 1, 1, 0, 0, 0);
    // A link's target is relative to the folder of the link. No weg.txt is created, so verwaist
    // leads nowhere, while zumordner leads to the folder made above.
    std::filesystem::create_symlink("weg.txt", ordner.Pfad() / "verwaist");
    std::filesystem::create_symlink("ordner", ordner.Pfad() / "zumordner");
    // Taken after the last preparation, so that a difference later can only come from Headerdaten.
    auto vorher = Inhalt(ordner);

    ImOrdner hier(ordner.Pfad());
    EXPECT_EQ(Headerdaten(f.arbeit, f.schluessel, f.ergebnis, "Titel"), f.code);
    EXPECT_EQ(Inhalt(ordner), vorher);
}

// The work file gives 11, the key table 12 and the result name 19, checked in that order: a row
// with several wrong arguments expects the code of the first one. SchluesselNach2107 has a bad key
// table and an empty result name, and expects 12.
const Argumentfall argumentfaelle[] = {
    // the order of the checks
    {"ArbeitFehltUndErgebnisLeer", "fehlt.txt", "schluessel.txt", "", 11},
    {"ArbeitUndSchluesselFehlen", "fehlt.txt", "fehlt2.txt", "neu.txt", 11},
    {"ArbeitFehltErgebnisVorhanden", "fehlt.txt", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselFehltUndErgebnisLeer", "arbeit.txt", "fehlt.txt", "", 12},
    {"SchluesselFehltErgebnisVorhanden", "arbeit.txt", "fehlt.txt", "ergebnis.txt", 12},
    {"ErgebnisnameLeer", "arbeit.txt", "schluessel.txt", "", 19},
    // null pointers are empty texts
    {"AllesNull", nullptr, nullptr, nullptr, 11},
    {"ArbeitNull", nullptr, "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselNull", "arbeit.txt", nullptr, nullptr, 12},
    {"ErgebnisNull", "arbeit.txt", "schluessel.txt", nullptr, 19},
    {"ArbeitLeer", "", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselLeer", "arbeit.txt", "", "ergebnis.txt", 12},
    // folders are no files, also through a link or with a slash
    {"ArbeitIstOrdner", "ordner", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitIstOrdnerMitStrich", "ordner/", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitIstVerweisAufOrdner", "zumordner", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitIstAktuellerOrdner", ".", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselIstOrdner", "arbeit.txt", "ordner", "ergebnis.txt", 12},
    {"SchluesselIstOrdnerUndErgebnisLeer", "arbeit.txt", "ordner", "", 12},
    // a link is followed: one that leads nowhere is a missing file
    {"ArbeitIstVerwaisterVerweis", "verwaist", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselIstVerwaisterVerweis", "arbeit.txt", "verwaist", "ergebnis.txt", 12},
    // a file whose time has no MS-DOS form does not exist
    {"ArbeitVor1980", "vor1980.txt", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitNach2107", "nach2107.txt", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselVor1980", "arbeit.txt", "vor1980.txt", "ergebnis.txt", 12},
    {"SchluesselNach2107", "arbeit.txt", "nach2107.txt", "", 12},
    // names are taken literally: no trimming, no change of case
    {"ArbeitMitBlankVorn", " arbeit.txt", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitMitBlankHinten", "arbeit.txt ", "schluessel.txt", "ergebnis.txt", 11},
    {"ArbeitGrossGeschrieben", "ARBEIT.TXT", "schluessel.txt", "ergebnis.txt", 11},
    {"SchluesselMitStrichHinten", "arbeit.txt", "schluessel.txt/", "ergebnis.txt", 12},
};

INSTANTIATE_TEST_SUITE_P(, Argumente, ::testing::ValuesIn(argumentfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

} // namespace
