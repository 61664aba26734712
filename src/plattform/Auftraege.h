// Jobs at the same time.  Linux: Auftraege_linux.cpp (a thread per job),
// Windows: Auftraege_windows.cpp (one job after the other on the calling
// thread).
#pragma once

#include <cstddef>
#include <functional>

namespace mirelund::plattform {

// How many jobs can usefully run at the same time: the processors the
// process may use, or 1 where the platform runs jobs one after the other
// (the Windows DLL).
std::size_t Rechenkerne() noexcept;

// Runs auftrag(0) to auftrag(n - 1) and returns when all have ended.  The
// jobs may run at the same time, each on a thread of its own (auftrag(0) on
// the calling one), or one after the other in any order on the calling
// thread: where Rechenkerne() is 1 they always do, and elsewhere a job
// whose thread cannot be started runs on the calling thread.  Callers rely
// on neither.  The jobs must not throw.
void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag);

} // namespace mirelund::plattform
