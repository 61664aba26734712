// One levelling section of a work file: the texts of its header keys.
#pragma once

#include <string>
#include <string_view>

namespace mirelund {

// The fields hold the token that last followed their key in the section's
// lines, upper-cased and untrimmed, possibly empty.  They point into the
// content of the TStrecken that owns the section.
struct TStrecke {
    std::string_view Formatversion; // VERSION
    std::string_view ArbNr;         // ARB_NR
    std::string_view Datum;         // DATUM, DDMMYYYY
    std::string_view ZeitB;         // ZEIT(B)
    std::string_view Linie;         // LINIE(S)
    std::string_view Instr;         // INSTR
    std::string_view Latten;        // LATTEN
    std::string_view LaStand;       // LA_STAND
    std::string_view LaTeil;        // LA_TEIL
    std::string_view LaUnter;       // LA_UNTER
    std::string_view Beob;          // BEOB
    std::string_view Genau;         // GENAU
    std::string_view AblFolge;      // ABLFOLGE
    std::string_view HRAbbr;        // H/R/ABBR
    std::string_view ArtMsg;        // ART_MSG
    std::string_view LuTemp;        // LU_TEMP
    std::string_view LuFeucht;      // LU_FEUCHT
    std::string_view Bedeck;        // BEDECK
    std::string_view Wind;          // WIND
    std::string_view Boden;         // BODEN
    std::string_view Verkehr;       // VERKEHR
    std::string_view Besond;        // BESOND
    std::string_view PAnf;          // P_ANF
    std::string_view PEnd;          // P_END

    // Display text of the line or loop number.
    std::string Liniennummer() const;
};

// The display text of a LINIE(S) value.
std::string Liniennummer(std::string_view linie);

// The same without an allocation: the value itself, or the text made in
// puffer (at most eight bytes).
std::string_view Liniennummer(std::string_view linie, char (&puffer)[8]) noexcept;

} // namespace mirelund
