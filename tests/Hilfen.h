// Small helpers for the tests: temporary folders, files as bytes, file times.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testhilfen {

// A fresh folder that is removed with everything in it at the end.
class TempOrdner {
public:
    TempOrdner();
    ~TempOrdner();
    TempOrdner(const TempOrdner&) = delete;
    TempOrdner& operator=(const TempOrdner&) = delete;

    const std::filesystem::path& Pfad() const { return pfad_; }
    std::string operator/(std::string_view name) const { return (pfad_ / std::string(name)).string(); }
    // The names of the entries, sorted.
    std::vector<std::string> Eintraege() const;

private:
    std::filesystem::path pfad_;
};

// Whether the file system of the folder makes files without a name
// (O_TMPFILE) that a process can name (through /proc).
bool DateienOhneNamen(const std::filesystem::path& ordner);

void SchreibeDatei(const std::string& name, std::string_view bytes);
std::string LiesDatei(const std::string& name);
bool Existiert(const std::string& name);

// Sets the last-write time of a file to a local time.
void SetzeZeit(const std::string& name, int jahr, int monat, int tag, int stunde, int minute, int sekunde);

// The lines of a report, each without its CR LF.
std::vector<std::string> Zeilen(std::string_view bericht);

// A program run in a child process: the environment is ours with the
// changes of Umgebung (nullopt removes a variable).
struct Aufruf {
    std::vector<std::string> Argumente; // the first is the program
    std::vector<std::pair<std::string, std::optional<std::string>>> Umgebung;
    std::string Ordner;     // working folder; empty: ours
    long Dateigroesse = -1; // RLIMIT_FSIZE in bytes; negative: unchanged
    int Sekunden = 60;      // then the child is killed
};

struct Lauf {
    int Status = -1;          // exit status, -1 when ended by a signal
    int Signal = 0;           // the ending signal, 0 when it exited
    bool Abgebrochen = false; // killed after Sekunden
    std::string Aus, Fehler;  // stdout and stderr
};

Lauf Starte(const Aufruf& aufruf);

} // namespace testhilfen
