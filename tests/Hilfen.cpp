#include "Hilfen.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testhilfen {

TempOrdner::TempOrdner()
{
    std::string muster = (std::filesystem::temp_directory_path() / "mirelund-test-XXXXXX").string();
    if (!::mkdtemp(muster.data()))
        throw std::runtime_error("mkdtemp");
    pfad_ = muster;
}

TempOrdner::~TempOrdner()
{
    std::error_code ec;
    // folders made read-only by a test must not stay behind
    std::filesystem::permissions(pfad_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(pfad_, ec);
}

std::vector<std::string> TempOrdner::Eintraege() const
{
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(pfad_))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

void SchreibeDatei(const std::string& name, std::string_view bytes)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + name);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LiesDatei(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + name);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

bool Existiert(const std::string& name)
{
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

void SetzeZeit(const std::string& name, int jahr, int monat, int tag, int stunde, int minute, int sekunde)
{
    std::tm tm{};
    tm.tm_year = jahr - 1900;
    tm.tm_mon = monat - 1;
    tm.tm_mday = tag;
    tm.tm_hour = stunde;
    tm.tm_min = minute;
    tm.tm_sec = sekunde;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    struct timespec zeiten[2] = {{t, 0}, {t, 0}};
    if (::utimensat(AT_FDCWD, name.c_str(), zeiten, 0) != 0)
        throw std::runtime_error("utimensat " + name);
}

std::vector<std::string> Zeilen(std::string_view bericht)
{
    std::vector<std::string> zeilen;
    std::size_t pos = 0;
    while (pos < bericht.size()) {
        auto ende = bericht.find("\r\n", pos);
        if (ende == std::string_view::npos) {
            zeilen.emplace_back(bericht.substr(pos));
            break;
        }
        zeilen.emplace_back(bericht.substr(pos, ende - pos));
        pos = ende + 2;
    }
    return zeilen;
}

} // namespace testhilfen
