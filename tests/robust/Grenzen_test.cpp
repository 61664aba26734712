// Peak memory of the command line on hostile inputs.  For each input the
// files are generated in a fresh folder, then `mirelund` runs as a child in
// four modes (the report, which counts the findings and places a failure;
// --still; --json; --pruefen) and the kernel's figure of the child's peak
// resident memory (wait4, ru_maxrss) must stay within
//
//     2 x (bytes of the work file + bytes of the key table) + 64 MiB.
//
// Each run also has to end with the exit status of its input.  Every run
// prints one row of figures, so that a run can be quoted.
//
// The regular runs use a part of each input (see Groesse); with
// MIRELUND_VOLLE_GROESSE=1 they have their full sizes (scripts/grenzen.sh).
// A child whose resident memory passes a ceiling (MIRELUND_GRENZEN_DECKEL_MIB;
// unless set 6144 at full size, 1024 in the regular runs, where no bound
// passes 110 MiB) is killed, so that a build far out of bounds neither takes
// the machine's memory nor the regular runs' time; its row shows the ceiling
// as a lower bound of its peak.
#include "Hilfen.h"
#include "mirelund.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MIRELUND_MIT_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MIRELUND_MIT_SANITIZER 1
#endif
#endif

namespace {

using namespace testhilfen;

constexpr std::size_t MiB = std::size_t{1} << 20;

bool VolleGroesse()
{
    const char* v = std::getenv("MIRELUND_VOLLE_GROESSE");
    return v && *v && std::string(v) != "0";
}

// full size, or a part of it in the regular runs: a tenth, a fifth of the
// inputs of 100 MB and half the key tables (with less, the 64 MiB of the
// bound hide a build whose memory is a multiple of its input)
std::size_t Groesse(std::size_t voll, std::size_t teil = 10) { return VolleGroesse() ? voll : voll / teil; }

std::size_t DeckelKiB()
{
    const char* v = std::getenv("MIRELUND_GRENZEN_DECKEL_MIB");
    const std::size_t sonst = VolleGroesse() ? 6144 : 1024;
    const std::size_t mib = v && *v ? std::strtoull(v, nullptr, 10) : sonst;
    return (mib > 0 ? mib : sonst) * 1024;
}

std::string Beispiel(const char* name) { return LiesDatei(std::string(MIRELUND_BEISPIELE) + "/" + name); }

// A section whose codes all resolve through the sample key table.
const std::string strecke = "VERSION,14,ARB_NR,2007-014,BEOB,0101,INSTR,0011,LATTEN,0501,LA_STAND,1,ABLFOLGE,1,"
                            "DATUM,15032007,LINIE(S),123401,P_ANF,38250014,P_END,38250031,LU_TEMP,8,GENAU,1\n";

const char* const alleSchluessel[] = {"VERSION",  "ARB_NR",   "DATUM",   "ZEIT(B)",  "LINIE(S)",  "INSTR",
                                      "LA_STAND", "LA_TEIL",  "LATTEN",  "LA_UNTER", "BEOB",      "GENAU",
                                      "ABLFOLGE", "H/R/ABBR", "ART_MSG", "LU_TEMP",  "LU_FEUCHT", "BEDECK",
                                      "WIND",     "BESOND",   "VERKEHR", "BODEN",    "P_ANF",     "P_END"};

std::string Wiederholt(std::string_view stueck, std::size_t mal, std::string vorn = {}, std::string_view hinten = {})
{
    vorn.reserve(vorn.size() + stueck.size() * mal + hinten.size());
    for (std::size_t i = 0; i < mal; ++i)
        vorn += stueck;
    vorn += hinten;
    return vorn;
}

// --- the work files

std::string NackteVersionszeilen() { return Wiederholt("VERSION\n", Groesse(10'000'000)); }

// ten million lines: sections of two lines with one short value each
std::string StreckenMitEinemWert() { return Wiederholt("VERSION\nBEOB 1\n", Groesse(10'000'000) / 2); }

// a million sections of one line, all 24 header keys with one character
std::string AlleSchluessel(bool ziffern)
{
    std::string zeile;
    for (const char* s : alleSchluessel) {
        std::string_view name = s;
        // BEOB and LATTEN are joined with a second value and split after
        // their fourth character: a code of one digit fails there
        std::string_view wert = !ziffern ? "X" : name == "BEOB" ? "0101" : name == "LATTEN" ? "0501" : "1";
        if (!zeile.empty())
            zeile += ',';
        zeile.append(name).append(",").append(wert);
    }
    return Wiederholt(zeile + "\n", Groesse(1'000'000));
}

std::string AlleSchluesselBuchstaben() { return AlleSchluessel(false); }
std::string AlleSchluesselZiffern() { return AlleSchluessel(true); }

// A long value is read, reported and placed in a second or two, so its
// cases run at full size in the regular run too: a copy too many of it
// shows above the bound's 64 MiB only at this size.
constexpr std::size_t kLangerWert = 100 * MiB;

// one line of 100 MB: a code that is no integer
std::string LangeZeileAlsCode()
{
    std::string a = "VERSION,1,BEOB,";
    a.append(kLangerWert - a.size(), 'x');
    return a;
}

// the good section without its work number, which a case gives (a key set
// twice with another value is a finding of the check)
const std::string streckeOhneArbNr = strecke.substr(0, strecke.find("ARB_NR,")) + strecke.substr(strecke.find("BEOB,"));

// a value of 100 MB of a text key in a good section: the report holds it
std::string LangerTextwert()
{
    std::string a = streckeOhneArbNr + "ARB_NR,";
    a.append(kLangerWert, 'a');
    return a + "\n";
}

// the same of the euro sign, three bytes in UTF-8 (the JSON document)
std::string LangerTextwertEuro()
{
    std::string a = streckeOhneArbNr + "ARB_NR,";
    a.append(kLangerWert, '\x80');
    return a + "\n";
}

// a million sections, each with values of its own in every list.  The codes
// are not in the key table (the report shows 0 for them); BEOB and LATTEN
// keep their four characters, and BEOB stays below 2148 so that it joined
// with a code of six digits is still a 32-bit integer.
std::string VerschiedeneWerte()
{
    const std::size_t n = Groesse(1'000'000);
    std::string a;
    a.reserve(n * 180);
    char zeile[320];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(zeile, sizeof zeile,
                      "VERSION,14,ARB_NR,A%07zu,BEOB,%04zu,INSTR,%06zu,LATTEN,%04zu,LA_STAND,1,ABLFOLGE,%06zu,"
                      "DATUM,%02zu%02zu%04zu,LINIE(S),%zu,P_ANF,%08zu,P_END,%08zu,LU_TEMP,8,GENAU,%06zu\n",
                      i, i % 2000, i, i % 10000, i, 1 + i % 28, 1 + i / 28 % 12, 1000 + i / 336, 100000 + i,
                      10000000 + i, 20000000 + i, i);
        a += zeile;
    }
    return a;
}

// ten thousand sections whose work numbers are 50 KB long, alike but for
// their last digits, of a byte whose collation key takes several bytes (a
// with diaeresis; the euro sign, which the collator expands); in the
// regular runs a tenth and a twentieth
std::string LangeVerschiedeneWerte(char byte, std::size_t teil)
{
    const std::size_t n = Groesse(10'000, teil);
    const std::string gleich(50'000 - 6, byte);
    std::string a;
    a.reserve(n * (gleich.size() + strecke.size() + 16));
    char nummer[16];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(nummer, sizeof nummer, "%06zu\n", i);
        a.append(streckeOhneArbNr).append("ARB_NR,").append(gleich).append(nummer);
    }
    return a;
}
std::string LangeVerschiedeneWerteAe() { return LangeVerschiedeneWerte('\xE4', 10); }
std::string LangeVerschiedeneWerteEuro() { return LangeVerschiedeneWerte('\x80', 20); }

// one key repeated in one line of 100 MB of a section
std::string WiederholterSchluessel()
{
    const std::string_view stueck = "BEOB 0101 ";
    return Wiederholt(stueck, Groesse(100 * MiB, 5) / stueck.size(), strecke, "\n");
}

// ten million keys before the first section
std::string SchluesselVorDerErstenStrecke() { return Wiederholt("BEOB 0101\n", Groesse(10'000'000), {}, strecke); }

std::string BeispielArbeit() { return Beispiel("arbeit.txt"); }

// --- the key tables

std::string BeispielSchluessel() { return Beispiel("schluessel.txt"); }

// a million observers in one list
std::string EineListeMitEinerMillionZeilen()
{
    const std::size_t n = Groesse(1'000'000, 2);
    std::string t = "1010 Vermessungsamt Nord\n -99\n";
    t.reserve(n * 37 + 64);
    char zeile[64];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(zeile, sizeof zeile, "%04zu Name%07zu               1010\n", i % 10000, i);
        t += zeile;
    }
    return t + " -99\n";
}

// a million lines spread over the 17 lists: each list repeats the first
// record of the sample's list with its code columns counting up
std::string AlleListenMitEinerMillionZeilen()
{
    std::vector<std::string> vorlagen;
    bool neueListe = true;
    const std::string beispiel = Beispiel("schluessel.txt");
    for (std::size_t pos = 0; pos < beispiel.size();) {
        std::size_t ende = beispiel.find('\n', pos);
        if (ende == std::string::npos)
            ende = beispiel.size();
        const std::string z = beispiel.substr(pos, ende - pos);
        pos = ende + 1;
        if (z.empty() || z[0] == '*')
            continue;
        if (z.rfind(" -99", 0) == 0)
            neueListe = true;
        else if (neueListe) {
            vorlagen.push_back(z);
            neueListe = false;
        }
    }
    EXPECT_EQ(vorlagen.size(), 17u);
    const std::size_t n = Groesse(1'000'000, 2) / vorlagen.size();
    std::string t;
    t.reserve(n * vorlagen.size() * 48);
    char code[8];
    for (std::size_t liste = 1; liste <= vorlagen.size(); ++liste) {
        const std::string& v = vorlagen[liste - 1];
        for (std::size_t i = 0; i < n; ++i) {
            // columns 1-4 in lists 1, 2, 6 and 7; 3-4 in lists 3, 4, 8 to 17; 4 in list 5
            if (liste == 1 || liste == 2 || liste == 6 || liste == 7)
                std::snprintf(code, sizeof code, "%04zu", i % 10000);
            else if (liste == 5)
                std::snprintf(code, sizeof code, "   %zu", i % 10);
            else
                std::snprintf(code, sizeof code, "  %02zu", i % 100);
            t += code;
            t.append(v, 4);
            t += '\n';
        }
        t += " -99\n";
    }
    return t;
}

// a key table of one line of 100 MB
std::string SchluesseltabelleEineZeile()
{
    std::string t = "1010 ";
    t.append(Groesse(100 * MiB, 5) - t.size(), 'x');
    return t;
}

// --- the cases

struct Fall {
    const char* Name;
    std::string (*Arbeit)();
    std::string (*Schluessel)();
    int Code;        // of the report, --still and --json
    int Pruefstatus; // of --pruefen: 0 no finding, 1 warnings only, 2 an error
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.Name; }

const Fall faelle[] = {
    {"NackteVersionszeilen", NackteVersionszeilen, BeispielSchluessel, MIRELUND_FEHLER_INTEGER, 2},
    {"StreckenMitEinemWert", StreckenMitEinemWert, BeispielSchluessel, MIRELUND_FEHLER_INTEGER, 2},
    {"AlleSchluesselBuchstaben", AlleSchluesselBuchstaben, BeispielSchluessel, MIRELUND_FEHLER_INTEGER, 2},
    {"AlleSchluesselZiffern", AlleSchluesselZiffern, BeispielSchluessel, MIRELUND_OK, 1},
    {"LangeZeileAlsCode", LangeZeileAlsCode, BeispielSchluessel, MIRELUND_FEHLER_INTEGER, 2},
    {"LangerTextwert", LangerTextwert, BeispielSchluessel, MIRELUND_OK, 0},
    {"LangerTextwertEuro", LangerTextwertEuro, BeispielSchluessel, MIRELUND_OK, 0},
    {"VerschiedeneWerte", VerschiedeneWerte, BeispielSchluessel, MIRELUND_OK, 1},
    {"LangeVerschiedeneWerteAe", LangeVerschiedeneWerteAe, BeispielSchluessel, MIRELUND_OK, 0},
    {"LangeVerschiedeneWerteEuro", LangeVerschiedeneWerteEuro, BeispielSchluessel, MIRELUND_OK, 0},
    {"WiederholterSchluessel", WiederholterSchluessel, BeispielSchluessel, MIRELUND_OK, 0},
    {"SchluesselVorDerErstenStrecke", SchluesselVorDerErstenStrecke, BeispielSchluessel, MIRELUND_OK, 1},
    {"SchluesseltabelleEineListe", BeispielArbeit, EineListeMitEinerMillionZeilen, MIRELUND_OK, 1},
    {"SchluesseltabelleAlleListen", BeispielArbeit, AlleListenMitEinerMillionZeilen, MIRELUND_OK, 1},
    {"SchluesseltabelleEineZeile", BeispielArbeit, SchluesseltabelleEineZeile, MIRELUND_OK, 1},
};

// --- one run of the command line

struct Messung {
    int Status = -1; // exit status, -1 when ended by a signal
    int Signal = 0;
    bool Gedeckelt = false;   // killed at the ceiling of memory
    bool Abgebrochen = false; // killed after the time
    std::size_t SpitzeKiB = 0;
    double Sekunden = 0;
};

std::size_t RssKiB(pid_t kind)
{
    char pfad[64];
    std::snprintf(pfad, sizeof pfad, "/proc/%d/statm", static_cast<int>(kind));
    FILE* f = std::fopen(pfad, "r");
    if (!f)
        return 0;
    unsigned long groesse = 0, resident = 0;
    int gelesen = std::fscanf(f, "%lu %lu", &groesse, &resident);
    std::fclose(f);
    return gelesen == 2 ? resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

// Runs argumente (the program first) in ordner with stdout and stderr to the
// given files there; LC_ALL and TZ as the tests have them.
Messung Laufe(const std::vector<std::string>& argumente, const std::string& ordner, const std::string& aus,
              const std::string& fehler)
{
    std::vector<std::string> umgebung;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "LC_ALL=", 7) != 0 && std::strncmp(*e, "TZ=", 3) != 0)
            umgebung.emplace_back(*e);
    umgebung.emplace_back("LC_ALL=de_DE.UTF-8");
    umgebung.emplace_back("TZ=UTC");
    std::vector<char*> argv, envp;
    for (const auto& a : argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& u : umgebung)
        envp.push_back(const_cast<char*>(u.c_str()));
    envp.push_back(nullptr);
    const int ausFd = ::open((ordner + "/" + aus).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int fehlerFd = ::open((ordner + "/" + fehler).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (ausFd < 0 || fehlerFd < 0)
        throw std::runtime_error("open " + aus);

    const auto anfang = std::chrono::steady_clock::now();
    pid_t kind = ::fork();
    if (kind < 0)
        throw std::runtime_error("fork");
    if (kind == 0) {
        ::dup2(ausFd, 1);
        ::dup2(fehlerFd, 2);
        if (::chdir(ordner.c_str()) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(ausFd);
    ::close(fehlerFd);

    Messung m;
    const std::size_t deckel = DeckelKiB();
    const auto frist = anfang + std::chrono::seconds(VolleGroesse() ? 1800 : 300);
    int status = 0;
    struct rusage nutzung {};
    for (;;) {
        pid_t r = ::wait4(kind, &status, WNOHANG, &nutzung);
        if (r == kind)
            break;
        if (r < 0 && errno != EINTR)
            throw std::runtime_error("wait4");
        if (!m.Gedeckelt && !m.Abgebrochen) {
            if (RssKiB(kind) > deckel) {
                m.Gedeckelt = true;
                ::kill(kind, SIGKILL);
            } else if (std::chrono::steady_clock::now() > frist) {
                m.Abgebrochen = true;
                ::kill(kind, SIGKILL);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    m.Sekunden = std::chrono::duration<double>(std::chrono::steady_clock::now() - anfang).count();
    m.SpitzeKiB = static_cast<std::size_t>(nutzung.ru_maxrss);
    if (WIFEXITED(status))
        m.Status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        m.Signal = WTERMSIG(status);
    return m;
}

std::size_t Dateigroesse(const std::string& name)
{
    std::error_code ec;
    auto n = std::filesystem::file_size(name, ec);
    return ec ? 0 : static_cast<std::size_t>(n);
}

// The lines of a file, counted without holding it.
std::size_t ZaehleZeilen(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    std::size_t n = 0;
    std::vector<char> puffer(1 << 20);
    for (ssize_t k; (k = ::read(fd, puffer.data(), puffer.size())) > 0;)
        for (ssize_t i = 0; i < k; ++i)
            n += puffer[static_cast<std::size_t>(i)] == '\n';
    ::close(fd);
    return n;
}

std::string Anfang(const std::string& name, std::size_t n)
{
    std::string s(n, '\0');
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    ssize_t k = ::read(fd, s.data(), n);
    ::close(fd);
    s.resize(k > 0 ? static_cast<std::size_t>(k) : 0);
    return s;
}

void Kopfzeile()
{
    static bool gedruckt = false;
    if (gedruckt)
        return;
    gedruckt = true;
    std::printf("%-30s %-10s %9s %9s %6s %6s %10s %9s %7s %8s %10s\n", "input", "mode", "work MB", "keys MB", "status",
                "expect", "peak MiB", "bound MiB", "ratio", "wall s", "output MB");
}

void Zeile(const Fall& f, const char* modus, std::size_t arbeit, std::size_t schluessel, const Messung& m, int erwartet,
           std::size_t ausgabe)
{
    Kopfzeile();
    const std::size_t grenze = 2 * (arbeit + schluessel) / 1024 + 64 * 1024;
    char status[16];
    if (m.Gedeckelt)
        std::snprintf(status, sizeof status, "ceil");
    else if (m.Abgebrochen)
        std::snprintf(status, sizeof status, "time");
    else if (m.Signal)
        std::snprintf(status, sizeof status, "sig%d", m.Signal);
    else
        std::snprintf(status, sizeof status, "%d", m.Status);
    std::printf("%-30s %-10s %9.1f %9.1f %6s %6d %9.1f%s %9.1f %7.2f %8.1f %10.1f%s\n", f.Name, modus,
                static_cast<double>(arbeit) / 1e6, static_cast<double>(schluessel) / 1e6, status, erwartet,
                static_cast<double>(m.SpitzeKiB) / 1024, m.Gedeckelt ? ">" : " ", static_cast<double>(grenze) / 1024,
                static_cast<double>(m.SpitzeKiB) * 1024 / static_cast<double>(arbeit + schluessel), m.Sekunden,
                static_cast<double>(ausgabe) / 1e6, m.SpitzeKiB > grenze ? "  OVER" : "");
    std::fflush(stdout);
}

class Grenzen : public ::testing::TestWithParam<Fall> {};

TEST_P(Grenzen, SpitzeHoechstensDoppelteEingabeUndCode)
{
#ifdef MIRELUND_MIT_SANITIZER
    GTEST_SKIP() << "the sanitizers' shadow memory is no measure of the program's";
#endif
    const Fall& f = GetParam();
    TempOrdner ordner;
    const std::string arbeit = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    SchreibeDatei(arbeit, f.Arbeit()); // the buffers are freed before the children run
    SchreibeDatei(schluessel, f.Schluessel());
    const std::size_t arbeitBytes = Dateigroesse(arbeit), schluesselBytes = Dateigroesse(schluessel);
    const std::size_t grenzeKiB = 2 * (arbeitBytes + schluesselBytes) / 1024 + 64 * 1024;
    const std::string ordnerName = ordner.Pfad().string();

    struct Modus {
        const char* Name;
        std::vector<std::string> Optionen;
    };
    const Modus modi[] = {
        {"report", {}}, {"--still", {"--still"}}, {"--json", {"--json"}}, {"--pruefen", {"--pruefen"}}};
    for (const Modus& modus : modi) {
        SCOPED_TRACE(modus.Name);
        const bool pruefen = modus.Optionen == std::vector<std::string>{"--pruefen"};
        std::vector<std::string> argumente = {MIRELUND_CLI};
        argumente.insert(argumente.end(), modus.Optionen.begin(), modus.Optionen.end());
        argumente.insert(argumente.end(), {"arbeit.txt", "schluessel.txt"});
        if (!pruefen)
            argumente.insert(argumente.end(), {"ergebnis.txt", "Titel"});
        const Messung m = Laufe(argumente, ordnerName, "aus.txt", "fehler.txt");
        const int erwartet = pruefen ? f.Pruefstatus : f.Code;
        const std::string ergebnis = ordner / "ergebnis.txt", aus = ordner / "aus.txt";
        const std::size_t ausgabe = Dateigroesse(pruefen ? aus : ergebnis);
        Zeile(f, modus.Name, arbeitBytes, schluesselBytes, m, erwartet, ausgabe);

        EXPECT_FALSE(m.Gedeckelt) << "killed at the ceiling of " << DeckelKiB() / 1024 << " MiB";
        EXPECT_FALSE(m.Abgebrochen) << "killed after " << m.Sekunden << " s";
        EXPECT_EQ(m.Signal, 0);
        EXPECT_EQ(m.Status, erwartet) << Anfang(ordner / "fehler.txt", 300);
        EXPECT_LE(m.SpitzeKiB, grenzeKiB) << "peak " << m.SpitzeKiB / 1024 << " MiB for " << arbeitBytes << " + "
                                          << schluesselBytes << " bytes of input";
        if (m.Gedeckelt || m.Abgebrochen || m.Signal)
            continue;
        if (pruefen) {
            // a finding per line; none when the status says none
            const std::size_t zeilen = ZaehleZeilen(aus);
            if (erwartet == 0)
                EXPECT_EQ(zeilen, 0u);
            else
                EXPECT_GT(zeilen, 0u);
        } else if (erwartet == MIRELUND_FEHLER_INTEGER) {
            // the failure placed at the first section, no result file
            EXPECT_EQ(Anfang(ordner / "fehler.txt", 24), "mirelund: arbeit.txt:1: ");
            EXPECT_FALSE(Existiert(ergebnis));
        } else if (erwartet == MIRELUND_OK) {
            const std::string anfang = Anfang(ergebnis, 70);
            if (modus.Optionen == std::vector<std::string>{"--json"})
                EXPECT_EQ(anfang.substr(0, 1), "{");
            else
                EXPECT_EQ(anfang, std::string(70, '='));
            if (f.Arbeit == LangerTextwert) { // the value is in the result
                EXPECT_GT(ausgabe, kLangerWert);
            }
        }
        ::unlink(ergebnis.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(Feindlich, Grenzen, ::testing::ValuesIn(faelle),
                         [](const ::testing::TestParamInfo<Fall>& fall) { return std::string(fall.param.Name); });

// Under an address-space limit of the same bound (ulimit -v) a run on a
// work file of 100 MB, large enough to be read in parts at the same time,
// ends well in every mode: threads, their stacks and heaps that do not fit
// leave their work to the calling thread.
TEST(Adressraum, GrenzeDerDoppeltenEingabe)
{
#ifdef MIRELUND_MIT_SANITIZER
    GTEST_SKIP() << "the sanitizers' shadow memory takes more address space than any such limit";
#endif
    TempOrdner ordner;
    const std::string beispiel = Beispiel("arbeit.txt"), schluessel = Beispiel("schluessel.txt");
    {
        std::string arbeit;
        arbeit.reserve(100 * MiB + beispiel.size());
        while (arbeit.size() < 100 * MiB)
            arbeit += beispiel;
        SchreibeDatei(ordner / "arbeit.txt", arbeit);
    }
    SchreibeDatei(ordner / "schluessel.txt", schluessel);
    const std::size_t grenzeKiB =
        (2 * (std::filesystem::file_size(ordner / "arbeit.txt") + schluessel.size()) + 64 * MiB) / 1024;
    for (const std::vector<std::string>& optionen :
         {std::vector<std::string>{}, {"--still"}, {"--json"}, {"--pruefen"}}) {
        SCOPED_TRACE(optionen.empty() ? "" : optionen[0]);
        Aufruf a;
        a.Argumente = {"/bin/sh", "-c", "ulimit -v " + std::to_string(grenzeKiB) + " && exec \"$0\" \"$@\"",
                       MIRELUND_CLI};
        a.Argumente.insert(a.Argumente.end(), optionen.begin(), optionen.end());
        for (const char* name : {"arbeit.txt", "schluessel.txt"})
            a.Argumente.push_back(name);
        if (optionen.empty() || optionen[0] != "--pruefen")
            a.Argumente.push_back("ergebnis.txt");
        a.Umgebung = {{"LC_ALL", "C"}, {"TZ", "UTC"}};
        a.Ordner = ordner.Pfad().string();
        const Lauf lauf = Starte(a);
        EXPECT_EQ(lauf.Status, 0) << lauf.Fehler;
        EXPECT_EQ(lauf.Fehler, "");
    }
}

} // namespace
