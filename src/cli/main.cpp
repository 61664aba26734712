// mirelund: the header data summary from the command line, on top of the
// run (lauf/Lauf.h, with the return codes and the version).
#include "basis/Befund.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "lauf/Lauf.h"
#include "plattform/Terminal.h" // the terminal alone

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The command's own exit statuses, beside the return codes of Headerdaten.
constexpr int exitAufruf = 64;      // wrong usage
constexpr int exitTitel = 65;       // the title has a character that Windows-1252 lacks
constexpr int exitKeinBericht = 66; // the result file is no report and stays
constexpr int exitAusgabe = 74;     // standard output or standard error could not be written

const char* const aufruf =
    "Aufruf: mirelund [--still] [--ueberschreiben] [--json] [--] ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI "
    "[TITEL]\n"
    "       mirelund --pruefen ARBEITSDATEI SCHLUESSELTABELLE\n"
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
                       "Mit --json enth\xE4lt die ERGEBNISDATEI stattdessen die Kopfdaten als\n"
                       "JSON-Dokument (UTF-8), mit denselben Eintr\xE4gen in derselben Reihenfolge.\n"
                       "Eine vorhandene ERGEBNISDATEI, die weder Bericht noch JSON-Dokument ist,\n"
                       "wird nur mit --ueberschreiben ersetzt.  Nach dem Bericht nennt eine Zeile\n"
                       "die Zahl der Befunde der Pr\xFC"
                       "fung; --still l\xE4sst sie weg.\n"
                       "\n"
                       "--pruefen pr\xFC"
                       "ft beide Dateien und nennt die Befunde mit Datei und Zeile,\n"
                       "die ersten 1000 einzeln, die \xFC"
                       "brigen in einer Zeile mit ihrer Zahl;\n"
                       "Exit-Status 0: kein Befund, 1: nur Warnungen, 2: mindestens ein Fehler.\n"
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
    zeile(exitTitel, "Titel mit Steuerzeichen oder nicht in Windows-1252 darstellbar");
    zeile(exitKeinBericht, "Ergebnisdatei ist kein Bericht und bleibt");
    zeile(exitAusgabe, "Ausgabe nicht vollst\xE4ndig geschrieben");
    return text;
}

// The message for the terminal: our fixed texts are Windows-1252; on a UTF-8
// terminal they are shown as UTF-8.  A file name is shown as given; a text
// from the work file is Windows-1252 like the file.
std::string Meldung(const mirelund::TErgebnis& e, bool utf8)
{
    return utf8 ? e.MeldungUtf8(mirelund::Dateinamen::WieGegeben) : e.Meldung();
}

// Texts for the terminal: Windows-1252 as UTF-8 where it shows UTF-8.
std::string FuerTerminal(std::string text, bool utf8) { return utf8 ? mirelund::Cp1252NachUtf8(text) : text; }

using mirelund::plattform::Kanal;
using mirelund::plattform::Schreibe;

void Fehlerzeile(const std::string& text, bool utf8)
{
    Schreibe(Kanal::Fehler, "mirelund: " + FuerTerminal(text, utf8) + "\n");
}

// --pruefen: the findings on stdout (the first 1000, then a line with the
// number of the others); the exit status says what was found.  A file that
// cannot be read is a finding.
int Pruefen(const char* arbeitsdatei, const char* schluesseltabelle, bool utf8)
{
    const mirelund::TErgebnis e = mirelund::Pruefe(arbeitsdatei, schluesseltabelle, mirelund::Unlesbar::Befund);
    if (e.Code > 2) {
        Fehlerzeile(e.Meldung(), utf8);
        return e.Code;
    }
    for (const auto& b : e.Befunde)
        Schreibe(Kanal::Ausgabe, FuerTerminal(mirelund::Befundzeile(b), utf8) + "\n");
    std::fflush(stdout);
    return e.Code;
}

// A title with a character that Windows-1252 lacks, from byte stelle (from
// 0) of its UTF-8 on.
int Titelfehler(std::size_t stelle, bool utf8)
{
    Fehlerzeile("Der Titel enth\xE4lt ab Byte " + std::to_string(stelle + 1) +
                    " ein Zeichen, das es in Windows-1252 nicht gibt; der Bericht wurde nicht geschrieben",
                utf8);
    return exitTitel;
}

// The first of the file names (work file, key table, result file) that has
// a character Windows-1252 lacks: the library takes Windows-1252 names and
// cannot open such a file.  exitAufruf after the message, 0 without one.
int Namensfehler(const mirelund::plattform::Argument* namen, std::size_t anzahl, bool utf8)
{
    const char* const rollen[] = {"Arbeitsdatei", "Schl\xFCsseltabelle", "Ergebnisdatei"};
    for (std::size_t i = 0; i < anzahl; ++i)
        if (namen[i].Fehlt != std::string::npos) {
            Fehlerzeile(std::string(rollen[i]) + " " + namen[i].Text +
                            ": der Name enth\xE4lt ein Zeichen, das es in Windows-1252 nicht gibt (hier ?); mirelund "
                            "kann eine Datei dieses Namens weder lesen noch schreiben und hat nichts geschrieben",
                        utf8);
            return exitAufruf;
        }
    return 0;
}

} // namespace

// The command; main adds what becomes of its output.
int Befehl(int argc, char** argv, bool utf8)
{
    // the arguments as the library takes them (on Windows from UTF-16)
    const auto argumente = mirelund::plattform::Argumente(argc, argv);
    std::vector<char*> texte;
    for (const auto& argument : argumente)
        texte.push_back(const_cast<char*>(argument.Text.c_str()));
    argc = static_cast<int>(texte.size());
    argv = texte.data();
    bool still = false, ueberschreiben = false, pruefen = false, json = false;
    int erstes = 1;
    for (; erstes < argc; ++erstes) {
        std::string_view a = argv[erstes];
        if (a == "--help" || a == "-h") {
            Schreibe(Kanal::Ausgabe, aufruf);
            Schreibe(Kanal::Ausgabe, FuerTerminal(Hilfe(), utf8));
            return 0;
        }
        if (a == "--version") {
            Schreibe(Kanal::Ausgabe, std::string("mirelund ") + MIRELUND_VERSION + " (" + MIRELUND_RELEASE_DATE + ", " +
                                         MIRELUND_ISSUER + ")\n");
            return 0;
        }
        if (a == "--still")
            still = true;
        else if (a == "--ueberschreiben")
            ueberschreiben = true;
        else if (a == "--pruefen")
            pruefen = true;
        else if (a == "--json")
            json = true;
        else if (a == "--") {
            ++erstes;
            break;
        } else if (a.size() > 1 && a[0] == '-') {
            Schreibe(Kanal::Fehler, "mirelund: unbekannte Option " + std::string(argv[erstes]) + "\n" + aufruf);
            return exitAufruf;
        } else
            break;
    }
    const int anzahl = argc - erstes;
    char** a = argv + erstes;
    const mirelund::plattform::Argument* gegeben = argumente.data() + erstes;
    if (pruefen) {
        if (anzahl != 2 || still || ueberschreiben || json) {
            Schreibe(Kanal::Fehler, aufruf);
            return exitAufruf;
        }
        if (const int code = Namensfehler(gegeben, 2, utf8))
            return code;
        return Pruefen(a[0], a[1], utf8);
    }
    if (anzahl < 3 || anzahl > 4) {
        Schreibe(Kanal::Fehler, aufruf);
        return exitAufruf;
    }

    if (const int code = Namensfehler(gegeben, 3, utf8))
        return code;
    if (anzahl == 4 && gegeben[3].Fehlt != std::string::npos)
        return Titelfehler(gegeben[3].Fehlt, utf8);
    // the title as the terminal gives it (bytes that are no UTF-8 are taken
    // as Windows-1252, as a script may pass them)
    std::string titel = anzahl == 4 ? a[3] : "";
    // a line break would put a line of the title's making into the report
    if (const std::size_t stelle = mirelund::ErstesSteuerzeichen(titel); stelle != std::string::npos) {
        char zeichen[8];
        std::snprintf(zeichen, sizeof zeichen, "0x%02X",
                      static_cast<unsigned>(static_cast<unsigned char>(titel[stelle])));
        Fehlerzeile("Der Titel enth\xE4lt an Byte " + std::to_string(stelle + 1) + " ein Steuerzeichen (" + zeichen +
                        "), das in der Titelzeile nicht stehen kann; der Bericht wurde nicht geschrieben",
                    utf8);
        return exitTitel;
    }
    if (utf8 && mirelund::IstUtf8(titel)) {
        std::string umgewandelt;
        std::size_t stelle = 0;
        if (!mirelund::Utf8NachCp1252Genau(titel, umgewandelt, stelle))
            return Titelfehler(stelle, utf8);
        titel.swap(umgewandelt);
    }

    if (const mirelund::Fremd fremd = ueberschreiben ? mirelund::Fremd::Nein : mirelund::FremdeDatei(a[2]);
        fremd != mirelund::Fremd::Nein) {
        const char* grund = fremd == mirelund::Fremd::Unlesbar
                                ? "kann nicht gelesen werden, ob sie ein Bericht ist, bleibt also offen"
                            : fremd == mirelund::Fremd::Geraet
                                ? "ist keine gew\xF6hnliche Datei, sondern ein Ger\xE4t oder ein Socket"
                                : "ist kein Bericht (ihre erste Zeile ist nicht 70-mal '=') und kein JSON-Dokument "
                                  "von mirelund";
        // (the name as given)
        Schreibe(Kanal::Fehler, "mirelund: Ergebnisdatei " + std::string(a[2]) + " " + FuerTerminal(grund, utf8) +
                                    "; sie bleibt, wie sie ist. Mit --ueberschreiben wird " +
                                    (fremd == mirelund::Fremd::Geraet ? "in sie geschrieben\n" : "sie ersetzt\n"));
        return exitKeinBericht;
    }

    mirelund::TBefundzahl befunde;
    mirelund::TErgebnis e =
        mirelund::Headerdaten(a[0], a[1], a[2], titel.c_str(), still ? nullptr : &befunde,
                              json ? mirelund::Form::Json : mirelund::Form::Bericht, mirelund::Ortung::Gekuerzt);
    if (e.Code != MIRELUND_OK) {
        // a code as long as a line of the file is shown by its beginning and its length
        Schreibe(Kanal::Fehler, "mirelund: " + mirelund::MitOrt(e, Meldung(e, utf8)) + "\n");
        return e.Code;
    }
    if (befunde.Fehler + befunde.Warnungen > 0) {
        std::string text = json ? "JSON-Dokument geschrieben, aber die Pr\xFC"
                                  "fung hat "
                                : "Bericht geschrieben, aber die Pr\xFC"
                                  "fung hat ";
        if (befunde.Fehler > 0)
            text += std::to_string(befunde.Fehler) + " Fehler";
        if (befunde.Fehler > 0 && befunde.Warnungen > 0)
            text += " und ";
        if (befunde.Warnungen > 0)
            text += std::to_string(befunde.Warnungen) + (befunde.Warnungen == 1 ? " Warnung" : " Warnungen");
        text += " gefunden; Einzelheiten: mirelund --pruefen ";
        Schreibe(Kanal::Fehler, "mirelund: " + FuerTerminal(text, utf8) + a[0] + " " + a[1] + "\n");
    }
    return e.Code;
}

int main(int argc, char** argv)
{
    // an interrupted save leaves no temporary file behind
    mirelund::RaeumeBeiAbbruchAuf();
    const bool utf8 = mirelund::plattform::TerminalIstUtf8();
    int status = Befehl(argc, argv, utf8);
    // Output that did not reach its place (a full disk, a closed pipe) is a
    // failure of the command: said on standard error where that still
    // works, and no status of success or of findings.
    const bool aus = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (aus)
        Fehlerzeile("Die Standardausgabe konnte nicht vollst\xE4ndig geschrieben werden", utf8);
    const bool meldungen = std::fflush(stderr) != 0 || std::ferror(stderr);
    if ((aus || meldungen) && status >= 0 && status <= 2)
        status = exitAusgabe;
    return status;
}
