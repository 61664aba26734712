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

// Reads the whole file, sharing it only with readers.  inhalt is replaced
// only once the whole file has been read.  Throws EFehler(Oeffnen) naming
// the file.
void LeseDatei(const std::string& name, std::string& inhalt);

// The first bytes (up to anzahl) of a regular file, read without waiting
// for anything; false for a name that is no regular file or cannot be read.
bool LiesAnfang(const std::string& name, std::size_t anzahl, std::string& anfang);

// A file read from the first byte to the last in pieces, shared only with
// readers while it is open, so that a large file need not be held in memory
// as a whole.  The constructor throws EFehler(Oeffnen) naming the file, and
// so do Lies and LiesAb when reading fails.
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
// then keeps its bytes and no temporary file remains.  (A pipe or a device
// is written into directly.)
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

inline void SpeichereDatei(const std::string& name, std::span<const std::string_view> inhalt)
{
    Schreibdatei datei(name);
    datei.Schreibe(inhalt);
    datei.Abschliessen();
}

inline void SpeichereDatei(const std::string& name, std::string_view inhalt) { SpeichereDatei(name, {&inhalt, 1}); }

} // namespace mirelund::plattform
