/*
 * Implements the byte-wise text rules: joining lines, comparing, trimming, upper-casing, cutting
 * substrings and reading integers. The functions keep no shared state, and those that return a
 * view refer to the caller's bytes. Both integer conversions go through LiesZahl, which reports
 * success and leaves a partial value on failure; StrToInt turns that failure into an exception,
 * while StrToIntLenient returns the partial value.
 */
#include "basis/Text.h"

#include "basis/Fehler.h"

#include <cstring>

namespace mirelund {

std::size_t ErstesSteuerzeichen(std::string_view text) noexcept
{
    // Without the cast, a byte from 128 up would be negative where char is signed and would count
    // as a control character.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) < 32 && text[i] != '\t')
            return i;
    return std::string_view::npos;
}

std::string_view BisNul(std::string_view inhalt)
{
    auto nul = inhalt.find('\0');
    return nul == std::string_view::npos ? inhalt : inhalt.substr(0, nul);
}

std::string VerbindeZeilen(const TTextliste& liste)
{
    // Adds up the exact final size, with two bytes per line for CR LF, so that the appends need no
    // further allocation.
    std::size_t groesse = 0;
    for (const auto& zeile : liste)
        groesse += zeile.size() + 2;
    std::string inhalt;
    inhalt.reserve(groesse);
    for (const auto& zeile : liste) {
        inhalt.append(zeile);
        inhalt.append("\r\n", 2);
    }
    return inhalt;
}

int VergleicheOrdinal(std::string_view a, std::string_view b) noexcept
{
    std::size_t n = a.size() < b.size() ? a.size() : b.size();
    // An empty view may hold a null pointer, which memcmp must not be given even for length 0.
    if (n != 0) {
        int r = std::memcmp(a.data(), b.data(), n); // memcmp compares unsigned bytes
        if (r != 0)
            return r < 0 ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string_view Trimme(std::string_view text) noexcept
{
    std::size_t a = 0, e = text.size();
    while (a < e && static_cast<unsigned char>(text[a]) <= 32)
        ++a;
    // In a text of blanks only, a has already reached e, so this loop does not run and the result
    // is empty.
    while (e > a && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(a, e - a);
}

void GrossInPlace(char* anfang, std::size_t laenge) noexcept
{
    for (std::size_t i = 0; i < laenge; ++i) {
        unsigned char c = static_cast<unsigned char>(anfang[i]);
        // One comparison tests both ends of the range: below 'a' the difference is negative and
        // wraps to a huge unsigned number.
        if (static_cast<unsigned>(c - 'a') < 26u)
            anfang[i] = static_cast<char>(c - 32);
    }
}

std::string_view Teiltext(std::string_view text, std::int64_t start, std::int64_t anzahl) noexcept
{
    // Only the start moves, the count stays: ("abc", -7, 2) gives "ab".
    if (start < 1)
        start = 1;
    auto laenge = static_cast<std::int64_t>(text.size());
    if (anzahl < 0 || start > laenge)
        return {};
    // Comparing the count with the rest avoids start + anzahl, which could overflow. For ("abc",
    // 2, 10) the rest is 2, giving "bc". The check above guarantees a rest of at least 1.
    std::int64_t rest = laenge - (start - 1);
    if (anzahl > rest)
        anzahl = rest;
    return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(anzahl));
}

namespace {

int Hexwert(unsigned char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool LiesZahl(std::string_view text, std::int32_t& wert) noexcept
{
    std::size_t i = 0, n = text.size();
    // Only spaces are skipped, so a leading tab makes the number fail.
    while (i < n && text[i] == ' ')
        ++i;
    bool negativ = false, hex = false;
    if (i < n) {
        // A sign and a hex prefix exclude each other: after the minus of "-$1" the decimal loop
        // meets '$' and stops without a digit.
        char c = text[i];
        if (c == '-') {
            negativ = true;
            ++i;
        } else if (c == '+') {
            ++i;
        } else if (c == '$' || c == 'x' || c == 'X') {
            hex = true;
            ++i;
        } else if (c == '0' && i + 1 < n && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
            hex = true;
            i += 2;
        }
    }

    if (hex) {
        std::uint32_t muster = 0;
        int signifikant = 0;
        bool ziffer = false;
        for (; i < n; ++i) {
            int h = Hexwert(static_cast<unsigned char>(text[i]));
            if (h < 0)
                break;
            if (signifikant == 8) // a ninth significant digit leaves the range
                break;
            // Leading zeros do not count, so "$000000001" is 1, while "$123456789" stops before
            // the 9 and leaves 0x12345678.
            if (signifikant > 0 || h != 0)
                ++signifikant;
            muster = (muster << 4) | static_cast<std::uint32_t>(h);
            ziffer = true;
        }
        // The 32 bits are taken as they are: $FFFFFFFF becomes -1.
        wert = static_cast<std::int32_t>(muster);
        return ziffer && i == n;
    }

    // Magnitude up to 2^31 fits into 64 bits without overflow.
    const std::uint64_t grenze = negativ ? 2147483648u : 2147483647u;
    std::uint64_t betrag = 0;
    bool ziffer = false;
    for (; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < '0' || c > '9')
            break;
        // betrag never exceeds 2^31, so this step fits easily into 64 bits. For "2147483648" the
        // last step passes the limit and betrag stays 214748364.
        std::uint64_t neu = betrag * 10 + (c - '0');
        if (neu > grenze)
            break;
        betrag = neu;
        ziffer = true;
    }
    if (ziffer && i == n) {
        wert =
            negativ ? static_cast<std::int32_t>(-static_cast<std::int64_t>(betrag)) : static_cast<std::int32_t>(betrag);
        return true;
    }
    // Digits read so far, without the sign, as a 32-bit pattern (only 2^31,
    // read after a minus sign that then failed, does not fit otherwise).
    wert = static_cast<std::int32_t>(static_cast<std::uint32_t>(betrag));
    return false;
}

bool IstGanzzahl(std::string_view t) noexcept
{
    // A lone minus sign and the empty text both leave i at the size and are refused below.
    std::size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    if (i == t.size())
        return false;
    for (; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    return true;
}

std::int32_t StrToInt(std::string_view text)
{
    std::int32_t wert = 0;
    if (!LiesZahl(text, wert))
        throw EFehler(Fehlerart::Integer, std::string(text));
    return wert;
}

std::int32_t StrToIntLenient(std::string_view text) noexcept
{
    std::int32_t wert = 0;
    // The result can be ignored because LiesZahl sets wert on every path: "-12a" gives 12 without
    // its sign, "-12" gives -12.
    LiesZahl(text, wert);
    return wert;
}

} // namespace mirelund
