// Linux: the terminal takes bytes; its character set is that of the
// environment's locale.
#include "plattform/Terminal.h"

#include "plattform/Umgebung_linux.h"

#include <cstdio>
#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace mirelund::plattform {

bool TerminalIstUtf8()
{
    // A locale object of its own leaves the program's global locale as it is. A name the system
    // does not know gives null, which counts as not UTF-8.
    locale_t loc = newlocale(LC_CTYPE_MASK, linux_::Umgebungslocale("LC_CTYPE").c_str(), nullptr);
    if (!loc)
        return false;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    // Compared before freelocale, because the string belongs to loc.
    const bool utf8 = codeset && std::strcmp(codeset, "UTF-8") == 0;
    freelocale(loc);
    return utf8;
}

std::vector<Argument> Argumente(int argc, char** argv)
{
    std::vector<Argument> argumente(static_cast<std::size_t>(argc));
    for (std::size_t i = 0; i < argumente.size(); ++i)
        argumente[i].Text = argv[i];
    return argumente;
}

void Schreibe(Kanal kanal, std::string_view text)
{
    // Written by length, so the text needs no terminating zero and may hold zero bytes.
    std::fwrite(text.data(), 1, text.size(), kanal == Kanal::Ausgabe ? stdout : stderr);
}

} // namespace mirelund::plattform
