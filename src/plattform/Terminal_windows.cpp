// Windows: a console shows UTF-16 text whatever its code page (850 in a
// German cmd.exe, where the Windows-1252 bytes of an umlaut would show as
// other characters); a file or pipe gets the ANSI code page, which is
// Windows-1252 on German and Western European systems.
#include "plattform/Terminal.h"

#include "basis/Zeichensatz.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

// msvcrt's parse of the wide command line, by the rules of the ANSI one
// (what a program started by wmain gets)
extern "C" int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** umgebung, int platzhalter,
                                      int* startinfo);

namespace mirelund::plattform {

namespace {

// Writes UTF-16 text to a console, in pieces that every console takes; the
// number of units it took (all of them, unless it refuses).
std::size_t InKonsole(HANDLE konsole, const std::u16string& text)
{
    constexpr std::size_t stueck = 8192;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto n = static_cast<DWORD>(std::min(stueck, text.size() - i));
        DWORD geschrieben = 0;
        if (!WriteConsoleW(konsole, reinterpret_cast<const wchar_t*>(text.data() + i), n, &geschrieben, nullptr) ||
            geschrieben == 0)
            break;
        i += geschrieben;
    }
    return i;
}

// UTF-16 in the code page; what it lacks becomes '?' (no "best fit" that
// would show another letter), and genau, where given, says whether it
// lacked nothing.
std::string InCodepage(std::wstring_view text, UINT codepage, bool* genau = nullptr)
{
    if (genau)
        *genau = true;
    if (text.empty())
        return {};
    // UTF-8 takes neither the flag nor a default character; it lacks only
    // what is no UTF-16 (a lone surrogate)
    const bool utf8 = codepage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    const int laenge = static_cast<int>(text.size());
    BOOL ersetzt = FALSE;
    BOOL* ersetzt_zeiger = utf8 ? nullptr : &ersetzt;
    int n = WideCharToMultiByte(codepage, flags, text.data(), laenge, nullptr, 0, utf8 ? nullptr : "?", ersetzt_zeiger);
    if (n <= 0 && utf8) { // a lone surrogate: as U+FFFD, not exact
        if (genau)
            *genau = false;
        n = WideCharToMultiByte(codepage, 0, text.data(), laenge, nullptr, 0, nullptr, nullptr);
    }
    if (n <= 0)
        return {};
    std::string aus(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(codepage, utf8 ? 0 : flags, text.data(), laenge, aus.data(), n, utf8 ? nullptr : "?",
                        ersetzt_zeiger);
    if (genau && ersetzt)
        *genau = false;
    return aus;
}

std::string InCodepage(const std::u16string& text, UINT codepage)
{
    return InCodepage(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()), codepage);
}

} // namespace

bool TerminalIstUtf8() { return false; }

std::vector<TArgument> Argumente(int argc, char** argv)
{
    int wargc = 0;
    wchar_t** wargv = nullptr;
    wchar_t** umgebung = nullptr;
    int startinfo = 0;
    const bool breit = __wgetmainargs(&wargc, &wargv, &umgebung, 0, &startinfo) >= 0 && wargv && wargc == argc;
    const UINT ansi = GetACP();
    std::vector<TArgument> argumente;
    for (int i = 1; i < argc; ++i) {
        TArgument a;
        // (should the wide parse ever differ, the ANSI arguments as they are)
        const std::wstring w = breit ? std::wstring(wargv[i]) : std::wstring();
        if (breit) {
            a.Name = InCodepage(w, ansi, &a.NameGenau);
            bool utf8 = true;
            a.Titel = InCodepage(w, CP_UTF8, &utf8);
            a.TitelUtf8 = true;
        } else {
            a.Name = argv[i];
            a.Titel = argv[i];
        }
        argumente.push_back(std::move(a));
    }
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
