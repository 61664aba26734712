/*
 * A host of the mirelund library built with pkg-config:
 *
 *   cc -o mirelund_host host.c $(pkg-config --cflags --libs mirelund)
 *   ./mirelund_host ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]
 *
 * It writes the header data summary and says what the return code means.
 * The exit status is the return code of Headerdaten.
 */
#include <mirelund.h>

#include <stdio.h>

static const char* Bedeutung(int rc)
{
    switch (rc) {
    case MIRELUND_OK: return "report written";
    case MIRELUND_KEINE_ARBEITSDATEI: return "the work file does not exist";
    case MIRELUND_KEINE_SCHLUESSEL: return "the key table does not exist";
    case MIRELUND_KEIN_ERGEBNISNAME: return "the result file name is empty";
    case MIRELUND_FEHLER_OEFFNEN: return "an input file cannot be opened or read";
    case MIRELUND_FEHLER_INTEGER: return "a code of the work file is no integer";
    case MIRELUND_FEHLER_DATUM: return "a file date can no longer be read";
    case MIRELUND_FEHLER_ERSTELLEN: return "the result file cannot be created";
    case MIRELUND_FEHLER_SCHREIBEN: return "writing the result file failed";
    case MIRELUND_FEHLER_SPEICHER: return "not enough memory";
    default: return "other failure";
    }
}

int main(int argc, char** argv)
{
    int rc;

    if (argc < 4 || argc > 5) {
        fprintf(stderr, "Aufruf: %s ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]\n", argv[0]);
        return 64;
    }
    printf("mirelund %s\n", Version());
    rc = Headerdaten(argv[1], argv[2], argv[3], argc == 5 ? argv[4] : NULL);
    printf("Headerdaten: %d (%s)\n", rc, Bedeutung(rc));
    return rc;
}
