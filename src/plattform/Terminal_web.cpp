// The browser: what would go to a terminal goes to the browser's console
// (Emscripten's standard output and error), which shows UTF-8.
#include "plattform/Terminal.h"

#include <cstdio>

namespace mirelund::plattform {

bool TerminalIstUtf8() { return true; }

void Schreibe(Kanal kanal, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), kanal == Kanal::Ausgabe ? stdout : stderr);
}

} // namespace mirelund::plattform
