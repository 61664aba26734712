// The operating system behind one narrow interface.  Each platform has one
// file that implements it (Linux: Plattform_linux.cpp, Windows:
// Plattform_windows.cpp); nothing else in the library includes a system
// header.
//
// Failures are thrown as EFehler with the messages of the file rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund::plattform {

// A local point in time, whole seconds.
struct Zeitpunkt {
    int Jahr = 0, Monat = 0, Tag = 0;
    int Stunde = 0, Minute = 0, Sekunde = 0;
};

// The file date of a name: true when the name is an existing entry that is
// not a folder and whose last-write time, in local time, fits the MS-DOS
// date and time form (years 1980 to 2107).  The seconds are rounded down to
// an even number.  This is also the existence test of input files.
bool Dateidatum(const std::string& name, Zeitpunkt& datum);

// The local time now, cut to whole seconds.
Zeitpunkt Jetzt();

// Date and time text by the regional settings read when the library was
// loaded: the short date, then (unless the time is midnight) a blank and the
// time of day.  Windows-1252.
std::string DatumZeitText(const Zeitpunkt& zeit);

// Reads the whole file, sharing it only with readers.
// Throws EFehler(Oeffnen) naming the file.
void LeseDatei(const std::string& name, std::string& inhalt);

// A file read from the first byte to the last in pieces, shared only with
// readers while it is open, so that a large file need not be held in memory
// as a whole.  The constructor throws EFehler(Oeffnen) naming the file, and
// so does Lies when reading fails.
class Lesedatei {
public:
    explicit Lesedatei(const std::string& name);
    ~Lesedatei();
    Lesedatei(const Lesedatei&) = delete;
    Lesedatei& operator=(const Lesedatei&) = delete;

    // Reads up to anzahl further bytes into ziel; 0 at the end of the file.
    std::size_t Lies(char* ziel, std::size_t anzahl);

    // The size of a regular file when it was opened; 0 for anything else
    // (a pipe or a device), which can only be read front to back by Lies.
    std::uint64_t Groesse() const noexcept;

    // Reads up to anzahl bytes from the position on, without moving the
    // place of Lies; 0 at the end of the file.  Several threads may read
    // one file this way at the same time.
    std::size_t LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Replaces the file by the content, as a whole or not at all: the content
// goes to a new file in the same folder, which then takes the place of the
// old one.  Throws EFehler(Erstellen) or EFehler(Schreiben); the old file
// then keeps its bytes and no temporary file remains.
void SpeichereDatei(const std::string& name, std::string_view inhalt);

// A good size for the blocks of a store in Grossspeicher.  With 64-bit
// addresses a block can be large: only the pages written are taken, and
// fewer blocks mean fewer calls into the system, which block the other
// threads of the process meanwhile.  With 32-bit addresses, room is scarce.
inline constexpr std::size_t kGrossblock = sizeof(void*) >= 8 ? std::size_t{32} << 20 : std::size_t{2} << 20;

// Zeroed memory for a large store that is filled front to back, on the
// system's large pages where it offers them and the store is as large as
// one (which spares most page faults).  The constructor throws
// std::bad_alloc.
class Grossspeicher {
public:
    explicit Grossspeicher(std::size_t groesse);
    ~Grossspeicher();
    Grossspeicher(Grossspeicher&& o) noexcept : daten_(o.daten_), groesse_(o.groesse_) { o.daten_ = nullptr; }
    Grossspeicher(const Grossspeicher&) = delete;
    Grossspeicher& operator=(const Grossspeicher&) = delete;
    Grossspeicher& operator=(Grossspeicher&&) = delete;

    char* Daten() const noexcept { return daten_; }

private:
    char* daten_;
    std::size_t groesse_;
};

// How many jobs can usefully run at the same time: 1 where the platform
// runs them one after the other.
std::size_t Rechenkerne() noexcept;

// Runs auftrag(0) to auftrag(n - 1) at the same time, each on a thread of
// its own (auftrag(0) on the calling one), and returns when all have ended.
// A job whose thread cannot be started runs on the calling thread.  The
// jobs must not throw.
void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag);

// Runs auftrag(0) to auftrag(n - 1), at the same time if parallel is set,
// and then throws the exception of the lowest-numbered job that threw, so
// that the outcome is that of running them in order.
template <class F>
void JederAuftrag(std::size_t n, bool parallel, F&& auftrag)
{
    if (!parallel || n < 2) {
        for (std::size_t i = 0; i < n; ++i)
            auftrag(i);
        return;
    }
    std::vector<std::exception_ptr> fehler(n);
    Gleichzeitig(n, [&](std::size_t i) {
        try {
            auftrag(i);
        } catch (...) {
            fehler[i] = std::current_exception();
        }
    });
    for (auto& f : fehler)
        if (f)
            std::rethrow_exception(f);
}

// The report comparison: the user's collation with case ignored.  One
// instance belongs to one job; instances share nothing mutable.
class Sortierung {
public:
    Sortierung();
    ~Sortierung();
    Sortierung(const Sortierung&) = delete;
    Sortierung& operator=(const Sortierung&) = delete;

    // A key whose byte-wise order is the comparison's order; equal keys mean
    // equal texts.  The text is Windows-1252.
    void Schluessel(std::string_view text, std::string& schluessel);

    // Bytes that weigh alone: for each byte its rank from 1, or 0.  Among
    // texts of ranked bytes only, the texts' ranks byte for byte order and
    // merge them as Schluessel does (such keys and those of Schluessel are
    // not to be mixed).  Null where the platform offers no ranks.
    const unsigned char* Raenge() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace mirelund::plattform
