/*
 * Tests the text rules with tables of inputs and expected results: line splitting, ordinal
 * comparison, trimming, upper-casing, substrings and both integer conversions. GrossAcht is
 * checked against GrossInPlace, so the byte-wise version serves as its reference. The strict and
 * the lenient conversion share several inputs, which shows what remains of a number that the
 * strict one refuses.
 */
#include "basis/Fehler.h"
#include "basis/Text.h"

#include "Hilfen.h"

#include <gtest/gtest.h>

namespace mirelund {
namespace {

using namespace std::string_literals;

TTextliste Zeilen(std::string_view inhalt)
{
    TTextliste liste;
    // The lines are views into inhalt, so they are copied into the list.
    FuerJedeZeile(inhalt, [&](std::string_view zeile) { liste.emplace_back(zeile); });
    return liste;
}

TEST(Textliste, ZeilenendenUndNul)
{
    struct Fall {
        std::string inhalt;
        TTextliste erwartet;
    };
    // Only CR LF in this order is one line end; "a\n\rb" has two and so an empty line between
    // them. Rows with a NUL need the s suffix, since a plain literal would be cut at the NUL when
    // converted to std::string.
    const Fall faelle[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {"", {}},
        {"a\0b\r\nc"s, {"a"}},
        {"\0abc"s, {}},
        {"\xEF\xBB\xBFx\ty\r", {"\xEF\xBB\xBFx\ty"}},
        {"a\r\r\nb\n\n", {"a", "", "b", ""}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Zeilen(f.inhalt), f.erwartet) << testing::PrintToString(f.inhalt);
}

TEST(Text, OrdinalerVergleich)
{
    EXPECT_LT(VergleicheOrdinal("B", "a"), 0);
    EXPECT_LT(VergleicheOrdinal("ab", "abc"), 0);
    EXPECT_LT(VergleicheOrdinal("", "\x01"), 0);
    // Byte 0xE4 is 228 and 'z' is 122; a comparison of signed chars would turn the order round.
    EXPECT_GT(VergleicheOrdinal("\xE4", "z"), 0);
    EXPECT_EQ(VergleicheOrdinal("abc", "abc"), 0);
    EXPECT_EQ(VergleicheOrdinal("", ""), 0);
    // The s suffix keeps the NUL, so the left text has two bytes and "a" is its prefix.
    EXPECT_GT(VergleicheOrdinal("a\0"s, "a"), 0);
}

TEST(Text, TrimmenGrossTeiltext)
{
    EXPECT_EQ(Trimme("\t x\r"), "x");
    // 0xA0 lies above 32 and therefore is not trimmed.
    EXPECT_EQ(Trimme("\xA0x "), "\xA0x");
    EXPECT_EQ(Trimme("\x7F"), "\x7F");
    EXPECT_EQ(Trimme(" \x01\x1F "), "");
    // '`' and '{' are the direct neighbours of 'a' and 'z' and must stay. The literal is split
    // because the b would otherwise join the hex escape.
    std::string gross = "\xE4"
                        "b-z{a`";
    GrossInPlace(gross.data(), gross.size());
    EXPECT_EQ(gross, "\xE4"
                     "B-Z{A`");

    struct Fall {
        std::string_view text;
        std::int64_t start, anzahl;
        std::string_view erwartet;
    };
    // The rows probe the edges: position 3 of "abc" is the last byte, position 4 is already past
    // the end, and starts of 0 and -7 act like 1.
    const Fall faelle[] = {
        {"abcdef", 3, 2, "cd"}, {"abc", 2, 10, "bc"}, {"abc", 5, 1, ""}, {"abc", 4, 1, ""},  {"abc", 0, 2, "ab"},
        {"abc", -7, 2, "ab"},   {"abc", 1, -1, ""},   {"", 1, 1, ""},    {"abc", 3, 1, "c"}, {"abc", 1, 0, ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Teiltext(f.text, f.start, f.anzahl), f.erwartet) << f.text << " " << f.start << " " << f.anzahl;
}

// Eight bytes at once as one by one, for every byte in every place.
TEST(Text, GrossAchtWieEinzeln)
{
    for (unsigned b = 0; b < 256; ++b)
        for (int stelle = 0; stelle < 8; ++stelle) {
            // The other places hold letters, range neighbours and a high byte, so a carry from one
            // byte into the next would show up.
            char acht[8] = {'a', 'Z', '0', 'z', '{', '`', '\xE4', '@'};
            acht[stelle] = static_cast<char>(b);
            std::uint64_t w = 0;
            // Building from index 7 down puts acht[0] into the lowest byte whatever the machine's
            // byte order; the shifts in the comparison rely on the same layout.
            for (int i = 7; i >= 0; --i)
                w = (w << 8) | static_cast<unsigned char>(acht[i]);
            // This overwrites acht with the expected bytes, so w has to be built before it.
            GrossInPlace(acht, 8);
            const std::uint64_t gross = GrossAcht(w);
            for (int i = 0; i < 8; ++i)
                ASSERT_EQ(static_cast<char>(gross >> (8 * i)), acht[i]) << "byte " << b << " at " << stelle;
        }
}

TEST(Zahlen, StrengeUmwandlung)
{
    struct Fall {
        std::string_view text;
        std::int32_t wert;
    };
    // Hex rows may use all 32 bits, so $80000000 is INT32_MIN, while the decimal rows reach
    // exactly to both ends of the signed range.
    const Fall gut[] = {
        {" 42", 42},
        {"+7", 7},
        {"-0", 0},
        {"0012", 12},
        {"$1F", 31},
        {"0x1F", 31},
        {"0X1f", 31},
        {"x1F", 31},
        {"X1F", 31},
        {"$FFFFFFFF", -1},
        {"$80000000", INT32_MIN},
        {"$000000001", 1},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-99", -99},
        {"   -5", -5},
        {"0", 0},
    };
    for (const auto& f : gut)
        EXPECT_EQ(StrToInt(f.text), f.wert) << f.text;

    // Blanks are allowed before a number but not after it, and a sign or prefix without digits is
    // no number.
    const std::string_view schlecht[] = {
        "2147483648",
        "-2147483649",
        "42 ",
        "",
        "   ",
        "-",
        "+",
        "$",
        "0x",
        "x",
        "-$1",
        "+$1",
        "$123456789",
        "1.5",
        "\t1",
        "1a",
        "--1",
        "0x-1",
        "99999999999999999999",
    };
    for (auto t : schlecht) {
        try {
            StrToInt(t);
            // Reached only if StrToInt did not throw.
            ADD_FAILURE() << "no error for '" << t << "'";
        } catch (const EFehler& f) {
            EXPECT_EQ(f.Art(), Fehlerart::Integer);
            EXPECT_EQ(f.Meldung(), "'" + std::string(t) + "' ist kein g\xFCltiger Integerwert");
        }
    }
}

TEST(Zahlen, NachsichtigeUmwandlung)
{
    struct Fall {
        std::string_view text;
        std::int32_t wert;
    };
    // Reading stops at the first byte that does not fit: "12 3" gives 12 and "x1G" gives 1. The
    // minus sign counts only if the whole text is a number, hence 12 for "-12a" but -99 for "-99".
    const Fall faelle[] = {
        {"12a", 12},
        {"-12a", 12},
        {"5  ", 5},
        {"  5", 5},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"ab", 0},
        {"x1", 1},
        {"-99", -99},
        {"$1F ", 31},
        {"x1G", 1},
        {"0x", 0},
        {"12 3", 12},
        {"2147483648", 214748364},
        {"$123456789", 0x12345678},
        {"-2147483648", INT32_MIN},
        {" -99", -99},
        {"\t5", 0},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(StrToIntLenient(f.text), f.wert) << f.text;
}

} // namespace
} // namespace mirelund
