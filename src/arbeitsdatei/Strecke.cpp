#include "arbeitsdatei/Strecke.h"

#include "basis/Text.h"

namespace mirelund {

std::string TStrecke::Liniennummer() const { return mirelund::Liniennummer(Linie); }

std::string Liniennummer(std::string_view linie)
{
    if (linie.empty())
        return {};
    char c = linie[0];
    std::string text;
    if (c == '1' || c == '2' || c == '5') {
        text.reserve(10);
        text += '(';
        text += c;
        text += ')';
        text += Teiltext(linie, 2, 3);
        std::int32_t suffix = StrToIntLenient(Teiltext(linie, 5, 2));
        if (suffix >= 1 && suffix <= 26)
            text += static_cast<char>('a' + suffix - 1);
        else if (suffix != 0)
            text += "xx";
    } else if (c == '3' || c == '4') {
        text += '(';
        text += c;
        text += ')';
        text += Teiltext(linie, 2, 5);
    } else {
        text.assign(linie);
    }
    return text;
}

} // namespace mirelund
