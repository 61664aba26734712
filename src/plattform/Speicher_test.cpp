#include "plattform/Speicher.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace mirelund::plattform {
namespace {

// A byte of a pattern for each place, so that a page out of place shows.
char Muster(std::size_t i) { return static_cast<char>((i * 2654435761u) >> 24); }

bool HaeltMuster(const char* daten, std::size_t von, std::size_t bis)
{
    for (std::size_t i = von; i < bis; i += 509)
        if (daten[i] != Muster(i))
            return false;
    return true;
}

bool Null(const char* daten, std::size_t von, std::size_t bis)
{
    for (std::size_t i = von; i < bis; i += 509)
        if (daten[i] != 0)
            return false;
    return true;
}

// A store of any size comes zeroed, keeps what is written into it, and
// keeps it when it grows, the new part zeroed: on small pages and on large
// ones, whichever the system gave for the first of them (and so for the
// others: the first large page written decides).
TEST(Grossspeicher, NullHaeltUndWaechst)
{
    constexpr std::size_t mib = std::size_t{1} << 20;
    for (std::size_t groesse :
         {std::size_t{1}, std::size_t{4096}, std::size_t{64 * 1024 + 1}, 2 * mib, 2 * mib + 1, 32 * mib}) {
        SCOPED_TRACE(groesse);
        Grossspeicher speicher(groesse);
        char* daten = speicher.Daten();
        ASSERT_NE(daten, nullptr);
        EXPECT_TRUE(Null(daten, 0, groesse));
        for (std::size_t i = 0; i < groesse; i += 509)
            daten[i] = Muster(i);
        EXPECT_TRUE(HaeltMuster(daten, 0, groesse));

        const std::size_t neu = 2 * groesse + 3 * mib;
        speicher.Wachse(neu);
        EXPECT_TRUE(HaeltMuster(speicher.Daten(), 0, groesse));
        const std::size_t weiter = (groesse + 508) / 509 * 509; // the first place of the pattern past the old size
        EXPECT_TRUE(Null(speicher.Daten(), weiter, neu));
        speicher.Daten()[neu - 1] = 1; // all of it can be written
    }
}

} // namespace
} // namespace mirelund::plattform
