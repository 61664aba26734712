// The browser: the regional settings of its language (Intl.DateTimeFormat)
// and its time zone, read once when the module is loaded.  The same rules
// as on Linux: the short date with day, month and year as the language
// writes them, the time of day with its hour clock, separator and day
// period; German where the language gives none.
#include "plattform/Region.h"

#include "basis/Zeichensatz.h"
#include "plattform/Browser_web.h"
#include "plattform/Uhrzeit.h"

#include <emscripten.h>

#include <string_view>

namespace mirelund::plattform {

namespace {

// clang-format off
// The local time of a moment, cut to whole seconds, into teile (year,
// month, day, hour, minute, second); false where the browser has none.
EM_JS(int, web_lokal, (double ms, int* teile), {
    const d = new Date(Math.floor(ms / 1000) * 1000);
    if (isNaN(d.getTime()))
        return 0;
    const werte = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()];
    for (let i = 0; i < 6; ++i)
        HEAP32[(teile >> 2) + i] = werte[i];
    return 1;
});

// The settings of the browser's language as lines (UTF-8) into ziel: the
// picture of the short date (%d, %m, %Y, %%), the separator between hours and
// minutes, 1 for a 12-hour clock, 1 where its day period stands before the
// hours, and the day periods of the morning and the afternoon.  Nothing
// where the browser gives no language or no date format.
EM_JS(void, web_region, (char* ziel, int groesse), {
    let text = "";
    try {
        const sprache = (globalThis.navigator && navigator.language) || "";
        if (sprache) {
            const wann = new Date(2007, 5, 21, 14, 3, 8);
            const datum = new Intl.DateTimeFormat(sprache, {year: "numeric", month: "2-digit", day: "2-digit",
                                                            numberingSystem: "latn"});
            let bild = "";
            for (const t of datum.formatToParts(wann))
                bild += t.type === "day" ? "%d" : t.type === "month" ? "%m" : t.type === "year" ? "%Y"
                                                : t.value.replace(/%/g, "%%");
            const uhr = new Intl.DateTimeFormat(sprache, {hour: "2-digit", minute: "2-digit", second: "2-digit",
                                                          numberingSystem: "latn"});
            const zyklus = uhr.resolvedOptions().hourCycle || "h23";
            const zwoelf = zyklus === "h11" || zyklus === "h12";
            const teile = uhr.formatToParts(wann);
            const stunde = teile.findIndex(t => t.type === "hour");
            const trenner = stunde >= 0 && stunde + 1 < teile.length && teile[stunde + 1].type === "literal"
                                ? teile[stunde + 1].value : ":";
            const vorne = teile.findIndex(t => t.type === "dayPeriod");
            const periode = d => (uhr.formatToParts(d).find(t => t.type === "dayPeriod") || {value: ""}).value;
            text = [bild, trenner, zwoelf ? 1 : 0, vorne >= 0 && vorne < stunde ? 1 : 0,
                    zwoelf ? periode(new Date(2007, 5, 21, 9, 5, 4)) : "", zwoelf ? periode(wann) : ""].join("\n");
        }
    } catch (e) {
        text = "";
    }
    stringToUTF8(text, ziel, groesse);
});
// The time now in milliseconds since 1970.
EM_JS(double, web_jetzt, (), { return Date.now(); });
// clang-format on

struct Regionaleinstellungen {
    std::string Datumsformat = "%d.%m.%Y"; // the short date: %d, %m, %Y and %% in its text
    Uhrformat Uhr;
};

Regionaleinstellungen LiesRegionaleinstellungen()
{
    Regionaleinstellungen r;
    char puffer[1024] = {};
    web_region(puffer, sizeof puffer);
    std::string_view rest(puffer);
    std::string teile[6];
    std::size_t n = 0;
    while (!rest.empty() && n < 6) {
        const auto ende = rest.find('\n');
        teile[n++] = Utf8NachCp1252(rest.substr(0, ende));
        rest = ende == std::string_view::npos ? std::string_view() : rest.substr(ende + 1);
    }
    if (n < 4 || teile[0].empty())
        return r; // German defaults
    r.Datumsformat = teile[0];
    r.Uhr.Zeittrenner = teile[1];
    r.Uhr.Zwoelfstunden = teile[2] == "1";
    r.Uhr.DesignatorVorne = teile[3] == "1";
    r.Uhr.Vormittag = teile[4];
    r.Uhr.Nachmittag = teile[5];
    return r;
}

const Regionaleinstellungen region = LiesRegionaleinstellungen();

} // namespace

bool web::Lokal(double millisekunden, Zeitpunkt& z)
{
    int teile[6];
    if (!web_lokal(millisekunden, teile))
        return false;
    z = Zeitpunkt{teile[0], teile[1], teile[2], teile[3], teile[4], teile[5] > 59 ? 59 : teile[5]};
    return true;
}

Zeitpunkt Jetzt()
{
    Zeitpunkt z;
    if (!web::Lokal(web_jetzt(), z))
        return Zeitpunkt{1980, 1, 1, 0, 0, 0};
    return z;
}

std::string DatumZeitText(const Zeitpunkt& zeit)
{
    const std::string& bild = region.Datumsformat;
    std::string text;
    auto zahl = [&text](int wert, std::size_t stellen) {
        const std::string ziffern = std::to_string(wert);
        text.append(ziffern.size() < stellen ? stellen - ziffern.size() : 0, '0');
        text += ziffern;
    };
    for (std::size_t i = 0; i < bild.size(); ++i) {
        if (bild[i] != '%' || i + 1 == bild.size()) {
            text += bild[i];
            continue;
        }
        switch (bild[++i]) {
        case 'd': zahl(zeit.Tag, 2); break;
        case 'm': zahl(zeit.Monat, 2); break;
        case 'Y': zahl(zeit.Jahr, 4); break;
        default: text += bild[i]; // %%
        }
    }
    return MitUhrzeit(std::move(text), zeit, region.Uhr);
}

} // namespace mirelund::plattform
