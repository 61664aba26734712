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

} // namespace
} // namespace mirelund::plattform
