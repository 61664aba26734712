// Memory for large stores.  Linux: Speicher_linux.cpp (mmap, large pages),
// Windows: Speicher_windows.cpp (the C heap).
#pragma once

#include <cstddef>
#include <cstdint>

namespace mirelund::plattform {

// The address space the process may still take (Linux: below its limit,
// ulimit -v; Windows: what its address space has free), as far as the
// system tells; the largest number where there is no limit.
std::uint64_t FreierAdressraum() noexcept;

// Zeroed memory for a large store that is filled front to back, on the
// system's large pages where it offers them and the store is as large as
// one (which spares most page faults); only the pages written are taken.
// The constructor throws std::bad_alloc.
class Grossspeicher {
public:
    explicit Grossspeicher(std::size_t groesse);
    ~Grossspeicher();
    Grossspeicher(Grossspeicher&& o) noexcept : daten_(o.daten_), groesse_(o.groesse_) { o.daten_ = nullptr; }
    Grossspeicher(const Grossspeicher&) = delete;
    Grossspeicher& operator=(const Grossspeicher&) = delete;
    Grossspeicher& operator=(Grossspeicher&&) = delete;

    char* Daten() const noexcept { return daten_; }

    // Grows the store to at least groesse bytes, which may move it; its
    // bytes stay (the new ones are zero).  Where the system can, the pages
    // are moved, not copied, so that the old and the new store never take
    // room at once.  Throws std::bad_alloc; the store is then unchanged.
    void Wachse(std::size_t groesse);

private:
    char* daten_;
    std::size_t groesse_;
};

} // namespace mirelund::plattform
