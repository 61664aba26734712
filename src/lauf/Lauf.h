// One complete run: the work behind the exports and the command line.  The
// return codes, the version and the forms (mirelund.h) come with it.
#pragma once

#include "mirelund.h"

#include "basis/Befund.h"
#include "basis/Fehler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mirelund {

// What a run makes of the header data.
enum class Form {
    Bericht = MIRELUND_FORM_BERICHT, // the text report, Windows-1252, CR LF
    Json = MIRELUND_FORM_JSON,       // the JSON document, UTF-8
};

// What a failed run finds out of a failure of code 22 (a code that is no
// integer) before it returns.
enum class Ortung : std::uint8_t {
    Keine,    // nothing: the failure as it came
    Verortet, // its file, line and key (Verorte)
    // the same, a value longer than kZitatHoechstens shortened to that many
    // bytes and "\x85" first (Wertlaenge keeps its length), so that the long
    // value is not held while the files are read once more
    Gekuerzt,
};

// How a check treats a file that does not exist or cannot be read.
enum class Unlesbar : std::uint8_t {
    Fehlschlag, // the argument checks of Headerdaten, then the failure's code, as a run
    Befund,     // a finding (an error) like any other
};

// How a message in UTF-8 names a file.
enum class Dateinamen : std::uint8_t {
    InUtf8,     // taken as the platform passes names
    WieGegeben, // its bytes as they were given (a terminal shows them as they are)
};

struct TErgebnis {
    int Code = 0;
    Fehlergrund Grund = Fehlergrund::Allgemein; // which of the code's messages
    std::string Argument;                       // what the failure's message names: a file name or a converted text

    // Where the failure lies, as far as known: the file (a name as passed),
    // the line in it (from 1; 0: unknown), and for a code that is no integer
    // the key it stands under (its value is the Argument).  Verorte finds the
    // line.
    std::string Datei;
    std::uint64_t Zeile = 0;
    std::string Schluessel;
    bool Verortet = false;      // the failure was placed: its value is the Argument (or its beginning)
    std::size_t Wertlaenge = 0; // the length of the failure's value where the Argument is its beginning only

    std::string Text; // the report or the document of Erzeuge
    TBefunde Befunde; // the findings of Pruefe (the first kBefundeHoechstens listed, all counted)

    // The German message of a failure, also of the argument checks (11, 12,
    // 19); empty for 0 and for the check's 1 and 2.  Windows-1252, and in
    // UTF-8 (a converted text of the work file is Windows-1252).
    std::string Meldung() const;
    std::string MeldungUtf8(Dateinamen namen = Dateinamen::InUtf8) const;
    // The message's template, with "%s" where the Argument goes.
    std::string_view Vorlage() const noexcept { return Meldungsvorlage(Code, Grund); }
};

// Checks the arguments, loads both files, gathers the header data and saves
// it, as the text report or as JSON.  Null pointers count as empty texts.
// befunde, if given, gets the numbers of the findings of a check
// (PruefeDateien) of the files after a successful run (unchanged
// otherwise).  A failure is placed as ortung says.  Never throws.
TErgebnis Headerdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei,
                      const char* titel, TBefundzahl* befunde = nullptr, Form form = Form::Bericht,
                      Ortung ortung = Ortung::Keine) noexcept;

// The same in memory, into Text: the bytes Headerdaten would save under
// ergebnisname, which may be empty.  Never throws.
TErgebnis Erzeuge(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisname, const char* titel,
                  Form form, Ortung ortung = Ortung::Keine) noexcept;

// The check of both files, its findings saved into the result file (the
// work behind the export Pruefdaten): the argument checks of Headerdaten,
// then Code 0, 1 or 2 as the findings are, or the failure's code.  Never
// throws.
TErgebnis Pruefdaten(const char* arbeitsdatei, const char* schluesseltabelle, const char* ergebnisdatei) noexcept;

// The same in memory, into Befunde (the check of the command line's
// --pruefen with Unlesbar::Befund).  Never throws.
TErgebnis Pruefe(const char* arbeitsdatei, const char* schluesseltabelle,
                 Unlesbar unlesbar = Unlesbar::Fehlschlag) noexcept;

// Whether the first bytes of a file are those of what a run writes: a report
// (its first line is 70 '=') or a JSON document.
bool IstErgebnisanfang(std::string_view anfang) noexcept;

// Why a run is not to replace, unasked, what stands under a result name.
enum class Fremd : std::uint8_t {
    Nein,         // nothing, an empty file, a result of a run, a pipe, the null device, a terminal
    KeinErgebnis, // a file with bytes that is no result of a run (IstErgebnisanfang)
    Unlesbar,     // a file that cannot be read, so nobody can tell
    Geraet,       // a device or a socket, which would be written over
};

// What stands under the name, as far as replacing it goes.
Fremd FremdeDatei(const std::string& name) noexcept;

// A program's saves under way leave no temporary file behind when it is
// interrupted, asked to end, or hung up (plattform::RaeumeBeiAbbruchAuf).
void RaeumeBeiAbbruchAuf() noexcept;

// The line, key and value of a failure of a run on these files: for a code
// that is no integer, the first error of the check that names its value
// (ErsterFehlerMitWert; no list of findings is kept).  Reads both files
// once more, and the work file up to that error's section a third time for
// its line.  Never throws; leaves what it cannot find.  True (and Verortet)
// where the failure was placed: its value is then the failure's whole
// Argument.
bool Verorte(TErgebnis& ergebnis, const char* arbeitsdatei, const char* schluesseltabelle) noexcept;

// A failure's message with its place, as the command line and the page show
// it: "FILE:LINE: " where the line is known, then the message, then in
// brackets the key and the length of a shortened value (Ortung::Gekuerzt),
// as far as there are any.
std::string MitOrt(const TErgebnis& ergebnis, const std::string& meldung);

} // namespace mirelund
