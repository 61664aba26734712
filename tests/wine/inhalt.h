/*
 * The contents of a file, for the Windows host programs of the tests: read
 * as a whole, with a NUL after its last byte.
 */
#ifndef MIRELUND_WINE_INHALT_H
#define MIRELUND_WINE_INHALT_H

#include <stdio.h>
#include <stdlib.h>

typedef struct {
    char* daten;
    size_t laenge;
} Inhalt;

/* 1 when the file was read; 0 when it cannot be opened or there is no room. */
static int Lies(const char* name, Inhalt* inhalt)
{
    FILE* f = fopen(name, "rb");
    size_t platz = 65536, n;
    inhalt->daten = NULL;
    inhalt->laenge = 0;
    if (!f)
        return 0;
    inhalt->daten = malloc(platz + 1);
    while (inhalt->daten && (n = fread(inhalt->daten + inhalt->laenge, 1, platz - inhalt->laenge, f)) > 0) {
        inhalt->laenge += n;
        if (inhalt->laenge == platz) {
            char* mehr = realloc(inhalt->daten, 2 * platz + 1);
            if (!mehr)
                free(inhalt->daten);
            inhalt->daten = mehr;
            platz *= 2;
        }
    }
    fclose(f);
    if (!inhalt->daten) {
        inhalt->laenge = 0;
        return 0;
    }
    inhalt->daten[inhalt->laenge] = 0;
    return 1;
}

static void Frei(Inhalt* inhalt)
{
    free(inhalt->daten);
    inhalt->daten = NULL;
    inhalt->laenge = 0;
}

#endif
