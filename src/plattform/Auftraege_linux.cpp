// Linux: each job on a thread of its own, as far as the process's budget of
// worker threads allows.
#include "plattform/Auftraege.h"

#include "plattform/Arbeiterplaetze.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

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

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    // The threads begin together once all are there: a thread's start maps
    // its stack, which would otherwise wait for the page faults of those
    // already at work.
    TStartschranke schranke;
    std::vector<std::thread> threads;
    std::vector<std::size_t> uebrig; // jobs whose thread could not be started
    try {
        threads.reserve(n - 1);
        uebrig.reserve(n - 1);
    } catch (...) {
    }
    for (std::size_t i = 1; i < n; ++i) {
        bool gestartet = false;
        if (NimmPlatz()) {
            try {
                threads.emplace_back([&auftrag, &schranke, i] {
                    schranke.Warte();
                    auftrag(i);
                });
                gestartet = true;
            } catch (...) {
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
    for (auto& t : threads) {
        t.join();
        GibPlatz();
    }
}

} // namespace mirelund::plattform
