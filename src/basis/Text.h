// Text rules shared by every unit: lines and text lists, ordinal
// comparison, trimming, upper-casing, substrings and integer conversion.
//
// A text is a counted byte string; positions count from 1.  Nothing here
// converts between character sets or touches a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

using TTextliste = std::vector<std::string>;

// Calls f(line) for every line of a file content, in order.  A line ends at
// CR, LF or CR LF; the first NUL ends the content; a line break at the very
// end adds no empty line.
template <class F>
void FuerJedeZeile(std::string_view inhalt, F&& f);

// The content up to (not including) its first NUL byte.
std::string_view BisNul(std::string_view inhalt);

// Every entry followed by CR LF, joined in one piece: the bytes of a text
// file of these lines.
std::string VerbindeZeilen(const TTextliste& liste);

// Byte-wise comparison of unsigned bytes; a prefix is the smaller text.
int VergleicheOrdinal(std::string_view a, std::string_view b) noexcept;

// The place (from 0) of the first control character of a text: a byte
// below 32 other than the tab; npos where there is none.
std::size_t ErstesSteuerzeichen(std::string_view text) noexcept;

// Without leading and trailing bytes of value 0 to 32.
std::string_view Trimme(std::string_view text) noexcept;

// a to z become A to Z; every other byte stays.
void GrossInPlace(char* anfang, std::size_t laenge) noexcept;

// The same for eight bytes at once, as one number.
constexpr std::uint64_t GrossAcht(std::uint64_t w) noexcept
{
    constexpr std::uint64_t eins = 0x0101010101010101u;
    const std::uint64_t x = w & (0x7F * eins);
    // the high bit of a byte: at least 'a', and above 'z'; only for bytes below 128
    const std::uint64_t klein = ((x + 0x1F * eins) ^ (x + 0x05 * eins)) & ~w & (0x80 * eins);
    return w ^ (klein >> 2);
}

// The part of text that begins at position start (from 1) and is count bytes
// long, cut short at the end.  A start below 1 counts as 1; a start past the
// end or a negative count gives the empty text.
std::string_view Teiltext(std::string_view text, std::int64_t start, std::int64_t anzahl) noexcept;

// Whether the text is an optional minus sign and one or more digits (of any
// number).
bool IstGanzzahl(std::string_view text) noexcept;

// Strict integer conversion: throws EFehler (Integer) with the whole text.
std::int32_t StrToInt(std::string_view text);

// Reads a number; true on success.  On failure, wert holds the number formed
// by the digits read before the failing character (without sign).
bool LiesZahl(std::string_view text, std::int32_t& wert) noexcept;

// Lenient integer conversion: never fails.
std::int32_t StrToIntLenient(std::string_view text) noexcept;

// ---------------------------------------------------------------------------

template <class F>
void FuerJedeZeile(std::string_view inhalt, F&& f)
{
    inhalt = BisNul(inhalt);
    const char* p = inhalt.data();
    const char* ende = p + inhalt.size();
    while (p < ende) {
        const char* q = p;
        while (q < ende && *q != '\r' && *q != '\n')
            ++q;
        f(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q < ende && *q == '\r' && q + 1 < ende && q[1] == '\n')
            q += 2;
        else if (q < ende)
            ++q;
        p = q;
    }
}

} // namespace mirelund
