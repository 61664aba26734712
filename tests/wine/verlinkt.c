/*
 * A host linked against the import library of mirelund.dll, calling the
 * exports as the public header declares them.  Exit status 0 when the three
 * calls give what they must.
 */
#include "mirelund.h"

#include <stdio.h>
#include <string.h>

int main(void)
{
    char version[8], datum[16], herausgeber[16];
    int fehler = 0, rc;
    const char* v = Version();
    if (strcmp(v, "1.0") != 0 || Version() != v) {
        printf("FAILED Version: %s\n", v);
        fehler = 1;
    }
    Info(version, datum, herausgeber);
    if (strcmp(version, "1.0") || strcmp(datum, "21.06.2007") || strcmp(herausgeber, "Brenholt")) {
        printf("FAILED Info: %s %s %s\n", version, datum, herausgeber);
        fehler = 1;
    }
    rc = Headerdaten("fehlt.txt", "fehlt.txt", "", "T");
    if (rc != MIRELUND_KEINE_ARBEITSDATEI) {
        printf("FAILED Headerdaten: %d\n", rc);
        fehler = 1;
    }
    printf("[%s] linked against the import library: Version, Info, Headerdaten\n", fehler ? "FAILED" : "  OK  ");
    return fehler;
}
