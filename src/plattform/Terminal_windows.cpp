// Windows: a console shows UTF-16 text whatever its code page (850 in a
// German cmd.exe, where the Windows-1252 bytes of an umlaut would show as
// other characters); a file or pipe gets the ANSI code page, which is
// Windows-1252 on German and Western European systems.
#include "plattform/Terminal.h"

#include "basis/Zeichensatz.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace mirelund::plattform {

namespace {

// Writes UTF-16 text to a console, in batches that every console takes; the
// number of units it took (all of them, unless it refuses).
std::size_t InKonsole(HANDLE konsole, const std::u16string& text)
{
    constexpr std::size_t schub = 8192;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto n = static_cast<DWORD>(std::min(schub, text.size() - i));
        DWORD geschrieben = 0;
        if (!WriteConsoleW(konsole, reinterpret_cast<const wchar_t*>(text.data() + i), n, &geschrieben, nullptr) ||
            geschrieben == 0)
            break;
        i += geschrieben;
    }
    return i;
}

// UTF-16 in the code page; what it lacks becomes '?' (no "best fit" that
// would show another letter).
std::string InCodepage(const std::u16string& text, UINT codepage)
{
    if (text.empty())
        return {};
    const bool utf8 = codepage == CP_UTF8; // takes neither the flag nor a default character
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const auto* w = reinterpret_cast<const wchar_t*>(text.data());
    const int laenge = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(codepage, flags, w, laenge, nullptr, 0, utf8 ? nullptr : "?", nullptr);
    if (n <= 0)
        return {};
    std::string aus(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codepage, flags, w, laenge, aus.data(), n, utf8 ? nullptr : "?", nullptr);
    return aus;
}

} // namespace

bool TerminalIstUtf8() { return false; }

std::vector<Argument> Argumente(int argc, char** argv)
{
    int anzahl = 0;
    wchar_t** w = CommandLineToArgvW(GetCommandLineW(), &anzahl);
    std::vector<Argument> argumente;
    if (w == nullptr) { // (only without memory) the arguments in the ANSI code page
        for (int i = 0; i < argc; ++i)
            argumente.emplace_back().Text = argv[i];
        return argumente;
    }
    for (int i = 0; i < anzahl; ++i)
        argumente.push_back(Cp1252Argument(reinterpret_cast<const char16_t*>(w[i])));
    LocalFree(w);
    return argumente;
}

void Schreibe(Kanal kanal, std::string_view text)
{
    std::FILE* strom = kanal == Kanal::Ausgabe ? stdout : stderr;
    HANDLE handle = GetStdHandle(kanal == Kanal::Ausgabe ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    DWORD modus = 0;
    const bool konsole = handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &modus);
    const UINT codepage = GetACP();
    switch (WaehleAusgabeweg(konsole, codepage)) {
    case Ausgabeweg::Konsole:
        std::fflush(strom); // what the C library still holds comes first
        // one unit for each byte: what a console refuses goes out as bytes
        text.remove_prefix(InKonsole(handle, Cp1252NachUtf16(text)));
        break;
    case Ausgabeweg::Umgewandelt: {
        const std::string bytes = InCodepage(Cp1252NachUtf16(text), codepage);
        std::fwrite(bytes.data(), 1, bytes.size(), strom);
        return;
    }
    case Ausgabeweg::Bytes:
        break;
    }
    // in text mode: each "\n" becomes CR LF, as Windows text files end their lines
    std::fwrite(text.data(), 1, text.size(), strom);
}

} // namespace mirelund::plattform
