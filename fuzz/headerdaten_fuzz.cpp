// The whole job on a fuzzed pair of files.  The input is the work file, the
// separator line below and the key table; without the separator it is the
// work file alone and the key table is empty.  Both are written to a folder
// of this process and Headerdaten is called there.  Checked: the return
// code is one that the job can give for two readable files; on 0 the result
// file exists and ends with CR LF; otherwise no result file exists; and the
// folder holds no temporary file afterwards.
#include "Fuzzhilfe.h"

#include "basis/Text.h"
#include "lauf/Lauf.h"
#include "mirelund.h"
#include "pruefung/Pruefung.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using fuzzhilfe::Schreibe;
using fuzzhilfe::Zeige;

std::string ordner;
std::string arbeit, schluessel, ergebnis;

std::vector<std::string> Eintraege()
{
    std::vector<std::string> namen;
    if (DIR* d = ::opendir(ordner.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                namen.push_back(e->d_name);
        ::closedir(d);
    }
    return namen;
}

std::string Liste(const std::vector<std::string>& namen)
{
    std::string s;
    for (const auto& n : namen)
        s += " " + n;
    return s;
}

// The frame of every report: the file block with its names, the summary's
// headings in their order, the closing line; no line break inside a line.
void PruefeRahmen(const std::string& bericht, const std::string& info)
{
    std::vector<std::string> zeilen;
    for (std::size_t pos = 0; pos < bericht.size();) {
        std::size_t ende = bericht.find("\r\n", pos);
        PRUEFE(ende != std::string::npos, info + ": last line without CR LF");
        zeilen.push_back(bericht.substr(pos, ende - pos));
        PRUEFE(zeilen.back().find_first_of("\r\n") == std::string::npos,
               info + ": line break inside line " + std::to_string(zeilen.size()) + " " + Zeige(zeilen.back()));
        pos = ende + 2;
    }
    const std::string gleich(70, '='), strich(70, '-');
    PRUEFE(zeilen.size() >= 14, info + ": " + std::to_string(zeilen.size()) + " lines");
    const std::pair<std::size_t, std::string> block[] = {{0, gleich},
                                                         {1, "Fuzz"},
                                                         {2, gleich},
                                                         {3, "Arbeitsdatei:"},
                                                         {4, "  " + arbeit},
                                                         {6, "Schl\xFCsseltabelle:"},
                                                         {7, "  " + schluessel},
                                                         {9, "Ergebnisdatei:"},
                                                         {10, "  " + ergebnis},
                                                         {12, strich}};
    for (const auto& [i, text] : block)
        PRUEFE(zeilen[i] == text, info + ": line " + std::to_string(i + 1) + " " + Zeige(zeilen[i]));
    PRUEFE(zeilen.back() == gleich, info + ": last line " + Zeige(zeilen.back()));
    const char* const ueberschriften[] = {"Arbeitsnummer(n):",     "Arbeitsbereich (TK25):",
                                          "Temperatur (Luft):",    "Linien- Schleifennummer(n):",
                                          "Vermessungsstelle(n):", "Beobachter:",
                                          "Instrument(e):",        "Lattenpaar(e):",
                                          "Ablesefolge(n):",       "Vorg. Messgenauigkeit(en):",
                                          "Messzeitraum:"};
    std::size_t i = 13;
    for (const char* u : ueberschriften) {
        while (i < zeilen.size() && zeilen[i] != u)
            ++i;
        PRUEFE(i < zeilen.size(), info + ": no heading " + u + " in its place");
    }
}

// The report and the JSON document in memory: the report is the file's (but
// for the name of line 11 and the time of line 12), the document parses and
// has an entry for each of the report's lines.
void PruefeImSpeicher(const std::string& bericht, const std::string& info)
{
    mirelund::TErgebnis t =
        mirelund::Erzeuge(arbeit.c_str(), schluessel.c_str(), ergebnis.c_str(), "Fuzz", mirelund::Form::Bericht);
    PRUEFE(t.Code == MIRELUND_OK, info + ": in memory code " + std::to_string(t.Code));
    PRUEFE(fuzzhilfe::OhneZeile(t.Text, 12) == fuzzhilfe::OhneZeile(bericht, 12),
           info + ": the report in memory differs from the file");

    mirelund::TErgebnis j =
        mirelund::Erzeuge(arbeit.c_str(), schluessel.c_str(), ergebnis.c_str(), "Fuzz", mirelund::Form::Json);
    PRUEFE(j.Code == MIRELUND_OK, info + ": JSON code " + std::to_string(j.Code));
    nlohmann::json d;
    try {
        d = nlohmann::json::parse(j.Text);
    } catch (const std::exception& f) {
        PRUEFE(false, info + ": the JSON does not parse: " + f.what());
    }
    fuzzhilfe::PruefeListen(bericht, d, info);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ordner = fuzzhilfe::Ordner();
    arbeit = ordner + "/arbeit.txt";
    schluessel = ordner + "/schluessel.txt";
    ergebnis = ordner + "/ergebnis.txt";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    std::string_view eingabe(reinterpret_cast<const char*>(daten), groesse);
    const auto [a, s] = fuzzhilfe::Teile(eingabe);
    Schreibe(arbeit, a);
    Schreibe(schluessel, s);
    ::unlink(ergebnis.c_str());

    mirelund::TBefundzahl gezaehlt;
    mirelund::TErgebnis e =
        mirelund::Headerdaten(arbeit.c_str(), schluessel.c_str(), ergebnis.c_str(), "Fuzz", &gezaehlt);
    std::vector<std::string> namen = Eintraege();
    const std::string info = "code " + std::to_string(e.Code) + " " + Zeige(e.Argument) + ", folder:" + Liste(namen);

    // both files exist and can be read; only a code of the work file can fail,
    // or the disk and the memory
    PRUEFE(e.Code == MIRELUND_OK || e.Code == MIRELUND_FEHLER_INTEGER || e.Code == MIRELUND_FEHLER_ERSTELLEN ||
               e.Code == MIRELUND_FEHLER_SCHREIBEN || e.Code == MIRELUND_FEHLER_SPEICHER,
           info);
    if (e.Code == MIRELUND_OK) {
        PRUEFE(namen.size() == 3, info);
        std::string bericht;
        PRUEFE(fuzzhilfe::Lies(ergebnis, bericht), info);
        PRUEFE(bericht.size() >= 2 && bericht.compare(bericht.size() - 2, 2, "\r\n") == 0, info);
        PRUEFE(bericht.find('\0') == std::string::npos, info + ": NUL in the report");
        PruefeRahmen(bericht, info);
        PruefeImSpeicher(bericht, info);
        ::unlink(ergebnis.c_str());
    }

    // The check: its findings name lines of the files, and a run counts as many
    const mirelund::TBefunde befunde = mirelund::PruefeDateien(arbeit, schluessel);
    const mirelund::TBefundzahl zahl = befunde.Zahl(); // also those not listed
    for (const auto& b : befunde) {
        const std::string_view inhalt = b.Datei == arbeit ? a : s;
        PRUEFE(b.Datei == arbeit || b.Datei == schluessel, info + ": finding about " + b.Datei);
        const std::size_t zeilen = fuzzhilfe::Zeilen(inhalt).size();
        const std::size_t nul = fuzzhilfe::NulZeile(inhalt);
        if (fuzzhilfe::IstNulBefund(b.Text))
            PRUEFE(b.Zeile == nul, info + ": " + mirelund::Befundzeile(b) + " not on the NUL's line " + std::to_string(nul));
        else
            PRUEFE(b.Zeile <= zeilen,
                   info + ": " + mirelund::Befundzeile(b) + " past the last line " + std::to_string(zeilen));
    }
    if (e.Code == MIRELUND_OK) {
        PRUEFE(zahl.Fehler == gezaehlt.Fehler && zahl.Warnungen == gezaehlt.Warnungen,
               info + ": the run counted " + std::to_string(gezaehlt.Fehler) + " errors and " +
                   std::to_string(gezaehlt.Warnungen) + " warnings, the check found " + std::to_string(zahl.Fehler) +
                   " and " + std::to_string(zahl.Warnungen));
    } else if (e.Code == MIRELUND_FEHLER_INTEGER) {
        // in memory and as JSON the run fails alike, and finds the place
        for (auto form : {mirelund::Form::Bericht, mirelund::Form::Json}) {
            mirelund::TErgebnis m = mirelund::Erzeuge(arbeit.c_str(), schluessel.c_str(), "", "Fuzz", form);
            PRUEFE(m.Code == e.Code && m.Argument == e.Argument, info + ": in memory " + std::to_string(m.Code));
        }
        mirelund::TErgebnis verortet = e;
        const bool platziert = mirelund::Verorte(verortet, arbeit.c_str(), schluessel.c_str());
        PRUEFE(platziert && verortet.Zeile > 0 && (verortet.Datei == arbeit || verortet.Datei == schluessel),
               info + ": no place for the code");
        // the check finds the code that failed the run (unless errors were left out of its list:
        // then the place above is the check's)
        bool gefunden = false;
        for (const auto& b : befunde)
            gefunden = gefunden || (b.Art == mirelund::Schwere::Fehler && b.Wert == e.Argument);
        PRUEFE(gefunden || befunde.Weitere().Fehler > 0, info + ": the check does not find the code");
    } else {
        PRUEFE(namen.size() == 2, info);
        if (e.Code == MIRELUND_FEHLER_INTEGER) {
            std::int32_t wert;
            // the text is cut from the work file's codes or a staff number of the key table
            PRUEFE(!mirelund::LiesZahl(e.Argument, wert), info + ": the text is a number");
        }
    }
    return 0;
}
