/*
 * Appends a time of day to a date text, building the clock text separately so that a designator
 * can go on either side of it before the two are joined.
 */
#include "plattform/Uhrzeit.h"

namespace mirelund::plattform {

namespace {

// Keeps the last two digits: 7 gives "07" or, without the flag, "7".
void Zweistellig(std::string& text, int wert, bool fuehrendeNull)
{
    if (wert >= 10 || fuehrendeNull)
        text += static_cast<char>('0' + wert / 10 % 10);
    text += static_cast<char>('0' + wert % 10);
}

} // namespace

std::string MitUhrzeit(std::string datum, const Zeitpunkt& zeit, const Uhrformat& f)
{
    if (zeit.Stunde == 0 && zeit.Minute == 0 && zeit.Sekunde == 0)
        return datum;

    int stunde = zeit.Stunde;
    const std::string* designator = nullptr;
    if (f.Zwoelfstunden) {
        // Chosen before the hour is reduced: 0 becomes 12 with Vormittag, 12 stays 12 and 13
        // becomes 1, both with Nachmittag.
        designator = stunde < 12 ? &f.Vormittag : &f.Nachmittag;
        stunde %= 12;
        if (stunde == 0)
            stunde = 12;
    }
    std::string uhr;
    Zweistellig(uhr, stunde, f.FuehrendeNull);
    uhr += f.Zeittrenner;
    Zweistellig(uhr, zeit.Minute, true);
    uhr += f.Zeittrenner;
    Zweistellig(uhr, zeit.Sekunde, true);
    if (designator && !designator->empty())
        uhr = f.DesignatorVorne ? *designator + " " + uhr : uhr + " " + *designator;
    datum += ' ';
    datum += uhr;
    return datum;
}

} // namespace mirelund::plattform
