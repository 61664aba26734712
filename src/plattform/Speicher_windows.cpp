// Windows: stores on the C heap.
#include "plattform/Speicher.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <windows.h>

namespace mirelund::plattform {

std::uint64_t FreierAdressraum() noexcept
{
    MEMORYSTATUSEX stand{};
    // GlobalMemoryStatusEx fails unless dwLength already holds the structure's size.
    stand.dwLength = sizeof stand;
    if (!::GlobalMemoryStatusEx(&stand))
        return ~std::uint64_t{0};
    return stand.ullAvailVirtual;
}

// A size of 0 asks for one byte, since calloc may answer 0 with null, which would look like a
// failure.
Grossspeicher::Grossspeicher(std::size_t groesse)
    : daten_(static_cast<char*>(std::calloc(groesse ? groesse : 1, 1))), groesse_(groesse)
{
    if (!daten_)
        throw std::bad_alloc();
}

void Grossspeicher::Wachse(std::size_t groesse)
{
    if (groesse <= groesse_)
        return;
    // Kept apart from daten_: when realloc fails, the old block stays valid and owned.
    void* p = std::realloc(daten_, groesse);
    if (!p)
        throw std::bad_alloc();
    daten_ = static_cast<char*>(p);
    // Growing from 100 to 300 clears bytes 100 to 299, so groesse_ must still be the old size.
    std::memset(daten_ + groesse_, 0, groesse - groesse_);
    groesse_ = groesse;
}

Grossspeicher::~Grossspeicher() { std::free(daten_); }

} // namespace mirelund::plattform
