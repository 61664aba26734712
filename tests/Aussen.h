// What the tests through the exports share: the bundled sample as inputs in
// a fresh folder, the report it gives, and the command line.
#pragma once

#include "Hilfen.h"
#include "mirelund.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace aussen {

using namespace testhilfen;

inline const std::string trennlinie(70, '=');

// A fresh folder with the sample's arbeit.txt (21.06.2007 09:05:04) and
// schluessel.txt (21.06.2007 14:03:09, shown as 14:03:08).
struct Beispielordner : TempOrdner {
    Beispielordner()
    {
        for (const char* name : {"arbeit.txt", "schluessel.txt"})
            std::filesystem::copy_file(std::filesystem::path(MIRELUND_BEISPIELE) / name, Pfad() / name);
        SetzeZeit(*this / "arbeit.txt", 2007, 6, 21, 9, 5, 4);
        SetzeZeit(*this / "schluessel.txt", 2007, 6, 21, 14, 3, 9);
    }
};

// The lines of the sample's expected report behind the file block: the
// summary and the closing line.
inline std::vector<std::string> BeispielUebersicht()
{
    auto zeilen = Zeilen(LiesDatei(std::string(MIRELUND_FAELLE) + "/beispiel/erwartet.txt"));
    return {zeilen.begin() + 12, zeilen.end()};
}

// What the file block of a report should hold, but its current time.
struct Dateiblock {
    std::string Titel;
    std::string Arbeit = "arbeit.txt";
    std::string Zeit6 = "  21.06.2007 09:05:04";
    std::string Schluessel = "schluessel.txt";
    std::string Zeit9 = "  21.06.2007 14:03:08";
    std::string Ergebnis = "ergebnis.txt";
};

// Compares every byte of a report with the file block and then the summary
// (empty: the rest is not looked at), all lines ended by CR LF, but for the
// text of line 12 (the current time), which is given back.
inline std::string PruefeBericht(const std::string& ist, const Dateiblock& b,
                                 const std::vector<std::string>& uebersicht)
{
    std::string kopf;
    for (const std::string& zeile : {trennlinie, b.Titel, trennlinie, std::string("Arbeitsdatei:"), "  " + b.Arbeit,
                                     b.Zeit6, std::string("Schl\xFCsseltabelle:"), "  " + b.Schluessel, b.Zeit9,
                                     std::string("Ergebnisdatei:"), "  " + b.Ergebnis})
        kopf += zeile + "\r\n";
    EXPECT_EQ(ist.substr(0, kopf.size()), kopf);
    if (ist.compare(0, kopf.size(), kopf) != 0)
        return {};
    auto ende = ist.find("\r\n", kopf.size());
    EXPECT_NE(ende, std::string::npos) << "line 12 has no CR LF";
    if (ende == std::string::npos)
        return {};
    std::string zeile12 = ist.substr(kopf.size(), ende - kopf.size());
    if (!uebersicht.empty()) {
        std::string rest;
        for (const auto& zeile : uebersicht)
            rest += zeile + "\r\n";
        EXPECT_EQ(ist.substr(ende + 2), rest);
    }
    return zeile12;
}

// The point in time of a German date and time line ("  dd.mm.yyyy[ hh:mm:ss]"),
// -1 when the line has another form.
inline std::time_t DeutscheZeit(const std::string& zeile)
{
    std::tm tm{};
    char rest = 0;
    int n = std::sscanf(zeile.c_str(), "  %2d.%2d.%4d %2d:%2d:%2d%c", &tm.tm_mday, &tm.tm_mon, &tm.tm_year, &tm.tm_hour,
                        &tm.tm_min, &tm.tm_sec, &rest);
    bool nurDatum = n == 3 && zeile.size() == 12;
    if ((n != 6 || zeile.size() != 21) && !nurDatum)
        return -1;
    tm.tm_mon -= 1;
    tm.tm_year -= 1900;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Works in a folder for as long as it lives.
class ImOrdner {
public:
    explicit ImOrdner(const std::filesystem::path& ordner) : vorher_(std::filesystem::current_path())
    {
        std::filesystem::current_path(ordner);
    }
    ~ImOrdner() { std::filesystem::current_path(vorher_); }
    ImOrdner(const ImOrdner&) = delete;
    ImOrdner& operator=(const ImOrdner&) = delete;

private:
    std::filesystem::path vorher_;
};

using Umgebung = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The command line in a folder, with German regional settings and UTC
// unless the caller changes them.
inline Lauf Kommando(const std::string& ordner, std::vector<std::string> argumente, const Umgebung& aenderungen = {},
                     long dateigroesse = -1, int sekunden = 60)
{
    argumente.insert(argumente.begin(), MIRELUND_CLI);
    Umgebung umgebung = {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", "UTC"}};
    for (const auto& a : aenderungen) {
        bool ersetzt = false;
        for (auto& u : umgebung)
            if (u.first == a.first) {
                u.second = a.second;
                ersetzt = true;
            }
        if (!ersetzt)
            umgebung.push_back(a);
    }
    return Starte({std::move(argumente), std::move(umgebung), ordner, dateigroesse, sekunden});
}

// Everything in a folder, with the bytes of its files: what a failed call
// must leave as it was.
inline std::map<std::string, std::string> Inhalt(const TempOrdner& ordner)
{
    std::map<std::string, std::string> inhalt;
    for (const auto& e : std::filesystem::recursive_directory_iterator(ordner.Pfad())) {
        std::string name = e.path().lexically_relative(ordner.Pfad()).string();
        std::string& was = inhalt[name];
        if (e.is_symlink())
            was = "-> " + std::filesystem::read_symlink(e.path()).string();
        else if (e.is_directory())
            was = "<folder>";
        else if (!e.is_regular_file())
            was = "<other>";
        else if (::access(e.path().c_str(), R_OK) != 0)
            was = "<unreadable>";
        else
            was = LiesDatei(e.path().string());
    }
    return inhalt;
}

} // namespace aussen
