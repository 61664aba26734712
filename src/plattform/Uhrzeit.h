// The time of day of the report's date and time texts, by the clock of the
// regional settings.  Shared by every platform; only how the settings are
// read differs.
#pragma once

#include "plattform/Zeitpunkt.h"

#include <string>

namespace mirelund::plattform {

struct Uhrformat {
    std::string Zeittrenner = ":";
    bool FuehrendeNull = true;  // hours with two digits
    bool Zwoelfstunden = false; // 12, 1, ..., 11 with a designator
    bool DesignatorVorne = false;
    std::string Vormittag, Nachmittag; // Windows-1252
};

// The date text, then, unless the time is exactly midnight, one blank and
// hours, minutes and seconds; a non-empty designator of a 12-hour clock
// stands one blank before or after the time.
std::string MitUhrzeit(std::string datum, const Zeitpunkt& zeit, const Uhrformat& format);

} // namespace mirelund::plattform
