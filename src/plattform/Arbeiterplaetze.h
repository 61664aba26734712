// The budget of worker threads of the jobs service, which all calls of a
// process share: at most as many worker threads alive at once as the process
// may use processors.  A job that gets no place runs on the calling thread.
// (For Auftraege_linux.cpp and Auftraege_windows.cpp.)
#pragma once

#include "plattform/Auftraege.h"

#include <atomic>
#include <cstddef>
#include <functional>

namespace mirelund::plattform {

inline std::atomic<std::size_t> arbeitendeFaeden{0};

// Takes a place for a thread about to be started; false where none is free.
inline bool NimmPlatz() noexcept
{
    static const std::size_t grenze = Rechenkerne();
    std::size_t n = arbeitendeFaeden.load(std::memory_order_relaxed);
    while (n < grenze)
        if (arbeitendeFaeden.compare_exchange_weak(n, n + 1, std::memory_order_acq_rel))
            return true;
    return false;
}

// Gives the place back, once its thread has ended (or did not start).
inline void GibPlatz() noexcept { arbeitendeFaeden.fetch_sub(1, std::memory_order_acq_rel); }

// The jobs of one call of Gleichzeitig, each taken once, in order, by
// whichever of its threads is free next: a job that takes long holds one
// thread only, and a thread that could not be had leaves its share to the
// others.
class TAuftragsliste {
public:
    TAuftragsliste(std::size_t n, const std::function<void(std::size_t)>& auftrag) noexcept : n_(n), auftrag_(auftrag)
    {
    }

    // Does the next job; false where none was left.
    bool Naechster()
    {
        const std::size_t i = naechster_.fetch_add(1, std::memory_order_relaxed);
        if (i >= n_)
            return false;
        auftrag_(i);
        return true;
    }

    // Does jobs until none is left.
    void Arbeite()
    {
        while (Naechster()) {
        }
    }

    // Whether a thread started now would still find a job once the calling
    // thread has taken its next one.
    bool LohntFaden() const noexcept { return naechster_.load(std::memory_order_relaxed) + 1 < n_; }

private:
    const std::size_t n_;
    const std::function<void(std::size_t)>& auftrag_;
    std::atomic<std::size_t> naechster_{0};
};

} // namespace mirelund::plattform
