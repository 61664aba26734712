// The name of the temporary file that a save writes before it takes the
// place of the result file.  Shared by every platform; only where the
// randomness comes from differs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirelund::plattform {

// kopf (the folder part, with its separator) + "." + basis cut to hoechstens
// bytes + "." + eight characters drawn from zufall + ".tmp".
std::string Zwischenname(std::string_view kopf, std::string_view basis, std::size_t hoechstens, std::uint64_t zufall);

// A named new file of a save under way, for the removal at an interrupt
// (RaeumeZwischendateienAuf): a plain entry, published by an atomic pointer,
// that a signal handler may read.  Ordner: the folder's descriptor the
// name is relative to (Linux); Name: the name.
struct TZwischeneintrag {
    int Ordner = -1;
    char Name[1024] = {};
};

// Registers the entry (it must live until it is unregistered); at most so
// many at once, the others are not removed at an interrupt.
void MeldeZwischendatei(TZwischeneintrag* eintrag) noexcept;
void MeldeZwischendateiAb(TZwischeneintrag* eintrag) noexcept;

// Calls f for every entry registered; safe in a signal handler.
void FuerJedeZwischendatei(void (*f)(const TZwischeneintrag&)) noexcept;

} // namespace mirelund::plattform
