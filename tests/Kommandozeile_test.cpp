// The command line as a user or a script sees it: exit status, messages on
// stderr, usage errors, --help and --version.
#include "Aussen.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace aussen;

// Runs the same report twice into the same file, first through the library call and then through
// the command. The first report must therefore be read into memory before the command replaces it.
TEST(Kommandozeile, BerichtWieVonDerBibliothek)
{
    Beispielordner ordner;
    ASSERT_EQ(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                          (ordner / "ergebnis.txt").c_str(), "Titel"),
              0);
    auto bibliothek = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    // The command gets the same full paths as the library call, because the report shows the work
    // file's name as it was given. Relative names here would make the two reports differ.
    Lauf lauf =
        Kommando(ordner.Pfad(), {ordner / "arbeit.txt", ordner / "schluessel.txt", ordner / "ergebnis.txt", "Titel"});
    ASSERT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Aus, "");
    EXPECT_EQ(lauf.Fehler, "");
    auto kommando = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
    // More than 12 lines are needed before the erase at index 11 is valid. The size comparison
    // that follows extends this guarantee to the second vector.
    ASSERT_GT(bibliothek.size(), 12u);
    ASSERT_EQ(kommando.size(), bibliothek.size());
    bibliothek.erase(bibliothek.begin() + 11);
    kommando.erase(kommando.begin() + 11);
    EXPECT_EQ(kommando, bibliothek);
}

// ---------------------------------------------------------------------------
// Successful calls: nothing on stdout or stderr, the report as asked for.

struct Erfolgsfall {
    const char* name;
    std::vector<std::string> argumente;
    std::string titel, arbeit;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const Erfolgsfall& f, std::ostream* os) { *os << f.name; }

class Erfolg : public ::testing::TestWithParam<Erfolgsfall> {};

TEST_P(Erfolg, SchreibtDenBericht)
{
    const Erfolgsfall& f = GetParam();
    Beispielordner ordner;
    std::filesystem::copy_file(ordner / "arbeit.txt", ordner / "-a.txt", std::filesystem::copy_options::copy_symlinks);
    // A copied file gets a new modification time. Setting a fixed one lets both work files be
    // checked against the same block, in which only the title and the file name vary from case to
    // case.
    SetzeZeit(ordner / "-a.txt", 2007, 6, 21, 9, 5, 4);
    Lauf lauf = Kommando(ordner.Pfad(), f.argumente);
    // Stops here on a failed run, since the report read below might not exist.
    ASSERT_EQ(lauf.Status, 0) << lauf.Fehler;
    EXPECT_EQ(lauf.Aus, "");
    EXPECT_EQ(lauf.Fehler, "");
    Dateiblock b;
    b.Titel = f.titel;
    b.Arbeit = f.arbeit;
    std::string zeile12 = PruefeBericht(LiesDatei(ordner / "ergebnis.txt"), b, BeispielUebersicht());
    EXPECT_NE(DeutscheZeit(zeile12), -1) << zeile12;
}

// The names are relative to the folder the command runs in. Options end at the first file name, so
// "--help" in fourth place is a title, while "--" ends them explicitly and lets "-a.txt" count as
// a name. A missing title and an empty one must give the same report.
const Erfolgsfall erfolgsfaelle[] = {
    {"MitTitel",
     {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "Nivellement 2007"},
     "Nivellement 2007",
     "arbeit.txt"},
    {"OhneTitel", {"arbeit.txt", "schluessel.txt", "ergebnis.txt"}, "", "arbeit.txt"},
    {"LeererTitel", {"arbeit.txt", "schluessel.txt", "ergebnis.txt", ""}, "", "arbeit.txt"},
    {"TitelMitTabulator", {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "a\tb"}, "a\tb", "arbeit.txt"},
    {"TitelWieEineOption", {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "--help"}, "--help", "arbeit.txt"},
    {"DoppelstrichVorNamen", {"--", "arbeit.txt", "schluessel.txt", "ergebnis.txt"}, "", "arbeit.txt"},
    {"NameMitStrichVorn", {"--", "-a.txt", "schluessel.txt", "ergebnis.txt", "T"}, "T", "-a.txt"},
};

// The generator turns each case's name into the test name's suffix, so names must be unique and
// consist of letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(, Erfolg, ::testing::ValuesIn(erfolgsfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// Failures: the return code as exit status and one German line on stderr.

struct Misserfolgsfall {
    const char* name;
    std::vector<std::string> argumente;
    int status;
    // With an empty list only the status and the general form of the message are checked.
    std::vector<std::string> inMeldung; // parts of the message, UTF-8 in a UTF-8 locale
};

void PrintTo(const Misserfolgsfall& f, std::ostream* os) { *os << f.name; }

class Misserfolg : public ::testing::TestWithParam<Misserfolgsfall> {};

TEST_P(Misserfolg, ExitStatusUndMeldung)
{
    const Misserfolgsfall& f = GetParam();
    Beispielordner ordner;
    // Taken before the run and compared again at the end, so that a failing call is also shown to
    // leave the folder as it was, with no half-made result file.
    const auto vorher = Inhalt(ordner);
    Lauf lauf = Kommando(ordner.Pfad(), f.argumente);
    EXPECT_EQ(lauf.Status, f.status);
    EXPECT_EQ(lauf.Aus, "");
    // The prefix has 10 characters and the line feed is one more, so a size above 11 means there
    // is some text between them. Stopping here also keeps size() - 1 below from wrapping around on
    // empty output.
    ASSERT_GT(lauf.Fehler.size(), 11u);
    EXPECT_EQ(lauf.Fehler.rfind("mirelund: ", 0), 0u) << lauf.Fehler;
    // The first line feed must be the last byte, which rules out both a second line and a missing
    // line end.
    EXPECT_EQ(lauf.Fehler.find('\n'), lauf.Fehler.size() - 1) << "one line: " << lauf.Fehler;
    for (const auto& teil : f.inMeldung)
        EXPECT_NE(lauf.Fehler.find(teil), std::string::npos) << teil << " in " << lauf.Fehler;
    EXPECT_EQ(Inhalt(ordner), vorher);
}

// Byte positions in a title count from 1, and the first control character is the one reported: in
// "a\r\nb" that is 0x0D at byte 2. A file name is shown with the bytes it was given, so the lone
// \xE4 comes back unconverted even where the fixed text is UTF-8.
const Misserfolgsfall misserfolgsfaelle[] = {
    {"ArbeitFehlt", {"fehlt.txt", "schluessel.txt", "ergebnis.txt"}, 11, {"fehlt.txt", "Arbeitsdatei"}},
    {"ArbeitFehltNameWindows1252", {"Arbeit\xE4.txt", "schluessel.txt", "ergebnis.txt"}, 11, {"Arbeit\xE4.txt"}},
    {"SchluesselFehlt", {"arbeit.txt", "fehlt.txt", "ergebnis.txt"}, 12, {"fehlt.txt", "Schl\xC3\xBCsseltabelle"}},
    {"ErgebnisnameLeer", {"arbeit.txt", "schluessel.txt", ""}, 19, {"Ergebnisdatei"}},
    {"ArbeitIstOrdner", {".", "schluessel.txt", "ergebnis.txt"}, 11, {}},
    {"ErgebnisordnerFehlt",
     {"arbeit.txt", "schluessel.txt", "fehlt/e.txt"},
     24,
     {"Datei fehlt/e.txt kann nicht erstellt werden"}},
    // a title with a line break (or another control character) would forge lines of the report
    {"TitelMitZeilenumbruch",
     {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "a\r\nb"},
     65,
     {"an Byte 2 ein Steuerzeichen (0x0D)"}},
    {"TitelMitLf", {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "a\n" + std::string(70, '=')}, 65, {"(0x0A)"}},
    {"TitelMitSteuerzeichen", {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "\x1b[2J"}, 65, {"an Byte 1", "(0x1B)"}},
    // a device is written over from its start: not without --ueberschreiben
    {"ErgebnisIstGeraet",
     {"arbeit.txt", "schluessel.txt", "/dev/zero"},
     66,
     {"Ergebnisdatei /dev/zero ist keine gew\xC3\xB6hnliche Datei, sondern ein Ger\xC3\xA4t",
      "Mit --ueberschreiben wird in sie geschrieben"}},
};

INSTANTIATE_TEST_SUITE_P(, Misserfolg, ::testing::ValuesIn(misserfolgsfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// The message in the character set of the terminal: UTF-8 where the locale
// says so, else the library's own Windows-1252 bytes.
struct Zeichensatzfall {
    const char* name;
    Umgebung umgebung;
    bool utf8;
};

void PrintTo(const Zeichensatzfall& f, std::ostream* os) { *os << f.name; }

class Meldungszeichensatz : public ::testing::TestWithParam<Zeichensatzfall> {};

TEST_P(Meldungszeichensatz, WieDasTerminal)
{
    const bool utf8 = GetParam().utf8;
    Beispielordner ordner;
    // A missing key table is used because its message contains an umlaut, whose bytes show which
    // character set was chosen.
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "fehlt.txt", "ergebnis.txt"}, GetParam().umgebung);
    EXPECT_EQ(lauf.Status, 12);
    EXPECT_NE(lauf.Fehler.find(utf8 ? "Schl\xC3\xBCsseltabelle" : "Schl\xFCsseltabelle"), std::string::npos)
        << lauf.Fehler;

    // a code from the work file is Windows-1252 like the file, and shown like the fixed text
    std::string text = LiesDatei(ordner / "arbeit.txt");
    text.replace(text.find("BEOB,0101") + 5, 4, "\xE4");
    SchreibeDatei(ordner / "arbeit.txt", text);
    lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"}, GetParam().umgebung);
    EXPECT_EQ(lauf.Status, 22);
    EXPECT_EQ(lauf.Fehler, utf8 ? "mirelund: arbeit.txt:7: '\xC3\xA4' ist kein g\xC3\xBCltiger Integerwert (BEOB)\n"
                                : "mirelund: arbeit.txt:7: '\xE4' ist kein g\xFCltiger Integerwert (BEOB)\n");
    EXPECT_FALSE(Existiert(ordner / "ergebnis.txt"));

    // a long code by its first 60 bytes and its length
    text.replace(text.find("BEOB,\xE4") + 5, 1, "\xE4" + std::string(69, 'x'));
    // The code is now 70 bytes long: \xE4 and 69 times x. The message shows the first 60, that is
    // the umlaut and 59 letters, then an ellipsis. The letters come back in upper case, but the
    // umlaut is unchanged.
    SchreibeDatei(ordner / "arbeit.txt", text);
    lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt"}, GetParam().umgebung);
    EXPECT_EQ(lauf.Status, 22);
    EXPECT_EQ(lauf.Fehler, utf8 ? "mirelund: arbeit.txt:7: '\xC3\xA4" + std::string(59, 'X') +
                                      "\xE2\x80\xA6' ist kein g\xC3\xBCltiger Integerwert (BEOB, 70 Zeichen)\n"
                                : "mirelund: arbeit.txt:7: '\xE4" + std::string(59, 'X') +
                                      "\x85' ist kein g\xFCltiger Integerwert (BEOB, 70 Zeichen)\n");
    EXPECT_FALSE(Existiert(ordner / "ergebnis.txt"));
}

// Names each of the three variables that can decide the character set, without a value, so that
// the settings of the shell running the tests do not influence the result. It must stay defined
// above the case table, whose initialisation reads it through Mit.
const Umgebung ohneLocale = {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt}, {"LANG", std::nullopt}};

// Works on a copy in which just the named variable gets a value. A name that is not in the list
// changes nothing.
Umgebung Mit(const char* name, const char* wert)
{
    Umgebung u = ohneLocale;
    for (auto& e : u)
        if (e.first == name)
            e.second = wert;
    return u;
}

// LC_ALL takes precedence over LC_CTYPE, and that over LANG. As the other two are left without a
// value, each variable is tested as the one that decides.
const Zeichensatzfall zeichensatzfaelle[] = {
    {"DeutschUtf8", Mit("LC_ALL", "de_DE.UTF-8"), true},
    {"AmerikanischUtf8", Mit("LC_ALL", "en_US.UTF-8"), true},
    {"CUtf8", Mit("LC_ALL", "C.UTF-8"), true},
    {"LcCtypeUtf8", Mit("LC_CTYPE", "de_DE.UTF-8"), true},
    {"LangUtf8", Mit("LANG", "de_DE.UTF-8"), true},
    {"C", Mit("LC_ALL", "C"), false},
    {"POSIX", Mit("LC_ALL", "POSIX"), false},
    {"OhneLocale", ohneLocale, false},
};

INSTANTIATE_TEST_SUITE_P(, Meldungszeichensatz, ::testing::ValuesIn(zeichensatzfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// Wrong usage: a status of its own, the usage on stderr, no file touched.

class Aufrufform : public ::testing::TestWithParam<std::vector<std::string>> {};

// The parameter is the bare argument list, since status, usage text and untouched folder are
// expected alike for each of them.
TEST_P(Aufrufform, FalscherAufruf)
{
    Beispielordner ordner;
    const auto vorher = Inhalt(ordner);
    Lauf lauf = Kommando(ordner.Pfad(), GetParam());
    EXPECT_EQ(lauf.Status, 64);
    EXPECT_EQ(lauf.Aus, "");
    EXPECT_NE(lauf.Fehler.find("Aufruf: mirelund"), std::string::npos) << lauf.Fehler;
    EXPECT_EQ(Inhalt(ordner), vorher);
}

// Covers too few names, one argument too many, and unknown options, with a lone "-" among the
// refused forms. "--" does not count as a name, so two names after it are still too few. Without a
// name generator the cases are numbered from 0.
INSTANTIATE_TEST_SUITE_P(
    , Aufrufform,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"arbeit.txt"},
                      std::vector<std::string>{"arbeit.txt", "schluessel.txt"},
                      std::vector<std::string>{"arbeit.txt", "schluessel.txt", "e.txt", "T", "zuviel"},
                      std::vector<std::string>{"--"}, std::vector<std::string>{"--", "arbeit.txt", "schluessel.txt"},
                      std::vector<std::string>{"-x", "arbeit.txt", "schluessel.txt", "e.txt"},
                      std::vector<std::string>{"--unbekannt"}, std::vector<std::string>{"-"}));

// ---------------------------------------------------------------------------

TEST(Kommandozeile, HilfeAufStdout)
{
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        Lauf lauf = Kommando("", {option});
        EXPECT_EQ(lauf.Status, 0);
        EXPECT_EQ(lauf.Fehler, "");
        EXPECT_NE(lauf.Aus.find("Aufruf: mirelund"), std::string::npos) << lauf.Aus;
        // the exit statuses are explained, the return codes of the library among them
        for (const char* code : {" 0 ", "11", "12", "19", "21", "22", "23", "24", "25", "64", "65", "66", "74"})
            EXPECT_NE(lauf.Aus.find(code), std::string::npos) << code;
        // an 80-column console shows the explanation without breaking its lines
        // (the usage lines are longer); UTF-8 continuation bytes take no column
        std::istringstream zeilen(lauf.Aus);
        for (std::string zeile; std::getline(zeilen, zeile);) {
            if (zeile.rfind("Aufruf: ", 0) == 0 || zeile.rfind("       mirelund ", 0) == 0)
                continue;
            // Counts the bytes that do not have the bit pattern 10xxxxxx. For "ü", the bytes C3
            // BC, the mask gives C0 and 80, so only the first is counted and the letter takes one
            // column.
            const auto spalten = std::count_if(zeile.begin(), zeile.end(),
                                               [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
            EXPECT_LE(spalten, 80) << zeile;
        }
    }
}

TEST(Kommandozeile, VersionWieInfo)
{
    char version[16], datum[16], herausgeber[16];
    // The library's own answer is the expected value, so the test needs no change when the version
    // does.
    Info(version, datum, herausgeber);
    Lauf lauf = Kommando("", {"--version"});
    EXPECT_EQ(lauf.Status, 0);
    EXPECT_EQ(lauf.Fehler, "");
    EXPECT_EQ(lauf.Aus.find('\n'), lauf.Aus.size() - 1) << "one line: " << lauf.Aus;
    for (const char* teil : {version, datum, herausgeber})
        EXPECT_NE(lauf.Aus.find(teil), std::string::npos) << teil << " in " << lauf.Aus;
}

// Output that cannot be written (a full device) is a failure of the
// command: a message where standard error still works, and no status of
// success or of findings.
TEST(Kommandozeile, AusgabeAufVollemGeraet)
{
    Beispielordner ordner;
    // an observer the key table lacks: a warning, and still a report
    std::string arbeit = LiesDatei(ordner / "arbeit.txt");
    // Without this check a changed sample would make the replace below throw, because find would
    // return npos.
    ASSERT_NE(arbeit.find("BEOB,0101"), std::string::npos);
    // replace changes the string in place and returns it, so the new file differs from the sample
    // in this one code.
    SchreibeDatei(ordner / "befunde.txt", arbeit.replace(arbeit.find("BEOB,0101"), 9, "BEOB,0209"));
    struct Fall {
        std::vector<std::string> Argumente;
        const char* Umleitung;
        int Status;
        bool Meldung; // the one about standard output
    };
    // Writing to /dev/full fails with "no space left". The check would otherwise end with the
    // status for its warning, and the run with 0, so 74 shows that the lost output takes
    // precedence over both. An error of the run itself ranks higher still and stays 11.
    const Fall faelle[] = {
        {{"--pruefen", "befunde.txt", "schluessel.txt"}, ">/dev/full", 74, true},
        {{"--help"}, ">/dev/full", 74, true},
        {{"--version"}, ">/dev/full", 74, true},
        // the line about the findings after a run
        {{"befunde.txt", "schluessel.txt", "ergebnis.txt"}, "2>/dev/full", 74, false},
        // a failure keeps its code
        {{"fehlt.txt", "schluessel.txt", "ergebnis.txt"}, "2>/dev/full", 11, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.Argumente[0] + " " + f.Umleitung);
        Aufruf a;
        // After -c and the script, sh takes the next argument as $0, here the command, and the
        // rest as "$@". The quotes pass the arguments on unchanged, and exec replaces the shell,
        // so the status is that of the command itself.
        a.Argumente = {"/bin/sh", "-c", std::string("exec \"$0\" \"$@\" ") + f.Umleitung, MIRELUND_CLI};
        a.Argumente.insert(a.Argumente.end(), f.Argumente.begin(), f.Argumente.end());
        a.Umgebung = {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", "UTC"}};
        a.Ordner = ordner.Pfad().string();
        Lauf lauf = Starte(a);
        EXPECT_EQ(lauf.Status, f.Status) << lauf.Fehler;
        // Where standard error is the full device there is no text to compare, so those cases are
        // judged by their status alone.
        if (f.Meldung) {
            EXPECT_EQ(lauf.Fehler,
                      "mirelund: Die Standardausgabe konnte nicht vollst\xC3\xA4ndig geschrieben werden\n");
        }
    }
}

// A result file that cannot be read may be anything: it stays unless
// --ueberschreiben is given.  (Root reads everything: the command then runs
// as nobody.)
TEST(Kommandozeile, UnlesbareErgebnisdateiBleibt)
{
    Beispielordner ordner;
    std::vector<std::string> vorn;
    // File permissions do not stop root from reading, so the refusal could not be provoked. The
    // command is then started under another user, and the test is skipped where that is
    // impossible.
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without setpriv: no user who cannot read the file";
        vorn = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", MIRELUND_CLI};
        // The other user must be able to enter the folder and write there, or the run would fail
        // for a different reason than the one tested.
        std::filesystem::permissions(ordner.Pfad(), std::filesystem::perms::all);
        // (the build may lie in a folder nobody may enter)
        Aufruf probe;
        probe.Argumente = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", MIRELUND_CLI,
                           "--version"};
        // A trial call with --version separates "this user cannot start the command" from the
        // failure the test is about.
        if (Starte(probe).Status != 0)
            GTEST_SKIP() << "running as root, and the user nobody may not run " << MIRELUND_CLI;
    } else {
        vorn = {MIRELUND_CLI};
    }
    SchreibeDatei(ordner / "ergebnis.txt", "Schl\xFCsseltabelle, vertauscht\r\n");
    // Write permission without read permission: opening the file for writing would succeed, so
    // only the command's own check can protect the content.
    std::filesystem::permissions(ordner / "ergebnis.txt", std::filesystem::perms(0222));
    // Puts the prefix chosen above, with or without the change of user, before the arguments of
    // the call. The fixed UTF-8 locale is needed because the message is compared byte for byte.
    auto starte = [&](std::vector<std::string> hinten) {
        Aufruf a;
        a.Argumente = vorn;
        a.Argumente.insert(a.Argumente.end(), hinten.begin(), hinten.end());
        a.Umgebung = {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", "UTC"}};
        a.Ordner = ordner.Pfad().string();
        return Starte(a);
    };
    Lauf lauf = starte({"arbeit.txt", "schluessel.txt", "ergebnis.txt"});
    EXPECT_EQ(lauf.Status, 66);
    EXPECT_EQ(lauf.Fehler, "mirelund: Ergebnisdatei ergebnis.txt kann nicht gelesen werden, ob sie ein Bericht ist, "
                           "bleibt also offen; sie bleibt, wie sie ist. Mit --ueberschreiben wird sie ersetzt\n");
    // The test may itself run as an ordinary user and needs read permission to compare the
    // content. The file is made unreadable again afterwards, so that the second run meets the same
    // situation as the first.
    std::filesystem::permissions(ordner / "ergebnis.txt", std::filesystem::perms(0666));
    EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), "Schl\xFCsseltabelle, vertauscht\r\n");
    std::filesystem::permissions(ordner / "ergebnis.txt", std::filesystem::perms(0222));

    lauf = starte({"--ueberschreiben", "--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt"});
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    std::filesystem::permissions(ordner / "ergebnis.txt", std::filesystem::perms(0666));
    // A report starts with a line of 70 equals signs, which the old content did not, so this shows
    // that the file was really replaced.
    EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt").substr(0, 70), std::string(70, '='));
}

} // namespace
