// One complete run: the work behind the exports.
#pragma once

#include "mirelund.h"

#include "basis/Befund.h"
#include "basis/Fehler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelund {

class TWertmuster; // pruefung/Pruefung.h

// What a run makes of the header data.
enum class Form {
    Bericht = MIRELUND_FORM_BERICHT, // the text report, Windows-1252, CR LF
    Json = MIRELUND_FORM_JSON,       // the JSON document, UTF-8
};

struct TErgebnis {
    int Code = 0;
    Fehlergrund Grund = Fehlergrund::Allgemein; // which of the code's messages
    std::string Argument; // what the failure's message names: a file name or a converted text

    // Where the failure lies, as far as known: the file (a name as passed),
    // the line in it (from 1; 0: unknown), and for a code that is no integer
    // the key it stands under (its value is the Argument).  Verorte finds the
    // line.
    std::string Datei;
    std::uint64_t Zeile = 0;
    std::string Schluessel;

    std::string Text; // the report or the document of Erzeuge
    TBefunde Befunde; // the findings of Pruefe (the first kBefundeHoechstens listed, all counted)

    // The German message of a failure, also of the argument checks (11, 12,
    // 19); empty for 0 and for the check's 1 and 2.  Windows-1252, and in
    // UTF-8 with a file name taken as the platform passes names.
    std::string Meldung() const;
    std::string MeldungUtf8() const;
    // The message's template, with "%s" where the Argument goes.
    std::string_view Vorlage() const noexcept { return Meldungsvorlage(Code, Grund); }
};

// Checks the arguments, loads both files, gathers the header data and saves
// it, as the text report or as JSON.  Null pointers count as empty texts.
// befunde, if given, gets the numbers of the findings of a check
// (PruefeDateien) of the files after a successful run (unchanged
// otherwise).  Never throws.
TErgebnis Headerdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei,
                      const char* titel, TBefundzahl* befunde = nullptr, Form form = Form::Bericht) noexcept;

// The same in memory, into Text: the bytes Headerdaten would save under
// ergebnisname, which may be empty.  Never throws.
TErgebnis Erzeuge(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisname, const char* titel,
                  Form form) noexcept;

// The check of both files, its findings saved into the result file (the
// work behind the export Pruefdaten): the argument checks of Headerdaten,
// then Code 0, 1 or 2 as the findings are, or the failure's code.  Never
// throws.
TErgebnis Pruefdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei) noexcept;

// The same in memory, into Befunde.  Never throws.
TErgebnis Pruefe(const char* arbeitsdatei, const char* schluesseltabelle) noexcept;

// Whether the first bytes of a file are those of what a run writes: a report
// (its first line is 70 '=') or a JSON document.
bool IstErgebnisanfang(std::string_view anfang) noexcept;

// The line, key and value of a failure of a run on these files: for a code
// that is no integer, the first error of the check that names its value
// (ErsterFehlerMitWert; no list of findings is kept).  Reads both files
// once more, and the work file up to that error's section a third time for
// its line.  Never throws; leaves what it cannot find.  True where the
// failure was placed: its value is then the failure's whole Argument.
bool Verorte(TErgebnis& ergebnis, const char* arbeitsdatei, const char* schluesseltabelle) noexcept;

// The same for the failure's value given by its pattern (the failure's
// Argument may have been shortened meanwhile); true where the failure was
// placed.
bool Verorte(TErgebnis& ergebnis, const char* arbeitsdatei, const char* schluesseltabelle,
             const TWertmuster& wert) noexcept;

} // namespace mirelund
