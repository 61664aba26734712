// Failures that end a job.  Each kind carries its German message (Windows-1252)
// and the return code that Headerdaten gives for it.
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace mirelund {

enum class Fehlerart {
    Oeffnen = 21,     // an input file cannot be opened or read
    Integer = 22,     // strict integer conversion failed
    Datum = 23,       // a file date can no longer be read
    Erstellen = 24,   // the result file cannot be created
    Schreiben = 25,   // writing the result file failed
    Speicher = 26,    // out of memory
    Intern = 29,      // anything else
};

class EFehler : public std::exception {
public:
    EFehler(Fehlerart art, std::string argument);

    Fehlerart Art() const noexcept { return art_; }
    int Code() const noexcept { return static_cast<int>(art_); }
    // The text inserted into the message ("%s"): a file name or the converted text.
    const std::string& Argument() const noexcept { return argument_; }
    // The complete message, Windows-1252.
    const std::string& Meldung() const noexcept { return meldung_; }
    const char* what() const noexcept override { return meldung_.c_str(); }

private:
    Fehlerart art_;
    std::string argument_;
    std::string meldung_;
};

// The message template of a kind, with "%s" where the argument goes (Windows-1252).
std::string_view Meldungsvorlage(Fehlerart art);

// Inserts the argument at the first "%s" of the template.
std::string FormatiereMeldung(std::string_view vorlage, std::string_view argument);

[[noreturn]] void WirfOeffnen(std::string_view dateiname);
[[noreturn]] void WirfErstellen(std::string_view dateiname);
[[noreturn]] void WirfSchreiben();
[[noreturn]] void WirfDatum();

} // namespace mirelund
