// Linux: the regional settings of the environment's locale (LC_TIME),
// read once when the library is loaded.
#include "plattform/Region.h"

#include "basis/Zeichensatz.h"
#include "plattform/Uhrzeit.h"
#include "plattform/Umgebung_linux.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace mirelund::plattform {

namespace {

using linux_::IstCLocale;

// Turns the environment's locale into a date picture and a clock format once, during static
// initialisation, and writes times with them afterwards. LiesRegionaleinstellungen fills the
// constant region, sending the time picture through ErweitereZeitformat and then LiesZeitformat;
// DatumZeitText formats the date itself and leaves the time of day to MitUhrzeit. Locale texts
// pass through NachCp1252, and the locale handle stays open until freigabe releases it.
struct Regionaleinstellungen {
    std::string Datumsformat = "%d.%m.%Y"; // strftime picture of the short date
    Uhrformat Uhr;
    locale_t Locale = nullptr; // for strftime_l of the date; null: C
    std::string Zeichensatz;   // codeset of the locale's texts
};

std::string NachCp1252(const std::string& text, const std::string& zeichensatz)
{
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            ascii = false;
    // ANSI_X3.4-1968 is glibc's name for plain ASCII, the codeset of the C locale.
    if (ascii || zeichensatz.empty() || zeichensatz == "CP1252" || zeichensatz == "ANSI_X3.4-1968")
        return text;
    if (zeichensatz == "UTF-8")
        return Utf8NachCp1252(text);
    iconv_t cd = iconv_open("CP1252//TRANSLIT", zeichensatz.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    // Transliteration may lengthen a text, hence four bytes for each input byte and 16 more: 3
    // bytes in get a buffer of 28.
    std::string aus(text.size() * 4 + 16, '\0');
    char* ein = const_cast<char*>(text.data());
    std::size_t einRest = text.size();
    char* ziel = aus.data();
    std::size_t zielRest = aus.size();
    while (einRest > 0) {
        if (iconv(cd, &ein, &einRest, &ziel, &zielRest) == static_cast<std::size_t>(-1)) {
            // An invalid or cut-off sequence costs one input byte and yields one '?', so the loop
            // moves on; other errors end it with what is converted so far.
            if (errno == EILSEQ || errno == EINVAL) {
                if (zielRest == 0)
                    break;
                *ziel++ = '?';
                --zielRest;
                ++ein;
                --einRest;
                continue;
            }
            break;
        }
    }
    iconv_close(cd);
    aus.resize(aus.size() - zielRest);
    return aus;
}

// Expands %r, %T and %R of a time picture into their parts.
std::string ErweitereZeitformat(const std::string& format, locale_t loc)
{
    std::string aus;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char d = format[i + 1];
            if (d == 'r') {
                const char* ampm = nl_langinfo_l(T_FMT_AMPM, loc);
                // A picture that itself holds %r would stay unexpanded and LiesZeitformat would
                // find no hour in it, so the usual 12-hour picture stands in.
                aus += (ampm && *ampm && std::strstr(ampm, "%r") == nullptr) ? ampm : "%I:%M:%S %p";
                ++i;
                continue;
            }
            if (d == 'T') {
                aus += "%H:%M:%S";
                ++i;
                continue;
            }
            if (d == 'R') {
                aus += "%H:%M";
                ++i;
                continue;
            }
            // Copying both characters keeps "%%" together: in "%%T" the T stays plain text.
            aus += format[i];
            aus += d;
            ++i;
            continue;
        }
        aus += format[i];
    }
    return aus;
}

// Takes the separator from the text between the first hour and the next '%'. "%H:%M:%S" gives ":",
// 24 hours and a leading zero; "%p %I:%M" gives 12 hours with the designator in front, as 0 < 5.
void LiesZeitformat(Regionaleinstellungen& r, const std::string& format)
{
    std::size_t stunde = std::string::npos, designator = std::string::npos;
    char stundenart = 0;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        char d = format[i + 1];
        // skip the E and O modifiers
        std::size_t k = i + 1;
        if ((d == 'E' || d == 'O') && k + 1 < format.size())
            d = format[++k];
        if (stunde == std::string::npos && (d == 'H' || d == 'I' || d == 'k' || d == 'l')) {
            stunde = k + 1;
            stundenart = d;
        } else if (designator == std::string::npos && (d == 'p' || d == 'P')) {
            designator = i;
        }
        // Resumes behind the conversion letter, so the second '%' of "%%" does not open a new
        // conversion.
        i = k;
    }
    if (stunde == std::string::npos)
        return; // no hour in the picture: keep the defaults
    r.Uhr.Zwoelfstunden = stundenart == 'I' || stundenart == 'l';
    r.Uhr.FuehrendeNull = stundenart == 'H' || stundenart == 'I';
    auto naechste = format.find('%', stunde);
    r.Uhr.Zeittrenner = format.substr(stunde, naechste == std::string::npos ? std::string::npos : naechste - stunde);
    r.Uhr.DesignatorVorne = designator != std::string::npos && designator < stunde;
}

Regionaleinstellungen LiesRegionaleinstellungen()
{
    Regionaleinstellungen r;
    std::string name = linux_::Umgebungslocale("LC_TIME");
    if (IstCLocale(name))
        return r;
    // LC_CTYPE is loaded too because CODESET belongs to it; the texts are converted by that
    // codeset.
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
    if (!loc)
        return r;
    r.Locale = loc;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    r.Zeichensatz = codeset ? codeset : "";
    const char* dfmt = nl_langinfo_l(D_FMT, loc);
    if (dfmt && *dfmt)
        r.Datumsformat = dfmt;
    const char* tfmt = nl_langinfo_l(T_FMT, loc);
    if (tfmt && *tfmt)
        LiesZeitformat(r, ErweitereZeitformat(tfmt, loc));
    r.Uhr.Zeittrenner = NachCp1252(r.Uhr.Zeittrenner, r.Zeichensatz);
    if (r.Uhr.Zwoelfstunden) {
        const char* am = nl_langinfo_l(AM_STR, loc);
        const char* pm = nl_langinfo_l(PM_STR, loc);
        r.Uhr.Vormittag = NachCp1252(am ? am : "", r.Zeichensatz);
        r.Uhr.Nachmittag = NachCp1252(pm ? pm : "", r.Zeichensatz);
    }
    return r;
}

// Must stay above freigabe: destruction runs in reverse order, so region.Locale is still readable
// when freigabe frees it.
const Regionaleinstellungen region = LiesRegionaleinstellungen();

// Frees the locale when the library is unloaded.
struct Freigabe {
    ~Freigabe()
    {
        if (region.Locale)
            freelocale(region.Locale);
    }
} const freigabe;

} // namespace

Zeitpunkt Jetzt()
{
    // the precise clock: std::time reads a coarse one, which lags the real
    // time by up to a tick, so a report could show a second before its call
    timespec t{};
    const std::time_t sekunden = ::clock_gettime(CLOCK_REALTIME, &t) == 0 ? t.tv_sec : std::time(nullptr);
    Zeitpunkt z;
    if (!linux_::Lokal(sekunden, z))
        return Zeitpunkt{1980, 1, 1, 0, 0, 0};
    return z;
}

std::string DatumZeitText(const Zeitpunkt& zeit)
{
    const Regionaleinstellungen& r = region;
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so June 2007 becomes 107 and 5.
    tm.tm_year = zeit.Jahr - 1900;
    tm.tm_mon = zeit.Monat - 1;
    tm.tm_mday = zeit.Tag;
    tm.tm_hour = 12;
    // timegm normalises its argument, so it works on a copy and the date fields are printed as
    // given.
    std::tm kopie = tm;
    std::time_t t = timegm(&kopie); // fills weekday and day of the year
    // At noon exactly no valid date yields -1, so here it can only mean failure.
    if (t != static_cast<std::time_t>(-1)) {
        tm.tm_wday = kopie.tm_wday;
        tm.tm_yday = kopie.tm_yday;
    }
    tm.tm_hour = zeit.Stunde;
    tm.tm_min = zeit.Minute;
    tm.tm_sec = zeit.Sekunde;

    char puffer[256];
    // Returns 0 if the date does not fit; the text is then empty, and the buffer's contents are
    // not used.
    std::size_t n = r.Locale ? strftime_l(puffer, sizeof puffer, r.Datumsformat.c_str(), &tm, r.Locale)
                             : std::strftime(puffer, sizeof puffer, r.Datumsformat.c_str(), &tm);
    std::string text = NachCp1252(std::string(puffer, n), r.Zeichensatz);

    return MitUhrzeit(std::move(text), zeit, r.Uhr);
}

} // namespace mirelund::plattform
