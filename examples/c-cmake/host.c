/*
 * A host of the mirelund library: shows version and release data and writes
 * the header data summary of a work file.
 *
 *   mirelund_host [ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]]
 *
 * Without arguments it works on the bundled sample and writes
 * ergebnis.txt into the current folder.  The exit status is the return code
 * of Headerdaten.
 */
#include <mirelund.h>

#include <stdio.h>

#ifndef MIRELUND_BEISPIEL
#define MIRELUND_BEISPIEL "."
#endif

int main(int argc, char** argv)
{
    const char* arbeit = MIRELUND_BEISPIEL "/arbeit.txt";
    const char* schluessel = MIRELUND_BEISPIEL "/schluessel.txt";
    const char* ergebnis = "ergebnis.txt";
    const char* titel = "Beispielauswertung";
    char version[4], datum[11], herausgeber[9]; /* each text with its NUL */
    int rc;

    if (argc != 1 && argc != 4 && argc != 5) {
        fprintf(stderr, "Aufruf: %s [ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]]\n", argv[0]);
        return 64;
    }
    if (argc >= 4) {
        arbeit = argv[1];
        schluessel = argv[2];
        ergebnis = argv[3];
        titel = argc == 5 ? argv[4] : "";
    }

    Info(version, datum, herausgeber);
    printf("Version: %s\n", Version());
    printf("Info: %s, %s, %s\n", version, datum, herausgeber);

    rc = Headerdaten(arbeit, schluessel, ergebnis, titel);
    printf("Headerdaten: %d\n", rc);
    return rc;
}
