// The terminal: how the command line's texts reach the user.  Linux:
// Terminal_linux.cpp (the bytes as they are, UTF-8 where the locale says
// so), Windows: Terminal_windows.cpp (the console in UTF-16, files and pipes
// in the ANSI code page).  Terminal.cpp holds the rule both builds share.
#pragma once

#include <string_view>

namespace mirelund::plattform {

// Whether the texts for the terminal are to be UTF-8: the character set of
// the environment's locale (LC_CTYPE) is UTF-8.  False on Windows, where
// the texts stay Windows-1252 and Schreibe converts them.
bool TerminalIstUtf8();

enum class Kanal { Ausgabe, Fehler }; // standard output, standard error

// Writes a text for the terminal, UTF-8 where TerminalIstUtf8() and
// Windows-1252 otherwise, to standard output or standard error.  Linux:
// its bytes.  Windows: to a console as UTF-16 (WriteConsoleW), so that it
// shows the umlauts whatever its code page; to a file or pipe in the ANSI
// code page (GetACP), as other Windows programs write text.
void Schreibe(Kanal kanal, std::string_view text);

// How Schreibe on Windows hands a Windows-1252 text on.
enum class Ausgabeweg {
    Konsole,    // converted to UTF-16, written with WriteConsoleW
    Bytes,      // the bytes as they are: the ANSI code page is Windows-1252
    Umgewandelt // converted to UTF-16 and from there to the ANSI code page
};
Ausgabeweg WaehleAusgabeweg(bool istKonsole, unsigned ansiCodepage) noexcept;

} // namespace mirelund::plattform
