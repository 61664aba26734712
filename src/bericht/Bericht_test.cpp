#include "arbeitsdatei/Arbeitsdatei.h"
#include "bericht/Bericht.h"
#include "schluesseltabelle/Schltab.h"

#include "basis/Fehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

namespace mirelund {
namespace {

const char* const tabelle = "1010 Amt\r\n -99\r\n"
                            "0101 Anna                      1010\r\n -99\r\n"
                            "   1 Digital\r\n -99\r\n   1 Invar\r\n -99\r\n   1        RVVR\r\n -99\r\n"
                            "0011   345678  1\r\n -99\r\n0501    24810  1            24809  1\r\n -99\r\n";

TTextliste Uebersicht(std::string arbeit)
{
    TStrecken strecken;
    LiesArbeitsdatei(strecken, std::move(arbeit));
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    TTextliste bericht;
    SchreibeUebersicht(strecken, schltab, bericht);
    return bericht;
}

std::string Abschnitt(std::string_view beob, std::string_view datum)
{
    return "VERSION,14\r\nBEOB," + std::string(beob) + ",INSTR,0011,LATTEN,0501,GENAU,1,ABLFOLGE,1,DATUM," +
           std::string(datum) + "\r\n";
}

// With the collation of the Linux build, an observer code that differs from
// an earlier one only in a control character is the same entry: it is never
// converted (it would fail), and the measuring period looks only at the
// sections whose code is the listed one byte for byte.
TEST(Uebersicht, CodeMitSteuerzeichenIstDasFruehereEintrag)
{
    TTextliste b = Uebersicht(Abschnitt("0101", "01062007") + Abschnitt("\"\x01"
                                                                        "0101\"",
                                                                        "05062007"));
    auto zeitraum = std::find(b.begin(), b.end(), "Messzeitraum:");
    ASSERT_NE(zeitraum, b.end());
    ASSERT_NE(zeitraum + 1, b.end());
    EXPECT_EQ(zeitraum[1], "  Anna = 01.06.2007 bis 01.06.2007");
    EXPECT_EQ(std::count(b.begin(), b.end(), "  Amt"), 1);

    // the other way round, the code with the control character is listed and fails
    EXPECT_THROW(Uebersicht(Abschnitt("\"\x01"
                                      "0101\"",
                                      "05062007") +
                            Abschnitt("0101", "01062007")),
                 EFehler);
}

// The parts of the overview made at the same time give the lines of making
// them one after the other, and the failure of the first part that fails.
TEST(Uebersicht, GleichzeitigWieNacheinander)
{
    std::string arbeit;
    std::uint32_t z = 12345;
    auto zufall = [&](std::uint32_t n) {
        z = z * 1103515245u + 12345u;
        return (z >> 8) % n;
    };
    // many sections, so that the long lists are also worked through in pieces
    for (int i = 0; i < 40000; ++i) {
        char zeile[200];
        std::snprintf(zeile, sizeof zeile,
                      "VERSION,14\r\nARB_NR,%u,LINIE(S),1%03u%02u,P_ANF,%04u1,P_END,%04u2,LU_TEMP,%d\r\n"
                      "BEOB,%04u,INSTR,%u,LATTEN,%u,LA_STAND,%u,GENAU,%u,ABLFOLGE,%u,DATUM,%02u%02u20%02u\r\n",
                      zufall(20000), zufall(40), zufall(30), zufall(90), zufall(90), static_cast<int>(zufall(60)) - 30,
                      1 + zufall(8998), zufall(60), zufall(60), zufall(3), zufall(5), zufall(4), 1 + zufall(28),
                      1 + zufall(12), zufall(30));
        arbeit += zeile;
    }
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    auto bericht = [&](const std::string& inhalt, bool gleichzeitig, int& code, std::string& argument) {
        TStrecken strecken;
        LiesArbeitsdatei(strecken, inhalt);
        TTextliste zeilen;
        code = 0;
        argument.clear();
        try {
            SchreibeUebersicht(strecken, schltab, zeilen, gleichzeitig);
        } catch (const EFehler& f) {
            code = f.Code();
            argument = f.Argument();
        }
        return zeilen;
    };
    // sound; failing in the instruments and later parts; in the staff pairs
    // (no LATTEN) and later; only in the precisions
    const std::string faelle[] = {
        arbeit,
        arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1X,GENAU,2Y\r\n",
        arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1,GENAU,2Y\r\n",
        arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1,LATTEN,0501,ABLFOLGE,1,GENAU,2Y\r\n",
        // two bad instrument codes, first and last in the list's order (in
        // different pieces): the first in the list's order fails
        arbeit + "VERSION,14\r\nBEOB,9999,INSTR,2Y\r\nVERSION,14\r\nBEOB,0000,INSTR,1X\r\n",
    };
    const std::pair<int, std::string> erwartet[] = {{0, ""}, {22, "1X"}, {22, ""}, {22, "2Y"}, {22, "1X"}};
    for (std::size_t f = 0; f < std::size(faelle); ++f) {
        int code1, code2;
        std::string arg1, arg2;
        TTextliste nacheinander = bericht(faelle[f], false, code1, arg1);
        TTextliste gleichzeitig = bericht(faelle[f], true, code2, arg2);
        EXPECT_EQ(code1, erwartet[f].first) << f;
        EXPECT_EQ(arg1, erwartet[f].second) << f;
        EXPECT_EQ(code2, code1) << f;
        EXPECT_EQ(arg2, arg1) << f;
        if (code1 == 0) {
            EXPECT_GT(nacheinander.size(), 50000u);
            EXPECT_EQ(gleichzeitig, nacheinander);
        }
    }
}

} // namespace
} // namespace mirelund
