// mirelund: the header data summary from the command line.
#include "mirelund.h"

#include "mirelund/Headerdaten.h"
#include "plattform/Zeichensatz.h"
#include "text/Fehler.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#ifndef _WIN32
#include <clocale>
#include <langinfo.h>
#endif

namespace {

constexpr int exitAufruf = 64; // wrong usage; no return code of Headerdaten

const char* const aufruf =
    "Aufruf: mirelund [--] ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]\n"
    "       mirelund --help | --version\n";

const char* const hilfe =
    "\n"
    "Schreibt eine Uebersicht der Kopfdaten aller Strecken der ARBEITSDATEI in\n"
    "die ERGEBNISDATEI; die Codes werden ueber die SCHLUESSELTABELLE aufgeloest.\n"
    "TITEL ist die Titelzeile des Berichts (fehlt er, bleibt sie leer).\n"
    "\n"
    "Exit-Status (der Rueckgabewert der Bibliotheksfunktion Headerdaten):\n"
    "   0  Bericht geschrieben\n"
    "  11  Arbeitsdatei nicht vorhanden\n"
    "  12  Schluesseltabelle nicht vorhanden\n"
    "  19  Name der Ergebnisdatei leer\n"
    "  21  Eingabedatei kann nicht geoeffnet oder gelesen werden\n"
    "  22  Code ist kein gueltiger Integerwert\n"
    "  23  Dateidatum nicht mehr lesbar\n"
    "  24  Ergebnisdatei kann nicht erstellt werden\n"
    "  25  Schreibfehler beim Speichern\n"
    "  26  Zu wenig Arbeitsspeicher\n"
    "  29  Sonstiger Fehler\n"
    "  64  Falscher Aufruf\n";

bool TerminalIstUtf8()
{
#ifdef _WIN32
    return false;
#else
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
#endif
}

// The message for the terminal: our fixed texts are Windows-1252; on a UTF-8
// terminal they are shown as UTF-8.  A file name is shown as given; a text
// from the work file is Windows-1252 like the file.
std::string Meldung(const mirelund::TErgebnis& e, bool utf8)
{
    using mirelund::Fehlerart;
    std::string vorlage;
    bool argumentIstDateitext = false;
    switch (e.Code) {
    case MIRELUND_KEINE_ARBEITSDATEI: vorlage = "Arbeitsdatei %s nicht gefunden"; break;
    case MIRELUND_KEINE_SCHLUESSEL: vorlage = "Schl\xFCsseltabelle %s nicht gefunden"; break;
    case MIRELUND_KEIN_ERGEBNISNAME: vorlage = "Kein Name f\xFCr die Ergebnisdatei angegeben"; break;
    default:
        vorlage = mirelund::Meldungsvorlage(static_cast<Fehlerart>(e.Code));
        argumentIstDateitext = e.Code == MIRELUND_FEHLER_INTEGER;
    }
    if (!utf8)
        return mirelund::FormatiereMeldung(vorlage, e.Argument);
    std::string argument = argumentIstDateitext ? mirelund::plattform::Cp1252NachUtf8(e.Argument) : e.Argument;
    return mirelund::FormatiereMeldung(mirelund::plattform::Cp1252NachUtf8(vorlage), argument);
}

} // namespace

int main(int argc, char** argv)
{
    int erstes = 1;
    if (argc >= 2) {
        std::string_view a = argv[1];
        if (a == "--help" || a == "-h") {
            std::fputs(aufruf, stdout);
            std::fputs(hilfe, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("mirelund %s (%s, %s)\n", mirelund::versionstext, mirelund::freigabedatum,
                        mirelund::herausgeber);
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
        std::fprintf(stderr, "mirelund: %s\n", Meldung(e, TerminalIstUtf8()).c_str());
    }
    return e.Code;
}
