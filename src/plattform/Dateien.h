// Files: existence and date, reading as a whole and in pieces, and saving
// as a whole or not at all.  Linux: Dateien_linux.cpp (POSIX), Windows:
// Dateien_windows.cpp (Win32).
//
// Failures are thrown as EFehler with the messages of the file rules.
#pragma once

#include "plattform/Zeitpunkt.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace mirelund::plattform {

// The file date of a name: true when the name is an existing entry that is
// not a folder and whose last-write time, in local time, fits the MS-DOS
// date and time form (years 1980 to 2107).  The seconds are rounded down to
// an even number.  This is also the existence test of input files.
bool Dateidatum(const std::string& name, Zeitpunkt& datum);

// A file name as passed, in UTF-8: on Linux the names are the file system's
// bytes, by convention UTF-8, and stay so where they are valid UTF-8; else
// (and on Windows, whose ANSI names are Windows-1252) they are taken as
// Windows-1252.
std::string NameInUtf8(const std::string& name);

// Where the first NUL byte of a file ended its reading.
struct TNulstelle {
    bool Gefunden = false;
    std::uint64_t Stelle = 0; // its offset from the first byte
    bool RestBekannt = false; // the file's size is known (a regular file)
    std::uint64_t Rest = 0;   // the bytes from the NUL on, which were not read

    // A NUL at the offset of a file of the size given where it is known.
    static TNulstelle Bei(std::uint64_t stelle, bool groesseBekannt, std::uint64_t groesse) noexcept
    {
        TNulstelle n;
        n.Gefunden = true;
        n.Stelle = stelle;
        n.RestBekannt = groesseBekannt && groesse > stelle;
        n.Rest = n.RestBekannt ? groesse - stelle : 0;
        return n;
    }
};

// Reads the file up to its first NUL byte (the end of the content; what
// follows it is not read, so that a device without end ends at once),
// sharing it only with readers.  inhalt is replaced only once all of it has
// been read, without the NUL; nul, if given, is told where it stood.
// Throws EFehler(Oeffnen) naming the file, also with the reason Geaendert
// where a regular file changed its size, time or identity while it was read.
void LeseDatei(const std::string& name, std::string& inhalt, TNulstelle* nul = nullptr);

// The first bytes (up to anzahl) of a regular file, read without waiting
// for anything; false for a name that is no regular file or cannot be read.
bool LiesAnfang(const std::string& name, std::size_t anzahl, std::string& anfang);

// What stands under a name that a save would replace (links followed).
enum class Vorhanden {
    Nichts,   // nothing (or nothing that can be looked at: the save will tell)
    Datei,    // a regular file that can be read
    Unlesbar, // a regular file that cannot be read
    Strom,    // a pipe, the null device or a terminal: written into as it is
    Geraet,   // any other device, or a socket
};

// What stands under the name, and for a Datei its first bytes (up to
// anzahl), read without waiting for anything.
Vorhanden Vorhandenes(const std::string& name, std::size_t anzahl, std::string& anfang);

// A file read from the first byte to the last in pieces, shared only with
// readers while it is open, so that a large file need not be held in memory
// as a whole.  The constructor throws EFehler(Oeffnen) naming the file, and
// so do Lies and LiesAb when reading fails.  A regular file is held to what
// it was when it was opened: Lies throws EFehler(Oeffnen, Geaendert) once it
// gives more than its size then, and Bestaetige checks the rest.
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
    bool Regulaer() const noexcept;

    // Checks at the end of the reading that a regular file is still as it
    // was opened: its size and last-write time, and that its name still
    // names it; bisZumEnde: gelesen bytes were read from the first one to
    // the end, which must be its size.  Throws EFehler(Oeffnen, Geaendert)
    // naming the file.  Nothing for a pipe or a device.
    void Bestaetige(bool bisZumEnde, std::uint64_t gelesen);

    // Where a NUL at the offset ends the content: the bytes left out, as
    // far as they are known.
    TNulstelle NulBei(std::uint64_t stelle) const noexcept;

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
// old one.  A name that is a symbolic link (or a chain of them, each relative
// one read against its own folder) stands for its final target, which is
// replaced in its folder, also where it does not exist yet; the link stays.
// Another process's save of the same file is waited for, for at most
// MIRELUND_WARTESEKUNDEN (mirelund.h).  Throws EFehler(Erstellen) (with the
// reason Belegt once that time has passed) or EFehler(Schreiben); the old
// file then keeps its bytes and no temporary file remains.  (A pipe or a
// device is written into directly.)
inline void SpeichereDatei(const std::string& name, std::string_view inhalt);
// The same for a content in pieces, one after the other.
inline void SpeichereDatei(const std::string& name, std::span<const std::string_view> inhalt);

// A file saved in pieces as they are made, as a whole or not at all, as by
// SpeichereDatei: the pieces go to a new file in the same folder, which takes
// the place of the old one in Abschliessen.  Until then the old file keeps
// its bytes, and a Schreibdatei given up without it (a failure, an
// exception) removes its new file.  The constructor throws
// EFehler(Erstellen), Schreibe EFehler(Schreiben), Abschliessen either; after
// a failure nothing more can be written.
class Schreibdatei {
public:
    explicit Schreibdatei(const std::string& name);
    ~Schreibdatei();
    Schreibdatei(const Schreibdatei&) = delete;
    Schreibdatei& operator=(const Schreibdatei&) = delete;

    void Schreibe(std::span<const std::string_view> inhalt);
    void Schreibe(std::string_view inhalt) { Schreibe({&inhalt, 1}); }
    void Abschliessen();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Removes the new files of the saves under way that have a name in a
// folder (the fallback where the system makes no file without a name):
// for a program that is being ended by a signal.  Safe in a signal
// handler; the saves concerned can then no longer succeed.
void RaeumeZwischendateienAuf() noexcept;

// From now on, an interrupt, a termination request or a hang-up (Linux:
// SIGINT, SIGTERM, SIGHUP; Windows: Ctrl+C, Ctrl+Break, closing the
// console) first removes those files (RaeumeZwischendateienAuf), then ends
// the process as the signal would have without it.  For a program, not for
// the library: it replaces the handlers the process had.
void RaeumeBeiAbbruchAuf() noexcept;

inline void SpeichereDatei(const std::string& name, std::span<const std::string_view> inhalt)
{
    Schreibdatei datei(name);
    datei.Schreibe(inhalt);
    datei.Abschliessen();
}

inline void SpeichereDatei(const std::string& name, std::string_view inhalt) { SpeichereDatei(name, {&inhalt, 1}); }

} // namespace mirelund::plattform
