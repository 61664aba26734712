// The lines and the indent that the parts of the report share.
#pragma once

#include <string>
#include <string_view>

namespace mirelund {

inline const std::string trennlinie(70, '=');
inline const std::string strichlinie(70, '-');
inline constexpr std::string_view einzug = "  ";

inline std::string Eingerueckt(std::string_view text)
{
    std::string zeile(einzug);
    zeile += text;
    return zeile;
}

} // namespace mirelund
