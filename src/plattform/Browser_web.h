// What the web files of the platform share: the browser's local time.
// The page's worker keeps the files chosen in globalThis.mirelundDateien, a
// Map from the name passed to the library to the browser's File object.
#pragma once

#include "plattform/Zeitpunkt.h"

namespace mirelund::plattform::web {

// A time in milliseconds since 1970 (UTC) in the browser's local time, cut
// to whole seconds; false where the browser has none for it.
bool Lokal(double millisekunden, Zeitpunkt& z);

} // namespace mirelund::plattform::web
