// A large work file read in areas at the same time.
#pragma once

#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecken.h"
#include "arbeitsdatei/Zeilenbuch.h"
#include "plattform/Dateien.h"

#include <cstddef>
#include <cstdint>

namespace mirelund {

// An area is worth a thread from this size on, and a file is cut into at
// most so many areas.
inline constexpr std::uint64_t kBereichMindestens = 8 * 1024 * 1024;
inline constexpr std::size_t kBereicheHoechstens = 16;
// The areas cut off the rest of others while they are read (TTeilung), at
// most, per area the file is cut into.
inline constexpr std::size_t kTeilbereicheJeBereich = 4;
// The address space an area may take at most while it is read: its first
// store block, and its thread's stack and heap (which the C library
// reserves 64 MiB of address space for, with 64-bit addresses).
inline constexpr std::uint64_t kBereichAdressraum =
    kGrossblock + (sizeof(void*) >= 8 ? std::uint64_t{66} << 20 : std::uint64_t{4} << 20);

// The bytes an area reads between two calls of TBereichsarbeit::Gelesen,
// about: the records of the sections read meanwhile are still in the cache.
inline constexpr std::uint64_t kArbeitsschritt = std::uint64_t{4} << 20;

// How the areas are cut further while they are read: a job whose area is
// done takes over the second half of what is left of the area with the most
// left (from a line beginning on), where that is at least Mindestens bytes,
// up to Hoechstens areas in all; an area is read Schritt bytes at a time
// at most, as far as it can be cut, and the work on its sections is done
// every Arbeitsschritt bytes (TBereichsarbeit).
struct TTeilung {
    std::uint64_t Mindestens = std::uint64_t{4} << 20;
    std::size_t Hoechstens = 0; // 0: no more than the areas the file is cut into
    std::size_t Schritt = std::size_t{128} << 10;
    std::uint64_t Arbeitsschritt = kArbeitsschritt;
};

// Work on the sections of an area in the job that read it, while they are
// at hand.  The areas are numbered from 0 as they are made (not in file
// order).  Beginne comes first (before any job; a failure leaves the work
// out), then Gelesen for each area as it is read (every
// TTeilung::Arbeitsschritt bytes or so, and once it is read), from the jobs at the same time, then,
// once the areas are read, Verbunden for each area that counts, in file
// order, as it is joined, and Fertig at the end of a reading that
// succeeded: without Fertig, nothing of it is to be used.
class TBereichsarbeit {
public:
    virtual ~TBereichsarbeit() = default;
    // hoechstens: the areas there may be; groesse: the file's size.
    virtual void Beginne(std::size_t hoechstens, std::uint64_t groesse) = 0;
    // The area has read bytes of the file so far, of umfang as far as
    // known now (it may still be cut shorter); ganz: all of it.  Its first
    // n sections are final (n grows from call to call), the others may
    // still change: its last one gets values from the lines after it, in
    // the area or in the first lines of the areas after it.
    virtual void Gelesen(std::size_t bereich, const TStrecken& strecken, std::size_t n, std::uint64_t bytes,
                         std::uint64_t umfang, bool ganz) noexcept = 0;
    // The area's anzahl sections stand from number ab on in the joined list.
    virtual void Verbunden(std::size_t bereich, std::size_t ab, std::size_t anzahl) noexcept = 0;
    virtual void Fertig() noexcept = 0;
    // What was done is not to be used (the reading failed or begins again
    // front to back): its room may be given up.
    virtual void Verwirf() noexcept = 0;
};

// Reads the file in the given number of areas (2 or more) at the same time
// and appends their sections to strecken, exactly those of reading the file
// front to back.  Each area reads the lines that begin in it, the last one
// to the end of the file however long it is by then; the lines of an area
// before its first section belong to the last section before the area.
// Throws the failure of the first area, in file order, that failed before
// a NUL ended the content (and read errors after it).  buch, if given, gets
// the lines of the sections and values.  arbeit, if given, is done on the
// areas as they are read.
void LadeInBereichen(TStrecken& strecken, plattform::Lesedatei& datei, std::size_t bereiche, Scanfunktion scan,
                     TZeilenbuch* buch, const TTeilung& teilung = {}, TBereichsarbeit* arbeit = nullptr);

} // namespace mirelund
