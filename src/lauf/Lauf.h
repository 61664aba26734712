// One complete run: the work behind the export Headerdaten.
#pragma once

#include <string>

namespace mirelund {

struct TErgebnis {
    int Code = 0;
    std::string Argument; // what the failure's message names: a file name or a converted text

    // The German message of a failure (Windows-1252); empty for 0, 11, 12 and 19.
    std::string Meldung() const;
};

// Checks the arguments, loads both files, builds the report and saves it.
// Null pointers count as empty texts.  Never throws.
TErgebnis Headerdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei,
                      const char* titel) noexcept;

} // namespace mirelund
