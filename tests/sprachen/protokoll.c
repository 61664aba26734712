/* The calls of the host language tests, made through mirelund.h: each host
 * (this one, tests/sprachen/protokoll.pas, tests/sprachen/Protokoll.cs)
 * makes the same calls in the current folder that the test prepares, and
 * writes what they return to standard output in the same form; the test
 * compares the protocols and the files the calls wrote. */
#include "mirelund.h"

#include <stdio.h>

/* the work file's name and the title with a u umlaut, Windows-1252 */
#define ARBEIT "arbeit_\xFC.txt"
#define TITEL "Pr\xFC" "fung Linie 1234"

static void Fehlerort(mirelund_ergebnis* e)
{
    printf("%d|%s|%s|%s|%llu|%s|%s\n", mirelund_code(e), mirelund_meldung(e), mirelund_meldung_utf8(e),
           mirelund_fehlerdatei(e), (unsigned long long)mirelund_fehlerzeile(e), mirelund_fehlerschluessel(e),
           mirelund_fehlerwert(e));
}

int main(void)
{
    char version[16], datum[16], herausgeber[16];
    mirelund_ergebnis* e = NULL;
    size_t laenge = 0;
    FILE* f;

    printf("Version: %s\n", Version());
    Info(version, datum, herausgeber);
    printf("Info: %s|%s|%s\n", version, datum, herausgeber);

    printf("Headerdaten: %d\n", Headerdaten(ARBEIT, "schluessel.txt", "bericht.txt", TITEL));
    printf("Headerdaten ohne Arbeitsdatei: %d\n", Headerdaten("fehlt.txt", "schluessel.txt", "x.txt", TITEL));
    printf("Headerdaten ohne Schluesseltabelle: %d\n", Headerdaten(ARBEIT, "fehlt.txt", "x.txt", TITEL));
    printf("Headerdaten ohne Ergebnisname: %d\n", Headerdaten(ARBEIT, "schluessel.txt", "", TITEL));
    printf("Pruefdaten: %d\n", Pruefdaten("fehlerhaft.txt", "schluessel.txt", "befunde.txt"));
    printf("Pruefdaten ohne Schluesseltabelle: %d\n", Pruefdaten("fehlerhaft.txt", "fehlt.txt", "x.txt"));

    printf("erzeugen: %d ", mirelund_erzeugen(ARBEIT, "schluessel.txt", "bericht.txt", TITEL, MIRELUND_FORM_BERICHT, &e));
    const char* text = mirelund_text(e, &laenge);
    printf("%zu\n", laenge);
    f = fopen("erzeugt.txt", "wb");
    if (!f || fwrite(text, 1, laenge, f) != laenge || fclose(f) != 0)
        return 1;
    mirelund_freigeben(e);

    printf("erzeugen JSON: %d ", mirelund_erzeugen(ARBEIT, "schluessel.txt", "bericht.txt", TITEL, MIRELUND_FORM_JSON, &e));
    text = mirelund_text(e, &laenge);
    printf("%zu %c\n", laenge, text ? text[0] : '-');
    mirelund_freigeben(e);

    printf("schreiben ohne Arbeitsdatei: ");
    mirelund_schreiben("fehlt.txt", "schluessel.txt", "x.txt", TITEL, MIRELUND_FORM_BERICHT, &e);
    Fehlerort(e);
    mirelund_freigeben(e);

    printf("erzeugen fehlerhaft: ");
    mirelund_erzeugen("fehlerhaft.txt", "schluessel.txt", "", TITEL, MIRELUND_FORM_BERICHT, &e);
    Fehlerort(e);
    mirelund_freigeben(e);

    printf("pruefen: %d ", mirelund_pruefen("fehlerhaft.txt", "schluessel.txt", &e));
    printf("%zu %zu\n", mirelund_befunde(e), sizeof(mirelund_befund));
    for (size_t i = 0; i < mirelund_befunde(e); ++i) {
        mirelund_befund b;
        b.groesse = sizeof b;
        if (!mirelund_befund_lesen(e, i, &b))
            return 1;
        printf("%s|%llu|%d|%s|%s|%s|%s\n", b.datei, (unsigned long long)b.zeile, b.schwere, b.text, b.text_utf8,
               b.schluessel, b.wert);
    }
    mirelund_freigeben(e);
    return fflush(stdout) == 0 ? 0 : 1;
}
