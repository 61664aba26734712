/*
 * Judges a token in steps that end at the first hit: exact keys and reading keys are turned away,
 * then the bytes before a '=', ':' or ';' are tried, then the whole token. Both tries walk
 * kopfschluessel from the front, so the earliest matching entry wins. Nothing is stored between
 * calls.
 */
#include "arbeitsdatei/Beinahe.h"

#include "arbeitsdatei/Kopfschluessel.h"

#include <iterator>

namespace mirelund {

namespace {

constexpr char Gross(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Whether a (the token, upper-cased on the fly) is b with one edit.
bool EineAenderung(const char* a, std::size_t na, std::string_view b) noexcept
{
    const std::size_t nb = b.size();
    std::size_t i = 0;
    // Only a is upper-cased, so a lower-case letter in b never matches. i stops at the first
    // difference, where the one edit must lie.
    while (i < na && i < nb && Gross(a[i]) == b[i])
        ++i;
    if (na == nb) {
        if (i == na)
            return false; // the key itself
        // one changed, or two neighbours swapped
        std::size_t j = i + 1;
        // For "ABDC" against "ABCD", i is 2 and j is 3; the crossed letters match and nothing is
        // left to compare.
        if (j < na && Gross(a[i]) == b[j] && Gross(a[j]) == b[i]) {
            std::size_t k = j + 1;
            while (k < na && Gross(a[k]) == b[k])
                ++k;
            if (k == na)
                return true;
        }
        while (j < na && Gross(a[j]) == b[j])
            ++j;
        return j == na;
    }
    if (na + 1 == nb) { // one dropped
        std::size_t j = i;
        // For "ACD" against "ABCD", i is 1 and the rest is compared one place further on in b. If
        // the last letter was dropped, the loop has nothing to do.
        while (j < na && Gross(a[j]) == b[j + 1])
            ++j;
        return j == na;
    }
    if (na == nb + 1) { // one added
        std::size_t j = i;
        while (j < nb && Gross(a[j + 1]) == b[j])
            ++j;
        return j == nb;
    }
    return false;
}

// Whether a is b without its part in brackets ("LINIE" for "LINIE(S)"), or
// without the brackets ("LINIES").
bool OhneKlammer(const char* a, std::size_t na, std::string_view b) noexcept
{
    const std::size_t auf = b.find('(');
    if (auf == std::string_view::npos || b.back() != ')')
        return false;
    // Reads a without a bounds check, so the callers below compare lengths first.
    auto gleich = [&](std::string_view teil, std::size_t von) {
        for (std::size_t i = 0; i < teil.size(); ++i)
            if (Gross(a[von + i]) != teil[i])
                return false;
        return true;
    };
    // "LINIE(S)" has 8 bytes and '(' at 5, so innen is 8 - 5 - 2 = 1 byte long.
    const std::string_view vorn = b.substr(0, auf), innen = b.substr(auf + 1, b.size() - auf - 2);
    if (na == vorn.size())
        return gleich(vorn, 0);
    return na == vorn.size() + innen.size() && gleich(vorn, 0) && gleich(innen, vorn.size());
}

bool IstLesung(const char* t, std::size_t n) noexcept
{
    if (n == 5) {
        const char s[] = "STPKT";
        for (std::size_t i = 0; i < 5; ++i)
            if (Gross(t[i]) != s[i])
                return false;
        return true;
    }
    if (n != 2)
        return false;
    const char a = Gross(t[0]), b = t[1];
    return (a == 'Z' && Gross(b) == 'W') || ((a == 'R' || a == 'V') && (b == '1' || b == '2'));
}

} // namespace

TBeinahe Beinahe(const char* t, std::size_t laenge) noexcept
{
    if (laenge < kKuerzester - 1 || schluesselindex.NummerZu(t, laenge) >= 0 || IstLesung(t, laenge))
        return {};
    // a key (or a key misspelt), then '=', ':' or ';' and its value
    for (std::size_t n = kKuerzester - 1; n <= kLaengster + 1 && n < laenge; ++n)
        if (t[n] == '=' || t[n] == ':' || t[n] == ';') {
            const auto vor = static_cast<std::uint8_t>(n);
            // The exact key goes first, since EineAenderung rejects it and could name a similar
            // key instead.
            if (const int k = schluesselindex.NummerZu(t, n); k >= 0)
                return {k, t[n], vor};
            for (int k = 0; k < static_cast<int>(std::size(kopfschluessel)); ++k)
                if (EineAenderung(t, n, kopfschluessel[k].Name))
                    return {k, t[n], vor};
        }
    if (laenge > kLaengster + 1)
        return {};
    // Vor stays 0 here, as no separator was found behind a key.
    for (int k = 0; k < static_cast<int>(std::size(kopfschluessel)); ++k)
        if (EineAenderung(t, laenge, kopfschluessel[k].Name) || OhneKlammer(t, laenge, kopfschluessel[k].Name))
            return {k, 0};
    return {};
}

} // namespace mirelund
