// Jobs whose failures come out as if the jobs had run in order.
#pragma once

#include "plattform/Auftraege.h"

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

} // namespace mirelund
