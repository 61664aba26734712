/*
 * A host of mirelund.dll under load: a large work file, and many calls from
 * several threads at once.  As the existing Windows hosts do, it loads the
 * library by name with LoadLibraryA and finds Headerdaten with
 * GetProcAddress.
 *
 *   mirelund_last gross WORK KEY RESULT TITLE
 *       one call Headerdaten(WORK, KEY, RESULT, TITLE); prints its code, its
 *       seconds and the peak memory of the process (working set and
 *       committed memory, in bytes); exit status 0 when the code is 0
 *   mirelund_last faeden THREADS CALLS WORK KEY
 *       first, one after the other, a report of WORK and KEY alone into each
 *       of the result files last_faden_NN.txt (current folder, one per
 *       thread); then THREADS threads at once, each making CALLS calls into
 *       its own file.  Every report must equal the one made alone into the
 *       same file, all but line 12 (the time), and the ones made alone must
 *       equal each other but for lines 11 and 12 (the result file's name and
 *       time).  Prints the number of differences; exit status 0 when there
 *       are none.  The result files are removed when there are none.
 */
#include <windows.h>

#include <psapi.h>

#include "mirelund.h" /* the types and the calling convention; the function is found at run time */

#include "inhalt.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int(MIRELUND_CALL* HeaderdatenFn)(const char*, const char*, const char*, const char*);

static HeaderdatenFn pHeaderdaten;

static const char titel[] = "Last";

/* ------------------------------------------------------------------------
 * Files, lines and clocks */

/* Whether two texts have the same lines (ending in LF) but for those whose
 * numbers, counted from 1, are set in ohne (1 << number); a last line
 * without LF counts as a line. */
static int Gleich(const Inhalt* a, const Inhalt* b, unsigned long ohne)
{
    size_t i = 0, j = 0;
    unsigned zeile = 1;
    while (i < a->laenge || j < b->laenge) {
        const char* ea = memchr(a->daten + i, '\n', a->laenge - i);
        const char* eb = memchr(b->daten + j, '\n', b->laenge - j);
        size_t na = ea ? (size_t)(ea - (a->daten + i)) + 1 : a->laenge - i;
        size_t nb = eb ? (size_t)(eb - (b->daten + j)) + 1 : b->laenge - j;
        if (na == 0 || nb == 0)
            return 0; /* one has more lines */
        if (!(zeile < 32 && ((ohne >> zeile) & 1)) && (na != nb || memcmp(a->daten + i, b->daten + j, na) != 0))
            return 0;
        i += na;
        j += nb;
        ++zeile;
    }
    return 1;
}

static double Sekunden(void)
{
    LARGE_INTEGER takt, frequenz;
    QueryPerformanceCounter(&takt);
    QueryPerformanceFrequency(&frequenz);
    return (double)takt.QuadPart / (double)frequenz.QuadPart;
}

static void Spitzen(unsigned long long* arbeitssatz, unsigned long long* zugesagt)
{
    PROCESS_MEMORY_COUNTERS pmc;
    memset(&pmc, 0, sizeof pmc);
    pmc.cb = sizeof pmc;
    *arbeitssatz = *zugesagt = 0;
    if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc)) {
        *arbeitssatz = pmc.PeakWorkingSetSize;
        *zugesagt = pmc.PeakPagefileUsage;
    }
}

/* ------------------------------------------------------------------------
 * gross: one call on a large file */

static int Gross(const char* arbeit, const char* schluessel, const char* ergebnis, const char* text)
{
    unsigned long long arbeitssatz, zugesagt;
    double t0 = Sekunden(), t1;
    int rc = pHeaderdaten(arbeit, schluessel, ergebnis, text);
    t1 = Sekunden();
    Spitzen(&arbeitssatz, &zugesagt);
    printf("code=%d seconds=%.3f peak_working_set=%llu peak_pagefile=%llu\n", rc, t1 - t0, arbeitssatz, zugesagt);
    return rc != 0;
}

/* ------------------------------------------------------------------------
 * faeden: many calls at once */

typedef struct {
    const char *arbeit, *schluessel;
    char ergebnis[MAX_PATH];
    int aufrufe;
    HANDLE start;
    Inhalt soll;   /* the report made alone */
    int abweichend; /* calls whose report differs */
    int codes;      /* calls that failed */
    int letzterCode;
} Faden;

static DWORD WINAPI FadenLauf(void* p)
{
    Faden* f = p;
    int i;
    WaitForSingleObject(f->start, INFINITE);
    for (i = 0; i < f->aufrufe; ++i) {
        Inhalt ist;
        int rc = pHeaderdaten(f->arbeit, f->schluessel, f->ergebnis, titel);
        if (rc != 0) {
            ++f->codes;
            f->letzterCode = rc;
            continue;
        }
        if (!Lies(f->ergebnis, &ist) || !Gleich(&ist, &f->soll, 1ul << 12))
            ++f->abweichend;
        Frei(&ist);
    }
    return 0;
}

static int Faeden(int anzahl, int aufrufe, const char* arbeit, const char* schluessel)
{
    Faden* faeden = calloc((size_t)anzahl, sizeof *faeden);
    HANDLE* griffe = calloc((size_t)anzahl, sizeof *griffe);
    HANDLE start = CreateEventA(NULL, TRUE, FALSE, NULL);
    int i, fehler = 0;
    double t0, allein, zugleich;
    unsigned long long arbeitssatz, zugesagt;
    if (!faeden || !griffe || !start) {
        printf("no room for %d threads\n", anzahl);
        return 1;
    }

    /* the reports made alone */
    t0 = Sekunden();
    for (i = 0; i < anzahl; ++i) {
        Faden* f = &faeden[i];
        int rc;
        f->arbeit = arbeit;
        f->schluessel = schluessel;
        f->aufrufe = aufrufe;
        f->start = start;
        snprintf(f->ergebnis, sizeof f->ergebnis, "last_faden_%02d.txt", i);
        rc = pHeaderdaten(arbeit, schluessel, f->ergebnis, titel);
        if (rc != 0 || !Lies(f->ergebnis, &f->soll)) {
            printf("thread %d: the call alone gave code %d\n", i, rc);
            return 1;
        }
        if (!Gleich(&f->soll, &faeden[0].soll, 1ul << 11 | 1ul << 12)) {
            printf("thread %d: the call alone gave another report than that of thread 0\n", i);
            ++fehler;
        }
    }
    allein = (Sekunden() - t0) / anzahl;

    /* all at once */
    for (i = 0; i < anzahl; ++i) {
        griffe[i] = CreateThread(NULL, 0, FadenLauf, &faeden[i], 0, NULL);
        if (!griffe[i]) {
            printf("thread %d not started (error %lu)\n", i, (unsigned long)GetLastError());
            return 1;
        }
    }
    t0 = Sekunden();
    SetEvent(start);
    for (i = 0; i < anzahl; ++i) {
        WaitForSingleObject(griffe[i], INFINITE);
        CloseHandle(griffe[i]);
    }
    zugleich = Sekunden() - t0;
    CloseHandle(start);
    Spitzen(&arbeitssatz, &zugesagt);

    for (i = 0; i < anzahl; ++i) {
        Faden* f = &faeden[i];
        if (f->codes)
            printf("thread %d: %d calls failed (last code %d)\n", i, f->codes, f->letzterCode);
        if (f->abweichend)
            printf("thread %d: %d reports differ from the one made alone\n", i, f->abweichend);
        fehler += f->codes + f->abweichend;
    }
    printf("threads=%d calls=%d differences=%d seconds_alone=%.3f seconds_at_once=%.3f peak_working_set=%llu"
           " peak_pagefile=%llu\n",
           anzahl, aufrufe, fehler, allein, zugleich, arbeitssatz, zugesagt);
    for (i = 0; i < anzahl; ++i) {
        Frei(&faeden[i].soll);
        if (!fehler)
            DeleteFileA(faeden[i].ergebnis);
    }
    free(faeden);
    free(griffe);
    return fehler != 0;
}

/* ------------------------------------------------------------------------ */

int main(int argc, char** argv)
{
    HMODULE dll;
    int rc;
    setvbuf(stdout, NULL, _IONBF, 0);
    dll = LoadLibraryA("mirelund.dll");
    if (!dll) {
        printf("mirelund.dll not loaded (error %lu)\n", (unsigned long)GetLastError());
        return 2;
    }
    pHeaderdaten = (HeaderdatenFn)(void*)GetProcAddress(dll, "Headerdaten");
    if (!pHeaderdaten) {
        printf("Headerdaten not exported\n");
        return 2;
    }
    if (argc == 6 && strcmp(argv[1], "gross") == 0) {
        rc = Gross(argv[2], argv[3], argv[4], argv[5]);
    } else if (argc == 6 && strcmp(argv[1], "faeden") == 0 && atoi(argv[2]) >= 1 && atoi(argv[2]) <= 100 &&
               atoi(argv[3]) >= 1) {
        rc = Faeden(atoi(argv[2]), atoi(argv[3]), argv[4], argv[5]);
    } else {
        printf("usage: mirelund_last gross WORK KEY RESULT TITLE | faeden THREADS(1-100) CALLS WORK KEY\n");
        rc = 2;
    }
    FreeLibrary(dll);
    return rc;
}
