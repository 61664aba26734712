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

} // namespace mirelund::plattform
