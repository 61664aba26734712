// The header keys of a work file, the fields they set, and the index by
// which the reader finds a key among its tokens.
#pragma once

#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecke.h"
#include "basis/Text.h"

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

// The keys by length and first letter: a token is compared with the few
// keys that share both, in any case.
class TSchluesselindex {
public:
    constexpr TSchluesselindex()
    {
        for (auto& z : erster_)
            for (auto& e : z)
                e = -1;
        for (int k = 0; k < static_cast<int>(std::size(kopfschluessel)); ++k) {
            const auto& n = kopfschluessel[k].Name;
            signed char& e = erster_[n.size() - kKuerzester][n[0] - 'A'];
            naechster_[k] = e;
            e = static_cast<signed char>(k);
            char acht[8] = {};
            for (std::size_t i = 0; i < n.size() && i < 8; ++i)
                acht[i] = n[i];
            worte_[k] = Gross8(acht) & Maske(n.size());
            neunte_[k] = n.size() > 8 ? static_cast<unsigned char>(n[8]) : 0;
        }
    }

    // The place in kopfschluessel of the header key that the bytes spell, or -1.
    constexpr int NummerZu(const char* t, std::size_t laenge) const noexcept
    {
        if (laenge < kKuerzester || laenge > kLaengster)
            return -1;
        unsigned c = (static_cast<unsigned char>(t[0]) & ~0x20u) - 'A';
        if (c >= 26)
            return -1;
        for (int k = erster_[laenge - kKuerzester][c]; k >= 0; k = naechster_[k]) {
            const char* n = kopfschluessel[k].Name.data();
            std::size_t i = 1;
            for (; i < laenge; ++i) {
                unsigned b = static_cast<unsigned char>(t[i]);
                if ((b - 'a' < 26u ? b - 32 : b) != static_cast<unsigned char>(n[i]))
                    break;
            }
            if (i == laenge)
                return k;
        }
        return -1;
    }

    // The same, where at least kLaengster bytes from t can be read: the
    // first eight bytes are compared as one number.
    constexpr int NummerZuImPuffer(const char* t, std::size_t laenge) const noexcept
    {
        if (laenge < kKuerzester || laenge > kLaengster)
            return -1;
        unsigned c = (static_cast<unsigned char>(t[0]) & ~0x20u) - 'A';
        if (c >= 26)
            return -1;
        const std::uint64_t wort = Gross8(t) & Maske(laenge);
        for (int k = erster_[laenge - kKuerzester][c]; k >= 0; k = naechster_[k])
            if (wort == worte_[k] &&
                (laenge <= 8 || GrossZeichen(t[8]) == neunte_[k]))
                return k;
        return -1;
    }

private:
    template <class Klassen>
    friend struct scan::TScan; // looks a key up itself

    static constexpr unsigned GrossZeichen(char z) noexcept
    {
        unsigned b = static_cast<unsigned char>(z);
        return b - 'a' < 26u ? b - 32 : b;
    }

    static constexpr std::uint64_t Maske(std::size_t laenge) noexcept
    {
        return laenge >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * laenge)) - 1;
    }

    // Eight bytes as a number, the first in the lowest byte, a to z upper-cased.
    static constexpr std::uint64_t Gross8(const char* t) noexcept
    {
        std::uint64_t w = 0;
        for (int i = 7; i >= 0; --i)
            w = (w << 8) | static_cast<unsigned char>(t[i]);
        return GrossAcht(w);
    }

    signed char erster_[kLaengster - kKuerzester + 1][26] = {};
    signed char naechster_[std::size(kopfschluessel)] = {};
    std::uint64_t worte_[std::size(kopfschluessel)] = {}; // the first eight bytes of each key, as Gross8 gives them
    unsigned char neunte_[std::size(kopfschluessel)] = {}; // the ninth byte of a key of nine
};

// The one index, made by the compiler.
inline constexpr TSchluesselindex schluesselindex;

} // namespace mirelund
