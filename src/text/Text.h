// Text rules shared by every unit: text lists and text files, ordinal
// comparison, trimming, upper-casing, substrings and integer conversion.
//
// A text is a counted byte string; positions count from 1.  Nothing here
// converts between character sets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

using TTextliste = std::vector<std::string>;

// Calls f(line) for every line of a file content, in order.  A line ends at
// CR, LF or CR LF; the first NUL ends the content; a line break at the very
// end adds no empty line.
template <class F>
void FuerJedeZeile(std::string_view inhalt, F&& f);

// The content up to (not including) its first NUL byte.
std::string_view BisNul(std::string_view inhalt);

// Splits a file content into lines by the rules of FuerJedeZeile.
TTextliste ZerlegeZeilen(std::string_view inhalt);

// Loads a text file into the list.  The list is only replaced once the whole
// file has been read.  Throws EFehler (Oeffnen) if the file cannot be read.
void LadeTextliste(TTextliste& liste, const std::string& dateiname);

// Every entry followed by CR LF, joined in one piece.
std::string VerbindeZeilen(const TTextliste& liste);

// Saves the list as a text file: each entry followed by CR LF.  The file is
// replaced as a whole only on success.  Throws EFehler (Erstellen, Schreiben).
void SpeichereTextliste(const TTextliste& liste, const std::string& dateiname);

// Byte-wise comparison of unsigned bytes; a prefix is the smaller text.
int VergleicheOrdinal(std::string_view a, std::string_view b) noexcept;

// Without leading and trailing bytes of value 0 to 32.
std::string_view Trimme(std::string_view text) noexcept;

// a to z become A to Z; every other byte stays.
std::string Gross(std::string_view text);
void GrossInPlace(char* anfang, std::size_t laenge) noexcept;

// The part of text that begins at position start (from 1) and is count bytes
// long, cut short at the end.  A start below 1 counts as 1; a start past the
// end or a negative count gives the empty text.
std::string_view Teiltext(std::string_view text, std::int64_t start, std::int64_t anzahl) noexcept;

// Strict integer conversion: throws EFehler (Integer) with the whole text.
std::int32_t StrToInt(std::string_view text);

// Reads a number; true on success.  On failure, wert holds the number formed
// by the digits read before the failing character (without sign).
bool LiesZahl(std::string_view text, std::int32_t& wert) noexcept;

// Lenient integer conversion: never fails.
std::int32_t StrToIntLenient(std::string_view text) noexcept;

// ---------------------------------------------------------------------------

template <class F>
void FuerJedeZeile(std::string_view inhalt, F&& f)
{
    inhalt = BisNul(inhalt);
    const char* p = inhalt.data();
    const char* ende = p + inhalt.size();
    while (p < ende) {
        const char* q = p;
        while (q < ende && *q != '\r' && *q != '\n')
            ++q;
        f(std::string_view(p, static_cast<std::size_t>(q - p)));
        if (q < ende && *q == '\r' && q + 1 < ende && q[1] == '\n')
            q += 2;
        else if (q < ende)
            ++q;
        p = q;
    }
}

} // namespace mirelund
