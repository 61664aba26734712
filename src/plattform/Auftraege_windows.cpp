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

unsigned __stdcall Lauf(void* liste) noexcept
{
    static_cast<TAuftragsliste*>(liste)->Arbeite();
    return 0;
}

} // namespace

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    TAuftragsliste liste(n, auftrag);
    // no room to note the threads: every job on the calling thread
    HANDLE* griffe = n > 1 ? new (std::nothrow) HANDLE[n - 1] : nullptr;
    const std::size_t platz = griffe ? n - 1 : 0;
    std::size_t faeden = 0;
    // Threads are started as long as there are jobs for them and places in
    // the budget, also between the calling thread's own jobs: a place that
    // another call gives up meanwhile is taken up.
    bool versuchen = true;
    do {
        while (versuchen && faeden < platz && liste.LohntFaden() && NimmPlatz()) {
            const auto griff = reinterpret_cast<HANDLE>(
                ::_beginthreadex(nullptr, kStapel, Lauf, &liste, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
            if (griff) {
                griffe[faeden++] = griff;
            } else {
                GibPlatz(); // the thread did not start, nor will others now
                versuchen = false;
            }
        }
    } while (liste.Naechster());
    // one wait per thread: a wait for several takes at most 64
    for (std::size_t i = 0; i < faeden; ++i) {
        ::WaitForSingleObject(griffe[i], INFINITE);
        ::CloseHandle(griffe[i]);
        GibPlatz(); // its thread has ended
    }
    delete[] griffe;
}

} // namespace mirelund::plattform
