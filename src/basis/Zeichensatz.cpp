/*
 * Converts text between Windows-1252, UTF-8 and UTF-16 and recognises UTF-8 sequences in a byte
 * string. The table obereC1 serves both directions of Windows-1252, read by index one way and
 * searched the other. NachCp1252 does the work for the lenient and the exact conversion, which
 * differ only in its genau flag. Both conversions to UTF-8 write their characters through AlsUtf8,
 * and HatUtf8 and IstUtf8 rest on Utf8Folge.
 */
#include "basis/Zeichensatz.h"

#include <cstdint>
#include <cstring>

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
    // The index in the table gives the byte back: U+20AC is entry 0 and becomes 0x80. U+0081
    // stands at its own place and becomes 0x81, while U+0080 has no entry and gives -1.
    for (int i = 0; i < 32; ++i)
        if (obereC1[i] == u)
            return 0x80 + i;
    return -1;
}

} // namespace

char16_t Cp1252NachUnicode(unsigned char c) noexcept
{
    // Outside these 32 bytes, Windows-1252 and Unicode have the same numbers.
    if (c >= 0x80 && c < 0xA0)
        return obereC1[c - 0x80];
    return c;
}

namespace {

// UTF-8 to Windows-1252; a byte that begins no character, or a character
// that Windows-1252 lacks, becomes '?', unless genau is set: then the
// conversion stops there and gives the place of the byte.
std::size_t NachCp1252(std::string_view utf8, std::string& aus, bool genau)
{
    // Enough for any input, since each character of one to four bytes yields a single byte.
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
            // The masks keep the value bits of the first byte; the loop below adds six bits per
            // following byte. E2 82 AC starts with 2, becomes 0x82, then 0x20AC, which is byte
            // 0x80.
            u = c & 0x1F;
            laenge = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            laenge = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            laenge = 4;
        } else {
            if (genau)
                return i;
            aus += '?';
            ++i;
            continue;
        }
        // Too few bytes are left for the announced length. This check also keeps the loop below
        // from reading past the end.
        if (i + laenge > utf8.size()) {
            if (genau)
                return i;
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
            if (genau)
                return i;
            aus += '?';
            // Only the first byte is given up, so the next one is looked at afresh: C3 41 becomes
            // "?A".
            ++i;
            continue;
        }
        int b = NachCp1252Byte(u);
        if (b < 0 && genau)
            return i;
        aus += b < 0 ? '?' : static_cast<char>(b);
        i += laenge;
    }
    // Each early return gives a place below the size, so the size itself signals that everything
    // was converted.
    return utf8.size();
}

} // namespace

namespace {

// The length of the UTF-8 sequence of two to four bytes that begins at i,
// or 0 where none does.
std::size_t Utf8Folge(std::string_view t, std::size_t i) noexcept
{
    const auto c = static_cast<unsigned char>(t[i]);
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only encode values below
    // 128, and from 0xF5 on the value would lie beyond U+10FFFF.
    const std::size_t n = c < 0xC2 ? 0 : c <= 0xDF ? 2 : c <= 0xEF ? 3 : c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > t.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
            return 0;
    return n;
}

} // namespace

bool HatUtf8(std::string_view t) noexcept
{
    // past the bytes below 128 eight at a time
    std::size_t i = 0;
    for (; i + 8 <= t.size(); i += 8) {
        // memcpy reads the eight bytes without any demand on alignment. The mask is the same in
        // every byte, so byte order does not matter.
        std::uint64_t w;
        std::memcpy(&w, t.data() + i, 8);
        if (w & 0x8080808080808080u)
            break;
    }
    // Goes on at the start of the block that held a high byte, or with the last bytes that do not
    // fill a block. The skipped blocks cannot hold the start of a sequence.
    for (; i < t.size(); ++i)
        if (Utf8Folge(t, i) > 0)
            return true;
    return false;
}

bool IstUtf8(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = Utf8Folge(text, i);
        if (n == 0)
            return false;
        // Steps over the whole sequence, because its following bytes begin none themselves and
        // would be refused.
        i += n;
    }
    return true;
}

std::string Utf8NachCp1252(std::string_view utf8)
{
    std::string aus;
    NachCp1252(utf8, aus, false);
    return aus;
}

bool Utf8NachCp1252Genau(std::string_view utf8, std::string& aus, std::size_t& stelle)
{
    // Converts into a text of its own, so aus stays unchanged on failure; stelle then names the
    // byte where the conversion stopped.
    std::string text;
    stelle = NachCp1252(utf8, text, true);
    if (stelle < utf8.size())
        return false;
    aus.swap(text);
    return true;
}

namespace {

void AlsUtf8(char32_t u, std::string& aus)
{
    if (u < 0x80) {
        aus += static_cast<char>(u);
    } else if (u < 0x800) {
        // The first byte carries the high bits and the length mark, each later byte six bits:
        // U+00E4 becomes C3 A4.
        aus += static_cast<char>(0xC0 | (u >> 6));
        aus += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        aus += static_cast<char>(0xE0 | (u >> 12));
        aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        aus += static_cast<char>(0xF0 | (u >> 18));
        aus += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        aus += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        aus += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

std::string Cp1252NachUtf8(std::string_view text)
{
    std::string aus;
    // Only a first estimate; a text with many bytes from 128 up makes the string grow.
    aus.reserve(text.size() + text.size() / 4);
    for (char zeichen : text)
        AlsUtf8(Cp1252NachUnicode(static_cast<unsigned char>(zeichen)), aus);
    return aus;
}

std::string Utf16NachUtf8(std::u16string_view text)
{
    std::string aus;
    aus.reserve(text.size() + text.size() / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool hoch = c >= 0xD800 && c <= 0xDBFF;
        // Only a high half directly followed by a low half forms a character; a half on its own
        // becomes U+FFFD.
        if (hoch && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            AlsUtf8(0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00), aus);
            // The pair used two units; the loop itself steps over only one.
            ++i;
        } else
            AlsUtf8(c >= 0xD800 && c <= 0xDFFF ? char32_t(0xFFFD) : char32_t(c), aus);
    }
    return aus;
}

std::u16string Cp1252NachUtf16(std::string_view text)
{
    // Every Windows-1252 byte fits into one UTF-16 unit, so both texts have the same length and
    // share the index.
    std::u16string aus(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        aus[i] = Cp1252NachUnicode(static_cast<unsigned char>(text[i]));
    return aus;
}

} // namespace mirelund
