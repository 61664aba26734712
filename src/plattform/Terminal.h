// The terminal: how the command line's texts reach the user.  Linux:
// Terminal_linux.cpp (the bytes as they are, UTF-8 where the locale says
// so), Windows: Terminal_windows.cpp (the console in UTF-16, files and pipes
// in the ANSI code page).  Terminal.cpp holds the rule both builds share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// An argument of the command line as the library takes texts.
struct Argument {
    std::string Text; // Windows-1252 on Windows, see Argumente
    // Where the first character that Windows-1252 lacks begins, in bytes of
    // the argument in UTF-8, from 0 (Text has '?' for each such character);
    // npos when there is none.
    std::size_t Fehlt = std::string::npos;
};

// The program's arguments, its name first.  Linux: the bytes as given (the
// command line itself converts a UTF-8 title where TerminalIstUtf8()).
// Windows: the arguments in UTF-16, as the command line gives them
// (CommandLineToArgvW), in Windows-1252, without the "best fit" of the
// ANSI code page that would give another letter or another file.
std::vector<Argument> Argumente(int argc, char** argv);

// An argument in UTF-16 as Argumente gives it on Windows.
Argument Cp1252Argument(std::u16string_view text);

} // namespace mirelund::plattform
