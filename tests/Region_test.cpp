// Dates and times of the file block by the regional settings and the time
// zone of the environment.  The library reads them once when it is loaded,
// so every case runs the command line in a process of its own.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <regex>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace aussen;

struct Uhrzeit {
    int jahr, monat, tag, stunde, minute, sekunde;
};

// Sets the last-write time to a time in UTC, whatever the zone of the tests.
void SetzeUtc(const std::string& name, const Uhrzeit& z)
{
    std::tm tm{};
    // struct tm counts years from 1900 and months from 0, so June 2007 goes in as 107 and 5.
    tm.tm_year = z.jahr - 1900;
    tm.tm_mon = z.monat - 1;
    tm.tm_mday = z.tag;
    tm.tm_hour = z.stunde;
    tm.tm_min = z.minute;
    tm.tm_sec = z.sekunde;
    // timegm reads the fields as UTC where mktime would apply the zone of the test process. The
    // first element is the access time, the second the write time; both get the same value with no
    // nanoseconds.
    struct timespec zeiten[2] = {{::timegm(&tm), 0}, {::timegm(&tm), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), zeiten, 0), 0);
}

// Names all three variables that can choose the time locale, so that a case starts from a known
// state. std::nullopt is distinct from an empty string, which some cases set on purpose.
const Umgebung ohneLocale = {{"LC_ALL", std::nullopt}, {"LC_TIME", std::nullopt}, {"LANG", std::nullopt}};

// Overwrites entries of a copy of ohneLocale and leaves the others at std::nullopt: {{"LANG",
// "en_US.UTF-8"}} changes LANG alone. A name that is not among the three is dropped without a
// message, and of a name given twice the last value stays.
Umgebung Mit(std::vector<std::pair<std::string, std::string>> werte)
{
    Umgebung u = ohneLocale;
    for (auto& [name, wert] : werte)
        for (auto& e : u)
            if (e.first == name)
                e.second = wert;
    return u;
}

// The time is optional in both forms because a time of exactly midnight is left out of the line.
// regex_match must cover the whole line, so the two leading spaces count and nothing may follow.
const std::regex deutsch(R"(  \d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?)");
const std::regex amerikanisch(R"(  \d\d/\d\d/\d{4}( \d\d:\d\d:\d\d [AP]M)?)");

struct Regionfall {
    const char* name;
    Umgebung umgebung;
    Uhrzeit arbeit, schluessel; // UTC; the child runs in UTC too
    std::string zeile6, zeile9;
    const std::regex* form12; // the form of the current time
};

// GoogleTest finds this by the argument type, so it has to stay in the namespace of Regionfall.
// Failure messages then show the name of the case instead of the raw bytes of the struct.
void PrintTo(const Regionfall& f, std::ostream* os) { *os << f.name; }

class Region : public ::testing::TestWithParam<Regionfall> {};

TEST_P(Region, DatumUndZeitDerDateien)
{
    const Regionfall& f = GetParam();
    Beispielordner ordner;
    // The times must be set after Beispielordner has laid out the files and before the command
    // reads them.
    SetzeUtc(ordner / "arbeit.txt", f.arbeit);
    SetzeUtc(ordner / "schluessel.txt", f.schluessel);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "Titel"}, f.umgebung);
    ASSERT_EQ(lauf.Status, 0) << lauf.Fehler;
    Dateiblock b;
    b.Titel = "Titel";
    b.Zeit6 = f.zeile6;
    b.Zeit9 = f.zeile9;
    std::string zeile12 = PruefeBericht(LiesDatei(ordner / "ergebnis.txt"), b, {});
    EXPECT_TRUE(std::regex_match(zeile12, *f.form12)) << zeile12;
}

// Single-digit hours, minutes and seconds show whether leading zeros are kept. The odd second of
// nachmittags shows the rounding, and mitternacht the time that is left out.
constexpr Uhrzeit morgens{2007, 6, 21, 9, 5, 4}, nachmittags{2007, 6, 21, 14, 3, 9}, mitternacht{2007, 6, 21, 0, 0, 0};
// File times count in steps of two seconds, rounded down: 14:03:09 is reported as 14:03:08, while
// 09:05:04 stays.
const std::string de6 = "  21.06.2007 09:05:04", de9 = "  21.06.2007 14:03:08";
const std::string us6 = "  06/21/2007 09:05:04 AM", us9 = "  06/21/2007 02:03:08 PM";

// Rounding comes before the midnight rule: 00:00:01 becomes 00:00:00 and only the date remains,
// while 00:00:02 stays and reads 12:00:02 AM. The rows copy de6, us6 and their like and call Mit,
// so those constants and ohneLocale must be defined above this table; within a file such objects
// are initialised in order of definition.
const Regionfall regionfaelle[] = {
    // German defaults where the settings are those of C or cannot be loaded
    {"OhneLocale", ohneLocale, morgens, nachmittags, de6, de9, &deutsch},
    {"C", Mit({{"LC_ALL", "C"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"POSIX", Mit({{"LC_ALL", "POSIX"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"CUtf8", Mit({{"LC_ALL", "C.UTF-8"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"CUtf8Klein", Mit({{"LANG", "C.utf8"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"NichtInstalliert", Mit({{"LC_ALL", "xx_YY.UTF-8"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"NichtInstalliertVorLcTime", Mit({{"LC_ALL", "xx_YY.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}}), morgens, nachmittags,
     de6, de9, &deutsch},
    {"Deutsch", Mit({{"LC_ALL", "de_DE.UTF-8"}}), morgens, nachmittags, de6, de9, &deutsch},
    {"DeutschMitternacht",
     Mit({{"LC_ALL", "de_DE.UTF-8"}}),
     mitternacht,
     {2007, 6, 21, 0, 0, 1},
     "  21.06.2007",
     "  21.06.2007",
     &deutsch},
    // US English: a 12-hour clock counting 12, 1, ..., 11 with AM and PM behind
    {"Amerikanisch", Mit({{"LC_ALL", "en_US.UTF-8"}}), morgens, nachmittags, us6, us9, &amerikanisch},
    {"AmerikanischMitternacht",
     Mit({{"LC_ALL", "en_US.UTF-8"}}),
     mitternacht,
     {2007, 6, 21, 0, 0, 2},
     "  06/21/2007",
     "  06/21/2007 12:00:02 AM",
     &amerikanisch},
    {"AmerikanischMittag",
     Mit({{"LC_ALL", "en_US.UTF-8"}}),
     {2007, 6, 21, 12, 0, 0},
     {2007, 12, 31, 23, 59, 59},
     "  06/21/2007 12:00:00 PM",
     "  12/31/2007 11:59:58 PM",
     &amerikanisch},
    {"AmerikanischKurzNachMitternacht",
     Mit({{"LC_ALL", "en_US.UTF-8"}}),
     {2007, 1, 2, 0, 30, 0},
     {2007, 1, 2, 11, 59, 58},
     "  01/02/2007 12:30:00 AM",
     "  01/02/2007 11:59:58 AM",
     &amerikanisch},
    // which variable counts: LC_ALL, then LC_TIME, then LANG; empty ones are unset
    {"LeeresLcAllZaehltNicht", Mit({{"LC_ALL", ""}, {"LC_TIME", "en_US.UTF-8"}}), morgens, nachmittags, us6, us9,
     &amerikanisch},
    {"NurLcTime", Mit({{"LC_TIME", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}), morgens, nachmittags, us6, us9,
     &amerikanisch},
    {"NurLang", Mit({{"LANG", "en_US.UTF-8"}}), morgens, nachmittags, us6, us9, &amerikanisch},
    {"LeeresLcTimeZaehltNicht", Mit({{"LC_TIME", ""}, {"LANG", "en_US.UTF-8"}}), morgens, nachmittags, us6, us9,
     &amerikanisch},
    {"LcAllVorLcTime", Mit({{"LC_ALL", "de_DE.UTF-8"}, {"LC_TIME", "en_US.UTF-8"}}), morgens, nachmittags, de6, de9,
     &deutsch},
    {"LcTimeVorLang", Mit({{"LC_TIME", "de_DE.UTF-8"}, {"LANG", "en_US.UTF-8"}}), morgens, nachmittags, de6, de9,
     &deutsch},
    {"CInLcAllVorLcTime", Mit({{"LC_ALL", "C"}, {"LC_TIME", "en_US.UTF-8"}}), morgens, nachmittags, de6, de9, &deutsch},
};

// The case name becomes the end of the test name, as in Region.DatumUndZeitDerDateien/Deutsch. It
// must therefore be unique in its table and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(, Region, ::testing::ValuesIn(regionfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// LC_MESSAGES or LC_COLLATE of another country leave the dates alone.
TEST(Regionaleinstellungen, NurLcTimeZaehltFuerDieZeiten)
{
    Beispielordner ordner;
    SetzeUtc(ordner / "arbeit.txt", morgens);
    SetzeUtc(ordner / "schluessel.txt", nachmittags);
    Umgebung u = Mit({{"LANG", "de_DE.UTF-8"}});
    // Appended by hand, since Mit only fills the three names of ohneLocale and would drop these.
    u.push_back({"LC_MESSAGES", "en_US.UTF-8"});
    u.push_back({"LC_CTYPE", "en_US.UTF-8"});
    ASSERT_EQ(Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"}, u).Status, 0);
    auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    ASSERT_GE(zeilen.size(), 12u);
    EXPECT_EQ(zeilen[5], de6);
    EXPECT_EQ(zeilen[8], de9);
}

// ---------------------------------------------------------------------------
// File times are local times of the zone in TZ; the years 1980 to 2107 count
// in local time.

struct Zonenfall {
    const char* name;
    const char* tz;
    Uhrzeit arbeit; // UTC
    // Expected exit status; for anything but 0 zeile6 stays empty and is not compared.
    int code;
    std::string zeile6;
};

void PrintTo(const Zonenfall& f, std::ostream* os) { *os << f.name; }

class Zeitzone : public ::testing::TestWithParam<Zonenfall> {};

TEST_P(Zeitzone, DateizeitInOrtszeit)
{
    const Zonenfall& f = GetParam();
    Beispielordner ordner;
    SetzeUtc(ordner / "arbeit.txt", f.arbeit);
    SetzeUtc(ordner / "schluessel.txt", nachmittags);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"}, {{"TZ", f.tz}});
    ASSERT_EQ(lauf.Status, f.code) << lauf.Fehler;
    // A run that is refused because of a file time must not leave a result file behind, so there
    // is no report to read.
    if (f.code != 0) {
        EXPECT_FALSE(Existiert(ordner / "ergebnis.txt"));
        return;
    }
    auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    ASSERT_GE(zeilen.size(), 12u);
    EXPECT_EQ(zeilen[5], f.zeile6);
}

// POSIX zone rules, so that no zone database is needed
const char* const mez = "CET-1CEST,M3.5.0,M10.5.0/3";

// In POSIX rules a negative offset lies east of Greenwich. With mez, 07:05:04 UTC in June becomes
// 09:05:04 (two hours), and 23:05:05 in January becomes 00:05:04 of the next day (one hour, then
// rounded). WEST+1 moves 00:30 on 1 January 1980 back to 23:30 in 1979, and mez moves the end of
// 2107 into 2108; both local years are out of range and give status 11.
const Zonenfall zonenfaelle[] = {
    {"Sommerzeit", mez, {2007, 6, 21, 7, 5, 4}, 0, "  21.06.2007 09:05:04"},
    {"Winterzeit", mez, {2007, 1, 21, 23, 5, 5}, 0, "  22.01.2007 00:05:04"},
    {"OrtszeitMitternacht", mez, {2007, 1, 21, 23, 0, 0}, 0, "  22.01.2007"},
    {"UtcVor1980OrtszeitDanach", mez, {1979, 12, 31, 23, 30, 0}, 0, "  01.01.1980 00:30:00"},
    {"UtcNach1980OrtszeitDavor", "WEST+1", {1980, 1, 1, 0, 30, 0}, 11, ""},
    {"UtcIn2107OrtszeitDanach", mez, {2107, 12, 31, 23, 30, 0}, 11, ""},
};

INSTANTIATE_TEST_SUITE_P(, Zeitzone, ::testing::ValuesIn(zonenfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// Forms that no installed locale has: locales of our own, built with
// localedef into a folder of the test and found through LOCPATH.

struct Eigenfall {
    const char* name;
    const char* zeichensatz; // the charmap: UTF-8 or ISO-8859-1
    // Pasted unchanged into the LC_TIME section of the locale source, so it must be complete lines
    // in localedef syntax, with characters beyond ASCII written as <Uxxxx>.
    const char* lcTime;      // d_fmt, t_fmt, t_fmt_ampm and am_pm of the locale
    std::string zeile6, zeile9;
};

void PrintTo(const Eigenfall& f, std::ostream* os) { *os << f.name; }

class EigeneLocale : public ::testing::TestWithParam<Eigenfall> {};

TEST_P(EigeneLocale, DatumUndZeitDerDateien)
{
    const Eigenfall& f = GetParam();
    TempOrdner locales;
    // Only LC_CTYPE and LC_TIME are defined. The day and month names are mere fillers, as the
    // expected lines contain none of them.
    SchreibeDatei(locales / "quelle",
                  std::string("LC_CTYPE\ncopy \"i18n\"\nEND LC_CTYPE\nLC_TIME\n"
                              "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
                              "day \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
                              "abmon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
                              "mon \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\";\"8\";\"9\";\"10\";\"11\";\"12\"\n"
                              "d_t_fmt \"%c\"\n") +
                      f.lcTime + "\nEND LC_TIME\n");
    const std::string name = std::string("xx_TT.") + f.zeichensatz;
    Aufruf aufruf;
    // -c makes localedef write its output in spite of warnings, such as those for the categories
    // left undefined. The slash in the last argument makes it write a folder there instead of
    // adding to the system's archive.
    aufruf.Argumente = {"/usr/bin/localedef", "-c", "-i", locales / "quelle", "-f", f.zeichensatz, locales / name};
    Lauf localedef = Starte(aufruf);
    // The test asks for the compiled file and not for the exit status, because localedef also
    // reports mere warnings with a status other than 0.
    ASSERT_TRUE(Existiert(locales / name + "/LC_TIME")) << localedef.Fehler;

    Beispielordner ordner;
    SetzeUtc(ordner / "arbeit.txt", morgens);
    SetzeUtc(ordner / "schluessel.txt", nachmittags);
    // LC_ALL carries the same name as the compiled folder, and LOCPATH points to the folder that
    // contains it; both are needed for the locale to be found.
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"},
                         {{"LC_ALL", name}, {"LOCPATH", locales.Pfad().string()}});
    ASSERT_EQ(lauf.Status, 0) << lauf.Fehler;
    auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    ASSERT_GE(zeilen.size(), 12u);
    EXPECT_EQ(zeilen[5], f.zeile6);
    EXPECT_EQ(zeilen[8], f.zeile9);
}

// The expected strings are split after \xB7 because a hex escape takes in every hex digit that
// follows, and "\xB706" would be read as one number. %l and %k give 9 without zero or padding, and
// an empty designator leaves no space at the end of the line. With an empty t_fmt_ampm, %r falls
// back to %I:%M:%S %p, so 14:03:09 reads 02:03:08 PM.
const Eigenfall eigenfaelle[] = {
    // texts of the locale that are not ASCII come as Windows-1252 bytes
    {"TrennerNichtAscii", "UTF-8", "d_fmt \"%d<U00B7>%m<U00B7>%Y\"\nt_fmt \"%H<U00B7>%M<U00B7>%S\"\nam_pm \"\";\"\"",
     "  21\xB7"
     "06\xB7"
     "2007 09\xB7"
     "05\xB7"
     "04",
     "  21\xB7"
     "06\xB7"
     "2007 14\xB7"
     "03\xB7"
     "08"},
    {"TrennerLatin1", "ISO-8859-1", "d_fmt \"%d<U00B7>%m<U00B7>%Y\"\nt_fmt \"%H<U00B7>%M<U00B7>%S\"\nam_pm \"\";\"\"",
     "  21\xB7"
     "06\xB7"
     "2007 09\xB7"
     "05\xB7"
     "04",
     "  21\xB7"
     "06\xB7"
     "2007 14\xB7"
     "03\xB7"
     "08"},
    {"DesignatorVornOhneNull", "UTF-8", "d_fmt \"%d.%m.%Y\"\nt_fmt \"%p %l.%M.%S\"\nam_pm \"v<U00F6>rm\";\"nachm\"",
     "  21.06.2007 v\xF6rm 9.05.04", "  21.06.2007 nachm 2.03.08"},
    {"LeereDesignatoren", "UTF-8", "d_fmt \"%d.%m.%Y\"\nt_fmt \"%I:%M:%S %p\"\nam_pm \"\";\"\"",
     "  21.06.2007 09:05:04", "  21.06.2007 02:03:08"},
    {"VierundzwanzigOhneNull", "UTF-8", "d_fmt \"%Y-%m-%d\"\nt_fmt \"%k:%M:%S\"\nam_pm \"\";\"\"",
     "  2007-06-21 9:05:04", "  2007-06-21 14:03:08"},
    {"RAusAmpm", "UTF-8", "d_fmt \"%d.%m.%Y\"\nt_fmt \"%r\"\nt_fmt_ampm \"%p %I:%M:%S\"\nam_pm \"AM\";\"PM\"",
     "  21.06.2007 AM 09:05:04", "  21.06.2007 PM 02:03:08"},
    {"ROhneAmpm", "UTF-8", "d_fmt \"%d.%m.%Y\"\nt_fmt \"%r\"\nt_fmt_ampm \"\"\nam_pm \"AM\";\"PM\"",
     "  21.06.2007 09:05:04 AM", "  21.06.2007 02:03:08 PM"},
    {"ModifikatorO", "UTF-8", "d_fmt \"%d.%m.%Y\"\nt_fmt \"%OI.%OM.%OS %p\"\nam_pm \"a\";\"p\"",
     "  21.06.2007 09.05.04 a", "  21.06.2007 02.03.08 p"},
};

INSTANTIATE_TEST_SUITE_P(, EigeneLocale, ::testing::ValuesIn(eigenfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

} // namespace
