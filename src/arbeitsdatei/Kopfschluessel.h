// The header keys of a work file, the fields they set, and the index by
// which the reader finds a key among its tokens.
#pragma once

#include "arbeitsdatei/Strecke.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace mirelund {

using Feld = std::string_view TStrecke::*;

struct TKopfschluessel {
    std::string_view Name;
    Feld Ziel;
};

inline constexpr TKopfschluessel kopfschluessel[] = {
    {"VERSION", &TStrecke::Formatversion},
    {"ARB_NR", &TStrecke::ArbNr},
    {"DATUM", &TStrecke::Datum},
    {"ZEIT(B)", &TStrecke::ZeitB},
    {"LINIE(S)", &TStrecke::Linie},
    {"INSTR", &TStrecke::Instr},
    {"LA_STAND", &TStrecke::LaStand},
    {"LA_TEIL", &TStrecke::LaTeil},
    {"LATTEN", &TStrecke::Latten},
    {"LA_UNTER", &TStrecke::LaUnter},
    {"BEOB", &TStrecke::Beob},
    {"GENAU", &TStrecke::Genau},
    {"ABLFOLGE", &TStrecke::AblFolge},
    {"H/R/ABBR", &TStrecke::HRAbbr},
    {"ART_MSG", &TStrecke::ArtMsg},
    {"LU_TEMP", &TStrecke::LuTemp},
    {"LU_FEUCHT", &TStrecke::LuFeucht},
    {"BEDECK", &TStrecke::Bedeck},
    {"WIND", &TStrecke::Wind},
    {"BESOND", &TStrecke::Besond},
    {"VERKEHR", &TStrecke::Verkehr},
    {"BODEN", &TStrecke::Boden},
    {"P_ANF", &TStrecke::PAnf},
    {"P_END", &TStrecke::PEnd},
};

// The place of a field's key in kopfschluessel.
constexpr std::uint8_t Schluesselnummer(Feld feld) noexcept
{
    std::uint8_t k = 0;
    while (k < std::size(kopfschluessel) && kopfschluessel[k].Ziel != feld)
        ++k;
    return k;
}

inline constexpr std::size_t kKuerzester = 4, kLaengster = 9;

// The keys in the compartments of a table that a token's first four bytes,
// a to z taken for A to Z, choose: no two keys share one, so that a token
// is compared with one key at most.  The scan computes the compartment and
// compares itself (see Scanschleife.h).
class TSchluesselindex {
public:
    // The compartment of the first four bytes of a token as a number (the
    // first in the lowest byte), each with bit 5 set: the highest kBits bits
    // of its product with kFaktor.
    static constexpr unsigned kBits = 5;
    static constexpr std::uint32_t kFaktor = 0xE252FDE1u;
    static constexpr std::uint32_t kKlein = 0x20202020u;

    struct TFach {
        // A token of Laenge bytes (0: an empty compartment) spells the key
        // when its bytes, each | Klein, are those of Wort: Klein has bit 5
        // in the places of letters, so that a letter matches in either
        // case, and Wort holds the key so (and 0 after it).  Bits: bit i
        // for each of the key's places.
        alignas(16) unsigned char Wort[16] = {};
        unsigned char Klein[16] = {};
        Feld Ziel = nullptr;
        std::uint16_t Bits = 0;
        unsigned char Laenge = 0;
        std::uint8_t Nummer = 0; // the place in kopfschluessel
    };

    constexpr TSchluesselindex()
    {
        for (std::size_t k = 0; k < std::size(kopfschluessel); ++k) {
            const std::string_view n = kopfschluessel[k].Name;
            TFach& f = faecher_[Fach(n.data())];
            if (f.Laenge != 0 || n.size() < kKuerzester || n.size() > kLaengster)
                eindeutig_ = false;
            f.Laenge = static_cast<unsigned char>(n.size());
            f.Nummer = static_cast<std::uint8_t>(k);
            f.Ziel = kopfschluessel[k].Ziel;
            for (std::size_t i = 0; i < n.size(); ++i) {
                f.Klein[i] = n[i] >= 'A' && n[i] <= 'Z' ? 0x20 : 0;
                f.Wort[i] = static_cast<unsigned char>(static_cast<unsigned char>(n[i]) | f.Klein[i]);
                f.Bits = static_cast<std::uint16_t>(f.Bits | 1u << i);
            }
        }
    }

    // Whether every key has a compartment of its own, and each holds all of its bytes.
    constexpr bool Eindeutig() const noexcept { return eindeutig_ && kLaengster <= 16; }

    const TFach& operator[](unsigned fach) const noexcept { return faecher_[fach]; }

    // The place in kopfschluessel of the header key that the bytes spell, or -1.
    constexpr int NummerZu(const char* t, std::size_t laenge) const noexcept
    {
        if (laenge < kKuerzester || laenge > kLaengster)
            return -1;
        const TFach& f = faecher_[Fach(t)];
        if (f.Laenge != laenge)
            return -1;
        const std::string_view n = kopfschluessel[f.Nummer].Name;
        for (std::size_t i = 0; i < laenge; ++i) {
            const unsigned b = static_cast<unsigned char>(t[i]);
            if ((b - 'a' < 26u ? b - 32 : b) != static_cast<unsigned char>(n[i]))
                return -1;
        }
        return f.Nummer;
    }

private:
    // (of four bytes that can be read)
    static constexpr unsigned Fach(const char* t) noexcept
    {
        std::uint32_t vier = 0;
        for (int i = 3; i >= 0; --i)
            vier = vier << 8 | (static_cast<unsigned char>(t[i]) | 0x20u);
        return (vier * kFaktor) >> (32 - kBits);
    }

    TFach faecher_[std::size_t{1} << kBits] = {};
    bool eindeutig_ = true;
};

// The one index, made by the compiler.
inline constexpr TSchluesselindex schluesselindex;
static_assert(schluesselindex.Eindeutig(), "two keys in one compartment: choose another kFaktor");

} // namespace mirelund
