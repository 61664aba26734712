// The scan's loop, for one way of classifying 64 bytes.  Only the scans'
// own files include it, each compiled for its processor: everything here has
// internal linkage, so that no code built for one processor can stand in
// for the same code of another at link time.
#pragma once

#include "arbeitsdatei/Scan.h"

#include <cstdint>

namespace mirelund {
namespace {

// The classes of 64 bytes, one bit per byte.
struct Masken {
    std::uint64_t Gewoehnlich = 0; // part of an unquoted token: no blank, comma or NUL
    std::uint64_t Schluessel = 0;  // a letter that can begin a key: A to Z and a to z but S and s
    std::uint64_t Anfuehrung = 0;  // double quote
    std::uint64_t Nul = 0;
};

inline int Niedrigstes(std::uint64_t x) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(x);
#else
    int n = 0;
    while (!(x & 1)) {
        x >>= 1;
        ++n;
    }
    return n;
#endif
}

// Bits of tokens that go on for at least two more bytes; bytes past the
// 64 count as part of the token.
inline std::uint64_t MindestensDrei(std::uint64_t o) noexcept
{
    return o & ((o >> 1) | (~std::uint64_t{0} << 63)) & ((o >> 2) | (~std::uint64_t{0} << 62));
}

// Token starts, quotes and NULs are found 64 bytes at a time.  Only a token
// of four or more bytes that begins with a letter other than S can be a key
// (no key begins with S, so the set-up lines offer none), and one of three
// such bytes a key with a letter dropped; such tokens and quotes that begin
// a token go to the reader.
template <Masken (*Klassifiziere)(const char*)>
bool Zeilen(TKandidaten& leser, const char* p, const char* grenze)
{
    const char* w = p;
    std::uint64_t uebertrag = 0; // whether the byte before w is part of a token
    while (w < grenze) {
        const Masken m = Klassifiziere(w);
        std::uint64_t gueltig = grenze - w >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (grenze - w)) - 1;
        const bool nul = (m.Nul & gueltig) != 0;
        if (nul)
            gueltig &= (m.Nul & (0 - m.Nul)) - 1;
        const std::uint64_t anfaenge = m.Gewoehnlich & ~((m.Gewoehnlich << 1) | uebertrag) & gueltig;
        std::uint64_t kandidaten = anfaenge & (m.Anfuehrung | (m.Schluessel & MindestensDrei(m.Gewoehnlich)));
        const char* neu = nullptr; // where to go on after a line read by the plain rules
        while (kandidaten && !neu) {
            int i = Niedrigstes(kandidaten);
            kandidaten &= kandidaten - 1;
            neu = leser.Kandidat(w + i, ~m.Gewoehnlich >> i);
        }
        if (neu) {
            if (*neu == '\0')
                return false;
            w = neu; // a line end: no token goes on over it
            uebertrag = 0;
            continue;
        }
        if (nul)
            return false;
        uebertrag = m.Gewoehnlich >> 63;
        w += 64;
    }
    return true;
}

} // namespace
} // namespace mirelund
