/*
 * A host of the interface for integrating hosts of the mirelund library.
 *
 *   mirelund_integration bericht ARBEITSDATEI SCHLUESSELTABELLE [TITEL]
 *       the text report on stdout, as its bytes (Windows-1252, CR LF)
 *   mirelund_integration json ARBEITSDATEI SCHLUESSELTABELLE [TITEL]
 *       the header data as a JSON document (UTF-8) on stdout
 *   mirelund_integration pruefen ARBEITSDATEI SCHLUESSELTABELLE
 *       each finding of the check on a line of its own (UTF-8)
 *
 * Nothing is written to disk.  A failure is shown on stderr with its place
 * where there is one; the exit status is the code the library returned.
 */
#include <mirelund.h>

#include <stdio.h>
#include <string.h>

/* The failure of a run: message and place. */
static void zeige_fehler(const mirelund_ergebnis* e)
{
    fprintf(stderr, "Fehler %d: %s\n", mirelund_code(e), mirelund_meldung_utf8(e));
    if (mirelund_fehlerzeile(e) > 0)
        fprintf(stderr, "  in %s, Zeile %llu, Schl\xC3\xBCssel %s, Wert '%s'\n", mirelund_fehlerdatei(e),
                (unsigned long long)mirelund_fehlerzeile(e), mirelund_fehlerschluessel(e), mirelund_fehlerwert(e));
    else if (mirelund_fehlerdatei(e)[0] != '\0')
        fprintf(stderr, "  Datei: %s\n", mirelund_fehlerdatei(e));
}

/* The report or the JSON document in memory. */
static int erzeuge(const char* arbeit, const char* schluessel, const char* titel, int form)
{
    mirelund_ergebnis* e = NULL;
    int rc = mirelund_erzeugen(arbeit, schluessel, "", titel, form, &e);
    if (rc == MIRELUND_OK) {
        size_t laenge = 0;
        const char* text = mirelund_text(e, &laenge);
        fwrite(text, 1, laenge, stdout);
    } else {
        zeige_fehler(e);
    }
    mirelund_freigeben(e);
    return rc;
}

/* The findings of the check, one by one. */
static int pruefe(const char* arbeit, const char* schluessel)
{
    mirelund_ergebnis* e = NULL;
    int rc = mirelund_pruefen(arbeit, schluessel, &e);
    size_t i;
    if (rc > 2) {
        zeige_fehler(e);
    } else {
        for (i = 0; i < mirelund_befunde(e); ++i) {
            mirelund_befund b;
            b.groesse = sizeof b; /* the size this host knows */
            if (!mirelund_befund_lesen(e, i, &b))
                break;
            if (b.zeile > 0)
                printf("%s:%llu: %s: %s\n", b.datei, (unsigned long long)b.zeile,
                       b.schwere == MIRELUND_FEHLER ? "fehler" : "warnung", b.text_utf8);
            else
                printf("%s: %s: %s\n", b.datei, b.schwere == MIRELUND_FEHLER ? "fehler" : "warnung", b.text_utf8);
        }
    }
    mirelund_freigeben(e);
    return rc;
}

int main(int argc, char** argv)
{
    const char* titel = argc == 5 ? argv[4] : "";
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "Aufruf: %s bericht|json|pruefen ARBEITSDATEI SCHLUESSELTABELLE [TITEL]\n", argv[0]);
        return 64;
    }
    if (strcmp(argv[1], "bericht") == 0)
        return erzeuge(argv[2], argv[3], titel, MIRELUND_FORM_BERICHT);
    if (strcmp(argv[1], "json") == 0)
        return erzeuge(argv[2], argv[3], titel, MIRELUND_FORM_JSON);
    if (strcmp(argv[1], "pruefen") == 0 && argc == 4)
        return pruefe(argv[2], argv[3]);
    fprintf(stderr, "Aufruf: %s bericht|json|pruefen ARBEITSDATEI SCHLUESSELTABELLE [TITEL]\n", argv[0]);
    return 64;
}
