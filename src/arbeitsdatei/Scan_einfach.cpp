// The scan in plain code, for every processor.
#include "arbeitsdatei/Scanschleife.h"

namespace mirelund {

namespace {

// Classifies a 64-byte window one byte at a time for the loop in TScan, byte i becoming bit i, so
// the lowest set bit is the earliest byte.
struct Einfach {
    static bool Lies(const char* w, std::uint64_t& trenner, std::uint64_t& schluessel) noexcept
    {
        bool selten = false;
        trenner = 0;
        schluessel = 0;
        for (int i = 0; i < 64; ++i) {
            unsigned c = static_cast<unsigned char>(w[i]);
            std::uint64_t bit = std::uint64_t{1} << i;
            if (c <= 32 || c == ',')
                trenner |= bit;
            // Bit 0x20 folds case and the unsigned difference wraps below 'a': '[' gives 0x7B -
            // 0x61 = 26 and fails.
            if ((c | 0x20u) - 'a' < 26u && (c | 0x20u) != 's')
                schluessel |= bit;
            // A NUL is also a separator above; this flag makes the loop call Selten for positions.
            if (c == '"' || c == 0)
                selten = true;
        }
        return selten;
    }

    static Seltene Selten(const char* w) noexcept
    {
        Seltene s;
        for (int i = 0; i < 64; ++i) {
            std::uint64_t bit = std::uint64_t{1} << i;
            if (w[i] == '"')
                s.Anfuehrung |= bit;
            if (w[i] == '\0')
                s.Nul |= bit;
        }
        return s;
    }
};

} // namespace

bool ScanEinfach(TLeser& leser, const char* p, const char* grenze)
{
    return scan::TScan<Einfach>::Zeilen(leser, p, grenze);
}

} // namespace mirelund
