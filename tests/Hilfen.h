// Small helpers for the tests: temporary folders, files as bytes, file times.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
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

void SchreibeDatei(const std::string& name, std::string_view bytes);
std::string LiesDatei(const std::string& name);
bool Existiert(const std::string& name);

// Sets the last-write time of a file to a local time.
void SetzeZeit(const std::string& name, int jahr, int monat, int tag, int stunde, int minute, int sekunde);

// The lines of a report, each without its CR LF.
std::vector<std::string> Zeilen(std::string_view bericht);

} // namespace testhilfen
