#include "lauf/Lauf.h"

#include "Hilfen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace mirelund {
namespace {

using testhilfen::LiesDatei;
using testhilfen::SchreibeDatei;
using testhilfen::TempOrdner;

const char* const tabelle = "1010 Amt\r\n -99\r\n"
                            "0101 Anna                      1010\r\n -99\r\n"
                            "   1 Digital\r\n -99\r\n   1 Invar\r\n -99\r\n   1        RVVR\r\n -99\r\n"
                            "0011   345678  1\r\n -99\r\n0501    24810  1            24809  1\r\n -99\r\n";

// Enough sections that the summary and the count are each shared among
// threads, most of them with codes the key table does not know, some with
// values the check warns about.
std::string VieleStreckenMitBefunden()
{
    std::string arbeit;
    std::uint32_t z = 4711;
    auto zufall = [&](std::uint32_t n) {
        z = z * 1103515245u + 12345u;
        return (z >> 8) % n;
    };
    for (int i = 0; i < 30000; ++i) {
        char zeile[240];
        std::snprintf(zeile, sizeof zeile,
                      "VERSION,14\r\nARB_NR,%u,LINIE(S),1%03u%02u,P_ANF,%04u1,P_END,%04u2,LU_TEMP,%d\r\n"
                      "BEOB,%04u,INSTR,%u,LATTEN,%u,LA_STAND,%u,GENAU,%u,ABLFOLGE,%u,DATUM,%02u%02u20%02u%s\r\n",
                      zufall(20000), zufall(40), zufall(30), zufall(90), zufall(90), static_cast<int>(zufall(60)) - 30,
                      zufall(3) == 0 ? 101 : 1 + zufall(8998), zufall(60), zufall(60), zufall(3), zufall(5), zufall(4),
                      1 + zufall(31), 1 + zufall(13), zufall(30), zufall(7) == 0 ? ",ZEIT(B),25:99" : "");
        arbeit += zeile;
    }
    return arbeit;
}

// Headerdaten on a thread of its own, on one processor if allein is set
// (the run then has no processor for anything beside its own steps).
TErgebnis Lauf(const std::string& arbeit, const std::string& schluessel, const std::string& ergebnis, TBefundzahl* zahl,
               bool allein)
{
    TErgebnis e;
    std::thread t([&] {
#ifdef __linux__
        if (allein) {
            cpu_set_t menge;
            CPU_ZERO(&menge);
            ASSERT_EQ(::sched_getaffinity(0, sizeof menge, &menge), 0);
            std::size_t erster = 0;
            while (!CPU_ISSET(erster, &menge))
                ++erster;
            CPU_ZERO(&menge);
            CPU_SET(erster, &menge);
            ASSERT_EQ(::pthread_setaffinity_np(::pthread_self(), sizeof menge, &menge), 0);
        }
#else
        (void)allein;
#endif
        e = Headerdaten(arbeit.c_str(), schluessel.c_str(), ergebnis.c_str(), "T", zahl);
    });
    t.join();
    return e;
}

// The lines of a report but its twelfth (the time it was made).
std::vector<std::string> OhneZeit(const std::string& bericht)
{
    std::vector<std::string> zeilen = testhilfen::Zeilen(bericht);
    if (zeilen.size() > 11)
        zeilen.erase(zeilen.begin() + 11);
    return zeilen;
}

// The findings a run counts beside gathering and saving are those it counts
// after the save on one processor, and those of the check; the report is
// the same.
TEST(Lauf, BefundeNebenherGezaehltWieDanach)
{
    TempOrdner ordner;
    const std::string arbeit = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    SchreibeDatei(arbeit, VieleStreckenMitBefunden());
    SchreibeDatei(schluessel, tabelle);

    const TErgebnis geprueft = Pruefe(arbeit.c_str(), schluessel.c_str());
    const TBefundzahl erwartet = geprueft.Befunde.Zahl();
    ASSERT_GT(erwartet.Warnungen, 10000u);

    std::vector<std::string> berichte;
    for (bool allein : {false, true}) {
        TBefundzahl zahl{7, 7};
        const std::string ergebnis = ordner / "ergebnis.txt";
        const TErgebnis e = Lauf(arbeit, schluessel, ergebnis, &zahl, allein);
        ASSERT_EQ(e.Code, 0) << allein;
        EXPECT_EQ(zahl.Fehler, erwartet.Fehler) << allein;
        EXPECT_EQ(zahl.Warnungen, erwartet.Warnungen) << allein;
        berichte.push_back(LiesDatei(ergebnis));
        // and without a count the same report
        ASSERT_EQ(Lauf(arbeit, schluessel, ergebnis, nullptr, allein).Code, 0);
        EXPECT_EQ(OhneZeit(LiesDatei(ergebnis)), OhneZeit(berichte.back())) << allein;
    }
    EXPECT_GT(berichte[0].size(), 100000u);
    EXPECT_EQ(OhneZeit(berichte[0]), OhneZeit(berichte[1]));
}

// A run that fails fails with the same code and argument whether it counts
// its findings or not, beside the save or after it; its count stays as it
// was, and a result file that was there keeps its bytes.  Where the summary
// fails and the result file cannot be made, the summary's failure is the one.
TEST(Lauf, FehlschlagMitZahlBleibtDerselbe)
{
    TempOrdner ordner;
    const std::string gut = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    const std::string kaputt = ordner / "kaputt.txt", fehlend = ordner / "fehlt.txt";
    const std::string inhalt = VieleStreckenMitBefunden();
    SchreibeDatei(gut, inhalt);
    SchreibeDatei(kaputt, inhalt + "VERSION,14\r\nBEOB,0101,INSTR,1X\r\n");
    SchreibeDatei(schluessel, tabelle);
    const std::string alt = ordner / "alt.txt", ohneOrdner = ordner / "nicht/da/ergebnis.txt";
    const std::string altInhalt = LiesDatei(schluessel); // (any bytes)

    struct Fall {
        std::string Arbeit, Ergebnis;
        int Code;
        std::string Argument;
    };
    const std::vector<Fall> faelle = {
        {kaputt, alt, MIRELUND_FEHLER_INTEGER, "1X"},
        {gut, ohneOrdner, MIRELUND_FEHLER_ERSTELLEN, ohneOrdner},
        {kaputt, ohneOrdner, MIRELUND_FEHLER_INTEGER, "1X"},
        {fehlend, alt, MIRELUND_KEINE_ARBEITSDATEI, fehlend},
    };
    for (std::size_t f = 0; f < faelle.size(); ++f)
        for (bool zaehlen : {false, true})
            for (bool allein : {false, true}) {
                SchreibeDatei(alt, altInhalt);
                TBefundzahl zahl{7, 9};
                const TErgebnis e =
                    Lauf(faelle[f].Arbeit, schluessel, faelle[f].Ergebnis, zaehlen ? &zahl : nullptr, allein);
                const std::string fall = std::to_string(f) + (zaehlen ? " zaehlen" : "") + (allein ? " allein" : "");
                EXPECT_EQ(e.Code, faelle[f].Code) << fall;
                EXPECT_EQ(e.Argument, faelle[f].Argument) << fall;
                EXPECT_EQ(zahl.Fehler, 7u) << fall;
                EXPECT_EQ(zahl.Warnungen, 9u) << fall;
                EXPECT_EQ(LiesDatei(alt), altInhalt) << fall;
            }
}

} // namespace
} // namespace mirelund
