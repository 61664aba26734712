// Linux: each job on a thread of its own, as far as the process's budget of
// worker threads allows.
#include "plattform/Auftraege.h"

#include "plattform/Arbeiterplaetze.h"

#include <condition_variable>
#include <mutex>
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

// Holds threads back until it is opened.
class TStartschranke {
public:
    void Warte()
    {
        std::unique_lock<std::mutex> sperre(mutex_);
        bedingung_.wait(sperre, [this] { return offen_; });
    }
    void Oeffne()
    {
        std::lock_guard<std::mutex> sperre(mutex_);
        offen_ = true;
        bedingung_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable bedingung_;
    bool offen_ = false;
};

} // namespace

namespace {

// A worker thread's stack: what a job may need (Auftraege.h) twice over,
// not the 8 MiB of a thread's default, so that an address-space limit
// leaves room for the work.
constexpr std::size_t kStapel = std::size_t{2} << 20;

struct TArbeit {
    const std::function<void(std::size_t)>* Auftrag;
    TStartschranke* Schranke;
    std::size_t Nummer;
};

void* Arbeite(void* zeiger)
{
    const TArbeit arbeit = *static_cast<TArbeit*>(zeiger);
    arbeit.Schranke->Warte();
    (*arbeit.Auftrag)(arbeit.Nummer);
    return nullptr;
}

// A worker thread; false where it cannot be had (no thread, no stack).
bool Starte(pthread_t& faden, TArbeit& arbeit)
{
    pthread_attr_t art;
    if (::pthread_attr_init(&art) != 0)
        return false;
    const bool ok =
        ::pthread_attr_setstacksize(&art, kStapel) == 0 && ::pthread_create(&faden, &art, Arbeite, &arbeit) == 0;
    ::pthread_attr_destroy(&art);
    return ok;
}

} // namespace

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    // The threads begin together once all are there: a thread's start maps
    // its stack, which would otherwise wait for the page faults of those
    // already at work.
    TStartschranke schranke;
    std::vector<pthread_t> threads;
    std::vector<TArbeit> arbeiten;   // what each thread is given, by its place
    std::vector<std::size_t> uebrig; // jobs whose thread could not be started
    try {
        threads.reserve(n - 1);
        arbeiten.reserve(n - 1);
        uebrig.reserve(n - 1);
    } catch (...) {
    }
    for (std::size_t i = 1; i < n; ++i) {
        bool gestartet = false;
        // (only where the lists need not grow: a thread holds its entry)
        if (arbeiten.size() < arbeiten.capacity() && NimmPlatz()) {
            arbeiten.push_back({&auftrag, &schranke, i});
            pthread_t faden;
            if (Starte(faden, arbeiten.back())) {
                threads.push_back(faden);
                gestartet = true;
            } else {
                arbeiten.pop_back();
                GibPlatz(); // the thread did not start
            }
        }
        if (gestartet)
            continue;
        try {
            uebrig.push_back(i);
        } catch (...) {
            schranke.Oeffne();
            auftrag(i); // not even room to note it: at once, the others go on meanwhile
        }
    }
    schranke.Oeffne();
    auftrag(0);
    for (std::size_t i : uebrig)
        auftrag(i);
    // a place is free again once its thread has ended
    for (pthread_t t : threads) {
        ::pthread_join(t, nullptr);
        GibPlatz();
    }
}

} // namespace mirelund::plattform
