// Linux: stores in anonymous memory maps, on large pages where the system
// has them.
#include "plattform/Speicher.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <new>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace mirelund::plattform {

namespace {
constexpr std::size_t kGrosseSeite = 2 * 1024 * 1024;
std::size_t AufGrosseSeiten(std::size_t n) { return (n + kGrosseSeite - 1) / kGrosseSeite * kGrosseSeite; }
// What the small pages of a large one take to be written first, at most.
constexpr std::chrono::microseconds kSchnelleGrosseSeite{1000};
// How long a large page found slow stands for the others: memory the host
// took back stays fresh for the blocks that come soon after.
constexpr std::chrono::milliseconds kLangsamGilt{1000};
// Until when (steady_clock, in its ticks) new blocks go on small pages at
// once, without a large page tried first.
std::atomic<std::chrono::steady_clock::rep> kleinBis{0};
} // namespace

std::uint64_t FreierAdressraum() noexcept
{
    constexpr std::uint64_t kUnbegrenzt = ~std::uint64_t{0};
    struct rlimit grenze;
    if (::getrlimit(RLIMIT_AS, &grenze) != 0 || grenze.rlim_cur == RLIM_INFINITY)
        return kUnbegrenzt;
    // the pages of the address space in use: the first figure of statm
    unsigned long long seiten = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%llu", &seiten) != 1)
            seiten = 0;
        std::fclose(f);
    }
    const std::uint64_t belegt = seiten * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    const auto frei = static_cast<std::uint64_t>(grenze.rlim_cur);
    return frei > belegt ? frei - belegt : 0;
}

Grossspeicher::Grossspeicher(std::size_t groesse) : daten_(nullptr), groesse_(AufGrosseSeiten(groesse))
{
    if (groesse < kGrosseSeite) {
        // small: on small pages, of which only those written are cleared
        const auto seite = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        groesse_ = (groesse + seite - 1) / seite * seite;
        if (groesse_ == 0)
            groesse_ = seite;
        void* p = ::mmap(nullptr, groesse_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        daten_ = static_cast<char*>(p);
        return;
    }
    // one large page more than needed, and of that only the part that
    // begins on a large page's boundary
    void* p = ::mmap(nullptr, groesse_ + kGrosseSeite, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    char* anfang = static_cast<char*>(p);
    char* daten = anfang + (kGrosseSeite - reinterpret_cast<std::uintptr_t>(anfang) % kGrosseSeite) % kGrosseSeite;
    if (daten > anfang)
        ::munmap(anfang, static_cast<std::size_t>(daten - anfang));
    char* ende = anfang + groesse_ + kGrosseSeite;
    if (ende > daten + groesse_)
        ::munmap(daten + groesse_, static_cast<std::size_t>(ende - (daten + groesse_)));
    daten_ = daten;
    // A large page is cheap where the system has it at hand: as fast to
    // clear as its small pages are to fault in, or much faster where it was
    // given up a moment before.  On a virtual machine whose host takes back
    // the memory given up (after about a second), a large page written
    // first costs some five times its small pages (2.5 to 5 ms for 2 MiB
    // against 0.5 to 1): the first page tells, and the rest of the block
    // then goes on small pages (the wish withdrawn for all of it, so that
    // it stays one mapping, which Wachse can move), and so do the blocks
    // made within kLangsamGilt after, without a large page tried first.
    const auto vorher = std::chrono::steady_clock::now();
    if (vorher.time_since_epoch().count() < kleinBis.load(std::memory_order_relaxed))
        return;
    ::madvise(daten, groesse_, MADV_HUGEPAGE); // a wish: without it, small pages
    *static_cast<volatile char*>(daten) = 0;
    const auto nachher = std::chrono::steady_clock::now();
    if (nachher - vorher > kSchnelleGrosseSeite) {
        ::madvise(daten, groesse_, MADV_NOHUGEPAGE);
        kleinBis.store((nachher + std::chrono::duration_cast<std::chrono::steady_clock::duration>(kLangsamGilt))
                           .time_since_epoch()
                           .count(),
                       std::memory_order_relaxed);
    }
}

void Grossspeicher::Wachse(std::size_t groesse)
{
    if (groesse <= groesse_)
        return;
    const std::size_t neu = AufGrosseSeiten(groesse);
    // the pages move to a new place of the address space as they are
    void* p = ::mremap(daten_, groesse_, neu, MREMAP_MAYMOVE);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    daten_ = static_cast<char*>(p);
    groesse_ = neu;
    ::madvise(daten_, groesse_, MADV_HUGEPAGE); // a wish, as above
}

Grossspeicher::~Grossspeicher()
{
    if (daten_)
        ::munmap(daten_, groesse_);
}

} // namespace mirelund::plattform
