// Saving the result file and reading the inputs, as a host and a user see
// them: on every failure the folder stays exactly as it was (the old result
// file keeps its bytes or stays absent, no temporary file remains), through
// the export and through the command line with its message.
#include "Aussen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace aussen;
namespace fs = std::filesystem;

// An earlier report, which the command line may replace.
const std::string alterBericht = std::string(70, '=') + "\r\nalter Bericht\r\n";

// Another holder of a file: an open descriptor with an flock on it.
class Sperre {
public:
    Sperre(const std::string& name, int art) : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC))
    {
        if (fd_ < 0 || ::flock(fd_, art | LOCK_NB) != 0)
            throw std::runtime_error("flock " + name);
    }
    ~Sperre() { ::close(fd_); }
    Sperre(const Sperre&) = delete;
    Sperre& operator=(const Sperre&) = delete;

private:
    int fd_;
};

using Sperren = std::vector<std::unique_ptr<Sperre>>;

// The sample's work file with one code that is no integer.
std::string ArbeitMitCode(const std::string& code)
{
    std::string text = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/arbeit.txt");
    auto pos = text.find("BEOB,0101");
    if (pos == std::string::npos)
        throw std::runtime_error("sample without BEOB,0101");
    return text.replace(pos + 5, 4, code);
}

struct Fehlerfall {
    const char* name;
    std::function<void(const TempOrdner&, Sperren&)> vorbereiten;
    std::string ergebnis;
    int code;
    std::string meldung;      // UTF-8, as the command line shows it in a UTF-8 locale
    bool nurOhneRoot = false; // root may write anything
};

void PrintTo(const Fehlerfall& f, std::ostream* os) { *os << f.name; }

class Fehler : public ::testing::TestWithParam<Fehlerfall> {};

TEST_P(Fehler, OrdnerBleibtWieErWar)
{
    const Fehlerfall& f = GetParam();
    if (f.nurOhneRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root may write and read everything";
    Beispielordner ordner;
    SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
    Sperren sperren;
    if (f.vorbereiten)
        f.vorbereiten(ordner, sperren);
    const auto vorher = Inhalt(ordner);

    {
        ImOrdner hier(ordner.Pfad());
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", f.ergebnis.c_str(), "Titel"), f.code);
    }
    EXPECT_EQ(Inhalt(ordner), vorher);

    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", f.ergebnis, "Titel"});
    EXPECT_EQ(lauf.Status, f.code);
    EXPECT_EQ(lauf.Fehler, "mirelund: " + f.meldung + "\n");
    EXPECT_EQ(lauf.Aus, "");
    EXPECT_EQ(Inhalt(ordner), vorher);
    // a folder made read-only must be removable afterwards
    fs::permissions(ordner.Pfad(), fs::perms::owner_all, fs::perm_options::add);
}

auto Ordner(const char* name)
{
    return [name](const TempOrdner& o, Sperren&) { fs::create_directory(o.Pfad() / name); };
}

auto Gesperrt(const char* name)
{
    return [name](const TempOrdner& o, Sperren& s) { s.push_back(std::make_unique<Sperre>(o / name, LOCK_EX)); };
}

auto Geteilt(const char* name)
{
    return [name](const TempOrdner& o, Sperren& s) { s.push_back(std::make_unique<Sperre>(o / name, LOCK_SH)); };
}

auto Arbeitsdatei(std::string code)
{
    return [code](const TempOrdner& o, Sperren&) {
        SchreibeDatei(o / "arbeit.txt", ArbeitMitCode(code));
        SetzeZeit(o / "arbeit.txt", 2007, 6, 21, 9, 5, 4);
    };
}

auto Rechte(const char* name, fs::perms rechte)
{
    return [name, rechte](const TempOrdner& o, Sperren&) { fs::permissions(o.Pfad() / name, rechte); };
}

const std::string langerName(300, 'e');

const Fehlerfall fehlerfaelle[] = {
    // the result file cannot be created
    {"ErgebnisordnerFehlt", {}, "fehlt/ergebnis.txt", 24, "Datei fehlt/ergebnis.txt kann nicht erstellt werden"},
    {"ErgebnisIstOrdner", Ordner("ordner"), "ordner", 24, "Datei ordner kann nicht erstellt werden"},
    {"ErgebnisIstOrdnerMitStrich", Ordner("ordner"), "ordner/", 24, "Datei ordner/ kann nicht erstellt werden"},
    {"ErgebnisIstAktuellerOrdner", {}, ".", 24, "Datei . kann nicht erstellt werden"},
    {"NeuerNameMitStrich", {}, "neu/", 24, "Datei neu/ kann nicht erstellt werden"},
    {"OrdnerIstEineDatei",
     {},
     "arbeit.txt/ergebnis.txt",
     24,
     "Datei arbeit.txt/ergebnis.txt kann nicht erstellt werden"},
    {"NameZuLang", {}, langerName, 24, "Datei " + langerName + " kann nicht erstellt werden"},
    {"NameMitFormatzeichen", {}, "fehlt/%s%n%d.txt", 24, "Datei fehlt/%s%n%d.txt kann nicht erstellt werden"},
    // (after MIRELUND_WARTESEKUNDEN)
    {"ErgebnisVonAnderemGesperrt", Gesperrt("ergebnis.txt"), "ergebnis.txt", 24,
     "Datei ergebnis.txt kann nicht ersetzt werden, weil ein anderer Prozess sie gerade benutzt"},
    {"ErgebnisVonLeserGeoeffnet", Geteilt("ergebnis.txt"), "ergebnis.txt", 24,
     "Datei ergebnis.txt kann nicht ersetzt werden, weil ein anderer Prozess sie gerade benutzt"},
    {"OrdnerSchreibgeschuetzt", Rechte(".", fs::perms(0555)), "ergebnis.txt", 24,
     "Datei ergebnis.txt kann nicht erstellt werden", true},
    {"ErgebnisSchreibgeschuetzt", Rechte("ergebnis.txt", fs::perms(0444)), "ergebnis.txt", 24,
     "Datei ergebnis.txt kann nicht erstellt werden", true},
    // the report cannot be built: the result file is not touched
    // (the command line names the place of the code)
    {"CodeKeinInteger", Arbeitsdatei("X1Z"), "ergebnis.txt", 22,
     "arbeit.txt:7: 'X1Z' ist kein g\xC3\xBCltiger Integerwert (BEOB)"},
    {"CodeKeinIntegerNeueDatei", Arbeitsdatei("x\xE4z"), "neu.txt", 22,
     "arbeit.txt:7: 'X\xC3\xA4Z' ist kein g\xC3\xBCltiger Integerwert (BEOB)"},
    // an input that exists but cannot be opened
    {"ArbeitVonAnderemGesperrt", Gesperrt("arbeit.txt"), "ergebnis.txt", 21,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"SchluesselVonAnderemGesperrt", Gesperrt("schluessel.txt"), "neu.txt", 21,
     "Datei schluessel.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"ArbeitNichtLesbar", Rechte("arbeit.txt", fs::perms::none), "ergebnis.txt", 21,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden",
     true},
};

INSTANTIATE_TEST_SUITE_P(, Fehler, ::testing::ValuesIn(fehlerfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

TEST(Lesen, MitAnderemLeserGeteilt)
{
    // another reader does not keep the library from reading
    Beispielordner ordner;
    Sperre a(ordner / "arbeit.txt", LOCK_SH), s(ordner / "schluessel.txt", LOCK_SH);
    ASSERT_EQ(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                          (ordner / "ergebnis.txt").c_str(), ""),
              0);
    Dateiblock b;
    b.Arbeit = ordner / "arbeit.txt";
    b.Schluessel = ordner / "schluessel.txt";
    b.Ergebnis = ordner / "ergebnis.txt";
    PruefeBericht(LiesDatei(b.Ergebnis), b, BeispielUebersicht());
}

// A named pipe as input is read to its end; the call waits for the writer.
// The command line in a shell script, $0 standing for it.
Lauf ImSh(const TempOrdner& ordner, const std::string& skript)
{
    Aufruf a;
    a.Argumente = {"/bin/sh", "-c", skript, MIRELUND_CLI};
    a.Umgebung = {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", "UTC"}};
    a.Ordner = ordner.Pfad();
    a.Sekunden = 20;
    return Starte(a);
}

TEST(Lesen, BenanntePipeMitSchreiber)
{
    // the writer there at once, or coming a moment after the call has begun
    for (const char* vorher : {"", "sleep 0.5; "}) {
        SCOPED_TRACE(vorher);
        Beispielordner ordner;
        fs::rename(ordner / "arbeit.txt", ordner / "quelle.txt");
        ASSERT_EQ(::mkfifo((ordner / "arbeit.txt").c_str(), 0644), 0);
        Lauf lauf = ImSh(ordner, "(" + std::string(vorher) +
                                     "cat quelle.txt > arbeit.txt) & \"$0\" arbeit.txt "
                                     "schluessel.txt ergebnis.txt; s=$?; wait; exit $s");
        ASSERT_FALSE(lauf.Abgebrochen);
        ASSERT_EQ(lauf.Status, 0) << lauf.Fehler;
        auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
        ASSERT_GT(zeilen.size(), 12u);
        EXPECT_EQ(zeilen[4], "  arbeit.txt");
        EXPECT_EQ(std::vector<std::string>(zeilen.begin() + 12, zeilen.end()), BeispielUebersicht());
    }
}

// ---------------------------------------------------------------------------
// A write error: the file size limit is lower than the report.

// A work file of many sections, each with its own work number: a report of
// some 11 bytes per section.
std::string GrosseArbeitsdatei(int abschnitte = 3000)
{
    std::string muster = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/arbeit.txt");
    auto anfang = muster.find("VERSION");
    auto ende = muster.find("VERSION", anfang + 1);
    muster = muster.substr(anfang, ende - anfang);
    auto nr = muster.find("ARB_NR,2007-014");
    std::string text;
    for (int i = 0; i < abschnitte; ++i)
        text += muster.substr(0, nr) + "ARB_NR," + std::to_string(100000 + i) + muster.substr(nr + 15);
    return text;
}

struct Grenzfall {
    const char* name;
    bool vorhanden; // a result file exists before
    long grenze;    // RLIMIT_FSIZE in bytes
    bool relativ;   // grenze is added to the size of the whole report
    int code;
};

void PrintTo(const Grenzfall& f, std::ostream* os) { *os << f.name; }

class Dateigroesse : public ::testing::TestWithParam<Grenzfall> {
protected:
    void SetUp() override
    {
        SchreibeDatei(ordner / "arbeit.txt", GrosseArbeitsdatei());
        if (GetParam().vorhanden)
            SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
        grenze = GetParam().grenze;
        if (GetParam().relativ) {
            // the size of the report without a limit (the current time has a fixed length)
            TempOrdner probe;
            for (const char* name : {"arbeit.txt", "schluessel.txt"})
                fs::copy_file(ordner / name, probe / name);
            ImOrdner hier(probe.Pfad());
            ASSERT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T"), 0);
            grenze += static_cast<long>(fs::file_size(probe / "ergebnis.txt"));
        }
    }

    void PruefeErgebnis(const std::map<std::string, std::string>& vorher)
    {
        if (GetParam().code != 0) {
            EXPECT_EQ(Inhalt(ordner), vorher);
            return;
        }
        auto zeilen = Zeilen(LiesDatei(ordner / "ergebnis.txt"));
        EXPECT_GT(zeilen.size(), 200u);
        EXPECT_EQ(zeilen.back(), trennlinie);
        EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
    }

    Beispielordner ordner;
    long grenze = 0;
};

TEST_P(Dateigroesse, GastprozessLaeuftWeiter)
{
    const auto vorher = Inhalt(ordner);
    pid_t kind = ::fork();
    ASSERT_GE(kind, 0);
    if (kind == 0) {
        // a host with the default action for SIGXFSZ, which would end it
        std::signal(SIGXFSZ, SIG_DFL);
        ::alarm(120); // a child that hangs ends, and the test fails instead of waiting
        struct rlimit limit = {static_cast<rlim_t>(grenze), static_cast<rlim_t>(grenze)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(101);
        if (::chdir(ordner.Pfad().c_str()) != 0)
            ::_exit(103);
        int rc = Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
        // the signal mask is as before and no signal is left pending
        sigset_t maske, wartend;
        ::pthread_sigmask(SIG_BLOCK, nullptr, &maske);
        ::sigpending(&wartend);
        if (sigismember(&maske, SIGXFSZ) || sigismember(&wartend, SIGXFSZ))
            ::_exit(102);
        ::_exit(rc);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), GetParam().code);
    PruefeErgebnis(vorher);
}

TEST_P(Dateigroesse, Kommandozeile)
{
    const auto vorher = Inhalt(ordner);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "ergebnis.txt", "T"}, {}, grenze);
    EXPECT_EQ(lauf.Signal, 0);
    EXPECT_EQ(lauf.Status, GetParam().code);
    EXPECT_EQ(lauf.Fehler, GetParam().code ? "mirelund: Stream-Write-Fehler\n" : "");
    PruefeErgebnis(vorher);
}

const Grenzfall grenzfaelle[] = {
    {"AlteDateiBleibt", true, 4096, false, 25},      {"KeineDateiEntsteht", false, 4096, false, 25},
    {"NichtsGeschriebenBleibt", true, 0, false, 25}, {"EinByteZuWenig", true, -1, true, 25},
    {"GrenzeGenauErreicht", true, 0, true, 0},       {"GrenzeReicht", true, 1 << 20, false, 0},
};

INSTANTIATE_TEST_SUITE_P(, Dateigroesse, ::testing::ValuesIn(grenzfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// A report of many mebibytes of a work file of short sections is gathered
// and saved part by part, as it comes.  It has the bytes of the report made
// in memory, and a failure keeps the folder as it was; the failure of the
// gathering that comes after a failure to create or write the file is the
// one reported, as when the report is made before it is saved.

// Sections of a work number of their own (some 64 bytes each in the report)
// and codes the sample's key table knows; the last one's accuracy code (in
// the ninth of the ten parts) is genau.
std::string KurzeStrecken(const std::string& genau)
{
    std::string text;
    constexpr int n = 300000;
    for (int i = 0; i < n; ++i) {
        char zeile[160];
        std::snprintf(zeile, sizeof zeile,
                      "VERSION,14,ARB_NR,%062d,BEOB,0101,INSTR,0011,LATTEN,0501,GENAU,%s,ABLFOLGE,1,DATUM,01062007\n",
                      i, i + 1 == n ? genau.c_str() : "1");
        text += zeile;
    }
    return text;
}

struct Stueckfall {
    const char* name;
    std::string genau;
    std::string ergebnis;
    long grenze; // RLIMIT_FSIZE of the command line, -1 for none
    int code;
};

void PrintTo(const Stueckfall& f, std::ostream* os) { *os << f.name; }

class Stueckweise : public ::testing::TestWithParam<Stueckfall> {};

TEST_P(Stueckweise, GanzOderGarNicht)
{
    const Stueckfall& f = GetParam();
    Beispielordner ordner;
    SchreibeDatei(ordner / "arbeit.txt", KurzeStrecken(f.genau));
    SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
    const auto vorher = Inhalt(ordner);

    if (f.grenze < 0) {
        ImOrdner hier(ordner.Pfad());
        EXPECT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", f.ergebnis.c_str(), "T"), f.code);
    } else {
        Lauf lauf = Kommando(ordner.Pfad(), {"--still", "arbeit.txt", "schluessel.txt", f.ergebnis, "T"}, {},
                             f.grenze);
        EXPECT_EQ(lauf.Signal, 0);
        EXPECT_EQ(lauf.Status, f.code);
    }
    if (f.code != 0) {
        EXPECT_EQ(Inhalt(ordner), vorher);
        return;
    }
    const std::string bericht = LiesDatei(ordner / "ergebnis.txt");
    EXPECT_GT(bericht.size(), std::size_t{18} << 20);
    EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));

    mirelund_ergebnis* e = nullptr;
    {
        ImOrdner hier(ordner.Pfad());
        ASSERT_EQ(mirelund_erzeugen("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T", MIRELUND_FORM_BERICHT, &e), 0);
    }
    std::size_t laenge = 0;
    const char* text = mirelund_text(e, &laenge);
    ASSERT_NE(text, nullptr);
    auto gespeichert = Zeilen(bericht), erzeugt = Zeilen(std::string(text, laenge));
    mirelund_freigeben(e);
    ASSERT_EQ(gespeichert.size(), erzeugt.size());
    ASSERT_GT(gespeichert.size(), 12u);
    gespeichert[11] = erzeugt[11] = ""; // the current time
    EXPECT_TRUE(gespeichert == erzeugt);
}

const Stueckfall stueckfaelle[] = {
    {"Gespeichert", "1", "ergebnis.txt", -1, 0},
    {"CodeNachDemErstenStueck", "2Y", "ergebnis.txt", -1, 22},
    {"CodeNachVergeblichemErstellen", "2Y", "fehlt/ergebnis.txt", -1, 22},
    {"ErstellenVergeblich", "1", "fehlt/ergebnis.txt", -1, 24},
    {"CodeNachSchreibfehler", "2Y", "ergebnis.txt", 4 << 20, 22},
    {"Schreibfehler", "1", "ergebnis.txt", 4 << 20, 25},
};

INSTANTIATE_TEST_SUITE_P(, Stueckweise, ::testing::ValuesIn(stueckfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// ---------------------------------------------------------------------------
// What a successful save keeps of the file it replaces.

TEST(Ersetzen, RechteDerAltenDateiBleiben)
{
    for (fs::perms rechte : {fs::perms(0600), fs::perms(0640), fs::perms(0604), fs::perms(0666)}) {
        SCOPED_TRACE(static_cast<int>(rechte));
        Beispielordner ordner;
        SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
        fs::permissions(ordner / "ergebnis.txt", rechte);
        ASSERT_EQ(Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                              (ordner / "ergebnis.txt").c_str(), ""),
                  0);
        EXPECT_EQ(fs::status(ordner / "ergebnis.txt").permissions(), rechte);
        EXPECT_NE(LiesDatei(ordner / "ergebnis.txt"), alterBericht);
    }
}

TEST(Ersetzen, NeueDateiNachUmask)
{
    Beispielordner ordner;
    mode_t alt = ::umask(027);
    int rc = Headerdaten((ordner / "arbeit.txt").c_str(), (ordner / "schluessel.txt").c_str(),
                         (ordner / "ergebnis.txt").c_str(), "");
    ::umask(alt);
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(fs::status(ordner / "ergebnis.txt").permissions(), fs::perms(0640));
}

TEST(Ersetzen, VerweisBleibtUndZielWirdErsetzt)
{
    Beispielordner ordner;
    fs::create_directory(ordner.Pfad() / "sub");
    SchreibeDatei(ordner / "sub/ziel.txt", alterBericht);
    fs::create_symlink("sub/ziel.txt", ordner.Pfad() / "verweis.txt");
    {
        ImOrdner hier(ordner.Pfad());
        ASSERT_EQ(Headerdaten("arbeit.txt", "schluessel.txt", "verweis.txt", ""), 0);
    }
    EXPECT_TRUE(fs::is_symlink(ordner.Pfad() / "verweis.txt"));
    Dateiblock b;
    b.Ergebnis = "verweis.txt";
    PruefeBericht(LiesDatei(ordner / "sub/ziel.txt"), b, BeispielUebersicht());
    EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "schluessel.txt", "sub", "verweis.txt"}));
    EXPECT_EQ(Inhalt(ordner).count("sub/ziel.txt"), 1u);
    EXPECT_EQ(Inhalt(ordner).size(), 5u); // nothing else in sub
}

// A result name that is a symbolic link: the report goes to the final
// target (a chain followed link by link, a relative target read against its
// link's folder), also where the target does not exist yet; the links stay
// as they are.  A loop, or a target in a folder that does not exist, is 24
// and leaves the folder as it was.
struct Verweisfall {
    const char* Name;
    std::vector<std::pair<const char*, const char*>> Verweise; // link, its target
    const char* Ziel;                                          // the file that gets the report; null: 24
};

void PrintTo(const Verweisfall& f, std::ostream* os) { *os << f.Name; }

class Verweis : public ::testing::TestWithParam<Verweisfall> {};

TEST_P(Verweis, ZielBekommtDenBerichtVerweiseBleiben)
{
    const Verweisfall& f = GetParam();
    Beispielordner ordner;
    fs::create_directory(ordner.Pfad() / "sub");
    for (const auto& [verweis, ziel] : f.Verweise) {
        std::string z = ziel;
        if (z.rfind("ABS/", 0) == 0)
            z = (ordner.Pfad() / z.substr(4)).string();
        fs::create_symlink(z, ordner.Pfad() / verweis);
    }
    auto vorher = Inhalt(ordner);

    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "aus", "T"});
    if (!f.Ziel) {
        EXPECT_EQ(lauf.Status, 24);
        EXPECT_EQ(lauf.Fehler, "mirelund: Datei aus kann nicht erstellt werden\n");
        EXPECT_EQ(Inhalt(ordner), vorher);
        return;
    }
    ASSERT_EQ(lauf.Status, 0) << lauf.Fehler;
    Dateiblock b;
    b.Titel = "T";
    b.Ergebnis = "aus";
    PruefeBericht(LiesDatei(ordner / f.Ziel), b, BeispielUebersicht());
    auto nachher = Inhalt(ordner);
    nachher.erase(f.Ziel);
    vorher.erase(f.Ziel);
    EXPECT_EQ(nachher, vorher); // the links as they were, nothing else new
}

const Verweisfall verweisfaelle[] = {
    {"InsLeere", {{"aus", "neu.txt"}}, "neu.txt"},
    {"InsLeereImUnterordner", {{"aus", "sub/neu.txt"}}, "sub/neu.txt"},
    {"InsLeereAbsolut", {{"aus", "ABS/sub/neu.txt"}}, "sub/neu.txt"},
    // sub/weiter is read against sub
    {"Kette", {{"aus", "sub/weiter"}, {"sub/weiter", "ende.txt"}}, "sub/ende.txt"},
    {"KetteZurueck", {{"aus", "sub/weiter"}, {"sub/weiter", "../zurueck"}, {"zurueck", "ende.txt"}}, "ende.txt"},
    {"InsLeereOrdnerFehlt", {{"aus", "nirgends/ziel.txt"}}, nullptr},
    {"Schleife", {{"aus", "zwei"}, {"zwei", "aus"}}, nullptr},
    {"AufSichSelbst", {{"aus", "aus"}}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(, Verweis, ::testing::ValuesIn(verweisfaelle),
                         [](const auto& fall) { return std::string(fall.param.Name); });

// Writers of one result file at the same time: each waits for the one
// before it, all succeed, and the file is one whole report of them.
TEST(Ersetzen, AchtSchreiberEinerDatei)
{
    Beispielordner ordner;
    SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
    for (int runde = 0; runde < 4; ++runde) {
        SCOPED_TRACE(runde);
        Aufruf a;
        a.Argumente = {"/bin/sh", "-c",
                       "p=''; for i in 0 1 2 3 4 5 6 7; do \"$0\" --still arbeit.txt schluessel.txt ergebnis.txt "
                       "\"T$i\" & p=\"$p $!\"; done; s=0; for x in $p; do wait $x || s=$?; done; exit $s",
                       MIRELUND_CLI};
        a.Umgebung = {{"LC_ALL", "de_DE.UTF-8"}, {"TZ", "UTC"}};
        a.Ordner = ordner.Pfad().string();
        Lauf lauf = Starte(a);
        EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
        EXPECT_EQ(lauf.Fehler, "");
        const std::string bericht = LiesDatei(ordner / "ergebnis.txt");
        Dateiblock b;
        b.Titel = Zeilen(bericht).size() > 1 ? Zeilen(bericht)[1] : "";
        EXPECT_TRUE(b.Titel.size() == 2 && b.Titel[0] == 'T') << b.Titel;
        PruefeBericht(bericht, b, BeispielUebersicht());
        EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
    }
}

// Another process's lock on the old file is waited for: once it is given
// up, the save goes on.
TEST(Ersetzen, WartetAufDieSperreEinesAnderen)
{
    Beispielordner ordner;
    SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
    auto sperre = std::make_unique<Sperre>(ordner / "ergebnis.txt", LOCK_EX);
    std::thread frei([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sperre.reset();
    });
    const auto anfang = std::chrono::steady_clock::now();
    Lauf lauf = Kommando(ordner.Pfad(), {"--still", "arbeit.txt", "schluessel.txt", "ergebnis.txt", "T"});
    const auto dauer = std::chrono::steady_clock::now() - anfang;
    frei.join();
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    EXPECT_GE(dauer, std::chrono::milliseconds(400));
    Dateiblock b;
    b.Titel = "T";
    PruefeBericht(LiesDatei(ordner / "ergebnis.txt"), b, BeispielUebersicht());
}

// ---------------------------------------------------------------------------
// A result name that is no regular file (a pipe, a device, a link to one) is
// written into and never replaced by a file.

TEST(KeineDatei, VerweisAufDieStandardausgabe)
{
    Beispielordner ordner;
    fs::create_symlink("/proc/self/fd/1", ordner.Pfad() / "aus");
    const auto vorher = Inhalt(ordner);
    Lauf lauf = Kommando(ordner.Pfad(), {"arbeit.txt", "schluessel.txt", "aus", "T"}, {}, -1, 20);
    ASSERT_FALSE(lauf.Abgebrochen);
    EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
    Dateiblock b;
    b.Titel = "T";
    b.Ergebnis = "aus";
    PruefeBericht(lauf.Aus, b, BeispielUebersicht());
    EXPECT_EQ(Inhalt(ordner), vorher);
}

TEST(KeineDatei, BenanntePipeMitLeser)
{
    // the reader there at once, or coming a moment after the call has begun
    for (const char* vorher : {"", "sleep 0.5; "}) {
        SCOPED_TRACE(vorher);
        Beispielordner ordner;
        ASSERT_EQ(::mkfifo((ordner / "pipe").c_str(), 0644), 0);
        Lauf lauf = ImSh(ordner, "(" + std::string(vorher) +
                                     "cat pipe > erhalten.txt) & \"$0\" arbeit.txt "
                                     "schluessel.txt pipe T; s=$?; wait; exit $s");
        ASSERT_FALSE(lauf.Abgebrochen);
        EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
        Dateiblock b;
        b.Titel = "T";
        b.Ergebnis = "pipe";
        PruefeBericht(LiesDatei(ordner / "erhalten.txt"), b, BeispielUebersicht());
        EXPECT_TRUE(fs::is_fifo(ordner.Pfad() / "pipe"));
        EXPECT_EQ(ordner.Eintraege(),
                  (std::vector<std::string>{"arbeit.txt", "erhalten.txt", "pipe", "schluessel.txt"}));
    }
}

TEST(KeineDatei, LeserHoertFruehAuf)
{
    // a report larger than the pipe holds, and the reader stops after a few
    // bytes: a write error, and the process is not ended by SIGPIPE
    Beispielordner ordner;
    SchreibeDatei(ordner / "arbeit.txt", GrosseArbeitsdatei(12000));
    ASSERT_EQ(::mkfifo((ordner / "pipe").c_str(), 0644), 0);
    Lauf lauf = ImSh(ordner, "head -c 10 pipe > erhalten.txt & \"$0\" arbeit.txt schluessel.txt pipe; s=$?; wait; "
                             "exit $s");
    ASSERT_FALSE(lauf.Abgebrochen);
    EXPECT_EQ(lauf.Status, 25) << "a status above 128 is a signal";
    EXPECT_EQ(lauf.Fehler, "mirelund: Stream-Write-Fehler\n");
    EXPECT_EQ(LiesDatei(ordner / "erhalten.txt"), trennlinie.substr(0, 10));
    EXPECT_TRUE(fs::is_fifo(ordner.Pfad() / "pipe"));
}

// ---------------------------------------------------------------------------
// An input whose time is gone when the file block is written: it is fed
// through a named pipe, and the writer changes or removes it before it ends
// the input.

struct Datumsfall {
    const char* name;
    const char* eingabe; // arbeit.txt or schluessel.txt
    const char* danach;  // what the writer does after the content
};

void PrintTo(const Datumsfall& f, std::ostream* os) { *os << f.name; }

class DateidatumWeg : public ::testing::TestWithParam<Datumsfall> {};

TEST_P(DateidatumWeg, KeinBericht)
{
    const Datumsfall& f = GetParam();
    Beispielordner ordner;
    SchreibeDatei(ordner / "ergebnis.txt", alterBericht);
    fs::rename(ordner / f.eingabe, ordner / "quelle.txt");
    ASSERT_EQ(::mkfifo((ordner / f.eingabe).c_str(), 0644), 0);
    std::string e = f.eingabe;
    Lauf lauf = ImSh(ordner, "{ cat quelle.txt; " + std::string(f.danach) + " " + e + "; } > " + e +
                                 " & \"$0\" arbeit.txt schluessel.txt ergebnis.txt; s=$?; wait; exit $s");
    ASSERT_FALSE(lauf.Abgebrochen);
    EXPECT_EQ(lauf.Status, 23);
    EXPECT_EQ(lauf.Fehler, "mirelund: Ung\xC3\xBCltiges Argument zum Codieren des Datums\n");
    EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), alterBericht);
    auto namen = ordner.Eintraege();
    EXPECT_EQ(std::count_if(namen.begin(), namen.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

const Datumsfall datumsfaelle[] = {
    {"ArbeitVor1980", "arbeit.txt", "touch -d 1979-06-01"},
    {"ArbeitEntfernt", "arbeit.txt", "rm"},
    {"SchluesselNach2107", "schluessel.txt", "touch -d 2110-01-01"},
    {"SchluesselEntfernt", "schluessel.txt", "rm"},
};

INSTANTIATE_TEST_SUITE_P(, DateidatumWeg, ::testing::ValuesIn(datumsfaelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

} // namespace
