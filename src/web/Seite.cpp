// The functions the page's worker calls: a run in memory (the report or the
// JSON document), the check with its findings as the command line prints
// them, and a failure's German message with its place.  One run at a time;
// its outcome stays until the next one.
#include "basis/Befund.h"
#include "basis/Zeichensatz.h"
#include "lauf/Lauf.h"

#include <emscripten.h>

#include <string>
#include <vector>

namespace {

struct TBefundzeile {
    std::string Text, Datei; // UTF-8
    double Zeile = 0;
    int Fehler = 0;
};

struct TSeite {
    mirelund::TErgebnis Ergebnis;
    std::string Meldung; // UTF-8, with the failure's place
    std::vector<TBefundzeile> Befunde;
};

TSeite seite;

} // namespace

extern "C" {

// The report (form 1) or the JSON document (form 2) of the two files in
// memory; the title in UTF-8.  Returns the run's code, or 65 where the
// title has a character that Windows-1252 lacks.
EMSCRIPTEN_KEEPALIVE int seite_erzeugen(const char* arbeitsdatei, const char* schluesseltabelle,
                                        const char* ergebnisname, const char* titel, int form)
{
    seite = TSeite{};
    std::string cp1252;
    std::size_t stelle = 0;
    if (!mirelund::Utf8NachCp1252Genau(titel, cp1252, stelle)) {
        seite.Ergebnis.Code = 65;
        seite.Meldung = "Der Titel enth\xC3\xA4lt ab Byte " + std::to_string(stelle + 1) +
                        " ein Zeichen, das es in Windows-1252 nicht gibt; der Bericht wurde nicht erzeugt";
        return seite.Ergebnis.Code;
    }
    seite.Ergebnis = mirelund::Erzeuge(arbeitsdatei, schluesseltabelle, ergebnisname, cp1252.c_str(),
                                       form == MIRELUND_FORM_JSON ? mirelund::Form::Json : mirelund::Form::Bericht,
                                       mirelund::Ortung::Gekuerzt);
    if (seite.Ergebnis.Code != MIRELUND_OK)
        seite.Meldung = mirelund::MitOrt(seite.Ergebnis, seite.Ergebnis.MeldungUtf8());
    return seite.Ergebnis.Code;
}

// The check of the two files as --pruefen does it (a file that cannot be
// read is a finding): 0, 1 or 2 as the findings are, or the failure's code.
EMSCRIPTEN_KEEPALIVE int seite_pruefen(const char* arbeitsdatei, const char* schluesseltabelle)
{
    seite = TSeite{};
    seite.Ergebnis = mirelund::Pruefe(arbeitsdatei, schluesseltabelle, mirelund::Unlesbar::Befund);
    if (seite.Ergebnis.Code > 2) {
        seite.Meldung = mirelund::MitOrt(seite.Ergebnis, seite.Ergebnis.MeldungUtf8());
        return seite.Ergebnis.Code;
    }
    for (const auto& b : seite.Ergebnis.Befunde)
        seite.Befunde.push_back({mirelund::Cp1252NachUtf8(mirelund::Befundzeile(b)), b.Datei,
                                 static_cast<double>(b.Zeile), b.Art == mirelund::Schwere::Fehler ? 1 : 0});
    seite.Ergebnis.Befunde = mirelund::TBefunde();
    return seite.Ergebnis.Code;
}

// Gives the outcome of the last run up.
EMSCRIPTEN_KEEPALIVE void seite_leeren() { seite = TSeite{}; }

// The text of the last run (the report in Windows-1252, the JSON document
// in UTF-8) and its length.
EMSCRIPTEN_KEEPALIVE const char* seite_text() { return seite.Ergebnis.Text.data(); }
EMSCRIPTEN_KEEPALIVE double seite_textlaenge() { return static_cast<double>(seite.Ergebnis.Text.size()); }

// The failure's message with its place, UTF-8; empty after a run that did
// not fail.
EMSCRIPTEN_KEEPALIVE const char* seite_meldung() { return seite.Meldung.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* seite_fehlerdatei() { return seite.Ergebnis.Datei.c_str(); }
EMSCRIPTEN_KEEPALIVE double seite_fehlerzeile() { return static_cast<double>(seite.Ergebnis.Zeile); }

// The findings of the last check, as --pruefen prints them (UTF-8), with
// their file, line (0: the file as a whole) and whether each is an error.
EMSCRIPTEN_KEEPALIVE int seite_befunde() { return static_cast<int>(seite.Befunde.size()); }
EMSCRIPTEN_KEEPALIVE const char* seite_befund(int i) { return seite.Befunde[static_cast<std::size_t>(i)].Text.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* seite_befund_datei(int i)
{
    return seite.Befunde[static_cast<std::size_t>(i)].Datei.c_str();
}
EMSCRIPTEN_KEEPALIVE double seite_befund_zeile(int i) { return seite.Befunde[static_cast<std::size_t>(i)].Zeile; }
EMSCRIPTEN_KEEPALIVE int seite_befund_fehler(int i) { return seite.Befunde[static_cast<std::size_t>(i)].Fehler; }

} // extern "C"
