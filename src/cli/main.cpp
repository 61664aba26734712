// mirelund: the header data summary from the command line.
#include "mirelund.h"

#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "lauf/Lauf.h"
#include "plattform/Region.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int exitAufruf = 64; // wrong usage; no return code of Headerdaten

const char* const aufruf = "Aufruf: mirelund [--] ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]\n"
                           "       mirelund --help | --version\n";

// The help, Windows-1252: what the command does, then the exit statuses.
std::string Hilfe()
{
    std::string text = "\n"
                       "Schreibt eine \xDC"
                       "bersicht der Kopfdaten aller Strecken der ARBEITSDATEI in\n"
                       "die ERGEBNISDATEI; die Codes werden \xFC"
                       "ber die SCHL\xDC"
                       "SSELTABELLE aufgel\xF6st.\n"
                       "TITEL ist die Titelzeile des Berichts (fehlt er, bleibt sie leer).\n"
                       "\n"
                       "Exit-Status (der R\xFC"
                       "ckgabewert der Bibliotheksfunktion Headerdaten):\n";
    auto zeile = [&](int code, std::string_view bedeutung) {
        char nummer[8];
        std::snprintf(nummer, sizeof nummer, "%4d  ", code);
        text += nummer;
        text += bedeutung;
        text += '\n';
    };
    for (const auto& r : mirelund::rueckgabecodes)
        zeile(r.Code, r.Text);
    zeile(exitAufruf, "Falscher Aufruf");
    return text;
}

// The message for the terminal: our fixed texts are Windows-1252; on a UTF-8
// terminal they are shown as UTF-8.  A file name is shown as given; a text
// from the work file is Windows-1252 like the file.
std::string Meldung(const mirelund::TErgebnis& e, bool utf8)
{
    std::string vorlage;
    bool argumentIstDateitext = false;
    mirelund::Fehlerart art;
    switch (e.Code) {
    case MIRELUND_KEINE_ARBEITSDATEI: vorlage = "Arbeitsdatei %s nicht gefunden"; break;
    case MIRELUND_KEINE_SCHLUESSEL: vorlage = "Schl\xFCsseltabelle %s nicht gefunden"; break;
    case MIRELUND_KEIN_ERGEBNISNAME: vorlage = "Kein Name f\xFCr die Ergebnisdatei angegeben"; break;
    default:
        vorlage = mirelund::IstFehlercode(e.Code, art) ? mirelund::Meldungsvorlage(art)
                                                       : mirelund::Meldungsvorlage(mirelund::Fehlerart::Intern);
        argumentIstDateitext = e.Code == MIRELUND_FEHLER_INTEGER;
    }
    if (!utf8)
        return mirelund::FormatiereMeldung(vorlage, e.Argument);
    std::string argument = argumentIstDateitext ? mirelund::Cp1252NachUtf8(e.Argument) : e.Argument;
    return mirelund::FormatiereMeldung(mirelund::Cp1252NachUtf8(vorlage), argument);
}

} // namespace

int main(int argc, char** argv)
{
    int erstes = 1;
    if (argc >= 2) {
        std::string_view a = argv[1];
        if (a == "--help" || a == "-h") {
            std::string hilfe = Hilfe();
            if (mirelund::plattform::TerminalIstUtf8())
                hilfe = mirelund::Cp1252NachUtf8(hilfe);
            std::fputs(aufruf, stdout);
            std::fputs(hilfe.c_str(), stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("mirelund %s (%s, %s)\n", MIRELUND_VERSION, MIRELUND_RELEASE_DATE, MIRELUND_ISSUER);
            return 0;
        }
        if (a == "--")
            erstes = 2;
        else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "mirelund: unbekannte Option %s\n%s", argv[1], aufruf);
            return exitAufruf;
        }
    }
    int anzahl = argc - erstes;
    if (anzahl < 3 || anzahl > 4) {
        std::fputs(aufruf, stderr);
        return exitAufruf;
    }
    char** a = argv + erstes;
    mirelund::TErgebnis e = mirelund::Headerdaten(a[0], a[1], a[2], anzahl == 4 ? a[3] : "");
    if (e.Code != MIRELUND_OK) {
        e.Argument = e.Code == MIRELUND_KEINE_ARBEITSDATEI ? a[0]
                     : e.Code == MIRELUND_KEINE_SCHLUESSEL ? a[1]
                                                           : e.Argument;
        std::fprintf(stderr, "mirelund: %s\n", Meldung(e, mirelund::plattform::TerminalIstUtf8()).c_str());
    }
    return e.Code;
}
