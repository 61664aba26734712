// The budget of worker threads of the jobs service, which all calls of a
// process share: at most as many worker threads alive at once as the process
// may use processors.  A job that gets no place runs on the calling thread.
// (For Auftraege_linux.cpp and Auftraege_windows.cpp.)
#pragma once

#include "plattform/Auftraege.h"

#include <atomic>
#include <cstddef>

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

} // namespace mirelund::plattform
