// A local point in time, as the platform's services give and take it.
#pragma once

namespace mirelund::plattform {

// Whole seconds, local time.
struct Zeitpunkt {
    int Jahr = 0, Monat = 0, Tag = 0;
    int Stunde = 0, Minute = 0, Sekunde = 0;
};

} // namespace mirelund::plattform
