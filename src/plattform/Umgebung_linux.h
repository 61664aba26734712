// What the Linux files of the platform share: the locale names of the
// environment and local time.
#pragma once

#include "plattform/Zeitpunkt.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace mirelund::plattform::linux_ {

// The first of the variables that is set and not empty, as newlocale("") reads them.
inline std::string Umgebungslocale(const char* kategorie)
{
    for (const char* var : {"LC_ALL", kategorie, "LANG"}) {
        const char* wert = std::getenv(var);
        if (wert && *wert)
            return wert;
    }
    return "C";
}

inline bool IstCLocale(const std::string& name) { return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0; }

// A time of the system clock in local time; false if it has none.
inline bool Lokal(std::time_t t, Zeitpunkt& z)
{
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr)
        return false;
    z.Jahr = tm.tm_year + 1900;
    z.Monat = tm.tm_mon + 1;
    z.Tag = tm.tm_mday;
    z.Stunde = tm.tm_hour;
    z.Minute = tm.tm_min;
    z.Sekunde = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return true;
}

} // namespace mirelund::plattform::linux_
