// Regional settings and clock: the date and time texts of the report.
// Linux: Region_linux.cpp (the locale of the environment), Windows:
// Region_windows.cpp (the user's regional settings).  Both are read once,
// when the library is loaded.
#pragma once

#include "plattform/Zeitpunkt.h"

#include <string>

namespace mirelund::plattform {

// The local time now, cut to whole seconds.
Zeitpunkt Jetzt();

// Date and time text by the regional settings: the short date, then (unless
// the time is midnight) a blank and the time of day.  Windows-1252.
std::string DatumZeitText(const Zeitpunkt& zeit);

} // namespace mirelund::plattform
