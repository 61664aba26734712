/*
 * Makes the display text of a line value: the first character goes into brackets, the next ones
 * are copied, and a trailing number may become a letter. The member and the string overload both
 * end in the overload with a buffer, whose result points into that buffer or into the argument, so
 * it must not outlive them.
 */
#include "arbeitsdatei/Strecke.h"

#include "basis/Text.h"

#include <algorithm>
#include <cstring>

namespace mirelund {

std::string TStrecke::Liniennummer() const { return mirelund::Liniennummer(Linie); }

std::string Liniennummer(std::string_view linie)
{
    char puffer[8];
    return std::string(Liniennummer(linie, puffer));
}

std::string_view Liniennummer(std::string_view linie, char (&puffer)[8]) noexcept
{
    if (linie.empty())
        return {};
    const char c = linie[0];
    const bool mitZusatz = c == '1' || c == '2' || c == '5';
    if (!mitZusatz && c != '3' && c != '4')
        return linie;
    // (c) and three characters and a suffix of at most two, or (c) and five characters
    puffer[0] = '(';
    puffer[1] = c;
    puffer[2] = ')';
    const std::size_t zeichen = std::min<std::size_t>(linie.size() - 1, mitZusatz ? 3 : 5);
    std::memcpy(puffer + 3, linie.data() + 1, zeichen);
    std::size_t n = 3 + zeichen;
    if (mitZusatz && linie.size() > 4) {
        // the suffix from characters 5 and 6, read leniently (two digits: at once)
        const std::string_view text = linie.substr(4, 2);
        // Unsigned, so a character below '0' wraps to a huge value and fails the one test against
        // 9.
        const auto z0 = static_cast<unsigned>(static_cast<unsigned char>(text[0])) - '0';
        const auto z1 = text.size() == 2 ? static_cast<unsigned>(static_cast<unsigned char>(text[1])) - '0' : 10u;
        const std::int32_t suffix =
            z0 <= 9 && z1 <= 9 ? static_cast<std::int32_t>(10 * z0 + z1) : StrToIntLenient(text);
        if (suffix >= 1 && suffix <= 26) {
            puffer[n++] = static_cast<char>('a' + suffix - 1);
        } else if (suffix != 0) {
            // With "123427" this makes 3 + 3 + 2 = 8 bytes, which fills puffer exactly.
            puffer[n++] = 'x';
            puffer[n++] = 'x';
        }
    }
    return {puffer, n};
}

} // namespace mirelund
