// Every file operation of a job failing in turn.  The command line program
// runs with a small library preloaded (Fehlershim.c) that makes one chosen
// call fail.  For each failure: the return code, the German message on the
// command line, the old result file byte for byte as it was (or still
// absent), and no temporary file left in the folder.  In the build folder
// build-asan the program runs under AddressSanitizer, whose leak check at
// exit would add its report to the messages.
#include "Hilfen.h"
#include "mirelund.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace testhilfen;

struct Fehlerfall {
    const char* Name;
    const char* Aufruf; // operation of the shim
    const char* Pfad;   // the file it concerns
    int Nr;             // from the n-th such call on
    int Errno;
    int Teil; // bytes written before a write fails; 0: none
    int Code;
    const char* Meldung; // UTF-8, as the terminal shows it
};

const Fehlerfall faelle[] = {
    {"ArbeitsdateiOeffnen", "oeffnen", "arbeit.txt", 1, EACCES, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"SchluesseltabelleOeffnen", "oeffnen", "schluessel.txt", 1, ENOENT, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei schluessel.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"ArbeitsdateiFstat", "fstat", "arbeit.txt", 1, EIO, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"ArbeitsdateiGesperrt", "flock", "arbeit.txt", 1, EWOULDBLOCK, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"ArbeitsdateiLesen", "lesen", "arbeit.txt", 1, EIO, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"ArbeitsdateiLesenNachDemAnfang", "lesen", "arbeit.txt", 2, EIO, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei arbeit.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"SchluesseltabelleLesen", "lesen", "schluessel.txt", 1, EIO, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei schluessel.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    {"SchluesseltabelleLesenNachDemAnfang", "lesen", "schluessel.txt", 2, EISDIR, 0, MIRELUND_FEHLER_OEFFNEN,
     "Datei schluessel.txt kann nicht ge\xC3\xB6"
     "ffnet werden"},
    // the first reading of a date is the existence test; the file block's fails
    {"DateidatumArbeitsdatei", "stat", "arbeit.txt", 2, EIO, 0, MIRELUND_FEHLER_DATUM,
     "Ung\xC3\xBCltiges Argument zum Codieren des Datums"},
    {"DateidatumSchluesseltabelle", "stat", "schluessel.txt", 2, ENOENT, 0, MIRELUND_FEHLER_DATUM,
     "Ung\xC3\xBCltiges Argument zum Codieren des Datums"},
    // (the new file is made without a name where the file system can, else
    // under a temporary name: every way of making it fails)
    {"ZwischendateiErzeugen", "erzeugen", "", 1, EACCES, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht erstellt werden"},
    {"ZwischendateiErzeugenPlatteVoll", "erzeugen", "", 1, ENOSPC, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht erstellt werden"},
    {"SchreibenPlatteVoll", "schreiben", ".tmp", 1, ENOSPC, 0, MIRELUND_FEHLER_SCHREIBEN, "Stream-Write-Fehler"},
    {"SchreibenDateiZuGross", "schreiben", ".tmp", 1, EFBIG, 0, MIRELUND_FEHLER_SCHREIBEN, "Stream-Write-Fehler"},
    {"SchreibenNachEinemTeil", "schreiben", ".tmp", 1, ENOSPC, 100, MIRELUND_FEHLER_SCHREIBEN, "Stream-Write-Fehler"},
    {"Fsync", "fsync", ".tmp", 1, EIO, 0, MIRELUND_FEHLER_SCHREIBEN, "Stream-Write-Fehler"},
    {"FsyncPlatteVoll", "fsync", ".tmp", 1, ENOSPC, 0, MIRELUND_FEHLER_SCHREIBEN, "Stream-Write-Fehler"},
    {"Umbenennen", "umbenennen", "ergebnis.txt", 1, EXDEV, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht erstellt werden"},
    {"UmbenennenVerboten", "umbenennen", "ergebnis.txt", 1, EACCES, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht erstellt werden"},
    {"NeueDateiBenennen", "verlinken", "ergebnis.txt", 1, EIO, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht erstellt werden"},
    // another process's lock is waited for, MIRELUND_WARTESEKUNDEN long
    {"ErgebnisdateiGesperrt", "flock", "ergebnis.txt", 1, EWOULDBLOCK, 0, MIRELUND_FEHLER_ERSTELLEN,
     "Datei ergebnis.txt kann nicht ersetzt werden, weil ein anderer Prozess sie gerade benutzt"},
};

void PrintTo(const Fehlerfall& f, std::ostream* os) { *os << f.Name; }

// Only an old result file can be locked by another process.
bool BrauchtAlteDatei(const Fehlerfall& f) { return std::string_view(f.Name) == "ErgebnisdateiGesperrt"; }

// An earlier report, which the command line may replace.
const std::string altesErgebnis = std::string(70, '=') + "\r\nalter Bericht\r\n\xE4\xF6\xFC\r\n";

struct Ausgang {
    Lauf L;
    std::vector<std::string> Eintraege;
};

// Runs the command line in a fresh folder with the sample (or the given work
// file); with an old result file when alt is set.
Ausgang Starte(const Fehlerfall* fall, bool alt, TempOrdner& ordner, const std::string* arbeit = nullptr,
               const char* aendern = nullptr)
{
    for (const char* name : {"arbeit.txt", "schluessel.txt"})
        if (!arbeit || std::string_view(name) != "arbeit.txt")
            std::filesystem::copy_file(std::filesystem::path(MIRELUND_BEISPIELE) / name, ordner.Pfad() / name);
    if (arbeit)
        SchreibeDatei(ordner / "arbeit.txt", *arbeit);
    if (alt)
        SchreibeDatei(ordner / "ergebnis.txt", altesErgebnis);
    Aufruf a;
    a.Argumente = {MIRELUND_CLI, "arbeit.txt", "schluessel.txt", "ergebnis.txt", "Titel"};
    a.Ordner = ordner.Pfad().string();
    // a leak report must not pass for one of our codes (LeakSanitizer's own is 23)
    const char* lsan = std::getenv("LSAN_OPTIONS");
    a.Umgebung = {{"LD_PRELOAD", std::string(MIRELUND_FEHLERSHIM)},
                  {"LSAN_OPTIONS", (lsan && *lsan ? std::string(lsan) + ":" : std::string()) + "exitcode=98"}};
    if (fall) {
        a.Umgebung.push_back({"MIRELUND_FEHLER_AUFRUF", std::string(fall->Aufruf)});
        a.Umgebung.push_back({"MIRELUND_FEHLER_PFAD", std::string(fall->Pfad)});
        a.Umgebung.push_back({"MIRELUND_FEHLER_NR", std::to_string(fall->Nr)});
        a.Umgebung.push_back({"MIRELUND_FEHLER_ERRNO", std::to_string(fall->Errno)});
        if (fall->Teil > 0)
            a.Umgebung.push_back({"MIRELUND_FEHLER_TEIL", std::to_string(fall->Teil)});
        if (aendern)
            a.Umgebung.push_back({"MIRELUND_FEHLER_AENDERN", std::string(aendern)});
    }
    Ausgang aus{testhilfen::Starte(a), ordner.Eintraege()};
    return aus;
}

class Fehlerinjektion : public ::testing::TestWithParam<std::tuple<Fehlerfall, bool>> {};

TEST_P(Fehlerinjektion, CodeMeldungAlteDateiUndKeinRest)
{
    const auto& [fall, alt] = GetParam();
    TempOrdner ordner;
    if (std::string_view(fall.Aufruf) == "verlinken" && !DateienOhneNamen(ordner.Pfad()))
        GTEST_SKIP() << "the file system of " << ordner.Pfad() << " makes no file without a name (O_TMPFILE)";
    Ausgang aus = Starte(&fall, alt, ordner);

    EXPECT_EQ(aus.L.Signal, 0);
    EXPECT_EQ(aus.L.Status, fall.Code) << aus.L.Fehler;
    EXPECT_EQ(aus.L.Fehler, std::string("mirelund: ") + fall.Meldung + "\n");
    EXPECT_EQ(aus.L.Aus, "");
    if (alt) {
        EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), altesErgebnis);
        EXPECT_EQ(aus.Eintraege, (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
    } else {
        EXPECT_EQ(aus.Eintraege, (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
    }
}

std::string Name(const ::testing::TestParamInfo<std::tuple<Fehlerfall, bool>>& info)
{
    return std::string(std::get<0>(info.param).Name) + (std::get<1>(info.param) ? "_MitAlterDatei" : "_OhneAlteDatei");
}

std::vector<std::tuple<Fehlerfall, bool>> AlleFaelle()
{
    std::vector<std::tuple<Fehlerfall, bool>> alle;
    for (const auto& f : faelle)
        for (bool alt : {false, true})
            if (alt || !BrauchtAlteDatei(f))
                alle.emplace_back(f, alt);
    return alle;
}

INSTANTIATE_TEST_SUITE_P(JedeDateioperation, Fehlerinjektion, ::testing::ValuesIn(AlleFaelle()), Name);

// The same program with the shim but no failure writes the report: the
// failures above come from the injected call alone.
TEST(Fehlerinjektion, OhneFehlerWirdDerBerichtGeschrieben)
{
    TempOrdner ordner;
    Ausgang aus = Starte(nullptr, true, ordner);
    EXPECT_EQ(aus.L.Status, 0) << aus.L.Fehler;
    EXPECT_EQ(aus.L.Fehler, "");
    EXPECT_EQ(aus.Eintraege, (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
    std::string bericht = LiesDatei(ordner / "ergebnis.txt");
    EXPECT_NE(bericht, altesErgebnis);
    EXPECT_EQ(Zeilen(bericht).size(), 53u);
}

// A large work file is read in areas at the same time: a read that fails in
// any of them fails the job as a failing read of a small one does.
TEST(Fehlerinjektion, LesefehlerBeimLesenInBereichen)
{
    const std::string beispiel = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/arbeit.txt");
    std::string arbeit;
    while (arbeit.size() < 20u * 1024 * 1024)
        arbeit += beispiel;
    for (int nr : {1, 4, 9, 40}) {
        const Fehlerfall fall{"LesenInBereichen",
                              "lesen",
                              "arbeit.txt",
                              nr,
                              EIO,
                              0,
                              MIRELUND_FEHLER_OEFFNEN,
                              "Datei arbeit.txt kann nicht ge\xC3\xB6"
                              "ffnet werden"};
        TempOrdner ordner;
        Ausgang aus = Starte(&fall, true, ordner, &arbeit);
        EXPECT_EQ(aus.L.Signal, 0) << nr;
        EXPECT_EQ(aus.L.Status, MIRELUND_FEHLER_OEFFNEN) << nr << " " << aus.L.Fehler;
        EXPECT_EQ(aus.L.Fehler, std::string("mirelund: ") + fall.Meldung + "\n") << nr;
        EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), altesErgebnis) << nr;
        EXPECT_EQ(aus.Eintraege, (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"})) << nr;
    }
    // without the failure, the same file gives its report: the sample's
    // sections again and again, so the sample's 53 lines
    TempOrdner ordner;
    Ausgang aus = Starte(nullptr, true, ordner, &arbeit);
    EXPECT_EQ(aus.L.Status, 0) << aus.L.Fehler;
    EXPECT_EQ(Zeilen(LiesDatei(ordner / "ergebnis.txt")).size(), 53u);
}

// An input that shrinks or grows while it is read fails with 21 and says
// so, whether it is read at once (the key table, a small work file) or in
// parts at the same time (a large work file); the old result stays.
TEST(Fehlerinjektion, EingabeAendertSichBeimLesen)
{
    const std::string beispiel = LiesDatei(std::string(MIRELUND_BEISPIELE) + "/arbeit.txt");
    std::string gross;
    while (gross.size() < 20u * 1024 * 1024)
        gross += beispiel;
    struct Aenderungsfall {
        const char* Datei;
        bool Gross;
        int Nr; // the read during which it changes
    };
    const Aenderungsfall aenderungen[] = {
        {"arbeit.txt", false, 1}, {"schluessel.txt", false, 1}, {"arbeit.txt", true, 1}, {"arbeit.txt", true, 5}};
    for (const auto& f : aenderungen)
        for (const char* art : {"kuerzen", "anhaengen"}) {
            SCOPED_TRACE(std::string(f.Datei) + (f.Gross ? " gross " : " klein ") + art + " " + std::to_string(f.Nr));
            const std::string meldung =
                std::string("Datei ") + f.Datei + " wurde w\xC3\xA4hrend des Lesens ge\xC3\xA4ndert";
            const Fehlerfall fall{"Aenderung", "lesen", f.Datei, f.Nr, 0, 0, MIRELUND_FEHLER_OEFFNEN, meldung.c_str()};
            TempOrdner ordner;
            Ausgang aus = Starte(&fall, true, ordner, f.Gross ? &gross : nullptr, art);
            EXPECT_EQ(aus.L.Status, MIRELUND_FEHLER_OEFFNEN) << aus.L.Fehler;
            EXPECT_EQ(aus.L.Fehler, "mirelund: " + meldung + "\n");
            EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), altesErgebnis);
            EXPECT_EQ(aus.Eintraege, (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
        }
}

// A save that is under way when the program is interrupted, asked to end or
// hung up leaves nothing behind; nor does one whose folder moves meanwhile.
// The shim holds the save in its fsync (and makes a mark first); the new
// file has no name where the file system can make it so, else it has one
// in the folder (the shim takes O_TMPFILE away).

struct Hintergrund {
    pid_t Pid = -1;
    TempOrdner Marken;
    std::string Marke() const { return Marken / "marke"; }

    // The command line in the folder with the shim holding the save.
    Hintergrund(const TempOrdner& ordner, bool namenlos, const std::string& ergebnis, int pause = 20000)
    {
        std::vector<std::string> umgebung;
        for (char** e = environ; *e; ++e)
            umgebung.emplace_back(*e);
        for (std::string z :
             {"LD_PRELOAD=" + std::string(MIRELUND_FEHLERSHIM), std::string("MIRELUND_FEHLER_AUFRUF=fsync"),
              std::string("MIRELUND_FEHLER_PFAD=.tmp"), "MIRELUND_FEHLER_PAUSE=" + std::to_string(pause),
              "MIRELUND_FEHLER_MARKE=" + Marke(), std::string("LC_ALL=C")})
            umgebung.push_back(z);
        if (!namenlos)
            umgebung.emplace_back("MIRELUND_OHNE_NAMENLOS=1");
        std::vector<char*> env, argv;
        for (auto& u : umgebung)
            env.push_back(u.data());
        env.push_back(nullptr);
        std::vector<std::string> argumente = {MIRELUND_CLI, "--still", "arbeit.txt", "schluessel.txt", ergebnis};
        for (auto& a : argumente)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        Pid = ::fork();
        if (Pid == 0) {
            if (::chdir(ordner.Pfad().c_str()) != 0)
                ::_exit(127);
            ::execve(MIRELUND_CLI, argv.data(), env.data());
            ::_exit(127);
        }
    }

    // True once the save is held.
    bool WarteAufMarke() const
    {
        for (int i = 0; i < 20000; ++i) {
            if (std::filesystem::exists(Marke()))
                return true;
            ::usleep(1000);
        }
        return false;
    }

    int Ende()
    {
        int status = 0;
        ::waitpid(Pid, &status, 0);
        Pid = -1;
        return status;
    }

    ~Hintergrund()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            Ende();
        }
    }
};

TEST(Fehlerinjektion, SignalWaehrendDesSpeicherns)
{
    for (bool namenlos : {true, false})
        for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
            SCOPED_TRACE(std::string(namenlos ? "ohne Namen " : "mit Namen ") + ::strsignal(signal));
            TempOrdner ordner;
            if (namenlos && !DateienOhneNamen(ordner.Pfad())) {
                std::cout << "[ SKIPPED  ] the file system of " << ordner.Pfad() << " makes no file without a name\n";
                continue;
            }
            if (!namenlos && signal == SIGKILL)
                continue; // no program can clean up after it: the named file stays (as documented)
            for (const char* name : {"arbeit.txt", "schluessel.txt"})
                std::filesystem::copy_file(std::filesystem::path(MIRELUND_BEISPIELE) / name, ordner.Pfad() / name);
            SchreibeDatei(ordner / "ergebnis.txt", altesErgebnis);
            Hintergrund lauf(ordner, namenlos, "ergebnis.txt");
            ASSERT_TRUE(lauf.WarteAufMarke());
            // the named file is there while the save is held
            EXPECT_EQ(ordner.Eintraege().size(), namenlos ? 3u : 4u);
            ::kill(lauf.Pid, signal);
            const int status = lauf.Ende();
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "ergebnis.txt", "schluessel.txt"}));
            EXPECT_EQ(LiesDatei(ordner / "ergebnis.txt"), altesErgebnis);
        }
}

TEST(Fehlerinjektion, OrdnerWirdWaehrendDesSpeichernsVerschoben)
{
    for (bool namenlos : {true, false}) {
        SCOPED_TRACE(namenlos ? "ohne Namen" : "mit Namen");
        TempOrdner oben;
        if (namenlos && !DateienOhneNamen(oben.Pfad())) {
            std::cout << "[ SKIPPED  ] the file system of " << oben.Pfad() << " makes no file without a name\n";
            continue;
        }
        TempOrdner ordner; // the inputs
        for (const char* name : {"arbeit.txt", "schluessel.txt"})
            std::filesystem::copy_file(std::filesystem::path(MIRELUND_BEISPIELE) / name, ordner.Pfad() / name);
        std::filesystem::create_directory(oben.Pfad() / "ziel");
        SchreibeDatei(oben / "ziel/ergebnis.txt", altesErgebnis);
        Hintergrund lauf(ordner, namenlos, oben / "ziel/ergebnis.txt", 500);
        ASSERT_TRUE(lauf.WarteAufMarke());
        std::filesystem::rename(oben.Pfad() / "ziel", oben.Pfad() / "verschoben");
        const int status = lauf.Ende();
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), MIRELUND_FEHLER_ERSTELLEN);
        std::vector<std::string> verschoben;
        for (const auto& e : std::filesystem::directory_iterator(oben.Pfad() / "verschoben"))
            verschoben.push_back(e.path().filename().string());
        EXPECT_EQ(verschoben, std::vector<std::string>{"ergebnis.txt"});
        EXPECT_EQ(LiesDatei(oben / "verschoben/ergebnis.txt"), altesErgebnis);
        EXPECT_EQ(oben.Eintraege(), std::vector<std::string>{"verschoben"});
    }
}

} // namespace
