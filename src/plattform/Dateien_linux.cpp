// Linux: POSIX files.
#include "plattform/Dateien.h"

#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "plattform/Umgebung_linux.h"
#include "plattform/Zwischenname.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace mirelund::plattform {

std::string NameInUtf8(const std::string& name) { return IstUtf8(name) ? name : Cp1252NachUtf8(name); }

namespace {

class Deskriptor {
public:
    explicit Deskriptor(int fd = -1) : fd_(fd) {}
    ~Deskriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// Writes everything; false with errno on failure.  A file size limit or a
// pipe whose reader has gone must not end the host process: SIGXFSZ and
// SIGPIPE are held back for this thread while writing and, if the write
// raised them, taken away again.
bool SchreibeAlles(int fd, std::span<const std::string_view> inhalt)
{
    sigset_t signale, alt, vorher;
    sigemptyset(&signale);
    sigaddset(&signale, SIGXFSZ);
    sigaddset(&signale, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signale, &alt);
    sigpending(&vorher);

    bool ok = true;
    int fehler = 0;
    for (std::size_t k = 0; k < inhalt.size() && ok; ++k) {
        const char* p = inhalt[k].data();
        std::size_t rest = inhalt[k].size();
        while (rest > 0) {
            ssize_t n = ::write(fd, p, rest > (1u << 30) ? (1u << 30) : rest);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                ok = false;
                fehler = errno;
                break;
            }
            if (n == 0) {
                ok = false;
                fehler = ENOSPC;
                break;
            }
            p += n;
            rest -= static_cast<std::size_t>(n);
        }
    }

    sigset_t jetzt;
    sigpending(&jetzt);
    for (int signal : {SIGXFSZ, SIGPIPE}) {
        if (sigismember(&vorher, signal) == 1 || sigismember(&jetzt, signal) != 1)
            continue; // pending before, or not raised by us
        sigset_t eins;
        sigemptyset(&eins);
        sigaddset(&eins, signal);
        timespec null{};
        while (sigtimedwait(&eins, nullptr, &null) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &alt, nullptr);
    errno = fehler;
    return ok;
}

std::string Ordner(const std::string& pfad)
{
    auto strich = pfad.rfind('/');
    if (strich == std::string::npos)
        return ".";
    if (strich == 0)
        return "/";
    return pfad.substr(0, strich);
}

// A temporary name in the folder of the file of that name.
std::string Zwischenname(const std::string& basis)
{
    static std::atomic<unsigned> zaehler{0};
    unsigned long x = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                      static_cast<unsigned long>(std::time(nullptr)) ^
                      (static_cast<unsigned long>(zaehler.fetch_add(1)) << 16) ^ reinterpret_cast<std::uintptr_t>(&x);
    return plattform::Zwischenname({}, basis, 200, x);
}

} // namespace

bool Dateidatum(const std::string& name, Zeitpunkt& datum)
{
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    Zeitpunkt z;
    if (!linux_::Lokal(st.st_mtim.tv_sec, z) || z.Jahr < 1980 || z.Jahr > 2107)
        return false;
    z.Sekunde &= ~1;
    datum = z;
    return true;
}

namespace {

// What a regular input file was when it was opened.
struct TStand {
    bool Regulaer = false;
    std::uint64_t Groesse = 0;
    dev_t Geraet = 0;
    ino_t Knoten = 0;
    timespec Zeit{};
};

TStand StandVon(const struct stat& st)
{
    TStand s;
    s.Regulaer = S_ISREG(st.st_mode);
    s.Groesse = s.Regulaer && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    s.Geraet = st.st_dev;
    s.Knoten = st.st_ino;
    s.Zeit = st.st_mtim;
    return s;
}

// Opens an input file for reading, shared only with readers, and tells what
// it is.  Throws EFehler(Oeffnen) naming it.
void OeffneEingabe(const std::string& name, Deskriptor& fd, TStand& stand)
{
    // a named pipe waits for its writer, as pipes do: not waiting would
    // read an empty file when the writer comes a moment later
    fd.reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        WirfOeffnen(name);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        WirfOeffnen(name);
    // others may read the file meanwhile, but not write it
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
        WirfOeffnen(name);
    stand = StandVon(st);
}

// A regular file that is no longer what it was at its opening (its size,
// its time, the file its name names) throws EFehler(Oeffnen, Geaendert);
// bisZumEnde: gelesen bytes were all of it.
void PruefeStand(const std::string& name, int fd, const TStand& stand, bool bisZumEnde, std::uint64_t gelesen)
{
    if (!stand.Regulaer)
        return;
    struct stat jetzt;
    if (::fstat(fd, &jetzt) != 0)
        WirfOeffnen(name);
    const bool gleich = StandVon(jetzt).Groesse == stand.Groesse && jetzt.st_mtim.tv_sec == stand.Zeit.tv_sec &&
                        jetzt.st_mtim.tv_nsec == stand.Zeit.tv_nsec && (!bisZumEnde || gelesen == stand.Groesse);
    // replaced under its name meanwhile (removed is no change of what was read)
    struct stat benannt;
    const bool ersetzt =
        ::stat(name.c_str(), &benannt) == 0 && (benannt.st_dev != stand.Geraet || benannt.st_ino != stand.Knoten);
    if (!gleich || ersetzt)
        WirfGeaendert(name);
}

TNulstelle Nulstelle(const TStand& stand, std::uint64_t stelle) noexcept
{
    return TNulstelle::Bei(stelle, stand.Regulaer, stand.Groesse);
}

} // namespace

void LeseDatei(const std::string& name, std::string& inhalt, TNulstelle* nul)
{
    Deskriptor fd;
    TStand stand;
    OeffneEingabe(name, fd, stand);

    std::string daten;
    std::size_t gelesen = 0;
    const auto erwartet = static_cast<std::size_t>(stand.Groesse);
    daten.resize(erwartet > 0 ? erwartet : 65536);
    char probe[4096]; // a full buffer grows only if the file goes on
    bool nulGefunden = false;
    for (;;) {
        const bool voll = gelesen == daten.size();
        ssize_t n = voll ? ::read(fd.get(), probe, sizeof probe)
                         : ::read(fd.get(), daten.data() + gelesen, daten.size() - gelesen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            WirfOeffnen(name);
        }
        if (n == 0)
            break;
        if (voll) {
            if (stand.Regulaer)
                WirfGeaendert(name); // more than its size
            daten.resize(daten.size() + (daten.size() >> 1) + 65536);
            std::memcpy(daten.data() + gelesen, probe, static_cast<std::size_t>(n));
        }
        // the first NUL ends the content: nothing after it is read
        const char* neu = daten.data() + gelesen;
        const void* ende = std::memchr(neu, '\0', static_cast<std::size_t>(n));
        gelesen += static_cast<std::size_t>(n);
        if (ende) {
            gelesen = static_cast<std::size_t>(static_cast<const char*>(ende) - daten.data());
            nulGefunden = true;
            break;
        }
    }
    PruefeStand(name, fd.get(), stand, !nulGefunden, gelesen);
    daten.resize(gelesen);
    if (nul)
        *nul = nulGefunden ? Nulstelle(stand, gelesen) : TNulstelle{};
    inhalt.swap(daten);
}

Vorhanden Vorhandenes(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return Vorhanden::Nichts;
    if (S_ISFIFO(st.st_mode))
        return Vorhanden::Strom;
    if (S_ISCHR(st.st_mode)) {
        // the null device, a terminal (the console, a serial line, a pseudo-terminal)
        const unsigned haupt = major(st.st_rdev), neben = minor(st.st_rdev);
        const bool strom = (haupt == 1 && neben == 3) || haupt == 4 || haupt == 5 || (haupt >= 136 && haupt <= 143);
        return strom ? Vorhanden::Strom : Vorhanden::Geraet;
    }
    if (!S_ISREG(st.st_mode))
        return Vorhanden::Geraet;
    return LiesAnfang(name, anzahl, anfang) ? Vorhanden::Datei : Vorhanden::Unlesbar;
}

bool LiesAnfang(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    // not blocking: a named pipe is no file to look into
    Deskriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::string daten(anzahl, '\0');
    std::size_t gelesen = 0;
    while (gelesen < anzahl) {
        ssize_t n = ::read(fd.get(), daten.data() + gelesen, anzahl - gelesen);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        gelesen += static_cast<std::size_t>(n);
    }
    daten.resize(gelesen);
    anfang.swap(daten);
    return true;
}

// The work file is read in pieces through this.
struct Lesedatei::Impl {
    std::string Name;
    Deskriptor Fd;
    TStand Stand;
    std::uint64_t Position = 0; // of Lies
};

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->Name = name;
    OeffneEingabe(name, impl_->Fd, impl_->Stand);
}

Lesedatei::~Lesedatei() = default;

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Stand.Groesse; }
bool Lesedatei::Regulaer() const noexcept { return impl_->Stand.Regulaer; }

void Lesedatei::Bestaetige(bool bisZumEnde, std::uint64_t gelesen)
{
    PruefeStand(impl_->Name, impl_->Fd.get(), impl_->Stand, bisZumEnde, gelesen);
}

TNulstelle Lesedatei::NulBei(std::uint64_t stelle) const noexcept { return Nulstelle(impl_->Stand, stelle); }

std::size_t Lesedatei::LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl)
{
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return 0;
    for (;;) {
        ssize_t n = ::pread(impl_->Fd.get(), ziel, anzahl, static_cast<off_t>(position));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            WirfOeffnen(impl_->Name);
    }
}

std::size_t Lesedatei::Lies(char* ziel, std::size_t anzahl)
{
    Impl& d = *impl_;
    for (;;) {
        ssize_t n = ::read(d.Fd.get(), ziel, anzahl);
        if (n >= 0) {
            d.Position += static_cast<std::uint64_t>(n);
            if (d.Stand.Regulaer && d.Position > d.Stand.Groesse)
                WirfGeaendert(d.Name); // it grows while it is read
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR)
            WirfOeffnen(d.Name);
    }
}

namespace {

// The last part of a path and the folder before it.
void Teile(const std::string& pfad, std::string& ordner, std::string& basis)
{
    ordner = Ordner(pfad);
    auto strich = pfad.rfind('/');
    basis = strich == std::string::npos ? pfad : pfad.substr(strich + 1);
}

// The final target of a name through its symbolic links: a chain is
// followed link by link, a relative target read against the folder of its
// link; the name itself where it is no link, and the first name that does
// not exist.  False for a loop (or a chain too long) and a link that cannot
// be read.
bool Endziel(const std::string& name, std::string& ziel)
{
    std::string pfad = name;
    for (int schritt = 0; schritt < 40; ++schritt) {
        struct stat st;
        if (::lstat(pfad.c_str(), &st) != 0) {
            ziel = pfad; // does not exist (yet): its folder decides
            return errno == ENOENT;
        }
        if (!S_ISLNK(st.st_mode)) {
            ziel = pfad;
            return true;
        }
        std::string verweis(st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 256, '\0');
        for (;;) {
            ssize_t n = ::readlink(pfad.c_str(), verweis.data(), verweis.size());
            if (n < 0)
                return false;
            if (static_cast<std::size_t>(n) < verweis.size()) {
                verweis.resize(static_cast<std::size_t>(n));
                break;
            }
            verweis.resize(2 * verweis.size()); // it grew meanwhile
        }
        if (verweis.empty())
            return false;
        if (verweis[0] == '/') {
            pfad = std::move(verweis);
        } else {
            std::string ordner = Ordner(pfad);
            pfad = (ordner == "/" ? ordner : ordner + "/") + verweis;
        }
    }
    return false;
}

// Waits for the exclusive lock of the file, for at most the time given;
// false once it has passed.  Other failures of the lock throw.
bool WarteAufSperre(int fd, std::chrono::steady_clock::time_point bis, const std::string& name)
{
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            WirfErstellen(name);
        if (std::chrono::steady_clock::now() >= bis)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(2 * pause, std::chrono::milliseconds(50));
    }
}

bool Gleich(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

void RaeumeZwischendateienAuf() noexcept
{
    FuerJedeZwischendatei([](const TZwischeneintrag& e) { ::unlinkat(e.Ordner, e.Name, 0); });
}

namespace {

void BeimAbbruch(int signal)
{
    RaeumeZwischendateienAuf();
    // ended as by the signal itself (the shell shows 128 + signal)
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t eins;
    sigemptyset(&eins);
    sigaddset(&eins, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &eins, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

} // namespace

void RaeumeBeiAbbruchAuf() noexcept
{
    struct sigaction aufraeumen {};
    aufraeumen.sa_handler = BeimAbbruch;
    sigemptyset(&aufraeumen.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&aufraeumen.sa_mask, signal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // a signal the caller ignores (nohup, a background job) stays ignored
        struct sigaction vorher {};
        if (::sigaction(signal, nullptr, &vorher) == 0 && vorher.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &aufraeumen, nullptr);
    }
}

struct Schreibdatei::Impl {
    std::string Name;          // as passed
    std::string Ordner, Basis; // of the file replaced: the final target of a link
    Deskriptor Dir;            // its folder
    struct stat OrdnerStand {};
    Deskriptor Alt, Fd;
    TZwischeneintrag Zwischen; // the new file's name in the folder, once it has one
    bool Benannt = false;      // the new file has that name
    bool Direkt = false;       // a pipe or a device, written into
    bool Fertig = false;

    void Benenne(const std::string& zwischen)
    {
        if (zwischen.size() >= sizeof Zwischen.Name)
            WirfErstellen(Name);
        std::memcpy(Zwischen.Name, zwischen.c_str(), zwischen.size() + 1);
        Zwischen.Ordner = Dir.get();
        MeldeZwischendatei(&Zwischen);
        Benannt = true;
    }

    void EntferneNamen() noexcept
    {
        if (Benannt) {
            ::unlinkat(Dir.get(), Zwischen.Name, 0);
            MeldeZwischendateiAb(&Zwischen);
            Benannt = false;
        }
    }

    // The new file is given up: removed, and nothing more is written.
    void Verwerfen() noexcept
    {
        if (!Fertig)
            EntferneNamen();
        Fd.reset(-1);
        Fertig = true;
    }

    // The new file, without a name where the file system can make one so,
    // else under a temporary name in the folder.
    void ErzeugeNeu()
    {
        int neu = ::openat(Dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (neu >= 0) {
            // it gets its name through /proc: a process may not link a
            // descriptor itself without a privilege
            char pfad[64];
            std::snprintf(pfad, sizeof pfad, "/proc/self/fd/%d", neu);
            struct stat st;
            if (::stat(pfad, &st) == 0) {
                Fd.reset(neu);
                return;
            }
            ::close(neu);
        }
        for (int versuch = 0; versuch < 100; ++versuch) {
            std::string zwischen = Zwischenname(Basis);
            neu = ::openat(Dir.get(), zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
            if (neu >= 0) {
                Fd.reset(neu);
                Benenne(zwischen);
                return;
            }
            if (errno != EEXIST)
                WirfErstellen(Name);
        }
        WirfErstellen(Name);
    }

    // The file under the name locked, once another save of it (or another
    // holder of its lock) has let it go: nobody of ours reads or writes it
    // while it is replaced.  A file that took its place meanwhile is the one
    // waited for then.  Throws EFehler(Erstellen, Belegt) once the time has
    // passed.
    void SperreAlte()
    {
        const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(MIRELUND_WARTESEKUNDEN);
        for (;;) {
            Alt.reset(::openat(Dir.get(), Basis.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
            if (Alt.get() < 0)
                return; // none (any more), or one that cannot be read: replaced without the lock
            if (!WarteAufSperre(Alt.get(), bis, Name))
                WirfBelegt(Name);
            struct stat gesperrt, jetzt;
            if (::fstat(Alt.get(), &gesperrt) != 0)
                WirfErstellen(Name);
            if (::fstatat(Dir.get(), Basis.c_str(), &jetzt, 0) != 0 || Gleich(gesperrt, jetzt))
                return;
        }
    }

    // The new file under a temporary name, where it has none yet.
    bool GibNamen()
    {
        if (Benannt)
            return true;
        char pfad[64];
        std::snprintf(pfad, sizeof pfad, "/proc/self/fd/%d", Fd.get());
        for (int versuch = 0; versuch < 100; ++versuch) {
            std::string zwischen = Zwischenname(Basis);
            Benenne(zwischen); // before it exists: a signal may come in between
            if (::linkat(AT_FDCWD, pfad, Dir.get(), zwischen.c_str(), AT_SYMLINK_FOLLOW) == 0)
                return true;
            const int fehler = errno;
            MeldeZwischendateiAb(&Zwischen);
            Benannt = false;
            if (fehler != EEXIST)
                return false;
        }
        return false;
    }
};

Schreibdatei::Schreibdatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.Name = name;
    if (name.empty())
        WirfErstellen(name);

    // A pipe, a device or a socket is written into as it is: replacing it by a
    // file would take its place away (think of /dev/null or /dev/stdout, a
    // link to a descriptor that names no path).  A named pipe waits for its
    // reader, as pipes do.
    struct stat st;
    const bool da = ::stat(name.c_str(), &st) == 0;
    if (!da && errno != ENOENT)
        WirfErstellen(name); // a loop of links, a folder that may not be entered
    if (da && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode) || ::access(name.c_str(), W_OK) != 0)
            WirfErstellen(name);
        d.Fd.reset(::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (d.Fd.get() < 0)
            WirfErstellen(name);
        d.Direkt = true;
        return;
    }

    // the file replaced: where the links lead, also where nothing is yet
    std::string ziel;
    if (da) {
        char* echt = ::realpath(name.c_str(), nullptr);
        if (!echt)
            WirfErstellen(name);
        ziel = echt;
        std::free(echt);
    } else if (!Endziel(name, ziel)) {
        WirfErstellen(name);
    }
    if (ziel.back() == '/')
        WirfErstellen(name);
    Teile(ziel, d.Ordner, d.Basis);
    if (d.Basis.empty() || d.Basis == "." || d.Basis == "..")
        WirfErstellen(name);
    d.Dir.reset(::open(d.Ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.Dir.get() < 0 || ::fstat(d.Dir.get(), &d.OrdnerStand) != 0)
        WirfErstellen(name);

    const bool vorhanden = ::fstatat(d.Dir.get(), d.Basis.c_str(), &st, 0) == 0;
    if (!vorhanden && errno != ENOENT)
        WirfErstellen(name);
    if (vorhanden && S_ISDIR(st.st_mode))
        WirfErstellen(name);
    // a file that may not be written is not replaced either
    if (vorhanden && ::faccessat(d.Dir.get(), d.Basis.c_str(), W_OK, 0) != 0)
        WirfErstellen(name);
    if (vorhanden && !S_ISREG(st.st_mode)) {
        // it became one meanwhile
        d.Fd.reset(::openat(d.Dir.get(), d.Basis.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (d.Fd.get() < 0)
            WirfErstellen(name);
        d.Direkt = true;
        return;
    }

    d.ErzeugeNeu();
    // the new file is the one another save waits for once it has taken the place
    ::flock(d.Fd.get(), LOCK_EX | LOCK_NB);
    if (vorhanden) {
        // the new file takes the place of the old one with its owner and rights
        if (::fchown(d.Fd.get(), st.st_uid, st.st_gid) != 0) {
            // not allowed for others' files: the new file stays ours
        }
        (void)::fchmod(d.Fd.get(), st.st_mode & 07777);
    }
}

Schreibdatei::~Schreibdatei() { impl_->Verwerfen(); }

void Schreibdatei::Schreibe(std::span<const std::string_view> inhalt)
{
    Impl& d = *impl_;
    if (d.Fertig)
        WirfSchreiben();
    if (!SchreibeAlles(d.Fd.get(), inhalt)) {
        d.Verwerfen();
        WirfSchreiben();
    }
}

void Schreibdatei::Abschliessen()
{
    Impl& d = *impl_;
    if (d.Fertig)
        WirfSchreiben();
    if (d.Direkt) {
        d.Fertig = true; // written into directly
        d.Fd.reset(-1);
        return;
    }
    if (::fsync(d.Fd.get()) != 0) {
        d.Verwerfen();
        WirfSchreiben();
    }
    try {
        d.SperreAlte();
    } catch (...) {
        d.Verwerfen();
        throw;
    }
    // a folder that moved or went away meanwhile is no longer where the
    // result is wanted
    struct stat ordner;
    if (::stat(d.Ordner.c_str(), &ordner) != 0 || !Gleich(ordner, d.OrdnerStand) || !d.GibNamen() ||
        ::renameat(d.Dir.get(), d.Zwischen.Name, d.Dir.get(), d.Basis.c_str()) != 0) {
        d.Verwerfen();
        WirfErstellen(d.Name);
    }
    MeldeZwischendateiAb(&d.Zwischen);
    d.Benannt = false;
    d.Fertig = true;
    d.Fd.reset(-1);
    d.Alt.reset(-1);
    (void)::fsync(d.Dir.get());
}

} // namespace mirelund::plattform
