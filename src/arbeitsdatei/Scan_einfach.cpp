// The scan in plain code, for every processor.
#include "arbeitsdatei/Scanschleife.h"

namespace mirelund {

namespace {

struct Einfach {
    static Masken Lies(const char* w) noexcept
    {
        Masken m;
        for (int i = 0; i < 64; ++i) {
            unsigned c = static_cast<unsigned char>(w[i]);
            std::uint64_t bit = std::uint64_t{1} << i;
            if (c > 32 && c != ',')
                m.Gewoehnlich |= bit;
            if ((c | 0x20u) - 'a' < 26u && (c | 0x20u) != 's')
                m.Schluessel |= bit;
            if (c == '"')
                m.Anfuehrung |= bit;
            if (c == 0)
                m.Nul |= bit;
        }
        return m;
    }
};

} // namespace

bool ScanEinfach(TLeser& leser, const char* p, const char* grenze)
{
    return scan::TScan<Einfach>::Zeilen(leser, p, grenze);
}

} // namespace mirelund
