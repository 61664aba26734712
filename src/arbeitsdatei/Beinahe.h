// Tokens that stand where a key stands and nearly are one: a header key
// misspelt by one letter (added, dropped, changed, or two neighbours
// swapped), or a key run together with its value by '=', ':' or ';'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mirelund {

struct TBeinahe {
    int Schluessel = -1;  // its place in kopfschluessel; -1: no near miss
    char Zeichen = 0;     // '=', ':' or ';' where the key is run together with its value
    std::uint8_t Vor = 0; // then the bytes before it: the key, or the key misspelt
};

// The key that the bytes (in any case) probably mean.  None for a key of
// the format itself: the header keys, STPKT and the reading keys.
TBeinahe Beinahe(const char* t, std::size_t laenge) noexcept;
inline TBeinahe Beinahe(std::string_view t) noexcept { return Beinahe(t.data(), t.size()); }

// What the reader notes of a section beyond its values: the near misses of
// keys in it, and whether a key was given two different values (a lost
// VERSION line merges two sections so).  Sections without either have none.
struct TAuffaellig {
    std::uint32_t Strecke;     // its number in file order (in a file area: in the area, or kVorspann)
    std::uint32_t Beinahe = 0; // near misses, and keys that end their lines without a value
    bool Doppelt = false;
};

} // namespace mirelund
