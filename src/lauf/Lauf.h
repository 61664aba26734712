// One complete run: the work behind the export Headerdaten.
#pragma once

#include "basis/Befund.h"

#include <cstddef>
#include <string>

namespace mirelund {

struct TErgebnis {
    int Code = 0;
    std::string Argument; // what the failure's message names: a file name or a converted text

    // The German message of a failure (Windows-1252); empty for 0, 11, 12 and 19.
    std::string Meldung() const;
};

// Checks the arguments, loads both files, builds the report and saves it.
// Null pointers count as empty texts.  befunde, if given, gets the numbers
// of the findings of a check (PruefeDateien) of the files after a
// successful run (unchanged otherwise).  Never
// throws.
TErgebnis Headerdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei,
                      const char* titel, TBefundzahl* befunde = nullptr) noexcept;

// The check of both files, its findings saved into the result file (the
// work behind the export Pruefdaten): the argument checks of Headerdaten,
// then Code 0, 1 or 2 as the findings are, or the failure's code.  Never
// throws.
TErgebnis Pruefdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei) noexcept;

} // namespace mirelund
