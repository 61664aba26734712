// Failures that end a job.  Each kind carries its German message (Windows-1252)
// and the return code that Headerdaten gives for it.
#pragma once

#include "mirelund.h"

#include <cstddef>
#include <exception>
#include <iterator>
#include <string>
#include <string_view>

namespace mirelund {

// The kinds of failure, by their return codes (mirelund.h).
enum class Fehlerart {
    Oeffnen = MIRELUND_FEHLER_OEFFNEN,     // an input file cannot be opened or read
    Integer = MIRELUND_FEHLER_INTEGER,     // strict integer conversion failed
    Datum = MIRELUND_FEHLER_DATUM,         // a file date can no longer be read
    Erstellen = MIRELUND_FEHLER_ERSTELLEN, // the result file cannot be created
    Schreiben = MIRELUND_FEHLER_SCHREIBEN, // writing the result file failed
    Speicher = MIRELUND_FEHLER_SPEICHER,   // out of memory
    Intern = MIRELUND_FEHLER_INTERN,       // anything else
};

// Every kind, once.
inline constexpr Fehlerart fehlerarten[] = {Fehlerart::Oeffnen,   Fehlerart::Integer,   Fehlerart::Datum,
                                            Fehlerart::Erstellen, Fehlerart::Schreiben, Fehlerart::Speicher,
                                            Fehlerart::Intern};

// Why a failure happened, where its kind has more than one message: an
// input file that changed while it was read (Oeffnen), a result file that
// another process holds (Erstellen).
enum class Fehlergrund : unsigned char {
    Allgemein,
    Geaendert,
    Belegt,
};

class EFehler : public std::exception {
public:
    EFehler(Fehlerart art, std::string argument, Fehlergrund grund = Fehlergrund::Allgemein);

    Fehlerart Art() const noexcept { return art_; }
    Fehlergrund Grund() const noexcept { return grund_; }
    int Code() const noexcept { return static_cast<int>(art_); }
    // The text inserted into the message ("%s"): a file name or the converted text.
    const std::string& Argument() const noexcept { return argument_; }
    // The argument, moved out of the exception (a converted text may be as
    // long as a line of the file).
    std::string NimmArgument() noexcept { return std::move(argument_); }
    // The complete message, Windows-1252.
    std::string Meldung() const;
    // The message, or for a long argument its template.
    const char* what() const noexcept override;

private:
    Fehlerart art_;
    Fehlergrund grund_;
    std::string argument_;
    std::string meldung_;
};

// The message template of a kind, with "%s" where the argument goes (Windows-1252).
std::string_view Meldungsvorlage(Fehlerart art, Fehlergrund grund = Fehlergrund::Allgemein);

// The message template of a failed argument check (11, 12, 19), with "%s"
// where the name goes; empty for every other code.
std::string_view Aufrufmeldung(int code) noexcept;

// The message template of any return code: of its kind of failure, of its
// argument check, or empty (0 and codes that do not exist).
std::string_view Meldungsvorlage(int code, Fehlergrund grund = Fehlergrund::Allgemein) noexcept;

// The kind of failure of a return code; false for a code that is none
// (0, the argument checks 11, 12 and 19, and codes that do not exist).
bool IstFehlercode(int code, Fehlerart& art) noexcept;

// Inserts the argument at the first "%s" of the template.
std::string FormatiereMeldung(std::string_view vorlage, std::string_view argument);

[[noreturn]] void WirfOeffnen(std::string_view dateiname);
[[noreturn]] void WirfGeaendert(std::string_view dateiname);
[[noreturn]] void WirfErstellen(std::string_view dateiname);
[[noreturn]] void WirfBelegt(std::string_view dateiname);
[[noreturn]] void WirfSchreiben();
[[noreturn]] void WirfDatum();

// ---------------------------------------------------------------------------
// The return codes with their short German texts (Windows-1252), in
// ascending order: what the command line's --help, its manual page and the
// README list.

struct TRueckgabecode {
    int Code;
    std::string_view Text;
};

inline constexpr TRueckgabecode rueckgabecodes[] = {
    {MIRELUND_OK, "Bericht geschrieben"},
    {MIRELUND_KEINE_ARBEITSDATEI, "Arbeitsdatei nicht vorhanden"},
    {MIRELUND_KEINE_SCHLUESSEL, "Schl\xFCsseltabelle nicht vorhanden"},
    {MIRELUND_KEIN_ERGEBNISNAME, "Name der Ergebnisdatei leer"},
    {MIRELUND_FEHLER_OEFFNEN, "Eingabedatei kann nicht ge\xF6"
                              "ffnet oder gelesen werden"},
    {MIRELUND_FEHLER_INTEGER, "Code ist kein g\xFCltiger Integerwert"},
    {MIRELUND_FEHLER_DATUM, "Dateidatum nicht mehr lesbar"},
    {MIRELUND_FEHLER_ERSTELLEN, "Ergebnisdatei kann nicht erstellt werden"},
    {MIRELUND_FEHLER_SCHREIBEN, "Schreibfehler beim Speichern"},
    {MIRELUND_FEHLER_SPEICHER, "Zu wenig Arbeitsspeicher"},
    {MIRELUND_FEHLER_INTERN, "Sonstiger Fehler"},
};

namespace detail {
constexpr bool Aufsteigend()
{
    for (std::size_t i = 1; i < std::size(rueckgabecodes); ++i)
        if (rueckgabecodes[i - 1].Code >= rueckgabecodes[i].Code)
            return false;
    return true;
}
constexpr bool InTabelle(int code)
{
    for (const auto& r : rueckgabecodes)
        if (r.Code == code)
            return true;
    return false;
}
} // namespace detail

static_assert(detail::Aufsteigend(), "return codes in ascending order, each once");
// every kind of failure has its row
static_assert([] {
    for (Fehlerart art : fehlerarten)
        if (!detail::InTabelle(static_cast<int>(art)))
            return false;
    return true;
}());

} // namespace mirelund
