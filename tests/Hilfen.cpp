/*
 * Gives the tests a disposable folder, files as raw bytes, fixed file times, the lines of a report
 * and a child process with captured output. A TempOrdner owns its folder on disk from constructor
 * to destructor, and the file functions take plain names such as its operator/ builds. A file that
 * cannot be opened throws, so that a test stops there instead of comparing wrong data. Starte does
 * all its work in one call: it prepares arguments and environment, forks, collects both outputs
 * until they end or the time is up, and waits for the child before it returns.
 */
#include "Hilfen.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testhilfen {

bool DateienOhneNamen(const std::filesystem::path& ordner)
{
    // Tries it out: the nameless file vanishes again when it is closed. A folder that does not
    // exist gives false as well.
    const int fd = ::open(ordner.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return ::access("/proc/self/fd", X_OK) == 0; // such a file gets its name through /proc
}

TempOrdner::TempOrdner()
{
    // mkdtemp replaces the six X in place, so the pattern must end with them and be a writable
    // string.
    std::string muster = (std::filesystem::temp_directory_path() / "mirelund-test-XXXXXX").string();
    if (!::mkdtemp(muster.data()))
        throw std::runtime_error("mkdtemp");
    pfad_ = muster;
}

TempOrdner::~TempOrdner()
{
    // The calls that take an error code do not throw, which a destructor must not do.
    std::error_code ec;
    // folders made read-only by a test must not stay behind
    std::filesystem::permissions(pfad_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(pfad_, ec);
}

std::vector<std::string> TempOrdner::Eintraege() const
{
    std::vector<std::string> namen;
    for (const auto& e : std::filesystem::directory_iterator(pfad_))
        namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

void SchreibeDatei(const std::string& name, std::string_view bytes)
{
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    if (!f)
        throw std::runtime_error("cannot write " + name);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string LiesDatei(const std::string& name)
{
    std::ifstream f(name, std::ios::binary);
    if (!f)
        throw std::runtime_error("cannot read " + name);
    std::ostringstream s;
    // An empty file sets the fail bit of s, but s.str() still gives the empty text.
    s << f.rdbuf();
    return s.str();
}

bool Existiert(const std::string& name)
{
    // lstat does not follow links, so a link that leads nowhere still counts as existing.
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0;
}

void SetzeZeit(const std::string& name, int jahr, int monat, int tag, int stunde, int minute, int sekunde)
{
    std::tm tm{};
    tm.tm_year = jahr - 1900;
    tm.tm_mon = monat - 1;
    tm.tm_mday = tag;
    tm.tm_hour = stunde;
    tm.tm_min = minute;
    tm.tm_sec = sekunde;
    // Lets mktime find out whether summer time applies; 0 would put a June time an hour off where
    // it does.
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    struct timespec zeiten[2] = {{t, 0}, {t, 0}};
    if (::utimensat(AT_FDCWD, name.c_str(), zeiten, 0) != 0)
        throw std::runtime_error("utimensat " + name);
}

std::vector<std::string> Zeilen(std::string_view bericht)
{
    std::vector<std::string> zeilen;
    std::size_t pos = 0;
    while (pos < bericht.size()) {
        // "a\r\nb" and "a\r\nb\r\n" both give two lines; a lone CR or LF stays within its line.
        auto ende = bericht.find("\r\n", pos);
        if (ende == std::string_view::npos) {
            zeilen.emplace_back(bericht.substr(pos));
            break;
        }
        zeilen.emplace_back(bericht.substr(pos, ende - pos));
        pos = ende + 2;
    }
    return zeilen;
}

Lauf Starte(const Aufruf& aufruf)
{
    // everything the child needs is prepared before the fork
    std::vector<std::string> umgebung;
    for (char** e = environ; *e; ++e) {
        std::string_view eintrag = *e;
        std::string_view name = eintrag.substr(0, eintrag.find('='));
        bool geaendert = false;
        for (const auto& [n, w] : aufruf.Umgebung)
            if (n == name)
                geaendert = true;
        if (!geaendert)
            umgebung.emplace_back(eintrag);
    }
    for (const auto& [n, w] : aufruf.Umgebung)
        if (w)
            umgebung.push_back(n + "=" + *w);
    // These point into the strings of aufruf and umgebung, so neither may change from here to the
    // fork.
    std::vector<char*> argv, envp;
    for (const auto& a : aufruf.Argumente)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& u : umgebung)
        envp.push_back(const_cast<char*>(u.c_str()));
    envp.push_back(nullptr);

    // O_CLOEXEC closes the child's spare ends at execve; the copies that dup2 makes on 1 and 2 do
    // not carry the flag.
    int aus[2], fehler[2];
    if (::pipe2(aus, O_CLOEXEC) != 0 || ::pipe2(fehler, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    pid_t kind = ::fork();
    if (kind < 0)
        throw std::runtime_error("fork");
    if (kind == 0) {
        ::setpgid(0, 0); // a group of its own, so that a timeout ends all it started
        ::dup2(aus[1], 1);
        ::dup2(fehler[1], 2);
        if (!aufruf.Ordner.empty() && ::chdir(aufruf.Ordner.c_str()) != 0)
            ::_exit(126);
        if (aufruf.Dateigroesse >= 0) {
            struct rlimit grenze = {static_cast<rlim_t>(aufruf.Dateigroesse), static_cast<rlim_t>(aufruf.Dateigroesse)};
            if (::setrlimit(RLIMIT_FSIZE, &grenze) != 0)
                ::_exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(kind, kind);
    ::close(aus[1]);
    ::close(fehler[1]);

    Lauf lauf;
    auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(aufruf.Sekunden);
    struct pollfd fds[2] = {{aus[0], POLLIN, 0}, {fehler[0], POLLIN, 0}};
    std::string* ziele[2] = {&lauf.Aus, &lauf.Fehler};
    int offen = 2;
    // A pipe ends only when the last write end is closed, which is why the parent has closed its
    // own two above.
    while (offen > 0) {
        auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - std::chrono::steady_clock::now());
        if (rest.count() <= 0) {
            lauf.Abgebrochen = true;
            ::kill(-kind, SIGKILL);
            break;
        }
        if (::poll(fds, 2, static_cast<int>(rest.count())) < 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char puffer[4096];
            ssize_t n = ::read(fds[i].fd, puffer, sizeof puffer);
            if (n > 0) {
                ziele[i]->append(puffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can be read on alone.
                fds[i].fd = -1;
                --offen;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0)
            ::close(f.fd);
    int status = 0;
    while (::waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        lauf.Status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        lauf.Signal = WTERMSIG(status);
    return lauf;
}

} // namespace testhilfen
