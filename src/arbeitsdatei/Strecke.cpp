#include "arbeitsdatei/Strecke.h"

#include "basis/Text.h"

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
    std::size_t n = 0;
    auto haenge = [&](std::string_view t) {
        for (char z : t)
            puffer[n++] = z;
    };
    if (c == '1' || c == '2' || c == '5') {
        // (c) and three characters: at most six, and a suffix of at most two
        haenge({"(", 1});
        haenge({&c, 1});
        haenge({")", 1});
        haenge(Teiltext(linie, 2, 3));
        std::int32_t suffix = StrToIntLenient(Teiltext(linie, 5, 2));
        if (suffix >= 1 && suffix <= 26)
            puffer[n++] = static_cast<char>('a' + suffix - 1);
        else if (suffix != 0)
            haenge("xx");
    } else if (c == '3' || c == '4') {
        haenge({"(", 1});
        haenge({&c, 1});
        haenge({")", 1});
        haenge(Teiltext(linie, 2, 5));
    } else {
        return linie;
    }
    return {puffer, n};
}

} // namespace mirelund
