// The file block of the report as a host sees it in the result file: every
// byte of the twelve lines, with the names, titles and file times passed.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace aussen;
namespace fs = std::filesystem;

// The second of the precise clock, which the report reads (std::time reads
// a coarse one that lags it by up to a tick).
std::time_t GenaueSekunde()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec;
}

// Calls Headerdaten in the folder and checks the whole report; line 12 must
// be the time of the call.
void PruefeAufruf(const TempOrdner& ordner, const Dateiblock& b, const char* titel)
{
    std::time_t vor = GenaueSekunde();
    {
        ImOrdner hier(ordner.Pfad());
        ASSERT_EQ(Headerdaten(b.Arbeit.c_str(), b.Schluessel.c_str(), b.Ergebnis.c_str(), titel), 0);
    }
    std::time_t nach = GenaueSekunde();
    std::string ergebnis = b.Ergebnis.front() == '/' ? b.Ergebnis : ordner / b.Ergebnis;
    std::string zeile12 = PruefeBericht(LiesDatei(ergebnis), b, BeispielUebersicht());
    std::time_t jetzt = DeutscheZeit(zeile12);
    EXPECT_GE(jetzt, vor) << zeile12;
    EXPECT_LE(jetzt, nach) << zeile12;
}

// ---------------------------------------------------------------------------
// Names appear exactly as passed.

struct Namensfall {
    const char* name;
    std::string arbeit, schluessel, ergebnis; // "@" at the front: the folder's absolute path
};

void PrintTo(const Namensfall& f, std::ostream* os) { *os << f.name; }

class Namen : public ::testing::TestWithParam<Namensfall> {};

TEST_P(Namen, ErscheinenUnveraendert)
{
    Beispielordner ordner;
    fs::create_directory(ordner.Pfad() / "sub");
    auto absolut = [&](std::string name) { return name[0] == '@' ? ordner.Pfad().string() + name.substr(1) : name; };
    Dateiblock b;
    b.Arbeit = absolut(GetParam().arbeit);
    b.Schluessel = absolut(GetParam().schluessel);
    b.Ergebnis = absolut(GetParam().ergebnis);
    // the inputs under their new names, with their times
    auto verschiebe = [&](const char* von, const std::string& nach) {
        fs::path ziel = fs::path(nach).is_absolute() ? fs::path(nach) : ordner.Pfad() / nach;
        if (fs::path(ordner / von) != ziel)
            fs::rename(ordner / von, ziel);
    };
    verschiebe("arbeit.txt", b.Arbeit);
    verschiebe("schluessel.txt", b.Schluessel);
    PruefeAufruf(ordner, b, "");
}

const Namensfall namensfaelle[] = {
    {"Einfach", "arbeit.txt", "schluessel.txt", "ergebnis.txt"},
    {"BlankeVornUndHinten", " arbeit.txt", "schluessel.txt  ", "  ergebnis .txt "},
    {"RelativePfade", "./sub/../arbeit.txt", "sub/schluessel.txt", "sub//ergebnis.txt"},
    {"AbsolutePfade", "@/arbeit.txt", "@/sub/schluessel.txt", "@/sub/./ergebnis.txt"},
    {"Windows1252Bytes", "Arbeit\xE4\xDF.txt", "Schl\xFCssel.txt", "Ergebnis \xA7 1.txt"},
    {"Grossbuchstaben", "ARBEIT.TXT", "Schluessel.Txt", "ERGEBNIS.txt"},
    // a line break in a name is shown as it is
    {"Steuerzeichen", "arbeit\n.txt", "schl\r\nuessel.txt", "erg\tebnis.txt"},
};

INSTANTIATE_TEST_SUITE_P(, Namen, ::testing::ValuesIn(namensfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// The title is one entry, whatever it holds.

struct Titelfall {
    const char* name;
    const char* titel; // as passed
    std::string zeile; // what stands between the first two separators
};

void PrintTo(const Titelfall& f, std::ostream* os) { *os << f.name; }

class Titel : public ::testing::TestWithParam<Titelfall> {};

TEST_P(Titel, StehtUnveraendertZwischenDenTrennlinien)
{
    Beispielordner ordner;
    Dateiblock b;
    b.Titel = GetParam().zeile;
    PruefeAufruf(ordner, b, GetParam().titel);
}

const std::string langerTitel = std::string(1 << 20, 'T') + "\xFC";

const Titelfall titelfaelle[] = {
    {"Null", nullptr, ""},
    {"Leer", "", ""},
    {"Einfach", "Nivellement 2007", "Nivellement 2007"},
    {"BlankeBleiben", "  Titel  ", "  Titel  "},
    {"Windows1252",
     "Vermessungsamt S\xFC"
     "d \x80 \xE4\xF6\xDF",
     "Vermessungsamt S\xFC"
     "d \x80 \xE4\xF6\xDF"},
    {"Tabulator", "\tA\t", "\tA\t"},
    // a line break in the title makes it span more than one line of the file
    {"CrLf", "Zeile 1\r\nZeile 2", "Zeile 1\r\nZeile 2"},
    {"Lf", "Zeile 1\nZeile 2", "Zeile 1\nZeile 2"},
    {"Cr", "Zeile 1\rZeile 2", "Zeile 1\rZeile 2"},
    {"NurZeilenumbruch", "\r\n", "\r\n"},
    {"SehrLang", langerTitel.c_str(), langerTitel},
};

INSTANTIATE_TEST_SUITE_P(, Titel, ::testing::ValuesIn(titelfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// File times: local time, seconds rounded down to even, midnight as the date alone.

struct Zeitpunkt {
    int jahr, monat, tag, stunde, minute, sekunde;
    long nanosekunden;
};

struct Zeitfall {
    const char* name;
    Zeitpunkt arbeit, schluessel;
    std::string zeile6, zeile9;
};

void PrintTo(const Zeitfall& f, std::ostream* os) { *os << f.name; }

void SetzeGenau(const std::string& datei, const Zeitpunkt& z)
{
    SetzeZeit(datei, z.jahr, z.monat, z.tag, z.stunde, z.minute, z.sekunde);
    struct stat st;
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    struct timespec zeiten[2] = {{st.st_mtim.tv_sec, z.nanosekunden}, {st.st_mtim.tv_sec, z.nanosekunden}};
    ASSERT_EQ(::utimensat(AT_FDCWD, datei.c_str(), zeiten, 0), 0);
}

class Dateizeit : public ::testing::TestWithParam<Zeitfall> {};

TEST_P(Dateizeit, ImMsDosFormat)
{
    const Zeitfall& f = GetParam();
    Beispielordner ordner;
    SetzeGenau(ordner / "arbeit.txt", f.arbeit);
    SetzeGenau(ordner / "schluessel.txt", f.schluessel);
    Dateiblock b;
    b.Zeit6 = f.zeile6;
    b.Zeit9 = f.zeile9;
    PruefeAufruf(ordner, b, "");
}

const Zeitfall zeitfaelle[] = {
    {"UngeradeSekundenAbgerundet",
     {2007, 6, 21, 14, 3, 9, 0},
     {2007, 6, 21, 14, 3, 8, 0},
     "  21.06.2007 14:03:08",
     "  21.06.2007 14:03:08"},
    {"BruchteileZaehlenNicht",
     {2007, 6, 21, 14, 3, 9, 999999999},
     {2007, 6, 21, 14, 3, 10, 500000000},
     "  21.06.2007 14:03:08",
     "  21.06.2007 14:03:10"},
    {"MitternachtNurDatum", {2000, 2, 29, 0, 0, 0, 0}, {2000, 2, 29, 0, 0, 1, 0}, "  29.02.2000", "  29.02.2000"},
    {"KurzNachMitternacht",
     {2000, 2, 29, 0, 0, 2, 0},
     {2000, 3, 1, 0, 1, 0, 0},
     "  29.02.2000 00:00:02",
     "  01.03.2000 00:01:00"},
    {"Mittag",
     {2007, 6, 21, 12, 0, 0, 0},
     {2007, 6, 21, 23, 59, 59, 0},
     "  21.06.2007 12:00:00",
     "  21.06.2007 23:59:58"},
    {"Bereichsgrenzen",
     {1980, 1, 1, 0, 0, 0, 0},
     {2107, 12, 31, 23, 59, 59, 0},
     "  01.01.1980",
     "  31.12.2107 23:59:58"},
};

INSTANTIATE_TEST_SUITE_P(, Dateizeit, ::testing::ValuesIn(zeitfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// The result file

TEST(Ergebnisdatei, VorhandeneWirdErsetzt)
{
    Beispielordner ordner;
    // longer than the report and of another time: nothing of it may remain
    SchreibeDatei(ordner / "ergebnis.txt", std::string(100000, 'x'));
    SetzeZeit(ordner / "ergebnis.txt", 2001, 1, 1, 12, 0, 0);
    PruefeAufruf(ordner, Dateiblock{}, "");
    EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
}

TEST(Ergebnisdatei, EingabedateiAlsErgebnis)
{
    // the input is read first and shown with its time before the save
    for (const char* name : {"arbeit.txt", "schluessel.txt"}) {
        SCOPED_TRACE(name);
        Beispielordner ordner;
        Dateiblock b;
        b.Ergebnis = name;
        PruefeAufruf(ordner, b, "");
        EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
    }
}

TEST(Ergebnisdatei, ZweiAufrufeGebenDenselbenBericht)
{
    Beispielordner ordner;
    std::string berichte[2];
    for (auto& bericht : berichte) {
        ASSERT_EQ(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                              (ordner / "ergebnis.txt").c_str(), "T"),
                  0);
        bericht = LiesDatei(ordner / "ergebnis.txt");
    }
    auto erste = Zeilen(berichte[0]), zweite = Zeilen(berichte[1]);
    ASSERT_GT(erste.size(), 12u);
    ASSERT_EQ(erste.size(), zweite.size());
    erste.erase(erste.begin() + 11);
    zweite.erase(zweite.begin() + 11);
    EXPECT_EQ(erste, zweite);
}

} // namespace

// ---------------------------------------------------------------------------
// Line 12 never shows a second before the call: the time is read from the
// precise clock, not from a coarse one that lags it by up to a tick.  The
// calls begin just after a second has begun, where a lagging clock would
// still show the second before, and then many more at any time.
TEST(Uhrzeit, NieVorDemAufruf)
{
    Beispielordner ordner;
    ImOrdner hier(ordner.Pfad());
    auto sekunden = [] {
        timespec t{};
        ::clock_gettime(CLOCK_REALTIME, &t);
        return t;
    };
    auto zeile12 = [](mirelund_ergebnis* e) {
        std::vector<std::string> zeilen = Zeilen(mirelund_text(e, nullptr));
        return zeilen.size() > 11 ? zeilen[11] : std::string();
    };
    int frueher = 0, aufrufe = 0;
    for (int i = 0; i < 2003; ++i) {
        if (i < 3) {
            // wait for the first 200 microseconds of a second
            const std::time_t jetzt = sekunden().tv_sec;
            timespec t;
            do
                t = sekunden();
            while (t.tv_sec == jetzt || t.tv_nsec > 200000);
        }
        const timespec vor = sekunden();
        mirelund_ergebnis* e = nullptr;
        ASSERT_EQ(mirelund_erzeugen("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T", MIRELUND_FORM_BERICHT, &e), 0);
        const std::string zeile = zeile12(e);
        mirelund_freigeben(e);
        const std::time_t gezeigt = DeutscheZeit(zeile);
        ASSERT_NE(gezeigt, -1) << zeile;
        ++aufrufe;
        if (gezeigt < vor.tv_sec && ++frueher <= 5)
            ADD_FAILURE() << "call " << i << " began at " << vor.tv_sec << "." << vor.tv_nsec << ", line 12 shows "
                          << zeile;
        EXPECT_LE(gezeigt, sekunden().tv_sec) << zeile;
    }
    EXPECT_EQ(frueher, 0) << "of " << aufrufe << " calls";
}
