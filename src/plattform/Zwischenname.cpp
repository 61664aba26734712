#include "plattform/Zwischenname.h"

namespace mirelund::plattform {

std::string Zwischenname(std::string_view kopf, std::string_view basis, std::size_t hoechstens, std::uint64_t x)
{
    static const char ziffern[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name(kopf);
    name += '.';
    name += basis.substr(0, hoechstens);
    name += '.';
    for (int i = 0; i < 8; ++i) {
        name += ziffern[x % 36];
        x /= 36;
        x ^= x << 7;
    }
    name += ".tmp";
    return name;
}

} // namespace mirelund::plattform
