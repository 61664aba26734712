// The browser: what would go to a terminal goes to the browser's console
// (Emscripten's standard output and error), which shows UTF-8; arguments
// are taken as given, as on Linux.
#include "plattform/Terminal.h"

#include <cstdio>

namespace mirelund::plattform {

bool TerminalIstUtf8() { return true; }

std::vector<Argument> Argumente(int argc, char** argv)
{
    std::vector<Argument> argumente(static_cast<std::size_t>(argc));
    for (std::size_t i = 0; i < argumente.size(); ++i)
        argumente[i].Text = argv[i];
    return argumente;
}

void Schreibe(Kanal kanal, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), kanal == Kanal::Ausgabe ? stdout : stderr);
}

} // namespace mirelund::plattform
