/*
 * Builds names for temporary files and keeps a fixed table of atomic pointers to their entries,
 * which is filled, emptied and walked without locks or allocation.
 */
#include "plattform/Zwischenname.h"

#include <atomic>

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
        // Mixes the quotient so that small values do not run out into zeros: 37 gives '1', then 1
        // becomes 129 and gives 'l'. Zero stays zero.
        x ^= x << 7;
    }
    name += ".tmp";
    return name;
}

namespace {
constexpr std::size_t kPlaetze = 64;
std::atomic<TZwischeneintrag*> zwischendateien[kPlaetze];
} // namespace

void MeldeZwischendatei(TZwischeneintrag* eintrag) noexcept
{
    for (auto& platz : zwischendateien) {
        // Reset for each slot, since a failed exchange overwrites it with the pointer found there.
        TZwischeneintrag* frei = nullptr;
        if (platz.compare_exchange_strong(frei, eintrag))
            return;
    }
}

void MeldeZwischendateiAb(TZwischeneintrag* eintrag) noexcept
{
    for (auto& platz : zwischendateien) {
        TZwischeneintrag* erwartet = eintrag;
        if (platz.compare_exchange_strong(erwartet, nullptr))
            return;
    }
}

void FuerJedeZwischendatei(void (*f)(const TZwischeneintrag&)) noexcept
{
    for (auto& platz : zwischendateien)
        if (const TZwischeneintrag* e = platz.load())
            f(*e);
}

} // namespace mirelund::plattform
