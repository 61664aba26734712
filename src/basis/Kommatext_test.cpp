/*
 * Runs ZerlegeKommatext over a table of lines and compares the collected tokens, then checks that
 * the callback's return value ends the walk. The table covers separators, quoting, control and
 * high bytes, and quotes left open. Tokens gathers the results for the table, while the second
 * test passes its own callback so that it can stop early.
 */
#include "basis/Kommatext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mirelund {
namespace {

std::vector<std::string> Tokens(std::string_view zeile)
{
    std::string puffer;
    std::vector<std::string> tokens;
    // Each token is copied at once: a quoted one points into puffer, which the next quoted token
    // clears.
    ZerlegeKommatext(zeile, puffer, [&](std::string_view t) {
        tokens.emplace_back(t);
        return true;
    });
    return tokens;
}

TEST(Kommatext, Zerlegung)
{
    struct Fall {
        std::string zeile;
        std::vector<std::string> tokens;
    };
    // A lone comma gives one empty token: the unquoted scan stops at once, f gets the empty text,
    // and the comma is then skipped up to the end. In "AB"XY,Z the closing quote ends the first
    // token, so XY begins a new one without any separator.
    const Fall faelle[] = {
        // the table of separators
        {"VERSION,14", {"VERSION", "14"}},
        {"A B", {"A", "B"}},
        {"A , B", {"A", "B"}},
        {"A,,B", {"A", "", "B"}},
        {",A", {"", "A"}},
        {"A,", {"A"}},
        {",", {""}},
        {"A\tB", {"A", "B"}},
        // quoted tokens
        {"\"A B\",X", {"A B", "X"}},
        {"\"A\"\"B\"", {"A\"B"}},
        {"\"\"", {""}},
        {"\"AB\"XY,Z", {"AB", "XY", "Z"}},
        {"AB\"X", {"AB\"X"}},
        // further separators and blanks
        {"", {}},
        {"   ", {}},
        {" \t\x01\x1F ", {}},
        {"  A  ", {"A"}},
        {"A ,  , B", {"A", "", "B"}},
        {",,", {"", ""}},
        {" , ,", {"", ""}},
        {"A\x01"
         "B\x1F"
         "C",
         {"A", "B", "C"}},
        {"A\x7F"
         "B\xA0"
         "C\xFF",
         {"A\x7F"
          "B\xA0"
          "C\xFF"}},
        {"A  B ,C", {"A", "B", "C"}},
        {"\"A,B\" , \"C D\"", {"A,B", "C D"}},
        {"\"\",\"\"", {"", ""}},
        {"\"\" \"\"", {"", ""}},
        {"A\"B\"C", {"A\"B\"C"}},
        {"\"A\"\"\"", {"A\""}},
        {"\"\"\"\"", {"\""}},
        {"X \"A\tB\" Y", {"X", "A\tB", "Y"}},
        {"\"A\",,B", {"A", "", "B"}},
        {"\"A\"\"B\"\"C\",D", {"A\"B\"C", "D"}},
        // a missing closing quote: the rest of the line, pairs reduced
        {"\"AB", {"AB"}},
        {"X,\"A, B", {"X", "A, B"}},
        {"\"A\"\"B", {"A\"B"}},
        {"\"A\"\"", {"A\""}},
        {"\"", {""}},
        {"A,\"", {"A", ""}},
        {"\"A \"\" B, \"\"C", {"A \" B, \"C"}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Tokens(f.zeile), f.tokens) << testing::PrintToString(f.zeile);
}

// The caller can stop after any token.
TEST(Kommatext, AbbruchNachEinemToken)
{
    std::string puffer;
    std::vector<std::string> tokens;
    ZerlegeKommatext("\"A\",B,C", puffer, [&](std::string_view t) {
        tokens.emplace_back(t);
        // After A the size is 1 and the walk goes on; after B it is 2, the callback returns false,
        // and C is not reported.
        return tokens.size() < 2;
    });
    EXPECT_EQ(tokens, (std::vector<std::string>{"A", "B"}));
}

} // namespace
} // namespace mirelund
