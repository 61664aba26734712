// Jobs whose failures come out as if the jobs had run in order.
#pragma once

#include "plattform/Auftraege.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

namespace mirelund {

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
    std::vector<std::exception_ptr> fehler(n);
    plattform::Gleichzeitig(n, [&](std::size_t i) {
        try {
            auftrag(i);
        } catch (...) {
            fehler[i] = std::current_exception();
        }
    });
    for (auto& f : fehler)
        if (f)
            std::rethrow_exception(f);
}

// The number of pieces JedesStueck cuts n items into: one, or where parallel
// is set as many as give each at least 8,192 items, at most eight.
inline std::size_t Stueckzahl(std::size_t n, bool parallel) noexcept
{
    constexpr std::size_t kStueckMindestens = 8192, kStueckeHoechstens = 8;
    return parallel ? std::max<std::size_t>(1, std::min(kStueckeHoechstens, n / kStueckMindestens)) : 1;
}

// Calls stueck(k, von, bis) for the pieces k of the items 0 to n - 1, in
// order or at the same time; failures come out as from JederAuftrag.
template <class F>
void JedesStueck(std::size_t n, bool parallel, F&& stueck)
{
    const std::size_t stuecke = Stueckzahl(n, parallel);
    JederAuftrag(stuecke, parallel, [&](std::size_t k) { stueck(k, n * k / stuecke, n * (k + 1) / stuecke); });
}

} // namespace mirelund
