/*
 * A host as Visual C++ builds it: compiled for the MSVC target and linked by
 * lld-link against the package's mirelund.lib, without the C runtime (the
 * few calls of kernel32 it makes are declared here).  On 32-bit Windows it
 * calls the __stdcall functions of mirelund.h by their decorated names
 * (_Headerdaten@16), which the import library maps to the DLL's plain exports.
 *
 * In the current folder it writes the report of arbeit.txt and
 * schluessel.txt into ergebnis.txt, titled "beispiel", and prints
 *   Version: <Version()>
 *   Info: <version>, <date>, <issuer>
 *   Headerdaten: <return code>
 * The exit status is the return code of Headerdaten.
 */
#include <mirelund.h>

__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long handle);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* buffer, unsigned long length,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

#define STD_OUTPUT_HANDLE ((unsigned long)-11)

static void schreibe(const char* text)
{
    unsigned long laenge = 0, geschrieben = 0;
    while (text[laenge] != '\0')
        ++laenge;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, laenge, &geschrieben, 0);
}

void start(void)
{
    char version[4], datum[11], herausgeber[9]; /* each text with its NUL */
    char code[4];
    int rc;

    schreibe("Version: ");
    schreibe(Version());
    Info(version, datum, herausgeber);
    schreibe("\nInfo: ");
    schreibe(version);
    schreibe(", ");
    schreibe(datum);
    schreibe(", ");
    schreibe(herausgeber);

    rc = Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "beispiel");
    code[0] = (char)('0' + rc / 10 % 10);
    code[1] = (char)('0' + rc % 10);
    code[2] = '\n';
    code[3] = '\0';
    schreibe("\nHeaderdaten: ");
    schreibe(rc < 10 ? code + 1 : code);
    ExitProcess((unsigned int)rc);
}
