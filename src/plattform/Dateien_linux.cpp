// Linux: POSIX files.
#include "plattform/Dateien.h"

#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "plattform/Umgebung_linux.h"
#include "plattform/Zwischenname.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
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

std::string Zwischenname(const std::string& ziel)
{
    static std::atomic<unsigned> zaehler{0};
    auto strich = ziel.rfind('/');
    std::size_t kopf = strich == std::string::npos ? 0 : strich + 1;
    unsigned long x = static_cast<unsigned long>(::getpid()) * 2654435761u ^
                      static_cast<unsigned long>(std::time(nullptr)) ^
                      (static_cast<unsigned long>(zaehler.fetch_add(1)) << 16) ^ reinterpret_cast<std::uintptr_t>(&x);
    std::string_view z(ziel);
    return plattform::Zwischenname(z.substr(0, kopf), z.substr(kopf), 200, x);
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

// Opens an input file for reading, shared only with readers; its size
// when it is a regular file, else 0.  Throws EFehler(Oeffnen) naming it.
void OeffneEingabe(const std::string& name, Deskriptor& fd, std::uint64_t& groesse)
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
    groesse = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

} // namespace

void LeseDatei(const std::string& name, std::string& inhalt)
{
    Deskriptor fd;
    std::uint64_t groesse = 0;
    OeffneEingabe(name, fd, groesse);

    std::string daten;
    std::size_t gelesen = 0;
    const auto erwartet = static_cast<std::size_t>(groesse);
    daten.resize(erwartet > 0 ? erwartet : 65536);
    char probe[4096]; // a full buffer grows only if the file goes on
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
            daten.resize(daten.size() + (daten.size() >> 1) + 65536);
            std::memcpy(daten.data() + gelesen, probe, static_cast<std::size_t>(n));
        }
        gelesen += static_cast<std::size_t>(n);
    }
    daten.resize(gelesen);
    inhalt.swap(daten);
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
    std::uint64_t Groesse = 0;
};

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->Name = name;
    OeffneEingabe(name, impl_->Fd, impl_->Groesse);
}

Lesedatei::~Lesedatei() = default;

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Groesse; }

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
    for (;;) {
        ssize_t n = ::read(impl_->Fd.get(), ziel, anzahl);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            WirfOeffnen(impl_->Name);
    }
}

struct Schreibdatei::Impl {
    std::string Name, Ziel, Zwischen; // as passed; the file replaced; the new file ("" where written into directly)
    Deskriptor Alt, Fd;
    bool Fertig = false;

    // The new file is given up: removed, and nothing more is written.
    void Verwerfen() noexcept
    {
        if (!Zwischen.empty() && !Fertig)
            ::unlink(Zwischen.c_str());
        Fd.reset(-1);
        Fertig = true;
    }
};

Schreibdatei::Schreibdatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.Name = name;
    if (name.empty())
        WirfErstellen(name);

    d.Ziel = name;
    struct stat lst;
    if (::lstat(name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // replace the file the link points to, not the link
        if (char* echt = ::realpath(name.c_str(), nullptr)) {
            d.Ziel = echt;
            std::free(echt);
        }
    }
    struct stat st;
    bool vorhanden = ::stat(d.Ziel.c_str(), &st) == 0;
    if (vorhanden && S_ISDIR(st.st_mode))
        WirfErstellen(name);
    if (!vorhanden && d.Ziel.back() == '/')
        WirfErstellen(name);
    // a file that may not be written is not replaced either
    if (vorhanden && ::access(d.Ziel.c_str(), W_OK) != 0)
        WirfErstellen(name);
    if (vorhanden && !S_ISREG(st.st_mode)) {
        // A pipe, a device or a socket is written into as it is: replacing it by a
        // file would take its place away (think of /dev/null or /dev/stdout).  A
        // named pipe waits for its reader, as pipes do.
        d.Fd.reset(::open(d.Ziel.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (d.Fd.get() < 0)
            WirfErstellen(name);
        return;
    }

    // Nobody of ours may read or write the old file while it is replaced.
    d.Alt.reset(vorhanden ? ::open(d.Ziel.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1);
    if (d.Alt.get() >= 0 && ::flock(d.Alt.get(), LOCK_EX | LOCK_NB) != 0)
        WirfErstellen(name);

    for (int versuch = 0; versuch < 100 && d.Fd.get() < 0; ++versuch) {
        std::string zwischen = Zwischenname(d.Ziel);
        int neu = ::open(zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (neu >= 0) {
            d.Fd.reset(neu);
            d.Zwischen = std::move(zwischen);
        } else if (errno != EEXIST) {
            WirfErstellen(name);
        }
    }
    if (d.Fd.get() < 0)
        WirfErstellen(name);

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
    if (d.Zwischen.empty()) {
        d.Fertig = true; // written into directly
        d.Fd.reset(-1);
        return;
    }
    if (::fsync(d.Fd.get()) != 0) {
        d.Verwerfen();
        WirfSchreiben();
    }
    if (::rename(d.Zwischen.c_str(), d.Ziel.c_str()) != 0) {
        d.Verwerfen();
        WirfErstellen(d.Name);
    }
    d.Fertig = true;
    d.Fd.reset(-1);
    d.Alt.reset(-1);
    Deskriptor ordner(::open(Ordner(d.Ziel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner.get() >= 0)
        (void)::fsync(ordner.get());
}

} // namespace mirelund::plattform
