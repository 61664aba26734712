// Jobs at the same time.  Linux: Auftraege_linux.cpp (a thread per job),
// Windows: Auftraege_windows.cpp (a Win32 thread per job).
#pragma once

#include <cstddef>
#include <functional>

namespace mirelund::plattform {

// How many jobs can usefully run at the same time: the processors the
// process may use.
std::size_t Rechenkerne() noexcept;

// Runs auftrag(0) to auftrag(n - 1) and returns when all have ended.  The
// jobs may run at the same time, each on a thread of its own (auftrag(0) on
// the calling one), or one after the other in any order on the calling
// thread: a job whose thread cannot be started, or which gets no place in
// the process's budget of worker threads (as many alive at once, over all
// calls together, as Rechenkerne()), runs on the calling thread.  Callers
// rely on neither.  The jobs must not throw, and must need no more
// than 1 MiB of stack: Windows' threads reserve that much each (its usual
// default for a thread).
void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag);

} // namespace mirelund::plattform
