// Linux: each job on a thread of its own, as far as the process's budget of
// worker threads allows.
#include "plattform/Auftraege.h"

#include "plattform/Arbeiterplaetze.h"

#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace mirelund::plattform {

std::size_t Rechenkerne() noexcept
{
    // the processors this process may run on (taskset, a container's cpuset)
    cpu_set_t menge;
    if (::sched_getaffinity(0, sizeof menge, &menge) == 0) {
        int n = CPU_COUNT(&menge);
        if (n > 0)
            return static_cast<std::size_t>(n);
    }
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<std::size_t>(n) : 1;
}

namespace {

// A worker thread's stack: what a job may need (Auftraege.h) twice over,
// not the 8 MiB of a thread's default, so that an address-space limit
// leaves room for the work.
constexpr std::size_t kStapel = std::size_t{2} << 20;

void* Arbeite(void* liste)
{
    static_cast<TAuftragsliste*>(liste)->Arbeite();
    return nullptr;
}

// A worker thread; false where it cannot be had (no thread, no stack).
bool Starte(pthread_t& faden, TAuftragsliste& liste)
{
    pthread_attr_t art;
    if (::pthread_attr_init(&art) != 0)
        return false;
    const bool ok =
        ::pthread_attr_setstacksize(&art, kStapel) == 0 && ::pthread_create(&faden, &art, Arbeite, &liste) == 0;
    ::pthread_attr_destroy(&art);
    return ok;
}

} // namespace

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    TAuftragsliste liste(n, auftrag);
    std::vector<pthread_t> threads;
    try {
        threads.reserve(n - 1);
    } catch (...) {
        // no room to note a thread: every job on the calling thread
    }
    // Threads are started as long as there are jobs for them and places in
    // the budget, also between the calling thread's own jobs: a place that
    // another call gives up meanwhile is taken up.
    bool versuchen = true;
    do {
        while (versuchen && threads.size() < threads.capacity() && liste.LohntFaden() && NimmPlatz()) {
            pthread_t faden;
            if (Starte(faden, liste)) {
                threads.push_back(faden);
            } else {
                GibPlatz(); // the thread did not start, nor will others now
                versuchen = false;
            }
        }
    } while (liste.Naechster());
    // a place is free again once its thread has ended
    for (pthread_t t : threads) {
        ::pthread_join(t, nullptr);
        GibPlatz();
    }
}

} // namespace mirelund::plattform
