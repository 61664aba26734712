/*
 * Maps kinds of failure, their reasons and return codes to German message templates, fills in the
 * argument and throws the result as EFehler. The Wirf functions only choose kind and reason; the
 * constructor of EFehler looks up the template and formats it. The templates are string literals,
 * so the views handed out stay valid for the whole run.
 */
#include "basis/Fehler.h"

namespace mirelund {

std::string_view Meldungsvorlage(Fehlerart art, Fehlergrund grund)
{
    // Pairs with a text of their own are tested before the switch; a reason that does not belong
    // to the kind falls through to the kind's general text.
    if (art == Fehlerart::Oeffnen && grund == Fehlergrund::Geaendert)
        return "Datei %s wurde w\xE4hrend des Lesens ge\xE4ndert";
    if (art == Fehlerart::Erstellen && grund == Fehlergrund::Belegt)
        return "Datei %s kann nicht ersetzt werden, weil ein anderer Prozess sie gerade benutzt";
    switch (art) {
    case Fehlerart::Oeffnen:
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // two f would become part of it.
        return "Datei %s kann nicht ge\xF6"
               "ffnet werden";
    case Fehlerart::Integer: return "'%s' ist kein g\xFCltiger Integerwert";
    case Fehlerart::Datum: return "Ung\xFCltiges Argument zum Codieren des Datums";
    case Fehlerart::Erstellen: return "Datei %s kann nicht erstellt werden";
    case Fehlerart::Schreiben: return "Stream-Write-Fehler";
    case Fehlerart::Speicher: return "Zu wenig Arbeitsspeicher";
    case Fehlerart::Intern: break;
    }
    return "Interner Fehler";
}

std::string_view Aufrufmeldung(int code) noexcept
{
    switch (code) {
    case MIRELUND_KEINE_ARBEITSDATEI: return "Arbeitsdatei %s nicht gefunden";
    case MIRELUND_KEINE_SCHLUESSEL: return "Schl\xFCsseltabelle %s nicht gefunden";
    case MIRELUND_KEIN_ERGEBNISNAME: return "Kein Name f\xFCr die Ergebnisdatei angegeben";
    default: return {};
    }
}

std::string_view Meldungsvorlage(int code, Fehlergrund grund) noexcept
{
    Fehlerart art;
    // art has no value until IstFehlercode returns true, and only that branch reads it.
    return IstFehlercode(code, art) ? Meldungsvorlage(art, grund) : Aufrufmeldung(code);
}

bool IstFehlercode(int code, Fehlerart& art) noexcept
{
    for (Fehlerart a : fehlerarten)
        if (static_cast<int>(a) == code) {
            art = a;
            return true;
        }
    return false;
}

std::string FormatiereMeldung(std::string_view vorlage, std::string_view argument)
{
    std::string text;
    auto pos = vorlage.find("%s");
    if (pos == std::string_view::npos) {
        text.assign(vorlage);
        return text;
    }
    text.reserve(vorlage.size() + argument.size());
    text.append(vorlage.substr(0, pos));
    text.append(argument);
    // Steps over the two characters of "%s". The argument goes in as it stands, so a "%s" within
    // it is not replaced.
    text.append(vorlage.substr(pos + 2));
    return text;
}

namespace {
// Up to this length of the argument the exception holds the whole message.
constexpr std::size_t kMeldungBis = 4096;
} // namespace

// Members are initialised in the order of their declaration, so meldung_, declared last, can
// already read argument_; the parameter has been moved from by then. An empty meldung_ marks a
// long argument for the methods below.
EFehler::EFehler(Fehlerart art, std::string argument, Fehlergrund grund)
    : art_(art), grund_(grund), argument_(std::move(argument)),
      meldung_(argument_.size() <= kMeldungBis ? FormatiereMeldung(Meldungsvorlage(art, grund), argument_)
                                               : std::string())
{
}

std::string EFehler::Meldung() const
{
    // For a long argument the text is built anew from argument_ on each call, so it has to be
    // fetched before NimmArgument moves that away.
    return meldung_.empty() ? FormatiereMeldung(Meldungsvorlage(art_, grund_), argument_) : meldung_;
}

const char* EFehler::what() const noexcept
{
    // The template can serve as a C string because it views a whole literal with its closing zero;
    // nothing is allocated here, where an exception could not leave.
    return meldung_.empty() ? Meldungsvorlage(art_, grund_).data() : meldung_.c_str();
}

void WirfOeffnen(std::string_view dateiname) { throw EFehler(Fehlerart::Oeffnen, std::string(dateiname)); }
void WirfGeaendert(std::string_view dateiname)
{
    throw EFehler(Fehlerart::Oeffnen, std::string(dateiname), Fehlergrund::Geaendert);
}
void WirfErstellen(std::string_view dateiname) { throw EFehler(Fehlerart::Erstellen, std::string(dateiname)); }
void WirfBelegt(std::string_view dateiname)
{
    throw EFehler(Fehlerart::Erstellen, std::string(dateiname), Fehlergrund::Belegt);
}
void WirfSchreiben() { throw EFehler(Fehlerart::Schreiben, {}); }
void WirfDatum() { throw EFehler(Fehlerart::Datum, {}); }

} // namespace mirelund
