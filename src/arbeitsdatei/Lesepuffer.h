// The reader's buffer: the data of the lines not yet read, then room for
// the next piece.
#pragma once

#include "plattform/Speicher.h"

#include <cstddef>
#include <memory>

namespace mirelund {

// Readable bytes that follow the data of the buffer, for the scan.
inline constexpr std::size_t kNachlauf = 64;

// The read buffer: the data of the lines not yet read, then room for the
// next piece, which always begins on a 64-byte boundary (copying from the
// system into an unaligned place is several times slower).
class TLesepuffer {
public:
    static constexpr std::size_t kAusrichtung = 64;

    explicit TLesepuffer(std::size_t kapazitaet) { Neu(kapazitaet); }

    char* Daten() const noexcept { return daten_; }
    std::size_t Belegt() const noexcept { return belegt_; }

    // Room for n more bytes at an aligned place after the data.
    char* Platz(std::size_t n);

    void Dazu(std::size_t n) noexcept { belegt_ += n; }
    void Verbrauche(std::size_t n) noexcept
    {
        daten_ += n;
        belegt_ -= n;
    }

private:
    // In the store memory of the platform: only the pages written are
    // taken, and a buffer grown for a long line goes on large pages.
    void Neu(std::size_t kapazitaet);
    // The same, the store grown with its bytes kept (where they now stand
    // is the caller's to mind).
    void Wachse(std::size_t kapazitaet);
    // The first aligned place of the store, the buffer's size.
    void Richte(std::size_t kapazitaet) noexcept;

    std::unique_ptr<plattform::Grossspeicher> speicher_;
    char* basis_ = nullptr;
    char* daten_ = nullptr;
    std::size_t belegt_ = 0, kapazitaet_ = 0;
};

} // namespace mirelund
