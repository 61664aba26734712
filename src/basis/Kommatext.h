// The comma-text rules: how one line of a work file is cut into tokens.
//
// Tokens are separated by commas and by blanks (the bytes 1 to 32); blanks
// around a comma belong to the separator, and two commas in a row enclose
// an empty token, while a comma at the very end adds none.  A token that
// begins with a double quote runs to the next quote that is not doubled, a
// doubled quote standing for one; without a closing quote it takes the rest
// of the line.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace mirelund {

inline bool IstBlank(char c) noexcept
{
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

// Calls f(token) for every token of the line, in order, as long as f
// returns true.  The line holds no line break.  A quoted token is unquoted
// into puffer, and the token passed then points into it; any other token
// points into the line.  Either is valid until f returns.
template <class F>
void ZerlegeKommatext(std::string_view zeile, std::string& puffer, F&& f)
{
    const char* p = zeile.data();
    const char* const ende = p + zeile.size();
    while (p < ende && IstBlank(*p))
        ++p;
    while (p < ende) {
        std::string_view token;
        if (*p == '"') {
            puffer.clear();
            const char* q = p + 1;
            for (;;) {
                // the bytes up to the next quote at once
                const void* quote = std::memchr(q, '"', static_cast<std::size_t>(ende - q));
                const char* bis = quote ? static_cast<const char*>(quote) : ende;
                puffer.append(q, static_cast<std::size_t>(bis - q));
                q = bis;
                if (q >= ende)
                    break; // no closing quote: the token takes the rest of the line
                if (q + 1 < ende && q[1] == '"') {
                    puffer += '"';
                    q += 2;
                    continue;
                }
                ++q; // past the closing quote
                break;
            }
            token = puffer;
            p = q;
        } else {
            const char* q = p;
            while (q < ende && *q != ',' && !IstBlank(*q))
                ++q;
            token = std::string_view(p, static_cast<std::size_t>(q - p));
            p = q;
        }
        if (!f(token))
            return;
        while (p < ende && IstBlank(*p))
            ++p;
        if (p < ende && *p == ',') {
            ++p;
            while (p < ende && IstBlank(*p))
                ++p;
        }
    }
}

} // namespace mirelund
