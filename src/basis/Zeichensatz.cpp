#include "basis/Zeichensatz.h"

namespace mirelund {

namespace {

// 0x80 to 0x9F
constexpr char16_t obereC1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

int NachCp1252Byte(char32_t u) noexcept
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<int>(u);
    for (int i = 0; i < 32; ++i)
        if (obereC1[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

char16_t Cp1252NachUnicode(unsigned char c) noexcept
{
    if (c >= 0x80 && c < 0xA0)
        return obereC1[c - 0x80];
    return c;
}

std::string Utf8NachCp1252(std::string_view utf8)
{
    std::string aus;
    aus.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t u;
        std::size_t laenge;
        if (c < 0x80) {
            u = c;
            laenge = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            laenge = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            laenge = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            laenge = 4;
        } else {
            aus += '?';
            ++i;
            continue;
        }
        if (i + laenge > utf8.size()) {
            aus += '?';
            break;
        }
        bool gut = true;
        for (std::size_t k = 1; k < laenge; ++k) {
            unsigned char f = static_cast<unsigned char>(utf8[i + k]);
            if ((f & 0xC0) != 0x80) {
                gut = false;
                break;
            }
            u = (u << 6) | (f & 0x3F);
        }
        if (!gut) {
            aus += '?';
            ++i;
            continue;
        }
        int b = NachCp1252Byte(u);
        aus += b < 0 ? '?' : static_cast<char>(b);
        i += laenge;
    }
    return aus;
}

std::string Cp1252NachUtf8(std::string_view text)
{
    std::string aus;
    aus.reserve(text.size() + text.size() / 4);
    for (char zeichen : text) {
        char32_t u = Cp1252NachUnicode(static_cast<unsigned char>(zeichen));
        if (u < 0x80) {
            aus += static_cast<char>(u);
        } else if (u < 0x800) {
            aus += static_cast<char>(0xC0 | (u >> 6));
            aus += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            aus += static_cast<char>(0xE0 | (u >> 12));
            aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            aus += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return aus;
}

} // namespace mirelund
