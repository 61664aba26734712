#include "arbeitsdatei/Arbeitsdatei.h"
#include "arbeitsdatei/Kopfschluessel.h"

#include "Hilfen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace mirelund {
namespace {

using namespace std::string_literals;

struct Arbeitsdatei {
    TStrecken strecken;
    explicit Arbeitsdatei(std::string inhalt, Scanart scan = Scanart::Beste)
    {
        LiesArbeitsdatei(strecken, std::move(inhalt), scan);
    }
    std::size_t Anzahl() const { return strecken.Anzahl(); }
    TStrecke operator[](std::size_t i) const { return strecken[i]; }
};

using Feld = std::string_view TStrecke::*;

// The header keys and the fields they set.
struct Kopfschluessel {
    const char* schluessel;
    Feld feld;
};
const Kopfschluessel kopfschluessel[] = {
    {"VERSION", &TStrecke::Formatversion},
    {"ARB_NR", &TStrecke::ArbNr},
    {"DATUM", &TStrecke::Datum},
    {"ZEIT(B)", &TStrecke::ZeitB},
    {"LINIE(S)", &TStrecke::Linie},
    {"INSTR", &TStrecke::Instr},
    {"LA_STAND", &TStrecke::LaStand},
    {"LA_TEIL", &TStrecke::LaTeil},
    {"LATTEN", &TStrecke::Latten},
    {"LA_UNTER", &TStrecke::LaUnter},
    {"BEOB", &TStrecke::Beob},
    {"GENAU", &TStrecke::Genau},
    {"ABLFOLGE", &TStrecke::AblFolge},
    {"H/R/ABBR", &TStrecke::HRAbbr},
    {"ART_MSG", &TStrecke::ArtMsg},
    {"LU_TEMP", &TStrecke::LuTemp},
    {"LU_FEUCHT", &TStrecke::LuFeucht},
    {"BEDECK", &TStrecke::Bedeck},
    {"WIND", &TStrecke::Wind},
    {"BESOND", &TStrecke::Besond},
    {"VERKEHR", &TStrecke::Verkehr},
    {"BODEN", &TStrecke::Boden},
    {"P_ANF", &TStrecke::PAnf},
    {"P_END", &TStrecke::PEnd},
};

TEST(Arbeitsdatei, JederKopfschluesselSetztSeinFeld)
{
    const auto& faelle = kopfschluessel;
    for (const auto& f : faelle) {
        // lower case in the file; the value is stored upper-cased
        std::string schluessel = f.schluessel;
        for (auto& c : schluessel)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        Arbeitsdatei a("VERSION\r\nx," + schluessel + ",wert\xE4\r\n");
        ASSERT_EQ(a.Anzahl(), 1u);
        EXPECT_EQ(a[0].*f.feld, "WERT\xE4") << f.schluessel;
        for (const auto& g : faelle) {
            if (g.feld != f.feld) {
                EXPECT_EQ(a[0].*g.feld, "") << f.schluessel << " also sets " << g.schluessel;
            }
        }
    }
}

TEST(Arbeitsdatei, Anfaenge)
{
    struct Fall {
        std::string inhalt;
        std::vector<std::string> versionen; // Formatversion of each section
    };
    const Fall faelle[] = {
        {"", {}},
        {"ARB_NR,1\r\nBEOB,2\r\n", {}},
        {"X,VERSION,14\r\n", {}},
        {"version,13", {"13"}},
        {"VERSION", {""}},
        {"VERSION,14\r\nX,VERSION,15", {"15"}},
        {"VERSION,14\r\nVERSION,14\r\n", {"14", "14"}},
        {"VERSION,1\rVERSION,2\nVERSION,3\r\nVERSION,4\n\rVERSION,5", {"1", "2", "3", "4", "5"}},
        {"  \tVersion 7 VERSION 8", {"8"}},
        {"\"version\",9", {"9"}},
        {",VERSION,9", {}},
        {"VERSION,1\r\n,VERSION,2", {"2"}},
        {"VERSIONS,1\r\nVERSIO,2", {}},
        {"VERSION=1", {}},
        {"VERSION,1\0VERSION,2\r\n"s, {"1"}},
        {"\0VERSION,1"s, {}},
        {"STPKT,1,VERSION,3", {}},
        {"VERSION,1,VERSION", {"1"}},
        {"\xEF\xBB\xBFVERSION,1\r\nVERSION,2", {"2"}}, // a byte order mark is part of the first token
        {"\x01\x0B\x0CVERSION,1\r\n\xA0VERSION,2", {"1"}},
    };
    for (const auto& f : faelle) {
        Arbeitsdatei a(f.inhalt);
        std::vector<std::string> versionen;
        for (const auto& s : a.strecken)
            versionen.emplace_back(s.Formatversion);
        EXPECT_EQ(versionen, f.versionen) << testing::PrintToString(f.inhalt);
    }
}

// The scans that this build and processor have.
std::vector<Scanart> Scans()
{
    std::vector<Scanart> scans;
    for (Scanart art : {Scanart::Einfach, Scanart::Sse2, Scanart::Avx2, Scanart::Avx512})
        if (Scan(art))
            scans.push_back(art);
    return scans;
}

// Where a line book is kept, the scan leaves every key to the reader, which
// reads a quoted value by the comma-text rules; without one, the scan reads
// the common forms itself.  Both must give the same sections, values and
// slips.
void WieDerLeser(const std::string& inhalt, Scanart scan)
{
    TStrecken selbst, leser;
    TZeilenbuch buch;
    LiesArbeitsdatei(selbst, inhalt, scan);
    LiesArbeitsdatei(leser, inhalt, scan, &buch);
    const std::string fall = testing::PrintToString(inhalt) + " scan " + std::to_string(static_cast<int>(scan));
    ASSERT_EQ(selbst.Anzahl(), leser.Anzahl()) << fall;
    EXPECT_EQ(selbst.VorDemErsten, leser.VorDemErsten) << fall;
    for (std::size_t i = 0; i < selbst.Anzahl(); ++i)
        for (const auto& k : kopfschluessel) {
            const std::string_view a = selbst[i].*k.feld, b = leser[i].*k.feld;
            EXPECT_TRUE(a == b && (a.data() != nullptr) == (b.data() != nullptr))
                << fall << " " << i << " " << k.schluessel << ": " << testing::PrintToString(std::string(a))
                << " instead of " << testing::PrintToString(std::string(b));
        }
    ASSERT_EQ(selbst.Auffaellig.size(), leser.Auffaellig.size()) << fall;
    for (std::size_t i = 0; i < selbst.Auffaellig.size(); ++i) {
        const TAuffaellig &a = selbst.Auffaellig[i], &b = leser.Auffaellig[i];
        EXPECT_TRUE(a.Strecke == b.Strecke && a.Beinahe == b.Beinahe && a.Doppelt == b.Doppelt)
            << fall << " " << i << ": " << a.Strecke << " " << a.Beinahe << " " << a.Doppelt << " instead of "
            << b.Strecke << " " << b.Beinahe << " " << b.Doppelt;
    }
}

TEST(Arbeitsdatei, Schluesselregeln)
{
    struct Fall {
        std::string zeilen; // lines of one section after its VERSION line
        std::string_view arbNr, beob, linie;
    };
    const std::string siebzig(70, 'Q');
    const Fall faelle[] = {
        {"BEOB,ARB_NR,123", "123", "ARB_NR", ""},
        {"ARB_NR=123", "", "", ""},
        {"ARB_NR 123 BEOB 7", "123", "7", ""},
        {"ARB_NR,,BEOB,7", "", "7", ""},
        {"ARB_NR\r\n123", "", "", ""},
        {"ARB_NR,1\r\nARB_NR,2", "2", "", ""},
        {"ARB_NR,1,ARB_NR,2", "2", "", ""},
        {"ARB_NR,1,ARB_NR", "1", "", ""},
        {"ARB_NR,1\r\nARB_NR,", "1", "", ""},
        {"ARB_NR,1\r\nARB_NR,\"\"", "", "", ""},
        {"LINIE(S),\"12 34\"", "", "", "12 34"},
        {"LINIE(S),\"ab,c\"", "", "", "AB,C"},
        {"linie(s),12\xE4"
         "b",
         "", "",
         "12\xE4"
         "B"},
        {"STPKT,1,ZW,30,R1,0.5,BEOB,0101,V1,2.0", "", "0101", ""},
        {"ARB_NR\t5\tBEOB\t\t6", "5", "6", ""},
        {"Arb_Nr,x,bEoB,y", "X", "Y", ""},
        {"BEOB,BEOB,BEOB,7", "", "7", ""},
        {"BEOB,BEOB,BEOB", "", "BEOB", ""},
        {"ARB_NR,\"A\"\"B\"", "A\"B", "", ""},
        {"ARB_NR,\"1 2", "1 2", "", ""},
        {"* ARB_NR,9", "9", "", ""},
        {"ARB_NR,1\r\n\r\n  \r\nBEOB,2", "1", "2", ""},
        {"ARB_NRBEOB,1", "", "", ""},
        // quoted values: empty, doubled quotes, not closed in the line, after blanks and a comma, with
        // blanks, a comma or nothing after them, with more tokens after them, with keys in them
        {"BEOB,\"\"", "", "", ""},
        {"BEOB,\"a\"\"b\"", "", "A\"B", ""},
        {"BEOB,\"bedeckt\"\"\"", "", "BEDECKT\"", ""},
        {"BEOB,\"\"\"\"", "", "\"", ""},
        {"BEOB,\"\"\"\"\"\"", "", "\"\"", ""},
        {"BEOB,\"\"\"\"\"", "", "\"\"", ""},
        {"BEOB \"heiter, leicht", "", "HEITER, LEICHT", ""},
        {"BEOB,\"a\"\"", "", "A\"", ""},
        {"BEOB,\"", "", "", ""},
        {"BEOB \t, \t\"heiter, leicht bewoelkt\" \t, \t", "", "HEITER, LEICHT BEWOELKT", ""},
        {"BEOB\t\"x y\"\t", "", "X Y", ""},
        {"BEOB,\"x\",", "", "X", ""},
        {"BEOB,\"x\",,", "", "X", ""},
        {"BEOB,\"x\",,ARB_NR,5", "5", "X", ""},
        {"BEOB,\"x\" ARB_NR 5", "5", "X", ""},
        {"BEOB,\"x\"ARB_NR,5", "5", "X", ""},
        {"BEOB,\"x\"\"ARB_NR,5", "", "X\"ARB_NR,5", ""},
        {"BEOB \"ARB_NR 5, LINIE(S) 6\"", "", "ARB_NR 5, LINIE(S) 6", ""},
        {"BEOB \"ARB_NR\" 5", "5", "ARB_NR", ""},
        {"BEOB \"LINIE(S)\"", "", "LINIE(S)", ""},
        {"BEOB,a\"b\"", "", "A\"B\"", ""},
        {"BEOB,\"gr\xC3\xBC\xC3\x9F \xE4\xFC\x80\xFF\"", "", "GR\xC3\xBC\xC3\x9F \xE4\xFC\x80\xFF", ""},
        {"BEOB,\"\x01\x1F\x7F{`@[\"", "", "\x01\x1F\x7F{`@[", ""},
        {"BEOB \"" + std::string(70, 'q') + "\"", "", siebzig, ""},
        // a quote that begins a token of 64 bytes or more, after a value: a key in it is none
        {"ARB_NR,1,\"" + std::string(70, 'q') + ", LINIE(S) 3\" BEOB,2", "1", "2", ""},
        {"BEOB,\"1\"\r\nBEOB,\"\"", "", "", ""},
        {"ARB_NR \"1\"\r\nARB_NR 2\r\nARB_NR,\"3\"\"\"\r\n", "3\"", "", ""},
        // keys in either case, and tokens that only begin like keys
        {"bEoB,1,aRb_Nr,2,LiNiE(s),3", "2", "1", "3"},
        {"BEOBACHTER,1,ARB_N,2,LINIE(S)X,3", "", "", ""},
        {"BEO\x7F,1,ARB\x7FNR,2,LINIE\x08S),3", "", "", ""},
        {"ARB_NR,2007-190,BEOB,0123456789abcdef,LINIE(S),0123456789abcdefg", "2007-190", "0123456789ABCDEF",
         "0123456789ABCDEFG"},
    };
    // each with every line end, by every scan
    const std::vector<Scanart> scans = Scans();
    for (const char* ende : {"\r\n", "\n", "\r"})
        for (const Scanart scan : scans)
            for (const auto& f : faelle) {
                std::string zeilen = f.zeilen;
                for (std::size_t i = 0; (i = zeilen.find("\r\n", i)) != std::string::npos; i += std::strlen(ende))
                    zeilen.replace(i, 2, ende);
                const std::string inhalt = std::string("VERSION,14") + ende + zeilen + ende;
                Arbeitsdatei a(inhalt, scan);
                ASSERT_EQ(a.Anzahl(), 1u) << f.zeilen;
                EXPECT_EQ(a[0].ArbNr, f.arbNr) << testing::PrintToString(inhalt);
                EXPECT_EQ(a[0].Beob, f.beob) << testing::PrintToString(inhalt);
                EXPECT_EQ(a[0].Linie, f.linie) << testing::PrintToString(inhalt);
                WieDerLeser(inhalt, scan);
            }
}

// A key given a value again: a slip where the value differs; quoted or
// plain, it is the text that counts.  Keys without a value and near misses
// of keys are slips too, but not in quotes.
TEST(Arbeitsdatei, SchreibfehlerMitAngefuehrtenWerten)
{
    struct Fall {
        std::string zeilen;
        std::uint32_t beinahe;
        bool doppelt;
    };
    const Fall faelle[] = {
        {"BEOB,\"7\"\r\nBEOB,7", 0, false},
        {"BEOB,7\r\nBEOB,\"7\"", 0, false},
        {"BEOB,\"a\"\r\nBEOB,\"A\"", 0, false},
        {"BEOB,\"7\"\r\nBEOB,\"8\"", 0, true},
        {"BEOB,\"\"\r\nBEOB,\"\"", 0, false},
        {"BEOB,\"\"\r\nBEOB,\"x\"", 0, true},
        {"BEOB,\"a\"\"\"\r\nBEOB,a\"", 0, false},
        {"BEOB,\"BOEB 1, BEOB\"", 0, false},
        {"BEOB,\"1\" BOEB 2", 1, false},
        {"BEOB,\"1\" BEOB", 1, false},
        {"BEOB,\"1\",", 0, false},
        {"BEOB", 1, false},
    };
    for (const Scanart scan : Scans())
        for (const auto& f : faelle) {
            const std::string inhalt = "VERSION,1\r\n" + f.zeilen + "\r\nVERSION,2\r\n";
            Arbeitsdatei a(inhalt, scan);
            ASSERT_EQ(a.Anzahl(), 2u);
            const bool auffaellig = f.beinahe > 0 || f.doppelt;
            ASSERT_EQ(a.strecken.Auffaellig.size(), auffaellig ? 1u : 0u) << testing::PrintToString(f.zeilen);
            if (auffaellig) {
                EXPECT_EQ(a.strecken.Auffaellig[0].Strecke, 0u);
                EXPECT_EQ(a.strecken.Auffaellig[0].Beinahe, f.beinahe) << testing::PrintToString(f.zeilen);
                EXPECT_EQ(a.strecken.Auffaellig[0].Doppelt, f.doppelt) << testing::PrintToString(f.zeilen);
            }
            WieDerLeser(inhalt, scan);
        }
}

TEST(Arbeitsdatei, ZeilenVorDemErstenAbschnittUndNeueAbschnitte)
{
    Arbeitsdatei a("ARB_NR,0\r\nBEOB,0\r\nVERSION,14\r\nBEOB,0101\r\nARB_NR,5\r\nVERSION,14\r\nDATUM,1\r\n"
                   "VERSION,15,BEOB,0102\n");
    ASSERT_EQ(a.Anzahl(), 3u);
    EXPECT_EQ(a[0].ArbNr, "5");
    EXPECT_EQ(a[0].Beob, "0101");
    EXPECT_EQ(a[1].ArbNr, "");
    EXPECT_EQ(a[1].Beob, "");
    EXPECT_EQ(a[1].Datum, "1");
    EXPECT_EQ(a[2].Formatversion, "15");
    EXPECT_EQ(a[2].Beob, "0102");
    EXPECT_EQ(a[2].Datum, "");
}

// The reader looks at the bytes in blocks; keys, values and quotes must be
// found wherever a block border falls, by every scan that runs here.
TEST(Arbeitsdatei, SchluesselAnJederStelleEinesBlocks)
{
    const std::vector<Scanart> scans = Scans();
    ASSERT_FALSE(scans.empty());
    for (Scanart scan : scans)
        for (std::size_t k = 0; k < 140; ++k) {
            SCOPED_TRACE("scan " + std::to_string(static_cast<int>(scan)));
            const std::string vor(k, 'Q'), vorX = vor + "X";
            struct Fall {
                std::string zeile;
                std::string_view beob;
            };
            const Fall faelle[] = {
                {vor + " BEOB,7", "7"},           {"Z" + vor + "BEOB,7", ""}, // the key is the end of a longer token
                {"Z" + vor + "\"BEOB\",7", ""},                               // text right after a token's quote
                {vor + " BEOB , \"7 8\"", "7 8"}, {vor + " BEOB\t\t,\t8", "8"}, {vor + ",BEOB,", ""},
                {vor + " \"X\" BEOB 9", "9"},     {vor + "BEOB BEOB 9", "9"},
                // values of 9 to 16 bytes and longer, upper-cased; tokens too short or too long for a key
                {vor + " BEOB 0123456789ab", "0123456789AB"}, {vor + " BEOB,0123456789abcdefg", "0123456789ABCDEFG"},
                {vor + " BEO,7 BEOBX,8 xBEOB 9", ""},
                // quoted values across the window's edge: doubled quotes, not closed, empty, long
                {vor + " BEOB,\"bedeckt\"\"\"", "BEDECKT\""}, {vor + " BEOB \"heiter, leicht\"", "HEITER, LEICHT"},
                {vor + " BEOB,\"a\"\"b\"\"\"\"c\" ", "A\"B\"\"C"}, {vor + " BEOB,\"7 8", "7 8"},
                {vor + " BEOB,\"\"", ""}, {vor + " BEOB \"" + vor + "x\"", vorX},
                {vor + " BEOB \"x\" BEOB \"y\"", "Y"},
            };
            for (const auto& f : faelle) {
                const std::string inhalt = "VERSION,14\n" + f.zeile + "\n";
                Arbeitsdatei a(inhalt, scan);
                ASSERT_EQ(a.Anzahl(), 1u);
                EXPECT_EQ(a[0].Beob, f.beob) << k << " " << f.zeile;
                WieDerLeser(inhalt, scan);
            }
            Arbeitsdatei b(std::string(k, '\t') + "VERSION,1\r\n" + std::string(k, ' ') + "version 2\r" + vor +
                               "X VERSION 3",
                           scan);
            ASSERT_EQ(b.Anzahl(), 2u) << k;
            EXPECT_EQ(b[1].Formatversion, "3") << k; // set, but no section begun
        }
}

// The sections, their fields, the slips and the keys before the first
// section, as text to compare.
std::string Gelesen(const TStrecken& s)
{
    std::string text = std::to_string(s.Anzahl());
    text.append(" sections, ").append(std::to_string(s.VorDemErsten)).append(" before\n");
    for (std::size_t i = 0; i < s.Anzahl(); ++i) {
        const TStrecke strecke = s[i];
        for (const auto& k : kopfschluessel) {
            const std::string_view wert = strecke.*k.feld;
            if (wert.data())
                text.append(1, '[').append(wert).append(1, ']');
            else
                text += '-';
        }
        text += '\n';
    }
    for (const auto& a : s.Auffaellig)
        text.append(std::to_string(a.Strecke)).append(1, ':').append(std::to_string(a.Beinahe)).append(a.Doppelt ? "d " : " ");
    return text;
}

// Random lines of keys (also misspelt, in lower case, of three letters),
// plain and quoted values, long tokens, every separator and line end, NULs
// and quotes anywhere: every scan gives the sections of the plain one, with
// the content shifted by 0 to 127 bytes against the 64-byte windows (so
// that each byte, the content's end and the last windows' ends fall on
// every place of a window), and a NUL ends the content as the end would.
TEST(Arbeitsdatei, JederScanWieDerEinfacheAnJederStelle)
{
    std::vector<Scanart> scans;
    for (Scanart art : {Scanart::Einfach, Scanart::Sse2, Scanart::Avx2, Scanart::Avx512})
        if (Scan(art))
            scans.push_back(art);
    testhilfen::TempOrdner ordner;
    const std::string name = ordner / "arbeit.txt";
    std::mt19937 zufall(20261225);
    auto eins = [&](std::size_t n) { return static_cast<std::size_t>(zufall() % n); };
    const char* const trenner[] = {",", " ", "\t", ", ", " ,\t", ",,", "\x01"};
    const char* const enden[] = {"\r\n", "\n", "\r", "\r\n", "\n\r"};
    for (int fall = 0; fall < 24; ++fall) {
        std::string inhalt;
        while (inhalt.size() < 600 + 200 * static_cast<std::size_t>(fall)) {
            if (eins(5) == 0)
                inhalt += eins(2) ? "VERSION,14" : "version 7";
            const std::size_t tokens = 1 + eins(8);
            for (std::size_t n = 0; n < tokens; ++n) {
                std::string token;
                switch (eins(9)) {
                case 0:
                case 1:
                case 2: { // a key, in lower case now and then, with a letter dropped or added
                    token = std::string(kopfschluessel[eins(std::size(kopfschluessel))].schluessel);
                    if (eins(3) == 0)
                        for (char& c : token)
                            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
                    if (eins(6) == 0)
                        token.erase(eins(token.size()), 1);
                    if (eins(8) == 0)
                        token += 'X';
                    break;
                }
                case 3: // quoted, with a comma, a doubled quote or empty
                    token.assign(1, '"');
                    if (eins(4)) {
                        token.append("a,").append(eins(5), 'b');
                        if (eins(3))
                            token.append("\"\"c");
                    }
                    token += '"';
                    break;
                case 4: // a long token
                    token = std::string(40 + eins(100), static_cast<char>(eins(2) ? 'q' : '7'));
                    break;
                case 5: // short ones: of one to three bytes
                    token = std::string(1 + eins(3), static_cast<char>("AzS9\"\xC4"[eins(6)]));
                    break;
                default: // a value
                    token = std::to_string(zufall() % 100000);
                    if (eins(3) == 0)
                        token.append("ab\xE4");
                }
                inhalt += token;
                inhalt += trenner[eins(std::size(trenner))];
            }
            inhalt += enden[eins(std::size(enden))];
        }
        // a NUL in half of the cases: what follows is not read
        const bool mitNul = fall % 2 == 1;
        const std::size_t nulBei = eins(inhalt.size());
        std::string vorNul = inhalt;
        if (mitNul) {
            vorNul.resize(nulBei);
            inhalt[nulBei] = '\0';
        }
        Arbeitsdatei soll(vorNul, Scanart::Einfach);
        const std::string sollText = Gelesen(soll.strecken);
        for (std::size_t versatz = 0; versatz < 128; ++versatz) {
            // digits before the content: a line that holds no candidate
            std::string vor;
            if (versatz)
                vor.append(versatz - 1, '0').append(1, '\n');
            // (a file, so that the scan meets the NUL: the content in memory ends before it)
            testhilfen::SchreibeDatei(name, vor + inhalt);
            for (Scanart scan : scans) {
                TStrecken ist;
                LadeArbeitsdatei(ist, name, 1, scan);
                ASSERT_EQ(Gelesen(ist), sollText)
                    << "case " << fall << ", scan " << static_cast<int>(scan) << ", shifted by " << versatz;
            }
        }
    }
}

// A section's values are kept in a record when the next section begins:
// short and long ones, many, a key set again and again, quoted ones, empty
// ones, in all just below and above the sizes at which the record's ends
// grow wider; each field read back alone and with the whole section, a
// field set to the empty text told from one never set.
TEST(Arbeitsdatei, WerteEinesAbschnittsImSatz)
{
    const std::string lang(TTextspeicher::kLang, 'x'), laenger(TTextspeicher::kLang + 1, 'y');
    struct Fall {
        const char* name;
        std::vector<std::pair<Feld, std::string>> werte; // in file order; the last of a field counts
    };
    std::vector<Fall> faelle = {
        {"short", {{&TStrecke::ArbNr, "2007-190"}, {&TStrecke::Beob, "0040"}, {&TStrecke::Datum, "02112004"}}},
        {"the longest short value, a long one", {{&TStrecke::ArbNr, lang}, {&TStrecke::Beob, laenger}, {&TStrecke::Datum, "1"}}},
        {"a long one among short ones", {{&TStrecke::Datum, "1"}, {&TStrecke::Beob, laenger}, {&TStrecke::PEnd, "\"\""}}},
        {"more than 64 KiB in all", {{&TStrecke::ArbNr, std::string(30000, 'a')}, {&TStrecke::Beob, std::string(30000, 'b')},
                                     {&TStrecke::Wind, std::string(30000, 'c')}, {&TStrecke::PEnd, "9"}}},
        {"quoted among plain ones", {{&TStrecke::Bedeck, "\"heiter, leicht\""}, {&TStrecke::Wind, "2"}}},
        {"empty ones among plain ones", {{&TStrecke::Beob, "\"\""}, {&TStrecke::ArbNr, "7"}, {&TStrecke::PEnd, "\"\""}}},
        {"only empty ones", {{&TStrecke::Wind, "\"\""}, {&TStrecke::Beob, "\"\""}}},
        {"lengths about the pieces copied", {{&TStrecke::ArbNr, std::string(15, 'a')}, {&TStrecke::Datum, std::string(16, 'b')},
                                             {&TStrecke::ZeitB, std::string(17, 'c')}, {&TStrecke::Linie, std::string(31, 'd')},
                                             {&TStrecke::Instr, std::string(32, 'e')}, {&TStrecke::Latten, std::string(33, 'f')},
                                             {&TStrecke::LaStand, "g"}, {&TStrecke::Beob, std::string(8, 'h')}}},
        // with VERSION's one byte
        {"255 bytes in all", {{&TStrecke::ArbNr, std::string(200, 'a')}, {&TStrecke::PEnd, std::string(54, 'b')}}},
        {"256 bytes in all", {{&TStrecke::ArbNr, std::string(200, 'a')}, {&TStrecke::PEnd, std::string(55, 'b')}}},
        {"65535 bytes in all", {{&TStrecke::ArbNr, std::string(32767, 'a')}, {&TStrecke::PEnd, std::string(32767, 'b')}}},
        {"65536 bytes in all", {{&TStrecke::ArbNr, std::string(32767, 'a')}, {&TStrecke::PEnd, std::string(32768, 'b')}}},
        {"set again: fewer bytes kept than read", {{&TStrecke::Beob, std::string(200, 'a')}, {&TStrecke::Beob, std::string(200, 'b')},
                                                   {&TStrecke::Beob, "c"}, {&TStrecke::Wind, "\"\""}}},
    };
    Fall oft{"a key set again and again", {}};
    for (int i = 0; i < 200; ++i)
        oft.werte.push_back({&TStrecke::Beob, std::string(500, static_cast<char>('a' + i % 26))});
    oft.werte.push_back({&TStrecke::ArbNr, "7"});
    faelle.push_back(oft);
    Fall alle{"every field", {}}, kurz{"every field with a byte", {}};
    for (const auto& k : kopfschluessel)
        if (k.feld != &TStrecke::Formatversion) {
            alle.werte.push_back({k.feld, std::string(2000, 'q') + k.schluessel});
            kurz.werte.push_back({k.feld, "7"});
        }
    faelle.push_back(alle);
    faelle.push_back(kurz);

    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::string inhalt = "VERSION,1\n";
        TStrecke soll;
        soll.Formatversion = "1";
        std::vector<std::string> texte;
        texte.reserve(f.werte.size());
        for (const auto& [feld, wert] : f.werte) {
            const char* name = nullptr;
            for (const auto& k : kopfschluessel)
                if (k.feld == feld)
                    name = k.schluessel;
            inhalt += std::string(name) + "," + wert + "\n";
            std::string gross = wert.front() == '"' ? wert.substr(1, wert.size() - 2) : wert;
            for (char& c : gross)
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            texte.push_back(gross);
            soll.*feld = texte.back();
        }
        inhalt += "VERSION,2\nBEOB,z\n";
        Arbeitsdatei a(inhalt);
        ASSERT_EQ(a.Anzahl(), 2u);
        const TStrecke ist = a[0];
        const TStrecken::TAnsicht ansicht = a.strecken.Ansicht(0);
        for (std::uint8_t k = 0; k < std::size(kopfschluessel); ++k) {
            const Feld feld = kopfschluessel[k].feld;
            const std::string_view wert = a.strecken.Wert(0, Schluesselnummer(feld));
            const std::string_view gesehen = ansicht.Wert(Schluesselnummer(feld));
            EXPECT_EQ(ist.*feld, soll.*feld) << kopfschluessel[k].schluessel;
            EXPECT_EQ(wert, soll.*feld) << kopfschluessel[k].schluessel;
            EXPECT_EQ(gesehen, soll.*feld) << kopfschluessel[k].schluessel;
            const bool gesetzt = (soll.*feld).data() != nullptr;
            EXPECT_EQ((ist.*feld).data() != nullptr, gesetzt) << kopfschluessel[k].schluessel;
            EXPECT_EQ(wert.data() != nullptr, gesetzt) << kopfschluessel[k].schluessel;
            EXPECT_EQ(gesehen.data() != nullptr, gesetzt) << kopfschluessel[k].schluessel;
        }
        // (ends of 128 or more, as of values over 127 bytes in all, are no values' bytes)
        EXPECT_FALSE(ansicht.HoheBytes());
        EXPECT_EQ(a[1].Beob, "Z");
        EXPECT_EQ(a.strecken.Ansicht(1).Wert(Schluesselnummer(&TStrecke::Beob)), "Z");
        EXPECT_EQ(a.strecken.Ansicht(1).Wert(Schluesselnummer(&TStrecke::ArbNr)).data(), nullptr);
    }
}

// Whether a section's values have a byte of 128 or more, whatever its
// record is like (a few fields, every field, ends wider than a byte, a long
// value, the open section's fields) and wherever the byte is; the record's
// other bytes (its ends) and a value set over count for nothing.
TEST(Arbeitsdatei, HoheBytesEinesAbschnitts)
{
    struct Art {
        const char* name;
        std::string andere; // the section's other lines
        bool vorher = false; // the key set before, to high bytes
    };
    std::string alle;
    for (const auto& k : kopfschluessel)
        if (k.feld != &TStrecke::Formatversion)
            alle += std::string(k.schluessel) + ",7\n";
    const Art arten[] = {
        {"a few fields", "WIND,1\n"},
        {"every field", alle},
        {"ends of two bytes", "WIND," + std::string(300, 'a') + "\n"},
        {"a long value", "WIND," + std::string(TTextspeicher::kLang + 1, 'a') + "\n"},
        {"set over", "WIND,1\n", true},
    };
    for (const Art& art : arten)
        for (Feld feld : {&TStrecke::ArbNr, &TStrecke::Bedeck, &TStrecke::PEnd})
            for (std::size_t laenge : {1u, 3u, 8u, 15u, 16u, 17u, 40u})
                for (std::size_t stelle : {std::size_t{0}, laenge / 2, laenge - 1})
                    for (int byte : {0x7F, 0x80, 0xE4, 0xFF}) {
                        std::string wert(laenge, '5');
                        wert[stelle] = static_cast<char>(byte);
                        const char* name = nullptr;
                        for (const auto& k : kopfschluessel)
                            if (k.feld == feld)
                                name = k.schluessel;
                        // the key set again last: the other lines give it another value before
                        const std::string strecke = "VERSION,1\n" + (art.vorher ? name + ",\xE4\xE4\xE4\n"s : "") +
                                                    art.andere + name + "," + wert + "\n";
                        Arbeitsdatei a(strecke + strecke); // the second one stays open
                        ASSERT_EQ(a.Anzahl(), 2u);
                        for (std::size_t i = 0; i < 2; ++i) {
                            const TStrecken::TAnsicht ansicht = a.strecken.Ansicht(i);
                            ASSERT_EQ(ansicht.Wert(Schluesselnummer(feld)), wert);
                            ASSERT_EQ(ansicht.HoheBytes(), byte >= 0x80)
                                << art.name << " " << name << " " << laenge << " " << stelle << " " << byte << " " << i;
                        }
                    }
}

// Many sections of random fields and values: every field of every section
// read back as it was last set (or as never set), whole and by areas, so
// that the records fill several blocks of the store.
TEST(Arbeitsdatei, ZufaelligeAbschnitteWieGesetzt)
{
    std::mt19937 zufall(19820304);
    const auto& schluessel = mirelund::kopfschluessel; // (in the order of the places)
    constexpr std::size_t kFelder = std::size(schluessel);
    std::vector<std::vector<std::string>> soll;    // per section and field: the value, upper-cased
    std::vector<std::vector<bool>> gesetzt;
    std::string inhalt;
    for (int i = 0; i < 4000; ++i) {
        inhalt += "VERSION," + std::to_string(i) + "\r\n";
        soll.emplace_back(kFelder);
        gesetzt.emplace_back(kFelder, false);
        soll.back()[0] = std::to_string(i);
        gesetzt.back()[0] = true;
        // no value at all now and then (only VERSION's), else some of the keys, a few set twice
        const int anzahl = zufall() % 8 == 0 ? 0 : static_cast<int>(zufall() % 30);
        for (int n = 0; n < anzahl; ++n) {
            const std::size_t k = 1 + zufall() % (kFelder - 1);
            std::string name(schluessel[k].Name);
            if (zufall() % 2)
                for (char& c : name)
                    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            std::string wert, gross;
            switch (zufall() % 6) {
            case 0: // the empty text
                wert = "\"\"";
                break;
            case 1: // quoted, with a comma
                gross = std::to_string(zufall() % 1000) + ",X";
                wert = "\"" + gross + "\"";
                break;
            default: { // plain, a digit first (so that it spells no key), 1 to 40 bytes
                const std::size_t laenge = 1 + zufall() % 40;
                wert = std::to_string(zufall() % 10);
                while (wert.size() < laenge)
                    wert += static_cast<char>(zufall() % 2 ? 'a' + zufall() % 26 : '0' + zufall() % 10);
                gross = wert;
                for (char& c : gross)
                    c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            }
            }
            inhalt += name + "," + wert + (zufall() % 4 ? "\r\n" : " ");
            soll.back()[k] = gross;
            gesetzt.back()[k] = true;
        }
        inhalt += "\r\nSTPKT,1,ZW,30,R1,0.51750,V1,2.06328\r\n";
    }
    testhilfen::TempOrdner ordner;
    const std::string name = ordner / "arbeit.txt";
    testhilfen::SchreibeDatei(name, inhalt);
    for (std::size_t bereiche : {0u, 1u, 4u}) {
        TStrecken s;
        if (bereiche == 0)
            LiesArbeitsdatei(s, inhalt);
        else
            LadeArbeitsdatei(s, name, bereiche);
        ASSERT_EQ(s.Anzahl(), soll.size()) << bereiche;
        for (std::size_t i = 0; i < soll.size(); ++i) {
            const TStrecke strecke = s[i];
            const TStrecken::TAnsicht ansicht = s.Ansicht(i);
            for (std::uint8_t k = 0; k < kFelder; ++k) {
                const std::string_view wert = s.Wert(i, k), ganz = strecke.*schluessel[k].Ziel,
                                       gesehen = ansicht.Wert(k);
                ASSERT_TRUE(wert == soll[i][k] && ganz == soll[i][k] && gesehen == soll[i][k] &&
                            (wert.data() != nullptr) == gesetzt[i][k] && (ganz.data() != nullptr) == gesetzt[i][k] &&
                            (gesehen.data() != nullptr) == gesetzt[i][k])
                    << bereiche << " " << i << " " << schluessel[k].Name << ": " << wert << " / " << ganz << " / "
                    << gesehen << " instead of " << soll[i][k] << (gesetzt[i][k] ? "" : " (never set)");
            }
            ASSERT_FALSE(ansicht.HoheBytes()) << bereiche << " " << i;
        }
    }
}

// The file is read in loads; whatever falls on the borders between them,
// the sections are those of the whole content read at once.
TEST(Arbeitsdatei, DateiInLadungenWieInhaltAmStueck)
{
    testhilfen::TempOrdner ordner;
    const std::string name = ordner / "arbeit.txt";
    const std::string stpkt = "STPKT,1,ZW,30,R1,0.51750,V1,2.06328,R2,0.70239,V2,0.47931\r\n";
    for (std::size_t ladung : {std::size_t{128} * 1024, std::size_t{256} * 1024, std::size_t{512} * 1024}) {
        for (int versatz = -70; versatz <= 70; versatz += (versatz > -4 && versatz < 4) ? 1 : 11) {
            std::string inhalt = "VERSION,1\r\nBEOB,0101\r\n";
            std::size_t ziel = static_cast<std::size_t>(static_cast<long>(ladung) + versatz);
            while (inhalt.size() + stpkt.size() < ziel - 30)
                inhalt += stpkt;
            // pad so that the next line begins at ziel (the CR LF then ends just before it)
            inhalt.insert(inhalt.size() - 2, std::string(ziel - 30 - inhalt.size(), ' '));
            inhalt += "VERSION,2 \"BEOB\",\"0 2\" BEOB"; // a key without value at the end
            inhalt.resize(ziel - 2, ' ');
            inhalt += "\r\nBEDECK \"heiter, \"\"leicht\"\"\"\r\nLU_TEMP,5\r\nVERSION,3\n\rBEOB,\"0 3";
            testhilfen::SchreibeDatei(name, inhalt);

            TStrecken gelesen;
            LadeArbeitsdatei(gelesen, name);
            Arbeitsdatei soll(inhalt);
            ASSERT_EQ(gelesen.Anzahl(), 3u) << ladung << " " << versatz;
            ASSERT_EQ(soll.Anzahl(), 3u);
            for (std::size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(gelesen[i].Formatversion, soll[i].Formatversion) << ladung << " " << versatz;
                EXPECT_EQ(gelesen[i].Beob, soll[i].Beob) << ladung << " " << versatz;
                EXPECT_EQ(gelesen[i].LuTemp, soll[i].LuTemp) << ladung << " " << versatz;
                EXPECT_EQ(gelesen[i].Bedeck, soll[i].Bedeck) << ladung << " " << versatz;
            }
            EXPECT_EQ(soll[1].Beob, "0 2");
            EXPECT_EQ(soll[1].LuTemp, "5");
            EXPECT_EQ(soll[1].Bedeck, "HEITER, \"LEICHT\"");
            EXPECT_EQ(soll[2].Beob, "0 3");
        }
    }
}

// A large file is read in areas at the same time, each area from the first
// line that begins in it, and an area may be cut again while it is read
// (its rest taken over by a job whose own area is done).  Wherever the
// borders fall (in a line, on a line end, between CR and LF, in a quoted
// token, before the first section, in a long line that spans several areas,
// on a NUL), the sections are those of reading front to back.
// The entries of a line book as "LINE KEY" (with the section's number where it has one).
std::vector<std::string> Gebucht(const std::vector<TZeilenbuch::TGesetzt>& eintraege)
{
    std::vector<std::string> texte;
    for (const auto& e : eintraege) {
        std::string text = std::to_string(e.Zeile);
        text += ' ';
        text += mirelund::kopfschluessel[e.Feld].Name;
        if (e.Strecke != TZeilenbuch::kVorspann) {
            text += ' ';
            text += std::to_string(e.Strecke);
        }
        texte.push_back(std::move(text));
    }
    return texte;
}

// The lines of the book against a count line by line, with CR, LF and CR LF
// on every place of the blocks in which they are counted.
TEST(Arbeitsdatei, ZeilenWieImEditor)
{
    std::mt19937 zufall(20070621);
    const char* const enden[] = {"\r\n", "\n", "\r"};
    std::string inhalt;
    std::vector<std::uint64_t> soll; // the line of each section's VERSION
    std::uint64_t zeile = 1;
    for (int i = 0; i < 3000; ++i) {
        // filler lines of every length, then a section
        const int fueller = static_cast<int>(zufall() % 3);
        for (int k = 0; k < fueller; ++k) {
            inhalt += std::string(1 + zufall() % 140, 'x'); // (an empty line after a CR would make CR LF)
            inhalt += enden[zufall() % 3];
            ++zeile;
        }
        soll.push_back(zeile);
        inhalt += "VERSION," + std::to_string(i);
        inhalt += enden[zufall() % 3];
        ++zeile;
    }
    TStrecken strecken;
    TZeilenbuch buch;
    LiesArbeitsdatei(strecken, inhalt, Scanart::Beste, &buch);
    ASSERT_EQ(strecken.Anzahl(), soll.size());
    EXPECT_EQ(buch.Anfaenge, soll);
    EXPECT_EQ(buch.Zeilenenden + 0, zeile); // with the line end the reader adds behind the last line
}

TEST(Arbeitsdatei, InBereichenWieAmStueck)
{
    const std::string lang(700, 'L');
    const std::string sehrLang(70'000, 'w');
    std::string viele;
    for (int i = 0; i < 4200; ++i)
        viele += "VERSION," + std::to_string(i) + (i % 3 ? " BEOB,b" + std::to_string(i) : "") + "\n";
    const std::string inhalte[] = {
        // values set before the first section are lost, those after an area's border are not
        "BEOB,0001\r\nARB_NR,1\r\nVERSION,1\r\nBEOB,0101\r\nINSTR,\"7 7\"\r\nSTPKT,1,R1,0.5\r\n"
        "datum,01022003\r\nVERSION,2\rLU_TEMP 5\nP_ANF,12345678\n\rX VERSION 9 BEOB,\"0,2\r\n"
        "ARB_NR \"offen\r\nVERSION 3\r\nBEOB\r\nGENAU,\r\n" +
            lang + " ABLFOLGE 4 " + lang +
            "\r\n"
            "STPKT,2\r\nP_END,\"\"\r\nBESOND,\"\"\"\"\r\n",
        // no line end at all
        "VERSION,1 BEOB,2 " + lang + " INSTR,3",
        // a NUL ends the content wherever it stands
        "VERSION,1\r\nBEOB,0101\r\nVERSION,2\r\nBEOB,02" + std::string(1, '\0') + "03\r\nVERSION,3\r\n",
        "VERSION,1\r\nBEOB,0101\r\n" + lang + "\r\n" + std::string(1, '\0') + "\r\nVERSION,3\r\nBEOB,0303\r\n",
        // only lines before any section
        "BEOB,1\r\nINSTR,2\r\n" + lang + "\r\nGENAU,3\r\n",
        // values longer than a store block, set again and again, also in an area's first lines
        "VERSION,1\r\nBEOB," + sehrLang + "\r\nINSTR,2\r\nBEOB," + sehrLang + "x\r\n" + "VERSION,2\r\nARB_NR," +
            sehrLang + "\r\n" + lang + "\r\nARB_NR,kurz\r\nP_END," + sehrLang + "\r\nLINIE(S),\"" + sehrLang +
            "\"\r\nVERSION,3\r\nBEOB,\"\"\r\n" + lang + "\r\nGENAU," + sehrLang + "\r\n",
        // more sections than a block of the list's index holds
        viele,
        // quoted values, closed in their lines or not, set again with the same text or another
        "VERSION,1\r\nBEDECK,\"bedeckt\"\"\"\r\nBEDECK \"bedeckt\"\"\" \r\nBEOB,\"\"\r\nBEOB \"7\"\r\nBEOB,\"8\" , \r\n"
        "ARB_NR \"x\" BOEB 1\r\nVERSION,2\nBEDECK \"heiter, leicht bewoelkt\"\nBEOB \"offen\nINSTR,\"\"\"\"\r"
        "LINIE(S) \"a, LATTEN 5\"\r\n",
        // slips: near misses of keys, keys set twice, keys without a value, also in a part's first lines
        "VERSION,1\r\nBOEB,1\r\nLU_TMEP,2 BEO 3\r\nARB_NR=3\r\nBEOB,1\r\nBEOB,2\r\nP_ANF\r\n\"X\",LINIE,4,GENAU\r\n"
        "VERSION,2\r\nDATUM,1\r\nDATUM,2\r\nINSTR\r\nDATUM,3\r\n",
        std::string(
            "\tVERSION,14\r\nARB_NR,1\r\nDATUM,01062007\r\nLINIE(S),1234\r\nINSTR,0011\r\nLATTEN,0501\r\x0e"
            "LA_SVERSION,14\r\nARB_NR,1\r\nDATUM,01062070\xcc\r\nINIE(S),1234\r\nINSTR,0011\r\nLAT\xebTEN,TAN05D,0"),
    };
    testhilfen::TempOrdner ordner;
    const std::string name = ordner / "arbeit.txt";
    for (const auto& grund : inhalte) {
        for (std::size_t vorlauf = 0; vorlauf < 24; ++vorlauf) {
            // empty lines in front change nothing but move every border
            const std::string inhalt = std::string(vorlauf, '\n') + grund;
            testhilfen::SchreibeDatei(name, inhalt);
            Arbeitsdatei soll(inhalt);
            TZeilenbuch sollBuch;
            {
                TStrecken s;
                LiesArbeitsdatei(s, inhalt, Scanart::Beste, &sollBuch);
            }
            // (the last two: areas read a few bytes at a time and cut again and again)
            TTeilung klein;
            klein.Mindestens = 2;
            klein.Hoechstens = 48;
            klein.Schritt = 5;
            const std::pair<std::size_t, const TTeilung*> weisen[] = {{1, nullptr},  {2, nullptr}, {3, nullptr},
                                                                      {4, nullptr},  {7, nullptr}, {16, nullptr},
                                                                      {64, nullptr}, {3, &klein},  {8, &klein}};
            for (const auto& [bereiche, teilung] : weisen) {
                TStrecken gelesen;
                TZeilenbuch buch;
                LadeArbeitsdatei(gelesen, name, bereiche, Scanart::Beste, &buch, teilung);
                ASSERT_EQ(gelesen.Anzahl(), soll.Anzahl()) << vorlauf << " " << bereiche;
                // the lines of the sections and values, and the keys before the first section
                EXPECT_EQ(gelesen.VorDemErsten, soll.strecken.VorDemErsten) << vorlauf << " " << bereiche;
                EXPECT_EQ(buch.Anfaenge, sollBuch.Anfaenge) << vorlauf << " " << bereiche;
                EXPECT_EQ(Gebucht(buch.Gesetzt), Gebucht(sollBuch.Gesetzt)) << vorlauf << " " << bereiche;
                EXPECT_EQ(Gebucht(buch.VorDemErsten), Gebucht(sollBuch.VorDemErsten)) << vorlauf << " " << bereiche;
                // the slips noted of the sections
                ASSERT_EQ(gelesen.Auffaellig.size(), soll.strecken.Auffaellig.size()) << vorlauf << " " << bereiche;
                for (std::size_t i = 0; i < soll.strecken.Auffaellig.size(); ++i) {
                    const TAuffaellig &g = gelesen.Auffaellig[i], &s = soll.strecken.Auffaellig[i];
                    EXPECT_TRUE(g.Strecke == s.Strecke && g.Beinahe == s.Beinahe && g.Doppelt == s.Doppelt)
                        << vorlauf << " " << bereiche << " " << i << ": " << g.Strecke << " " << g.Beinahe << " "
                        << g.Doppelt << " instead of " << s.Strecke << " " << s.Beinahe << " " << s.Doppelt;
                }
                for (std::size_t i = 0; i < soll.Anzahl(); ++i) {
                    const TStrecke g = gelesen[i], s = soll[i];
                    for (const auto& k : kopfschluessel)
                        ASSERT_EQ(g.*k.feld, s.*k.feld)
                            << vorlauf << " " << bereiche << " " << i << " " << k.schluessel;
                }
            }
        }
    }
    // the first of the sets: what the areas must find
    Arbeitsdatei a(inhalte[0]);
    ASSERT_EQ(a.Anzahl(), 3u);
    // and where: CR LF, LF and CR each end one line, as an editor counts
    TZeilenbuch buch;
    {
        TStrecken s;
        LiesArbeitsdatei(s, inhalte[0], Scanart::Beste, &buch);
    }
    EXPECT_EQ(buch.Anfaenge, (std::vector<std::uint64_t>{3, 8, 14}));
    EXPECT_EQ(Gebucht(buch.VorDemErsten), (std::vector<std::string>{"1 BEOB", "2 ARB_NR"}));
    EXPECT_EQ(buch.ZeileVon(0, 10), 4u);  // BEOB of the first section
    EXPECT_EQ(buch.ZeileVon(0, 2), 7u);   // DATUM
    EXPECT_EQ(buch.ZeileVon(1, 10), 12u); // BEOB,"0,2 after the empty line of LF CR
    EXPECT_EQ(buch.ZeileVon(1, 1), 0u);   // ARB_NR: a key whose lines are not kept
    EXPECT_EQ(buch.ZeileVon(1, 15), 9u);  // LU_TEMP after a CR
    EXPECT_EQ(buch.ZeileVon(2, 12), 17u); // ABLFOLGE in the long line
    EXPECT_EQ(buch.ZeileVon(2, 3), 0u);   // ZEIT(B): never set
    EXPECT_EQ(a[0].ArbNr, "");
    EXPECT_EQ(a[0].Beob, "0101");
    EXPECT_EQ(a[0].Datum, "01022003");
    EXPECT_EQ(a[1].Formatversion, "9");
    EXPECT_EQ(a[1].Beob, "0,2");
    EXPECT_EQ(a[1].ArbNr, "OFFEN");
    EXPECT_EQ(a[2].AblFolge, "4");
    EXPECT_EQ(a[2].Besond, "\"");

    // the long values: the last one set of each field, upper-cased
    Arbeitsdatei b(inhalte[5]);
    ASSERT_EQ(b.Anzahl(), 3u);
    const std::string W(70'000, 'W');
    EXPECT_EQ(b[0].Beob, W + "X");
    EXPECT_EQ(b[0].Instr, "2");
    EXPECT_EQ(b[1].ArbNr, "KURZ");
    EXPECT_EQ(b[1].PEnd, W);
    EXPECT_EQ(b[1].Linie, W);
    EXPECT_EQ(b[2].Beob, "");
    EXPECT_EQ(b[2].Genau, W);
    EXPECT_EQ(b[2].ArbNr, "");
    Arbeitsdatei c(inhalte[6]);
    ASSERT_EQ(c.Anzahl(), 4200u);
    EXPECT_EQ(c[4095].Beob, ""); // every third section has no value but VERSION
    EXPECT_EQ(c[4096].Formatversion, "4096");
    EXPECT_EQ(c[4096].Beob, "B4096");
    EXPECT_EQ(c[4199].Beob, "B4199");
}

TEST(Arbeitsdatei, LadenSetztDateinamenUndMeldetFehlendeDatei)
{
    TStrecken s;
    EXPECT_ANY_THROW(LadeArbeitsdatei(s, "/nicht/vorhanden/arbeit.txt"));
    EXPECT_EQ(s.Dateiname, "/nicht/vorhanden/arbeit.txt");
    EXPECT_EQ(s.Anzahl(), 0u);
}

} // namespace
} // namespace mirelund
