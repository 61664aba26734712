// Windows: the user's regional settings, read once when the library is
// loaded.
#include "plattform/Region.h"

#include "plattform/Uhrzeit.h"

#include <cstdio>
#include <cstdlib>

#include <windows.h>

namespace mirelund::plattform {

namespace {

std::string Gebietsschemawert(LCTYPE art, const char* vorgabe)
{
    char puffer[256];
    int n = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, art, puffer, sizeof puffer);
    if (n <= 0)
        return vorgabe;
    return std::string(puffer, static_cast<std::size_t>(n - 1)); // without the NUL
}

struct Regionaleinstellungen {
    std::string Datumsformat; // short date picture: d, M, y, g, quoted text
    Uhrformat Uhr;
    std::string Monate[12], Monatskurz[12];
    std::string Tage[7], Tagekurz[7]; // Monday first, as the settings count
    std::string Aera;                 // of the user's calendar
};

Regionaleinstellungen LiesRegionaleinstellungen()
{
    Regionaleinstellungen r;
    r.Datumsformat = Gebietsschemawert(LOCALE_SSHORTDATE, "dd.MM.yyyy");
    if (r.Datumsformat.empty())
        r.Datumsformat = "dd.MM.yyyy";
    r.Uhr.Zeittrenner = Gebietsschemawert(LOCALE_STIME, ":");
    r.Uhr.FuehrendeNull = Gebietsschemawert(LOCALE_ITLZERO, "1") != "0";
    r.Uhr.Zwoelfstunden = Gebietsschemawert(LOCALE_ITIME, "1") == "0";
    r.Uhr.DesignatorVorne = Gebietsschemawert(LOCALE_ITIMEMARKPOSN, "0") == "1";
    r.Uhr.Vormittag = Gebietsschemawert(LOCALE_S1159, "");
    r.Uhr.Nachmittag = Gebietsschemawert(LOCALE_S2359, "");
    for (int i = 0; i < 12; ++i) {
        r.Monate[i] = Gebietsschemawert(static_cast<LCTYPE>(LOCALE_SMONTHNAME1 + i), "");
        r.Monatskurz[i] = Gebietsschemawert(static_cast<LCTYPE>(LOCALE_SABBREVMONTHNAME1 + i), "");
    }
    for (int i = 0; i < 7; ++i) {
        r.Tage[i] = Gebietsschemawert(static_cast<LCTYPE>(LOCALE_SDAYNAME1 + i), "");
        r.Tagekurz[i] = Gebietsschemawert(static_cast<LCTYPE>(LOCALE_SABBREVDAYNAME1 + i), "");
    }
    std::string kalender = Gebietsschemawert(LOCALE_ICALENDARTYPE, "1");
    char aera[80];
    int n = ::GetCalendarInfoA(LOCALE_USER_DEFAULT, static_cast<CALID>(std::atoi(kalender.c_str())), CAL_SERASTRING,
                               aera, sizeof aera, nullptr);
    if (n > 0)
        r.Aera.assign(aera, static_cast<std::size_t>(n - 1));
    return r;
}

const Regionaleinstellungen region = LiesRegionaleinstellungen();

// Day of the week, 0 for Monday.
int Wochentag(int jahr, int monat, int tag)
{
    // days since 1 March of year 0 of the proleptic Gregorian calendar
    int j = monat <= 2 ? jahr - 1 : jahr;
    int era = (j >= 0 ? j : j - 399) / 400;
    int jdE = j - era * 400;
    int mp = (monat + 9) % 12;
    int tdJ = (153 * mp + 2) / 5 + tag - 1;
    int tdE = jdE * 365 + jdE / 4 - jdE / 100 + tdJ;
    long long tage = static_cast<long long>(era) * 146097 + tdE - 719468; // since 1970-01-01, a Thursday
    long long w = (tage + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

void Zahl(std::string& aus, int wert, int stellen)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%0*d", stellen, wert);
    aus += puffer;
}

// The date by a short date picture: d, dd (day), ddd, dddd (name of the
// day), M, MM (month), MMM, MMMM (name of the month), y, yy (year of the
// century), yyy and more (the whole year), g, gg (era), text in single
// quotes ('' for a quote itself); every other character stands for itself.
std::string FormatiereDatum(const std::string& bild, const Zeitpunkt& z)
{
    std::string aus;
    std::size_t i = 0;
    while (i < bild.size()) {
        char c = bild[i];
        if (c == '\'') {
            ++i;
            while (i < bild.size()) {
                if (bild[i] == '\'') {
                    if (i + 1 < bild.size() && bild[i + 1] == '\'') {
                        aus += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                aus += bild[i++];
            }
            continue;
        }
        if (c != 'd' && c != 'M' && c != 'y' && c != 'g') {
            aus += c;
            ++i;
            continue;
        }
        std::size_t n = 0;
        while (i < bild.size() && bild[i] == c) {
            ++i;
            ++n;
        }
        bool monatOk = z.Monat >= 1 && z.Monat <= 12;
        switch (c) {
        case 'd':
            if (n <= 2)
                Zahl(aus, z.Tag, static_cast<int>(n));
            else
                aus += (n == 3 ? region.Tagekurz : region.Tage)[Wochentag(z.Jahr, z.Monat, z.Tag)];
            break;
        case 'M':
            if (n <= 2)
                Zahl(aus, z.Monat, static_cast<int>(n));
            else if (monatOk)
                aus += (n == 3 ? region.Monatskurz : region.Monate)[z.Monat - 1];
            break;
        case 'y':
            if (n <= 2)
                Zahl(aus, z.Jahr % 100, static_cast<int>(n));
            else
                Zahl(aus, z.Jahr, 4);
            break;
        default: aus += region.Aera; break;
        }
    }
    return aus;
}

} // namespace

namespace {

// GetSystemTimePreciseAsFileTime where the system has it (Windows 8 on):
// GetLocalTime reads a coarse clock, which lags the real time by up to a
// tick.
using GenaueZeit = VOID(WINAPI*)(LPFILETIME);

GenaueZeit GenaueUhr() noexcept
{
    static const GenaueZeit uhr = [] {
        HMODULE kernel = ::GetModuleHandleA("kernel32.dll");
        return kernel ? reinterpret_cast<GenaueZeit>(
                            reinterpret_cast<void*>(::GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")))
                      : nullptr;
    }();
    return uhr;
}

} // namespace

Zeitpunkt Jetzt()
{
    SYSTEMTIME st;
    FILETIME jetzt;
    SYSTEMTIME weltzeit;
    if (GenaueZeit uhr = GenaueUhr(); uhr) {
        uhr(&jetzt);
        if (!::FileTimeToSystemTime(&jetzt, &weltzeit) || !::SystemTimeToTzSpecificLocalTime(nullptr, &weltzeit, &st))
            ::GetLocalTime(&st);
    } else {
        ::GetLocalTime(&st);
    }
    Zeitpunkt z;
    z.Jahr = st.wYear;
    z.Monat = st.wMonth;
    z.Tag = st.wDay;
    z.Stunde = st.wHour;
    z.Minute = st.wMinute;
    z.Sekunde = st.wSecond > 59 ? 59 : st.wSecond;
    return z;
}

std::string DatumZeitText(const Zeitpunkt& zeit)
{
    const Regionaleinstellungen& r = region;
    std::string text = FormatiereDatum(r.Datumsformat, zeit);
    return MitUhrzeit(std::move(text), zeit, r.Uhr);
}

} // namespace mirelund::plattform
