// Where the values of a work file stand: the line of every section's
// beginning and of every value set, kept while a file is read for a check;
// or only those of some sections.
// Lines count from 1 as an editor counts them: CR LF, LF and CR each end
// one line.
#pragma once

#include "basis/Zeichensatz.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

struct TZeilenbuch {
    // A section of the lines before the first section of an area: the last
    // section before the area (resolved when the areas are joined).
    static constexpr std::uint32_t kVorspann = std::numeric_limits<std::uint32_t>::max();

    struct TGesetzt {
        std::uint64_t Zeile;
        std::uint32_t Strecke; // its number in file order, or kVorspann
        std::uint8_t Feld;     // the key's place in kopfschluessel
    };

    // The VERSION line of each section, in file order.
    std::vector<std::uint64_t> Anfaenge;
    // Whether the lines of the key's values are kept: those of the keys
    // whose values a check can find fault with.  The others take the line
    // of their section.
    static constexpr bool Gebucht(std::uint8_t feld) noexcept
    {
        // VERSION ARB_NR DATUM ZEIT(B) LINIE(S) INSTR LA_STAND LA_TEIL LATTEN LA_UNTER BEOB GENAU ABLFOLGE
        // H/R/ABBR ART_MSG LU_TEMP LU_FEUCHT BEDECK WIND BESOND VERKEHR BODEN P_ANF P_END
        constexpr bool gebucht[24] = {false, false, true,  false, false, true,  true,  false, true,  false, true, true,
                                      true,  false, false, true,  false, false, false, false, false, false, true, true};
        return feld < 24 && gebucht[feld];
    }

    // Whether the line of a value of the key is kept: where the key is one
    // of those, or the value holds UTF-8 (a finding of its own).
    static bool Behalten(std::uint8_t feld, std::string_view wert) noexcept { return Gebucht(feld) || HatUtf8(wert); }

    // Every value set of those keys, in file order; of the same field of a
    // section the last one counts, as in the section.
    std::vector<TGesetzt> Gesetzt;
    // The slips in a section's lines: a near miss of a key (Feld: the key
    // meant, Text: the token, Zeichen: the '=', ':' or ';' after a key), or a
    // key given another value (Doppelt; Erste: the line of the value
    // before, Alt: that value, Text: the new one), in file order; at most
    // kSchreibfehlerHoechstens of a section.
    struct TSchreibfehler {
        std::uint64_t Zeile, Erste;
        std::uint32_t Strecke;
        std::uint8_t Feld;
        char Zeichen;     // or '\n': a key that ends its line, without a value
        std::uint8_t Vor; // the bytes before Zeichen
        bool Doppelt;
        std::string Text, Alt;
    };
    static constexpr std::size_t kSchreibfehlerHoechstens = 64;
    std::vector<TSchreibfehler> Schreibfehler;
    // Header keys on lines before the first section of the file.
    std::vector<TGesetzt> VorDemErsten; // Strecke is kVorspann
    // The line ends read.
    std::uint64_t Zeilenenden = 0;

    // A book of some sections only (for a file read front to back): where
    // Beschraenkt, only the sections of Auswahl (their numbers in file order,
    // sorted) are kept, Anfaenge then in the order of Auswahl, and of the
    // keys before the first section the first VorDemErstenHoechstens.
    bool Beschraenkt = false;
    std::vector<std::uint32_t> Auswahl;
    std::size_t VorDemErstenHoechstens = std::numeric_limits<std::size_t>::max();

    // The line of the value of the field in the section, or 0 if it was never set.
    std::uint64_t ZeileVon(std::size_t strecke, std::uint8_t feld) const;
    // The VERSION line of the section, or 0 where it is not kept.
    std::uint64_t AnfangVon(std::size_t strecke) const;
};

} // namespace mirelund
