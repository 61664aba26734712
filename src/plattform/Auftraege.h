// Jobs at the same time.  Linux: Auftraege_linux.cpp (a thread per job),
// Windows: Auftraege_windows.cpp (a Win32 thread per job).  Above the
// service: jobs whose failures come out as if they had run in order, the
// pieces (Stueck) a range of entries is cut into for them, and the rule from
// how many entries work is shared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <vector>

namespace mirelund::plattform {

// How many jobs can usefully run at the same time: the processors the
// process may use.
std::size_t Rechenkerne() noexcept;

// Runs auftrag(0) to auftrag(n - 1) and returns when all have ended.  The
// jobs are taken in order, each by whichever thread is free next: the
// calling thread and worker threads, as many as there are jobs left for
// them and places in the process's budget of worker threads (as many alive
// at once, over all calls together, as Rechenkerne()); a place given up by
// another call while the calling thread is at work is taken up.  Without a
// worker thread (none can be started, no place) every job runs on the
// calling thread.  Callers rely on no thread and no order.  The jobs must
// not throw, and must need no more than 1 MiB of stack: Windows' threads
// reserve that much each (its usual default for a thread).
void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag);

} // namespace mirelund::plattform

namespace mirelund {

// From this many entries on (sections, entries of a list), work on them is
// shared among jobs at the same time.
inline constexpr std::size_t kVerteilenAb = 8192;

// Whether work on so many entries is shared: from kVerteilenAb on, where the
// process may use more than one processor.
inline bool LohntVerteilung(std::size_t anzahl) noexcept
{
    return anzahl >= kVerteilenAb && plattform::Rechenkerne() > 1;
}

// Runs auftrag(0) to auftrag(n - 1) at the same time (plattform::Gleichzeitig)
// and gives what each job threw, in job order (null where it ended well).
template <class F>
std::vector<std::exception_ptr> FehlerJeAuftrag(std::size_t n, F&& auftrag)
{
    std::vector<std::exception_ptr> fehler(n);
    plattform::Gleichzeitig(n, [&](std::size_t i) {
        try {
            auftrag(i);
        } catch (...) {
            fehler[i] = std::current_exception();
        }
    });
    return fehler;
}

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
    for (auto& f : FehlerJeAuftrag(n, auftrag))
        if (f)
            std::rethrow_exception(f);
}

// The number of pieces JedesStueck cuts n entries into: one, or where
// parallel is set as many as give each at least kVerteilenAb entries, at
// most eight.
inline std::size_t Stueckzahl(std::size_t n, bool parallel) noexcept
{
    constexpr std::size_t kStueckeHoechstens = 8;
    return parallel ? std::max<std::size_t>(1, std::min(kStueckeHoechstens, n / kVerteilenAb)) : 1;
}

// Calls stueck(k, von, bis) for the pieces k of the entries 0 to n - 1, in
// order or at the same time; failures come out as from JederAuftrag.
template <class F>
void JedesStueck(std::size_t n, bool parallel, F&& stueck)
{
    const std::size_t stuecke = Stueckzahl(n, parallel);
    JederAuftrag(stuecke, parallel, [&](std::size_t k) { stueck(k, n * k / stuecke, n * (k + 1) / stuecke); });
}

} // namespace mirelund
