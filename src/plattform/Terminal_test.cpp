// The terminal's rule and the conversion it uses on Windows.
#include "basis/Zeichensatz.h"
#include "plattform/Terminal.h"

#include <gtest/gtest.h>

namespace mirelund::plattform {
namespace {

TEST(Terminal, EineKonsoleBekommtUtf16DateienUndRohreDieAnsiCodepage)
{
    const struct {
        bool Konsole;
        unsigned Codepage;
        Ausgabeweg Weg;
    } faelle[] = {
        {true, 1252, Ausgabeweg::Konsole},      {true, 850, Ausgabeweg::Konsole},
        {true, 65001, Ausgabeweg::Konsole},     {false, 1252, Ausgabeweg::Bytes},
        {false, 1250, Ausgabeweg::Umgewandelt}, {false, 1251, Ausgabeweg::Umgewandelt},
        {false, 932, Ausgabeweg::Umgewandelt},  {false, 65001, Ausgabeweg::Umgewandelt},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(WaehleAusgabeweg(f.Konsole, f.Codepage), f.Weg) << f.Konsole << " " << f.Codepage;
}

TEST(Terminal, Cp1252NachUtf16EinZeichenJeByte)
{
    EXPECT_EQ(Cp1252NachUtf16("Pr\xFC" "fung \xC4\xD6\xDC\xDF\n"), u"Pr\u00FCfung \u00C4\u00D6\u00DC\u00DF\n");
    EXPECT_EQ(Cp1252NachUtf16(std::string_view("a\0b", 3)), std::u16string(u"a\0b", 3));
    EXPECT_EQ(Cp1252NachUtf16(""), u"");
    // the bytes 0x80 to 0x9F, the undefined ones as C1 controls, and the
    // edges of Latin-1
    const struct {
        unsigned char Byte;
        char16_t Zeichen;
    } faelle[] = {{0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x85, 0x2026}, {0x8A, 0x0160},
                  {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x96, 0x2013}, {0x9D, 0x009D},
                  {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE4, 0x00E4}, {0xFF, 0x00FF}};
    for (const auto& f : faelle)
        EXPECT_EQ(Cp1252NachUtf16(std::string(1, static_cast<char>(f.Byte))), std::u16string(1, f.Zeichen))
            << static_cast<int>(f.Byte);
}

TEST(Terminal, ArgumenteInUtf16WerdenWindows1252OhneErsatzbuchstaben)
{
    constexpr auto keine = std::string::npos;
    const struct {
        std::u16string_view Utf16;
        std::string_view Text;
        std::size_t Fehlt; // in bytes of the UTF-8, as a UTF-8 terminal gives the title
    } faelle[] = {
        {u"Pr\u00FCfung Linie 1234", "Pr\xFC" "fung Linie 1234", keine},
        {u"", "", keine},
        {u"\u20AC \u0160 \u0178 \u00FF \u0081", "\x80 \x8A \x9F \xFF \x81", keine},
        {u"Pr\u00FCfung \u2192", "Pr\xFC" "fung ?", 9},
        {u"a\u0101b", "a?b", 1},                     // no "best fit" a
        {u"\u00E4\u20AC\u0101\u2192", "\xE4\x80??", 5}, // the first of two
        {u"\U0001F600x", "?x", 0},                   // a surrogate pair is one character
        {u"a\xD800" u"b", "a?b", 1},                   // surrogates alone
        {u"\xDC00", "?", 0},
    };
    for (const auto& f : faelle) {
        const Argument a = Cp1252Argument(f.Utf16);
        EXPECT_EQ(a.Text, f.Text) << f.Text;
        EXPECT_EQ(a.Fehlt, f.Fehlt) << f.Text;
    }
}

TEST(Terminal, ArgumenteUnterLinuxBleibenWieGegeben)
{
    // UTF-8, Windows-1252 and a character that it lacks: the command line
    // converts a title itself where the terminal is UTF-8
    char name[] = "mirelund", utf8[] = "Pr\xC3\xBC" "fung", cp1252[] = "\xFC", pfeil[] = "\xE2\x86\x92";
    char* argv[] = {name, utf8, cp1252, pfeil};
    const auto argumente = Argumente(4, argv);
    ASSERT_EQ(argumente.size(), 4u);
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        EXPECT_EQ(argumente[i].Text, argv[i]);
        EXPECT_EQ(argumente[i].Fehlt, std::string::npos);
    }
}

} // namespace
} // namespace mirelund::plattform
