#include "clsHeaderdaten/clsHeaderdaten.h"

#include "text/Fehler.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mirelund {
namespace {

const char* const tabelle =
    "1010 Amt\r\n -99\r\n"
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
    TTextliste b = Uebersicht(Abschnitt("0101", "01062007") + Abschnitt("\"\x01" "0101\"", "05062007"));
    auto zeitraum = std::find(b.begin(), b.end(), "Messzeitraum:");
    ASSERT_NE(zeitraum, b.end());
    ASSERT_NE(zeitraum + 1, b.end());
    EXPECT_EQ(zeitraum[1], "  Anna = 01.06.2007 bis 01.06.2007");
    EXPECT_EQ(std::count(b.begin(), b.end(), "  Amt"), 1);

    // the other way round, the code with the control character is listed and fails
    EXPECT_THROW(Uebersicht(Abschnitt("\"\x01" "0101\"", "05062007") + Abschnitt("0101", "01062007")), EFehler);
}

} // namespace
} // namespace mirelund
