// The findings of a check of the input files: what is wrong, where, and
// what the report does with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

enum class Schwere {
    Warnung, // the report shows defaults or leaves values out
    Fehler,  // the run fails, or its report is certainly not what was meant
};

struct TBefund {
    std::string Datei;       // the name as given
    std::uint64_t Zeile = 0; // from 1 as an editor counts; 0: the file as a whole
    Schwere Art = Schwere::Warnung;
    std::string Text; // German, Windows-1252
    // Where a code is no integer: the key (or list) and the value as it stands.
    std::string Schluessel, Wert;
};

using TBefunde = std::vector<TBefund>;

// The numbers of findings of each kind.
struct TBefundzahl {
    std::size_t Fehler = 0, Warnungen = 0;
};

// "DATEI:ZEILE: fehler: TEXT", "DATEI:ZEILE: warnung: TEXT", or without
// the line "DATEI: fehler: TEXT".
std::string Befundzeile(const TBefund& befund);

// The findings ordered by file (in the order of the names given) and line,
// those of one line in the order found; a file as a whole comes first.
void OrdneBefunde(TBefunde& befunde, const std::vector<std::string_view>& dateien);

// The value as a finding quotes it: in single quotes, as it stands.
std::string Zitat(std::string_view wert);

// 0 without finding, 1 with warnings only, 2 with an error.
int Pruefstatus(const TBefunde& befunde) noexcept;

} // namespace mirelund
