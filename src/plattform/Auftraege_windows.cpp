// Windows: each job on a Win32 thread of its own, as far as the process's
// budget of worker threads allows.
#include "plattform/Auftraege.h"

#include "plattform/Arbeiterplaetze.h"

#include <bit>
#include <cstdint>
#include <new>

#include <process.h>
#include <windows.h>

namespace mirelund::plattform {

std::size_t Rechenkerne() noexcept
{
    // the processors this process may run on (its affinity mask)
    DWORD_PTR prozess = 0, alle = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &prozess, &alle) && prozess != 0)
        return static_cast<std::size_t>(std::popcount(static_cast<std::uintptr_t>(prozess)));
    // none when the process's threads run in several processor groups: then
    // those of the group of this thread (GetActiveProcessorCount would count
    // them all, but is not there before Windows 7)
    SYSTEM_INFO info;
    ::GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<std::size_t>(info.dwNumberOfProcessors) : 1;
}

namespace {

// The address space a thread reserves for its stack.  The jobs need little
// of it (they run on the calling thread as well, whose stack is a host's
// choice); the default reserve is the host program's, which may be large,
// and in a 32-bit process many threads at once would take much of its
// address space.
constexpr unsigned kStapel = 1u << 20;

struct TFaden {
    const std::function<void(std::size_t)>* Auftrag;
    std::size_t Nummer;
    HANDLE Griff;
};

unsigned __stdcall Lauf(void* p) noexcept
{
    const TFaden& f = *static_cast<const TFaden*>(p);
    (*f.Auftrag)(f.Nummer);
    return 0;
}

} // namespace

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    // no room to note the threads: every job on the calling thread
    TFaden* faeden = n > 1 ? new (std::nothrow) TFaden[n - 1] : nullptr;
    if (!faeden) {
        for (std::size_t i = 0; i < n; ++i)
            auftrag(i);
        return;
    }
    // The threads are made held and let go together once all are there: a
    // thread's start maps its stack, which would otherwise wait for the page
    // faults of those already at work.
    for (std::size_t i = 1; i < n; ++i) {
        TFaden& f = faeden[i - 1];
        f.Auftrag = &auftrag;
        f.Nummer = i;
        f.Griff = nullptr;
        if (!NimmPlatz())
            continue; // no place in the budget: on the calling thread
        f.Griff = reinterpret_cast<HANDLE>(
            ::_beginthreadex(nullptr, kStapel, Lauf, &f, CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
        if (!f.Griff)
            GibPlatz();
    }
    for (std::size_t i = 1; i < n; ++i) {
        TFaden& f = faeden[i - 1];
        if (f.Griff && ::ResumeThread(f.Griff) == static_cast<DWORD>(-1)) {
            // never ran: its job goes to the calling thread
            ::TerminateThread(f.Griff, 0);
            ::WaitForSingleObject(f.Griff, INFINITE);
            ::CloseHandle(f.Griff);
            f.Griff = nullptr;
            GibPlatz();
        }
    }
    auftrag(0);
    for (std::size_t i = 1; i < n; ++i)
        if (!faeden[i - 1].Griff)
            auftrag(i); // its thread could not be started
    // one wait per thread: a wait for several takes at most 64
    for (std::size_t i = 1; i < n; ++i) {
        if (HANDLE h = faeden[i - 1].Griff) {
            ::WaitForSingleObject(h, INFINITE);
            ::CloseHandle(h);
            GibPlatz(); // its thread has ended
        }
    }
    delete[] faeden;
}

} // namespace mirelund::plattform
