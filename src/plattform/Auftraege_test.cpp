#include "plattform/Auftraege.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace mirelund::plattform {
namespace {

// Counts how often each job ran.
struct TStrichliste {
    explicit TStrichliste(std::size_t n) : Striche(std::make_unique<std::atomic<int>[]>(n)), N(n) {}
    bool JederEinmal() const
    {
        for (std::size_t i = 0; i < N; ++i)
            if (Striche[i].load() != 1)
                return false;
        return true;
    }
    std::unique_ptr<std::atomic<int>[]> Striche;
    std::size_t N;
};

// Every job runs once, however many there are, also when calls are nested
// and several threads call at once, so that the budget of worker threads is
// taken up and given back while the jobs are being taken.
TEST(Auftraege, JederAuftragGenauEinmal)
{
    for (std::size_t n : {0u, 1u, 2u, 3u, 7u, 64u, 1000u}) {
        TStrichliste liste(n);
        Gleichzeitig(n, [&](std::size_t i) { liste.Striche[i].fetch_add(1); });
        EXPECT_TRUE(liste.JederEinmal()) << n;
    }

    constexpr std::size_t aussen = 9, innen = 40, aufrufer = 6;
    std::vector<TStrichliste> listen;
    for (std::size_t t = 0; t < aufrufer; ++t)
        listen.emplace_back(aussen * innen);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < aufrufer; ++t)
        threads.emplace_back([&, t] {
            Gleichzeitig(aussen, [&](std::size_t i) {
                Gleichzeitig(innen, [&](std::size_t k) { listen[t].Striche[i * innen + k].fetch_add(1); });
            });
        });
    for (auto& t : threads)
        t.join();
    for (std::size_t t = 0; t < aufrufer; ++t)
        EXPECT_TRUE(listen[t].JederEinmal()) << t;
}

} // namespace
} // namespace mirelund::plattform
