#include "clsHeaderdaten/Werteliste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace mirelund {
namespace {

std::vector<std::string> Eintraege(const TWerteliste& liste)
{
    std::vector<std::string> e;
    liste.FuerJeden([&](std::string_view t) { e.emplace_back(t); });
    return e;
}

// The tests run with German regional settings.
TEST(Werteliste, OrdnungUndDuplikate)
{
    struct Fall {
        std::vector<std::string> hinzu;
        std::vector<std::string> liste;
    };
    const Fall faelle[] = {
        {{}, {}},
        {{"9", "10"}, {"10", "9"}},
        {{"2", "10", "1", "100", "02"}, {"02", "1", "10", "100", "2"}},
        {{"b", "A", "B", "a"}, {"A", "b"}},
        {{"abc", "ABC", "Abc"}, {"abc"}},
        {{"x", "", "y", ""}, {"", "x", "y"}},
        {{"3825", "3826", "3825"}, {"3825", "3826"}},
        {{"A B", "AB", "A-B", "A"}, {"A", "A B", "A-B", "AB"}},
        {{"Z", "9", "-", " "}, {" ", "-", "9", "Z"}},
        // accents count, case does not: a before \xE4 (a umlaut) before b
        {{"b", "\xE4", "a"}, {"a", "\xE4", "b"}},
        {{"\xC4", "\xE4"}, {"\xC4"}},
        {{"\xE4", "\xC4"}, {"\xE4"}},
        {{"e", "\xE9", "\xC9", "E", "f"}, {"e", "\xE9", "f"}},
        {{"(1)234b", "(1)234a", "(1)234", "(1)234xx", "(1)234XX"}, {"(1)234", "(1)234a", "(1)234b", "(1)234xx"}},
        {{"(3)12", "-1", "0815", "A12"}, {"-1", "(3)12", "0815", "A12"}},
        // the collation passes over control characters other than tab, CR and LF
        {{"0101", "\x01" "0101", "01\x1F" "01"}, {"0101"}},
        {{"\x01" "0101", "0101"}, {"\x01" "0101"}},
        {{"0101", "\t0101"}, {"\t0101", "0101"}},
    };
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    for (const auto& f : faelle) {
        liste.Leeren();
        for (const auto& t : f.hinzu)
            liste.Hinzufuegen(t);
        EXPECT_EQ(Eintraege(liste), f.liste) << testing::PrintToString(f.hinzu);
        EXPECT_EQ(liste.Anzahl(), f.liste.size());
    }
}

// Many entries: the list grows many times, and texts come again after that.
// For texts of digits the order is the byte order.
TEST(Werteliste, VieleEintraege)
{
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    for (int runde = 0; runde < 2; ++runde) {
        liste.Leeren();
        std::set<std::string> soll;
        std::uint32_t x = 12345 + static_cast<std::uint32_t>(runde);
        for (int i = 0; i < 5000; ++i) {
            x = x * 1103515245u + 12345u;
            std::string text = std::to_string((x >> 8) % 1500);
            if (i % 3 == 0)
                text = "1234567890" + text; // long common beginnings
            liste.Hinzufuegen(text);
            soll.insert(text);
        }
        EXPECT_EQ(Eintraege(liste), std::vector<std::string>(soll.begin(), soll.end())) << runde;
        EXPECT_EQ(liste.Anzahl(), soll.size());
    }
    // after growing, the first of texts equal but for case still stays
    liste.Leeren();
    for (int i = 0; i < 300; ++i)
        liste.Hinzufuegen(std::string(1, 'x').append(std::to_string(i)));
    for (int i = 0; i < 300; ++i)
        liste.Hinzufuegen(std::string(1, 'X').append(std::to_string(i)));
    auto e = Eintraege(liste);
    ASSERT_EQ(e.size(), 300u);
    EXPECT_TRUE(std::all_of(e.begin(), e.end(), [](const std::string& t) { return t[0] == 'x'; }));
}

TEST(Werteliste, LeerenVergisstAuchDieGesehenenTexte)
{
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    liste.Hinzufuegen("a");
    liste.Leeren();
    EXPECT_EQ(Eintraege(liste), std::vector<std::string>{});
    liste.Hinzufuegen("A");
    liste.Hinzufuegen("a");
    EXPECT_EQ(Eintraege(liste), std::vector<std::string>{"A"});
}

} // namespace
} // namespace mirelund
