/*
 * Checks the display texts through the TStrecke member, which runs both free overloads beneath it.
 * One table pairs raw values with expected texts, and a loop compares them row by row.
 */
#include "arbeitsdatei/Strecke.h"

#include <gtest/gtest.h>

namespace mirelund {
namespace {

TEST(Liniennummer, Anzeigetexte)
{
    struct Fall {
        std::string_view linie, anzeige;
    };
    // The rows sit on the limits: suffix 26 gives z but 27 gives xx, 00 adds nothing, and in
    // 1234012 the seventh character is ignored.
    const Fall faelle[] = {
        {"1234", "(1)234"},
        {"123401", "(1)234a"},
        {"512326", "(5)123z"},
        {"223400", "(2)234"},
        {"123427", "(1)234xx"},
        {"12345", "(1)234e"},
        {"12340A", "(1)234"},
        {"1234A1", "(1)234"},
        {"1234012", "(1)234a"},
        {"312345", "(3)12345"},
        {"4123456", "(4)12345"},
        {"3", "(3)"},
        {"1", "(1)"},
        {"6123", "6123"},
        {"0815", "0815"},
        {"9", "9"},
        {"A12", "A12"},
        {"-123", "-123"},
        // the suffix is read leniently from characters 5 and 6 only
        {"123499", "(1)234xx"},
        {"1234-1", "(1)234xx"},
        {"1234 5", "(1)234e"},
        {"12", "(1)2"},
        {"5ABC09", "(5)ABCi"},
        {"2XYZ$A", "(2)XYZj"},
        {"1234X1", "(1)234a"},
        {"123426", "(1)234z"},
        {"41", "(4)1"},
        {"3ABCDEFG", "(3)ABCDE"},
        {"1\xE4\xFC\xF6"
         "02",
         "(1)\xE4\xFC\xF6"
         "b"},
        {"1234+3", "(1)234c"},
        {"12340X", "(1)234"},
        {"1234$G", "(1)234"},
        {"", ""},
    };
    for (const auto& f : faelle) {
        TStrecke s;
        s.Linie = f.linie;
        // EXPECT_EQ goes on after a mismatch, so the input is printed to tell which row failed.
        EXPECT_EQ(s.Liniennummer(), f.anzeige) << "LINIE(S) '" << f.linie << "'";
    }
}

} // namespace
} // namespace mirelund
