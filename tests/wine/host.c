/*
 * A Windows host of mirelund.dll, as the existing host programs use it: the
 * library is loaded by name with LoadLibraryA, its exports are found with
 * GetProcAddress and called through __stdcall function pointers.  Built for
 * i686 it loads the 32-bit DLL, built for x86-64 the 64-bit one (where
 * __stdcall means nothing: x86-64 has one calling convention).
 *
 *   mirelund_host pruefe CASES SAMPLES WINDOWS
 *       the checks of the exports and every whole-report case under CASES
 *       (a folder per case, as the Linux runner reads them); WINDOWS/NAME.txt,
 *       where present, is the expected report of case NAME in place of its
 *       erwartet.txt
 *   mirelund_host datum SAMPLES LINE6 LINE9 MIDNIGHT
 *       the date and time texts of the file block under the regional
 *       settings of this run: the bundled sample with the work file at
 *       21.06.2007 09:05:04 and the key table at 14:03:09 must show LINE6
 *       and LINE9; a work file of 21.06.2007 00:00:00 must show MIDNIGHT
 *   mirelund_host erzeuge FOLDER SEED COUNT
 *       COUNT random cases FOLDER/NNNN/{arbeit,schluessel,titel}.txt from
 *       the seed SEED (the same seed gives the same bytes)
 *   mirelund_host korpus FOLDER
 *       in each folder of FOLDER: Headerdaten("arbeit.txt", "schluessel.txt",
 *       "ergebnis.txt", title of titel.txt or the folder's name), the return
 *       code into windows.code
 *
 * Exit status 0 when every check passed.
 */
#include <windows.h>

#include "mirelund.h" /* the types and constants; the functions are found at run time */

#include "inhalt.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The pointer types must repeat parameter count, parameter widths and __stdcall exactly as the DLL
   has them: GetProcAddress gives an untyped address, so the compiler cannot notice a mismatch. On
   i686 a wrong count or a missing __stdcall would leave the stack pointer shifted after the call. */
typedef const char*(__stdcall* VersionFn)(void);
typedef void(__stdcall* InfoFn)(char*, char*, char*);
typedef int(__stdcall* HeaderdatenFn)(const char*, const char*, const char*, const char*);
typedef int(__stdcall* PruefdatenFn)(const char*, const char*, const char*);
typedef int(__stdcall* ErzeugenFn)(const char*, const char*, const char*, const char*, int, mirelund_ergebnis**);
typedef int(__stdcall* PruefenFn)(const char*, const char*, mirelund_ergebnis**);
typedef void(__stdcall* FreigebenFn)(mirelund_ergebnis*);
typedef const char*(__stdcall* TextFn)(const mirelund_ergebnis*, size_t*);
typedef const char*(__stdcall* AngabeFn)(const mirelund_ergebnis*);
typedef uint64_t(__stdcall* ZeileFn)(const mirelund_ergebnis*);
typedef size_t(__stdcall* BefundeFn)(const mirelund_ergebnis*);
/* The index is a size_t, so it takes 4 bytes on i686 and 8 on x86-64. PruefeIntegration relies on
   that width when it passes the index as a pointer-sized argument. */
typedef int(__stdcall* BefundLesenFn)(const mirelund_ergebnis*, size_t, mirelund_befund*);

/* Set once by Lade, before any check runs. The checks use the handle to look up further exports
   and the module's file name, and main frees the library at the very end. */
static HMODULE dll;
static VersionFn pVersion;
static InfoFn pInfo;
static HeaderdatenFn pHeaderdaten;
static PruefdatenFn pPruefdaten;

/* fehlerImTest counts the failures since the last Beginne and decides between OK and FAILED, while
   fehlerGesamt runs on over the whole program and decides the exit status. One test with three
   failed checks adds 1 to testsFehlgeschlagen and 3 to fehlerGesamt. */
static int fehlerGesamt, fehlerImTest, tests, testsFehlgeschlagen;
/* The pointer is kept, not a copy of the text, so the text must live until Ende. Fall passes a
   local array and calls Ende before it returns. */
static const char* testname = "";

/* Counts a failed check and returns, so the test goes on and may report more failures. The
   counters have no lock: threads must not come here, which is why FadenLauf counts its differences
   in its own Faden. */
static void Fehler(int zeile, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    printf("  FAILED %s (line %d): ", testname, zeile);
    vprintf(format, ap);
    printf("\n");
    va_end(ap);
    ++fehlerImTest;
    ++fehlerGesamt;
}

/* The message arguments are evaluated only when the condition is false, and the condition exactly
   once, so conditions may contain the call under test. The do-while form makes the macro a single
   statement, usable after an if without braces. */
#define PRUEFE(bedingung, ...)                                                                                         \
    do {                                                                                                               \
        if (!(bedingung))                                                                                              \
            Fehler(__LINE__, __VA_ARGS__);                                                                             \
    } while (0)

/* Opens a test. It must be paired with Ende on every way out, early returns included, or the test
   is neither counted nor printed. */
static void Beginne(const char* name)
{
    testname = name;
    fehlerImTest = 0;
}

static void Ende(void)
{
    ++tests;
    if (fehlerImTest)
        ++testsFehlgeschlagen;
    printf("[%s] %s\n", fehlerImTest ? "FAILED" : "  OK  ", testname);
    fflush(stdout);
}

/* ------------------------------------------------------------------------
 * Files and folders */

static int Schreibe(const char* name, const char* daten, size_t laenge)
{
    /* Binary mode keeps each byte as given; text mode on Windows would turn a line feed into CR LF
       and change the file under comparison. */
    FILE* f = fopen(name, "wb");
    int ok;
    if (!f)
        return 0;
    ok = fwrite(daten, 1, laenge, f) == laenge;
    /* fclose stands first in the expression, so the file is closed even after a short write, and
       an error that shows up only on flushing still makes the result 0. */
    return fclose(f) == 0 && ok;
}

static int SchreibeText(const char* name, const char* text) { return Schreibe(name, text, strlen(text)); }

/* True for folders as well as files, since only the existence of attributes is asked for. */
static int Vorhanden(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

/* Sets the last-write time from a local time. */
static int SetzeZeit(const char* name, int jahr, int monat, int tag, int stunde, int minute, int sekunde)
{
    SYSTEMTIME st;
    FILETIME lokal, utc;
    HANDLE h;
    int ok;
    /* The fields not set below, the milliseconds among them, must be zero, or the conversion would
       fail or give a fractional second. */
    memset(&st, 0, sizeof st);
    st.wYear = (WORD)jahr;
    st.wMonth = (WORD)monat;
    st.wDay = (WORD)tag;
    st.wHour = (WORD)stunde;
    st.wMinute = (WORD)minute;
    st.wSecond = (WORD)sekunde;
    /* LocalFileTimeToFileTime applies the time zone offset in force now, not the one of the given
       date. Reading the time back with FileTimeToLocalFileTime therefore gives the same clock time
       in summer and in winter. */
    if (!SystemTimeToFileTime(&st, &lokal) || !LocalFileTimeToFileTime(&lokal, &utc))
        return 0;
    /* FILE_WRITE_ATTRIBUTES is enough for SetFileTime and asks for no right to the contents.
       OPEN_EXISTING makes a missing file a failure instead of creating an empty one. */
    h = CreateFileA(name, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    ok = SetFileTime(h, NULL, NULL, &utc) != 0;
    CloseHandle(h);
    return ok;
}

/* The names in a folder (only its folders, or everything), sorted by bytes;
 * -1 when the folder cannot be read. */
typedef char Name[MAX_PATH];

/* Collects up to platz names, leaving out "." and "..", and then sorts them in place. Entries
   beyond platz are dropped without a sign, so callers choose an array larger than the folders they
   expect. */
static int Ordnerliste(const char* ordner, int nurOrdner, Name* namen, int platz)
{
    char muster[MAX_PATH];
    int n = 0, i, j;
    WIN32_FIND_DATAA fd;
    HANDLE h;
    snprintf(muster, sizeof muster, "%s\\*", ordner);
    h = FindFirstFileA(muster, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    do {
        int ordnerEintrag = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..") && (!nurOrdner || ordnerEintrag) && n < platz)
            strcpy(namen[n++], fd.cFileName);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    /* Insertion sort by strcmp, that is by unsigned bytes and independent of the locale. The order
       in which FindNextFileA delivers names depends on the file system, so the expected lists in
       the checks need this fixed order. */
    for (i = 1; i < n; ++i)
        for (j = i; j > 0 && strcmp(namen[j - 1], namen[j]) > 0; --j) {
            Name t;
            strcpy(t, namen[j]);
            strcpy(namen[j], namen[j - 1]);
            strcpy(namen[j - 1], t);
        }
    return n;
}

/* The names in a folder, sorted, separated by "|". */
static void Eintraege(const char* ordner, char* aus, size_t platz)
{
    /* Room for 64 names, far more than the two to four entries the check folders are expected to
       hold. An unreadable folder gives n = -1, the loop does not run and the text stays empty. */
    Name namen[64];
    int n = Ordnerliste(ordner, 0, namen, 64), i;
    size_t l = 0;
    aus[0] = 0;
    /* snprintf returns the length it would have needed, so l can pass platz when the text is cut
       off. The loop condition then stops before platz - l could wrap around. */
    for (i = 0; i < n && l < platz; ++i)
        l += (size_t)snprintf(aus + l, platz - l, "%s%s", i ? "|" : "", namen[i]);
}

/* Deletes a file, or a folder with its contents: it calls itself for each entry first, because
   RemoveDirectoryA takes only empty folders. A path that does not exist is left alone, so it may
   be called after a partly failed test. */
static void Entferne(const char* pfad)
{
    char muster[MAX_PATH], kind[MAX_PATH];
    WIN32_FIND_DATAA fd;
    HANDLE h;
    DWORD attr = GetFileAttributesA(pfad);
    if (attr == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY)) {
        /* DeleteFileA refuses a read-only file, and the saving checks set that attribute. Clearing
           it first keeps a failed test from leaving its folder behind. */
        SetFileAttributesA(pfad, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(pfad);
        return;
    }
    snprintf(muster, sizeof muster, "%s\\*", pfad);
    h = FindFirstFileA(muster, &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, "..")) {
                snprintf(kind, sizeof kind, "%s\\%s", pfad, fd.cFileName);
                Entferne(kind);
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(pfad);
}

/* A fresh, empty folder under the temporary folder. */
static void NeuerOrdner(char* pfad)
{
    /* The counter is never reset, so folders made at the same time in one run differ. A name left
       by an earlier process with the same id makes CreateDirectoryA fail, and the loop goes on to
       the next number. */
    static int zaehler;
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    for (;;) {
        /* No separator before the name: GetTempPathA gives a path that already ends in a
           backslash. */
        snprintf(pfad, MAX_PATH, "%smirelund-host-%lu-%d", temp, (unsigned long)GetCurrentProcessId(), ++zaehler);
        if (CreateDirectoryA(pfad, NULL))
            return;
    }
}

/* A folder with the bundled sample's inputs at the times of the cases. */
static const char* beispiele;

/* Makes a new folder, which the caller must remove with Entferne. The global beispiele must be set
   before, which main does for the modes that come here. */
static void Beispielordner(char* pfad)
{
    char quelle[MAX_PATH], ziel[MAX_PATH];
    NeuerOrdner(pfad);
    snprintf(quelle, sizeof quelle, "%s\\arbeit.txt", beispiele);
    snprintf(ziel, sizeof ziel, "%s\\arbeit.txt", pfad);
    CopyFileA(quelle, ziel, FALSE);
    /* The time is set after the copy because CopyFileA carries over the source's last-write time.
       Without this line the date lines of the report would depend on when the samples were checked
       out. */
    SetzeZeit(ziel, 2007, 6, 21, 9, 5, 4);
    snprintf(quelle, sizeof quelle, "%s\\schluessel.txt", beispiele);
    snprintf(ziel, sizeof ziel, "%s\\schluessel.txt", pfad);
    CopyFileA(quelle, ziel, FALSE);
    /* The odd second is deliberate input for the date checks: the report shows 14:03:08 for it, as
       PruefeDateien expects. */
    SetzeZeit(ziel, 2007, 6, 21, 14, 3, 9);
}

/* Line n (from 1) of a report, without its CR LF; empty beyond the end. */
static void Zeile(const Inhalt* bericht, int n, char* aus, size_t platz)
{
    const char *p = bericht->daten, *ende = bericht->daten + bericht->laenge;
    int i;
    aus[0] = 0;
    for (i = 1; i < n && p < ende; ++i) {
        const char* crlf = strstr(p, "\r\n");
        if (!crlf)
            return;
        p = crlf + 2;
    }
    if (p >= ende)
        return;
    {
        const char* crlf = strstr(p, "\r\n");
        size_t l = crlf ? (size_t)(crlf - p) : (size_t)(ende - p);
        /* A line longer than the buffer is cut to platz - 1 bytes, so platz must be at least 1 and
           long lines compare equal if they differ only behind the cut. */
        if (l >= platz)
            l = platz - 1;
        memcpy(aus, p, l);
        aus[l] = 0;
    }
}

/* Offset of the start of line n (from 1), or -1. */
static long Zeilenanfang(const Inhalt* bericht, int n)
{
    long pos = 0;
    int i;
    for (i = 1; i < n; ++i) {
        const char* crlf = strstr(bericht->daten + pos, "\r\n");
        if (!crlf)
            return -1;
        pos = (long)(crlf - bericht->daten) + 2;
    }
    return pos;
}

/* Every byte the same except those of line 12 (the current time). */
static int GleichAusserZeile12(const Inhalt* a, const Inhalt* b)
{
    long a1 = Zeilenanfang(a, 12), a2 = Zeilenanfang(a, 13), b1 = Zeilenanfang(b, 12), b2 = Zeilenanfang(b, 13);
    return a2 > 0 && b2 > 0 && a1 == b1 && memcmp(a->daten, b->daten, (size_t)a1) == 0 &&
           a->laenge - (size_t)a2 == b->laenge - (size_t)b2 &&
           memcmp(a->daten + a2, b->daten + b2, b->laenge - (size_t)b2) == 0;
}

/* "  dd.dd.dddd" with an optional " dd:dd:dd" */
static int IstDatumszeile(const char* z)
{
    const char* muster = "  99.99.9999";
    size_t i, n = strlen(z);
    /* 12 characters are two blanks and a date, 21 the same with a blank and a time of 8
       characters. Other lengths are refused first, which also keeps the index into the second
       pattern within its 9 characters. */
    if (n != 12 && n != 21)
        return 0;
    for (i = 0; i < n; ++i) {
        /* A 9 in the pattern stands for any digit, other characters for themselves. Index 12 is
           the blank before the time, taken from position 0 of the second pattern. Values are not
           range-checked, so 99.99.9999 passes. */
        char m = i < 12 ? muster[i] : " 99:99:99"[i - 12];
        if (m == '9' ? (z[i] < '0' || z[i] > '9') : z[i] != m)
            return 0;
    }
    return 1;
}

/* The folder of one check with the sample's inputs, made the current one. */
static char pruefordner[MAX_PATH], vorherOrdner[MAX_PATH];

/* The samples are copied before the current folder changes, because beispiele may be a path
   relative to the old one. There is one saved folder and not a stack of them, so calls must not be
   nested: each Hinein needs its Hinaus before the next. */
static void Hinein(void)
{
    Beispielordner(pruefordner);
    GetCurrentDirectoryA(sizeof vorherOrdner, vorherOrdner);
    SetCurrentDirectoryA(pruefordner);
}

static void Hinaus(void)
{
    /* The process must leave the folder first, since Windows does not remove a folder that is the
       current one of a process. */
    SetCurrentDirectoryA(vorherOrdner);
    Entferne(pruefordner);
}

/* Line n of a file of the current folder. */
static const char* ZeileVon(const char* datei, int n)
{
    /* The result lies in one static buffer that the next call overwrites: use or compare it before
       calling again, and do not call from several threads. A file that cannot be read gives an
       empty text, which then fails the comparison. */
    static char z[512];
    Inhalt inhalt;
    z[0] = 0;
    if (Lies(datei, &inhalt)) {
        Zeile(&inhalt, n, z, sizeof z);
        Frei(&inhalt);
    }
    return z;
}

/* An unreadable file counts as different. The length is compared too, so with an empty expected
   text the function tells an existing, empty file from a missing one. */
static int DateiIst(const char* datei, const char* soll)
{
    Inhalt inhalt;
    int gleich;
    if (!Lies(datei, &inhalt))
        return 0;
    gleich = inhalt.laenge == strlen(soll) && memcmp(inhalt.daten, soll, inhalt.laenge) == 0;
    Frei(&inhalt);
    return gleich;
}

/* Besides the expected files this finds what should not be there, such as a temporary file left by
   a save. The macro looks at the current folder, so it belongs between Hinein and Hinaus. */
#define PRUEFE_ORDNER(soll)                                                                                            \
    do {                                                                                                               \
        char eintraege_[1024];                                                                                         \
        Eintraege(".", eintraege_, sizeof eintraege_);                                                                 \
        PRUEFE(strcmp(eintraege_, soll) == 0, "folder %s", eintraege_);                                                \
    } while (0)

/* ------------------------------------------------------------------------
 * Calls with a look at the stack: on 32-bit Windows the callee removes its
 * arguments. */

#if defined(_WIN64)
/* x86-64: one calling convention, the arguments in registers and the caller
 * cleans up.  f is called with n arguments (0 to 4) through a plain pointer,
 * as a host that holds the exports as untyped addresses does; the result in
 * *ergebnis (an int result in its low 32 bits).  There is no stack change
 * to look at: 0. */
typedef INT_PTR (*Aufruf0)(void);
typedef INT_PTR (*Aufruf1)(const void*);
typedef INT_PTR (*Aufruf2)(const void*, const void*);
typedef INT_PTR (*Aufruf3)(const void*, const void*, const void*);
typedef INT_PTR (*Aufruf4)(const void*, const void*, const void*, const void*);

/* Only argumente[0] to argumente[n - 1] are read, so entries beyond n may be uninitialised, as in
   the call with n = 0. The constant 0 lets the checks share one condition, diff == 0, with the
   32-bit build. */
static int StapelNachAufruf(void* f, int n, const void* const* argumente, INT_PTR* ergebnis)
{
    switch (n) {
    case 0: *ergebnis = ((Aufruf0)f)(); break;
    case 1: *ergebnis = ((Aufruf1)f)(argumente[0]); break;
    case 2: *ergebnis = ((Aufruf2)f)(argumente[0], argumente[1]); break;
    case 3: *ergebnis = ((Aufruf3)f)(argumente[0], argumente[1], argumente[2]); break;
    default: *ergebnis = ((Aufruf4)f)(argumente[0], argumente[1], argumente[2], argumente[3]); break;
    }
    return 0;
}
#else
/* Calls f with n arguments (0 to 4) the way a host does and gives the change
 * of the stack pointer over the call without any cleanup by the caller: 0
 * for __stdcall, 4 * n for a function that leaves its arguments. */
static int StapelNachAufruf(void* f, int n, const void* const* argumente, INT_PTR* ergebnis)
{
    int rc, diff;
    const void* a[4] = {0, 0, 0, 0};
    int i;
    /* Copies just the n arguments given, so the caller's array may be shorter than four or partly
       uninitialised. */
    for (i = 0; i < n && i < 4; ++i)
        a[i] = argumente[i];
    /* esp is saved in esi, which a callee must preserve. The jumps skip the missing arguments and
       push the others from last to first: with n = 2, a[1] and then a[0]. After the call edx takes
       esp minus esi, and esp is restored from esi so that this function survives a callee that
       left its arguments. With n = 3, such a callee would leave esp 12 bytes below esi. */
    __asm__ volatile("movl %%esp, %%esi\n\t"
                     "cmpl $4, %[n]\n\t"
                     "jl 1f\n\t"
                     "pushl 12(%[a])\n\t"
                     "1: cmpl $3, %[n]\n\t"
                     "jl 2f\n\t"
                     "pushl 8(%[a])\n\t"
                     "2: cmpl $2, %[n]\n\t"
                     "jl 3f\n\t"
                     "pushl 4(%[a])\n\t"
                     "3: cmpl $1, %[n]\n\t"
                     "jl 4f\n\t"
                     "pushl 0(%[a])\n\t"
                     "4: call *%[f]\n\t"
                     "movl %%esp, %%edx\n\t"
                     "subl %%esi, %%edx\n\t"
                     "movl %%esi, %%esp\n\t"
                     : "=a"(rc), "=d"(diff)
                     : [f] "D"(f), [a] "b"(a), [n] "c"(n)
                     : "esi", "memory", "cc");
    *ergebnis = rc;
    return diff;
}
#endif

/* ------------------------------------------------------------------------
 * Checks of the exports */

/* Every export with its ordinal, as mirelund.def gives them. */
static const char* const exportnamen[] = {
    "Headerdaten",        "Info",           "Version",          "Pruefdaten",         "mirelund_erzeugen",
    "mirelund_schreiben", "mirelund_pruefen", "mirelund_freigeben", "mirelund_code",    "mirelund_text",
    "mirelund_meldung",   "mirelund_meldung_utf8", "mirelund_fehlerdatei", "mirelund_fehlerzeile",
    "mirelund_fehlerschluessel", "mirelund_fehlerwert", "mirelund_befunde", "mirelund_befund_lesen"};
/* The position in the table gives the ordinal, i + 1, so the order of the names is part of the
   check. The 18 names stand for the ordinals 1 to 18. */
enum { EXPORTE = sizeof exportnamen / sizeof exportnamen[0] };

static void PruefeExporte(void)
{
    int i;
    Beginne("Exports: by name and by ordinal, undecorated");
    for (i = 0; i < EXPORTE; ++i) {
        FARPROC nachName = GetProcAddress(dll, exportnamen[i]);
        /* MAKEINTRESOURCEA puts the ordinal into the low word of the name pointer, which is how
           GetProcAddress tells an ordinal from a text. */
        FARPROC nachOrdinal = GetProcAddress(dll, MAKEINTRESOURCEA(i + 1));
        PRUEFE(nachName != NULL, "%s not exported", exportnamen[i]);
        PRUEFE(nachName == nachOrdinal, "ordinal %d is not %s", i + 1, exportnamen[i]);
    }
    /* The ordinal behind the last one must be free, so an export added to the DLL but not to the
       table is noticed when it takes the next ordinal. */
    PRUEFE(GetProcAddress(dll, MAKEINTRESOURCEA(EXPORTE + 1)) == NULL, "ordinal %d present", EXPORTE + 1);
    /* __stdcall decoration on i686 appends @ and the bytes of the arguments: three pointers give
       @12, four give @16, the six arguments of mirelund_erzeugen @24. A host that looks up the
       plain name would not find a function exported in that form. */
    PRUEFE(GetProcAddress(dll, "Pruefdaten@12") == NULL, "decorated name exported");
    PRUEFE(GetProcAddress(dll, "Headerdaten@16") == NULL, "decorated name exported");
    PRUEFE(GetProcAddress(dll, "_Headerdaten@16") == NULL, "decorated name exported");
    PRUEFE(GetProcAddress(dll, "Version@0") == NULL, "decorated name exported");
    PRUEFE(GetProcAddress(dll, "_Info@12") == NULL, "decorated name exported");
    PRUEFE(GetProcAddress(dll, "mirelund_erzeugen@24") == NULL, "decorated name exported");
    Ende();
}

/* The version resource as a host reads it from the module's file. */
static void PruefeVersionsressource(void)
{
    static const char* const werte[][2] = {
        {"FileDescription", "Nivellementfunktionen"}, {"FileVersion", "1.0.0.0"},    {"InternalName", "mirelund"},
        {"OriginalFilename", "mirelund.dll"},         {"ProductVersion", "1.0.0.0"},
    };
    char datei[MAX_PATH], abfrage[128];
    DWORD griff = 0, groesse;
    void *daten = NULL, *wert;
    UINT laenge;
    VS_FIXEDFILEINFO* fest;
    struct {
        WORD Sprache, Codepage;
    } * uebersetzung;
    size_t i;
    Beginne("Version resource: 1.0.0.0, Nivellementfunktionen, mirelund.dll");
    /* The path is asked from the loaded module, so the resource examined is that of the very DLL
       the other checks call, wherever the loader found it. */
    GetModuleFileNameA(dll, datei, sizeof datei);
    groesse = GetFileVersionInfoSizeA(datei, &griff);
    PRUEFE(groesse > 0, "no version resource in %s", datei);
    if (groesse > 0) {
        daten = malloc(groesse);
        PRUEFE(GetFileVersionInfoA(datei, 0, groesse, daten), "not readable");
        PRUEFE(VerQueryValueA(daten, "\\", (void**)&fest, &laenge) && laenge >= sizeof *fest, "fixed part missing");
        if (fest) {
            /* The high word of dwFileVersionMS is the first number and the low word the second:
               0x00010000 is 1.0, and a zero dwFileVersionLS adds .0.0. */
            PRUEFE(fest->dwFileVersionMS == 0x00010000 && fest->dwFileVersionLS == 0, "file version %08lx.%08lx",
                   (unsigned long)fest->dwFileVersionMS, (unsigned long)fest->dwFileVersionLS);
            PRUEFE(fest->dwProductVersionMS == 0x00010000 && fest->dwProductVersionLS == 0, "product version");
            PRUEFE(fest->dwFileType == VFT_DLL, "file type not DLL");
        }
        PRUEFE(VerQueryValueA(daten, "\\VarFileInfo\\Translation", (void**)&uebersetzung, &laenge) && laenge >= 4,
               "no translation");
        for (i = 0; i < sizeof werte / sizeof werte[0] && laenge >= 4; ++i) {
            /* The string table is named by language and code page as eight hex digits. A
               translation entry of 0x0407 and 0x04E4, for example, would lead to
               \StringFileInfo\040704e4\FileVersion. */
            snprintf(abfrage, sizeof abfrage, "\\StringFileInfo\\%04x%04x\\%s", uebersetzung->Sprache,
                     uebersetzung->Codepage, werte[i][0]);
            PRUEFE(VerQueryValueA(daten, abfrage, &wert, &laenge) && strcmp((const char*)wert, werte[i][1]) == 0, "%s",
                   abfrage);
        }
        /* The pointers from VerQueryValueA point into this block, so it must not be freed before
           the last comparison. */
        free(daten);
    }
    Ende();
}

static void PruefeVersionInfo(void)
{
    char puffer[3][32];
    static const char* const soll[3] = {"1.0", "21.06.2007", "Brenholt"};
    const char *v1, *v2;
    int i, k;
    Beginne("Version: the same pointer, \"1.0\"");
    /* Two calls must give the same address, not just the same text: a host may keep the pointer.
       v1 is used again below to check the result of the call through the plain pointer. */
    v1 = pVersion();
    v2 = pVersion();
    PRUEFE(v1 != NULL && v1 == v2, "two pointers: %p %p", (const void*)v1, (const void*)v2);
    PRUEFE(v1 && strcmp(v1, "1.0") == 0, "text %s", v1 ? v1 : "(null)");
    Ende();

    Beginne("Info: exactly the text and NUL, untouched behind them");
    /* Two rounds with different fill bytes: a stray byte that happens to equal one filling would
       go unnoticed in that round, but not in the other. */
    for (k = 0; k < 2; ++k) {
        char fuell = k == 0 ? (char)0xAA : 'x';
        memset(puffer, fuell, sizeof puffer);
        pInfo(puffer[0], puffer[1], puffer[2]);
        for (i = 0; i < 3; ++i) {
            /* n includes the NUL. For "1.0" it is 4, so bytes 0 to 3 must match and bytes 4 to 31
               must still hold the filling. */
            size_t n = strlen(soll[i]) + 1, j;
            PRUEFE(memcmp(puffer[i], soll[i], n) == 0, "buffer %d: %s", i + 1, puffer[i]);
            for (j = n; j < sizeof puffer[i]; ++j)
                PRUEFE(puffer[i][j] == fuell, "buffer %d byte %u changed", i + 1, (unsigned)j);
        }
    }
    Ende();

#if defined(_WIN64)
    Beginne("Calls through a plain pointer: the arguments in their order, the results");
#else
    Beginne("Calling convention: the function removes its arguments");
#endif
    {
        const void* args[4];
        INT_PTR r;
        int rc, diff;
        diff = StapelNachAufruf((void*)pVersion, 0, args, &r);
        PRUEFE(diff == 0 && (const char*)r == v1, "Version: stack %d", diff);
        /* Clears the texts left by the rounds above. Otherwise a call that wrote nothing at all
           would pass the comparison below. */
        memset(puffer, 0, sizeof puffer);
        args[0] = puffer[0];
        args[1] = puffer[1];
        args[2] = puffer[2];
        diff = StapelNachAufruf((void*)pInfo, 3, args, &r);
        PRUEFE(diff == 0, "Info: stack %d", diff);
        PRUEFE(strcmp(puffer[0], "1.0") == 0 && strcmp(puffer[1], "21.06.2007") == 0 &&
                   strcmp(puffer[2], "Brenholt") == 0,
               "Info: order of the arguments");
        Hinein();
        args[0] = "arbeit.txt";
        args[1] = "schluessel.txt";
        args[2] = "ergebnis.txt";
        args[3] = "Titel";
        diff = StapelNachAufruf((void*)pHeaderdaten, 4, args, &r);
        /* An int result fills only the low 32 bits of the register on x86-64; the cast drops the
           upper half, whose contents are not defined. */
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 0, "Headerdaten: stack %d, code %d", diff, rc);
        /* Only the first argument changes; the others stay from the call before. The same array
           serves the calls of pPruefdaten further down, which take the key table from args[1]. */
        args[0] = "fehlt.txt";
        diff = StapelNachAufruf((void*)pHeaderdaten, 4, args, &r);
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 11, "Headerdaten (missing): stack %d, code %d", diff, rc);
        /* the check: the sample gives no finding, the key table as work file an error */
        args[0] = "arbeit.txt";
        args[2] = "befunde.txt";
        diff = StapelNachAufruf((void*)pPruefdaten, 3, args, &r);
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 0, "Pruefdaten: stack %d, code %d", diff, rc);
        PRUEFE(DateiIst("befunde.txt", ""), "Pruefdaten: findings of the sample");
        args[0] = "schluessel.txt";
        diff = StapelNachAufruf((void*)pPruefdaten, 3, args, &r);
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 2, "Pruefdaten (key table as work file): stack %d, code %d", diff, rc);
        /* Only the first 47 bytes are compared, up to "Schl", so the expected text stops before
           the word's next letter and does not depend on how that is encoded. */
        PRUEFE(strncmp(ZeileVon("befunde.txt", 1), "schluessel.txt: fehler: die Datei ist eine Schl", 47) == 0,
               "Pruefdaten: first finding %s", ZeileVon("befunde.txt", 1));
        args[0] = "fehlt.txt";
        diff = StapelNachAufruf((void*)pPruefdaten, 3, args, &r);
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 11, "Pruefdaten (missing): stack %d, code %d", diff, rc);
        Hinaus();
    }
    Ende();
}

/* One call in a folder with the sample inputs; the folder's names after it. */
typedef struct {
    const char *arbeit, *schluessel, *ergebnis, *titel;
    int code;
    const char* danach; /* the folder's entries afterwards, "|"-separated */
} Argumentfall;

static void PruefeArgumente(void)
{
    /* The first cases fix which error wins when several apply. Case 1 lacks both inputs and has no
       result name, yet the work file's code 11 is expected; case 3 lacks the key table and the
       result name and must give 12; only with both inputs present does an empty result name give
       19. */
    static const Argumentfall faelle[] = {
        {"fehlt.txt", "fehlt.txt", "", "T", 11, "arbeit.txt|schluessel.txt"},
        {"fehlt.txt", "schluessel.txt", "ergebnis.txt", "T", 11, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", "fehlt.txt", "", "T", 12, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", "fehlt.txt", "ergebnis.txt", "T", 12, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", "schluessel.txt", "", "T", 19, "arbeit.txt|schluessel.txt"},
        {NULL, "schluessel.txt", "ergebnis.txt", "T", 11, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", NULL, "ergebnis.txt", "T", 12, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", "schluessel.txt", NULL, "T", 19, "arbeit.txt|schluessel.txt"},
        {"", "", "", NULL, 11, "arbeit.txt|schluessel.txt"},
        {"ordner", "schluessel.txt", "ergebnis.txt", "T", 11, "arbeit.txt|ordner|schluessel.txt"},
        {"arbeit.txt", "ordner", "ergebnis.txt", "T", 12, "arbeit.txt|ordner|schluessel.txt"},
        {"arbeit.txt", "schluessel.txt", "ordner", "T", 24, "arbeit.txt|ordner|schluessel.txt"},
        {"arbeit.txt", "schluessel.txt", "fehlt\\ergebnis.txt", "T", 24, "arbeit.txt|schluessel.txt"},
        {"arbeit.txt", "schluessel.txt", "ergebnis.txt", NULL, 0, "arbeit.txt|ergebnis.txt|schluessel.txt"},
        {".\\arbeit.txt", "schluessel.txt", "ergebnis.txt", "T", 0, "arbeit.txt|ergebnis.txt|schluessel.txt"},
    };
    size_t i;
    char eintraege[1024];
    Beginne("Arguments: codes 11, 12, 19 in this order, null pointers, folders");
    for (i = 0; i < sizeof faelle / sizeof faelle[0]; ++i) {
        const Argumentfall* f = &faelle[i];
        int rc;
        Hinein();
        /* A folder named "ordner" is made just for the cases whose expected entries contain it.
           There it takes the place of an input or of the result file, so a path that exists but is
           no file is tested too. */
        if (strstr(f->danach, "ordner"))
            CreateDirectoryA("ordner", NULL);
        rc = pHeaderdaten(f->arbeit, f->schluessel, f->ergebnis, f->titel);
        PRUEFE(rc == f->code, "case %u: code %d instead of %d", (unsigned)i + 1, rc, f->code);
        /* The entries are compared for failures as well, which shows that a failed call left
           neither a result file nor a temporary one. */
        Eintraege(".", eintraege, sizeof eintraege);
        PRUEFE(strcmp(eintraege, f->danach) == 0, "case %u: folder %s", (unsigned)i + 1, eintraege);
        if (rc == 0) {
            const char* z = ZeileVon("ergebnis.txt", 2);
            PRUEFE(strcmp(z, f->titel ? f->titel : "") == 0, "case %u: title line %s", (unsigned)i + 1, z);
            z = ZeileVon("ergebnis.txt", 5);
            /* Skips the two blanks of indentation. The name must appear as it was passed:
               ".\arbeit.txt" keeps its leading dot and backslash. */
            PRUEFE(strcmp(z + 2, f->arbeit) == 0, "case %u: name %s", (unsigned)i + 1, z);
        }
        Hinaus();
    }
    Ende();
}

static void PruefeDateien(void)
{
    static const char alleDrei[] = "arbeit.txt|ergebnis.txt|schluessel.txt";
    int rc;
    HANDLE h;

    Beginne("File date: even seconds, midnight without a time, 1980 to 2107");
    Hinein();
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("ergebnis.txt", 6), "  21.06.2007 09:05:04") == 0, "line 6: %s",
           ZeileVon("ergebnis.txt", 6));
    /* The file was set to 14:03:09 and 14:03:08 is expected: MS-DOS file times count in steps of
       two seconds, and the odd second is rounded down. */
    PRUEFE(strcmp(ZeileVon("ergebnis.txt", 9), "  21.06.2007 14:03:08") == 0, "line 9: %s",
           ZeileVon("ergebnis.txt", 9));
    PRUEFE(IstDatumszeile(ZeileVon("ergebnis.txt", 12)), "line 12: %s", ZeileVon("ergebnis.txt", 12));
    SetzeZeit("arbeit.txt", 2007, 6, 21, 0, 0, 0);
    /* One second past midnight becomes 00:00:00 after rounding to even seconds, so the date is
       expected without a time, as for a file of exactly midnight. */
    SetzeZeit("schluessel.txt", 1980, 1, 1, 0, 0, 1);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("ergebnis.txt", 6), "  21.06.2007") == 0, "midnight: %s",
           ZeileVon("ergebnis.txt", 6));
    PRUEFE(strcmp(ZeileVon("ergebnis.txt", 9), "  01.01.1980") == 0, "1980: %s", ZeileVon("ergebnis.txt", 9));
    SetzeZeit("schluessel.txt", 2107, 12, 31, 23, 59, 59);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("ergebnis.txt", 9), "  31.12.2107 23:59:58") == 0, "2107: %s",
           ZeileVon("ergebnis.txt", 9));
    /* The MS-DOS date range runs from 1980 to 2107. Two seconds before its start the work file has
       no valid date, which gives the same code 11 as a missing work file. */
    SetzeZeit("arbeit.txt", 1979, 12, 31, 23, 59, 58);
    PRUEFE(pHeaderdaten("arbeit.txt", "schluessel.txt", "neu.txt", "T") == 11, "1979 is no file date");
    /* The work file must get a valid date again before the key table is tested. Its error 11 is
       reported first and would hide the 12 expected below. */
    SetzeZeit("arbeit.txt", 2007, 6, 21, 9, 5, 4);
    SetzeZeit("schluessel.txt", 2108, 1, 1, 0, 0, 0);
    PRUEFE(pHeaderdaten("arbeit.txt", "schluessel.txt", "neu.txt", "T") == 12, "2108 is no file date");
    PRUEFE_ORDNER(alleDrei);
    Hinaus();
    Ende();

    Beginne("Replacing: an existing result file, the work file as the result file");
    Hinein();
    SchreibeText("ergebnis.txt", "alter Inhalt, viel laenger als nichts ...");
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("ergebnis.txt", 2), "T") == 0, "not replaced");
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "arbeit.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("arbeit.txt", 6), "  21.06.2007 09:05:04") == 0, "time before the save: %s",
           ZeileVon("arbeit.txt", 6));
    PRUEFE(strcmp(ZeileVon("arbeit.txt", 11), "  arbeit.txt") == 0, "line 11: %s", ZeileVon("arbeit.txt", 11));
    PRUEFE_ORDNER(alleDrei);
    Hinaus();
    Ende();

    Beginne("Sharing: reading beside readers, not beside writers");
    Hinein();
    SchreibeText("ergebnis.txt", "alt");
    /* A handle that reads and allows others to read. The library must be able to open the file
       beside it. */
    h = CreateFileA("arbeit.txt", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "neu.txt", "T");
    PRUEFE(rc == 0, "beside a reader: code %d", rc);
    CloseHandle(h);
    DeleteFileA("neu.txt");
    /* This handle allows others to read and write, so its own share mode does not keep the library
       out. Code 21 is expected all the same, because the library is not to read a file that
       somebody holds open for writing. */
    h = CreateFileA("schluessel.txt", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                    OPEN_EXISTING, 0, NULL);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 21, "beside a writer: code %d", rc);
    CloseHandle(h);
    PRUEFE(DateiIst("ergebnis.txt", "alt"), "result file changed");
    PRUEFE_ORDNER(alleDrei);
    Hinaus();
    Ende();

    Beginne("Saving: locked or read-only, the old file stays, no temporary file");
    Hinein();
    SchreibeText("ergebnis.txt", "alt");
    /* Share mode 0 lets nobody else open the file, so replacing it has to fail. The handle must be
       closed before DateiIst, which needs to open the file itself. */
    h = CreateFileA("ergebnis.txt", GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    CloseHandle(h);
    PRUEFE(rc == 24, "open result file: code %d", rc);
    PRUEFE(DateiIst("ergebnis.txt", "alt"), "old bytes lost");
    SetFileAttributesA("ergebnis.txt", FILE_ATTRIBUTE_READONLY);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 24, "read-only: code %d", rc);
    PRUEFE(DateiIst("ergebnis.txt", "alt"), "old bytes lost");
    /* The attribute is taken away again so that the next save, with the hidden attribute, can
       succeed. */
    SetFileAttributesA("ergebnis.txt", FILE_ATTRIBUTE_NORMAL);
    PRUEFE_ORDNER(alleDrei);
    /* a file hidden by its attribute stays so when it is replaced */
    SetFileAttributesA("ergebnis.txt", FILE_ATTRIBUTE_HIDDEN);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0 && strcmp(ZeileVon("ergebnis.txt", 2), "T") == 0, "hidden: code %d", rc);
    /* Read before the attributes are reset below, since the question is whether the replaced file
       took over the hidden attribute of the old one. */
    PRUEFE(GetFileAttributesA("ergebnis.txt") & FILE_ATTRIBUTE_HIDDEN, "attribute lost");
    SetFileAttributesA("ergebnis.txt", FILE_ATTRIBUTE_NORMAL);
    PRUEFE_ORDNER(alleDrei);
    Hinaus();
    Ende();
}

/* Several threads at once, each on files of its own folder, named in full. */
/* The interface for integrating hosts through the DLL: the report in
 * memory equals the file of Headerdaten (but for line 12), the JSON document,
 * a failure's message and place, the findings one by one; the functions of
 * up to four arguments with a look at the stack. */
static void PruefeIntegration(void)
{
    ErzeugenFn erzeugen = (ErzeugenFn)(void*)GetProcAddress(dll, "mirelund_erzeugen");
    ErzeugenFn schreiben = (ErzeugenFn)(void*)GetProcAddress(dll, "mirelund_schreiben");
    PruefenFn pruefen = (PruefenFn)(void*)GetProcAddress(dll, "mirelund_pruefen");
    FreigebenFn freigeben = (FreigebenFn)(void*)GetProcAddress(dll, "mirelund_freigeben");
    TextFn text = (TextFn)(void*)GetProcAddress(dll, "mirelund_text");
    AngabeFn meldung = (AngabeFn)(void*)GetProcAddress(dll, "mirelund_meldung");
    AngabeFn meldungUtf8 = (AngabeFn)(void*)GetProcAddress(dll, "mirelund_meldung_utf8");
    AngabeFn fehlerdatei = (AngabeFn)(void*)GetProcAddress(dll, "mirelund_fehlerdatei");
    ZeileFn fehlerzeile = (ZeileFn)(void*)GetProcAddress(dll, "mirelund_fehlerzeile");
    AngabeFn fehlerschluessel = (AngabeFn)(void*)GetProcAddress(dll, "mirelund_fehlerschluessel");
    BefundeFn befunde = (BefundeFn)(void*)GetProcAddress(dll, "mirelund_befunde");
    BefundLesenFn befundLesen = (BefundLesenFn)(void*)GetProcAddress(dll, "mirelund_befund_lesen");
    mirelund_ergebnis* e = NULL;
    const void* args[4];
    INT_PTR r;
    int rc, diff, i;
    size_t laenge = 0;
    Inhalt datei;
    Beginne("Interface for hosts: in memory, JSON, failures, findings");
    /* All the pointers are checked before any is called, and before Hinein, so this early way out
       leaves no folder behind. */
    if (!erzeugen || !schreiben || !pruefen || !freigeben || !text || !meldung || !meldungUtf8 || !fehlerdatei ||
        !fehlerzeile || !fehlerschluessel || !befunde || !befundLesen) {
        PRUEFE(0, "exports missing");
        Ende();
        return;
    }
    Hinein();
    PRUEFE(pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "Titel") == 0, "Headerdaten");
    rc = erzeugen("arbeit.txt", "schluessel.txt", "ergebnis.txt", "Titel", MIRELUND_FORM_BERICHT, &e);
    PRUEFE(rc == 0 && e != NULL, "mirelund_erzeugen: code %d", rc);
    if (e && Lies("ergebnis.txt", &datei)) {
        const char* t;
        /* The result is fetched through StapelNachAufruf to check the stack of a function with two
           arguments as well. laenge is filled through the pointer in args[1]. */
        args[0] = e;
        args[1] = &laenge;
        diff = StapelNachAufruf((void*)text, 2, args, &r);
        t = (const char*)r;
        PRUEFE(diff == 0 && t != NULL, "mirelund_text: stack %d", diff);
        if (t) {
            /* Wraps the text in an Inhalt just so that Zeile can read it. The memory belongs to
               the result e, so this Inhalt must not go to Frei, and it must not be used after
               freigeben(e). */
            Inhalt ist = {(char*)t, laenge};
            char a[512], b[512];
            int zeilen = 0, n;
            for (n = 1; n < 64; ++n) {
                Zeile(&ist, n, a, sizeof a);
                Zeile(&datei, n, b, sizeof b);
                if (n != 12 && strcmp(a, b) != 0)
                    PRUEFE(0, "line %d in memory '%s', in the file '%s'", n, a, b);
                zeilen += a[0] != 0;
            }
            PRUEFE(zeilen > 30, "the report in memory has %d lines", zeilen);
            PRUEFE(laenge > 0 && laenge + 60 > datei.laenge && laenge < datei.laenge + 60,
                   "length %u against the file's %u", (unsigned)laenge, (unsigned)datei.laenge);
        }
        Frei(&datei);
    }
    freigeben(e);
    e = NULL;
    rc = erzeugen("arbeit.txt", "schluessel.txt", "ergebnis.txt", "H\xF6hen", MIRELUND_FORM_JSON, &e);
    PRUEFE(rc == 0, "JSON: code %d", rc);
    {
        const char* t = text(e, NULL);
        /* 39 bytes reach from the opening brace to the second UTF-8 byte of the umlaut. The title
           went in with the single byte F6 and must come out as C3 B6. */
        PRUEFE(t && strncmp(t, "{\n  \"formatversion\": 1,\n  \"titel\": \"H\xC3\xB6hen\"", 39) == 0, "JSON begins %.60s",
               t ? t : "(null)");
    }
    freigeben(e);
    e = NULL;
    /* a code that is no integer, with its place, saving nothing */
    {
        Inhalt arbeit;
        if (Lies("arbeit.txt", &arbeit)) {
            char* stelle = strstr(arbeit.daten, "BEOB,0101");
            FILE* f = fopen("falsch.txt", "wb");
            /* Puts the letter O in place of the digit 0. The text keeps its length of 9 bytes, so
               line numbers and file size stay as in the sample. If the code is not found, the file
               is written unchanged and the expected error 22 fails the test. */
            if (stelle)
                memcpy(stelle, "BEOB,01O1", 9);
            if (f) {
                fwrite(arbeit.daten, 1, arbeit.laenge, f);
                fclose(f);
            }
            Frei(&arbeit);
        }
    }
    rc = schreiben("falsch.txt", "schluessel.txt", "neu.txt", "T", MIRELUND_FORM_BERICHT, &e);
    PRUEFE(rc == 22, "code %d", rc);
    PRUEFE(strcmp(meldung(e), "'01O1' ist kein g\xFCltiger Integerwert") == 0, "message %s", meldung(e));
    PRUEFE(strcmp(meldungUtf8(e), "'01O1' ist kein g\xC3\xBCltiger Integerwert") == 0, "UTF-8 message %s",
           meldungUtf8(e));
    PRUEFE(strcmp(fehlerdatei(e), "falsch.txt") == 0 && fehlerzeile(e) == 7 && strcmp(fehlerschluessel(e), "BEOB") == 0,
           "place %s:%u (%s)", fehlerdatei(e), (unsigned)fehlerzeile(e), fehlerschluessel(e));
    /* The result name was valid, so only the failure of the call keeps the file from being
       written. */
    PRUEFE(GetFileAttributesA("neu.txt") == INVALID_FILE_ATTRIBUTES, "a result file was written");
    freigeben(e);
    /* Cleared because the next call gets the address of e, and the pointer just released must not
       be taken for its result. */
    e = NULL;
    /* the findings one by one */
    args[0] = "falsch.txt";
    args[1] = "schluessel.txt";
    args[2] = &e;
    diff = StapelNachAufruf((void*)pruefen, 3, args, &r);
    /* A findings call that finds an error returns 2 and still fills e; it is not the code 22 with
       which the saving call stops at the same place. */
    rc = (int)r;
    PRUEFE(diff == 0 && rc == 2, "mirelund_pruefen: stack %d, code %d", diff, rc);
    PRUEFE(befunde(e) >= 1, "%u findings", (unsigned)befunde(e));
    for (i = 0; i < (int)befunde(e); ++i) {
        mirelund_befund b;
        memset(&b, 0, sizeof b);
        /* The caller states the size of its structure, so this field must be set before the call.
           Zeroing the rest first keeps stale values of the previous finding from passing the
           check. */
        b.groesse = sizeof b;
        args[0] = e;
        /* The index travels as a pointer-sized value, since StapelNachAufruf pushes or passes only
           pointers. size_t has the same width on both targets. */
        args[1] = (const void*)(INT_PTR)i;
        args[2] = &b;
        diff = StapelNachAufruf((void*)befundLesen, 3, args, &r);
        rc = (int)r;
        PRUEFE(diff == 0 && rc == 1, "mirelund_befund_lesen: stack %d, code %d", diff, rc);
        /* Findings of other severities may refer to other places; just the errors must name the
           changed line and the value 01O1. */
        if (b.schwere == MIRELUND_FEHLER)
            PRUEFE(strcmp(b.datei, "falsch.txt") == 0 && b.zeile == 7 && strcmp(b.wert, "01O1") == 0,
                   "finding %s:%u %s", b.datei, (unsigned)b.zeile, b.text);
    }
    freigeben(e);
    Hinaus();
    Ende();
}

/* The data of one thread. The paths and soll are written before the thread starts and only read by
   it; abweichungen belongs to the thread until PruefeFaeden has waited for its end, so no lock is
   needed. PruefeFaeden frees soll. */
typedef struct {
    char arbeit[MAX_PATH], schluessel[MAX_PATH], ergebnis[MAX_PATH];
    Inhalt soll;
    int abweichungen;
} Faden;

static DWORD WINAPI FadenLauf(void* p)
{
    Faden* f = p;
    int i;
    for (i = 0; i < 25; ++i) {
        Inhalt ist;
        int rc = pHeaderdaten(f->arbeit, f->schluessel, f->ergebnis, "Faden");
        /* The file is read only after a successful call, so ist holds memory just on the path that
           reaches Frei. Skipping the rest of the round also avoids counting one failure twice. */
        if (rc != 0 || !Lies(f->ergebnis, &ist)) {
            ++f->abweichungen;
            continue;
        }
        if (!GleichAusserZeile12(&ist, &f->soll))
            ++f->abweichungen;
        Frei(&ist);
    }
    return 0;
}

/* Works with full paths because the current folder is shared by the whole process: with Hinein the
   threads would all use one folder. First every folder gets its report from a call made alone,
   then the threads repeat the call at the same time and compare. */
static void PruefeFaeden(void)
{
    enum {
        N = 8
    };
    static Faden faeden[N];
    HANDLE griffe[N];
    char ordner[N][MAX_PATH];
    int i;
    Beginne("Threads: eight calls at once each give their report");
    for (i = 0; i < N; ++i) {
        Faden* f = &faeden[i];
        Beispielordner(ordner[i]);
        snprintf(f->arbeit, sizeof f->arbeit, "%s\\arbeit.txt", ordner[i]);
        snprintf(f->schluessel, sizeof f->schluessel, "%s\\schluessel.txt", ordner[i]);
        snprintf(f->ergebnis, sizeof f->ergebnis, "%s\\ergebnis.txt", ordner[i]);
        f->abweichungen = 0;
        /* the report of this folder, made alone */
        PRUEFE(pHeaderdaten(f->arbeit, f->schluessel, f->ergebnis, "Faden") == 0 && Lies(f->ergebnis, &f->soll),
               "thread %d: no report", i);
    }
    for (i = 0; i < N; ++i)
        griffe[i] = CreateThread(NULL, 0, FadenLauf, &faeden[i], 0, NULL);
    /* Waits for all eight threads. Their counters and the saved reports must not be touched
       earlier, and WaitForMultipleObjects takes at most 64 handles should N be raised. */
    WaitForMultipleObjects(N, griffe, TRUE, INFINITE);
    for (i = 0; i < N; ++i) {
        char eintraege[1024];
        CloseHandle(griffe[i]);
        PRUEFE(faeden[i].abweichungen == 0, "thread %d: %d differences", i, faeden[i].abweichungen);
        Eintraege(ordner[i], eintraege, sizeof eintraege);
        /* Exactly three names may remain after 26 saves into the same folder, so a temporary file
           left by any of them is found. */
        PRUEFE(strcmp(eintraege, "arbeit.txt|ergebnis.txt|schluessel.txt") == 0, "folder %s", eintraege);
        Frei(&faeden[i].soll);
        Entferne(ordner[i]);
    }
    Ende();
}

/* ------------------------------------------------------------------------
 * The report comparison against CompareStringA itself */

/* Texts whose order the regional collation decides: punctuation that the
 * Windows comparison weighs differently, letters with diacritics, case. */
static const char* const vergleichstexte[] = {
    "2007-014",
    "2007014",
    "2007.014",
    "2007_014",
    "2007/014",
    "2007 014",
    "2007'014",
    "2007,014",
    "A-B",
    "AB",
    "A'B",
    "A.B",
    "A B",
    "A_B",
    "A+B",
    "A#B",
    "A~B",
    "A(B",
    "A\x96"
    "B",
    "A\xAD"
    "B",
    "CO-OP",
    "COOP",
    "CO'OP",
    "CO OP",
    "\xC4"
    "B",
    "\xE4"
    "B",
    "AE",
    "AEB",
    "ADB",
    "AFB",
    "\xDF",
    "SS",
    "S",
    "ST",
    "\xC6",
    "\xE6"
    "B",
    "\xD6"
    "L",
    "OL",
    "OEL",
    "\xDC",
    "U",
    "UE",
    "\xC9",
    "E",
    "\xC8",
    "\xCA",
    "\xE9",
    "EF",
    "\x8A",
    "\x9A",
    "S\xAD",
    "\x8C",
    "OE",
    "\x9F",
    "Y",
    "\xFF",
    "10",
    "9",
    "09",
    "-9",
    "+9",
    "$9",
    "#9",
    "(9)",
    "[9]",
    "{9}",
    "9-",
    "-",
    "--",
    "_",
    ".",
    "'",
    "~",
    "\x80",
    "\xA3",
    "\xB2",
    "2",
    "\xBC",
    "1/4",
    "\xA0",
    "!",
    "?",
    "\xBF",
    "@",
    "*",
    "&",
    "%",
    "=",
    "<",
    ">",
    "|",
    "\\",
    "^",
    "`",
    "\xB4",
    "\xA8",
    "\xB0",
    "\xA7",
    "\xB5",
    "M",
    "\xD0",
    "D",
    "\xDE",
    "TH",
    "\xF0",
    "\x01",
    "\x7F",
    "\x81",
    "a\x01",
    "A\x7F",
};

static int VergleichWindows(const char* a, const char* b)
{
    /* CompareStringA returns 1, 2 or 3 for less, equal and greater; minus CSTR_EQUAL, which is 2,
       this becomes -1, 0 or 1 as with strcmp. A failed comparison returns 0 and so gives -2, which
       the caller treats as less. The length -1 means that the texts end at their NUL. */
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, -1, b, -1) - CSTR_EQUAL;
}

/* A work file with one section per text, the text as its work number. */
static int SchreibeVergleichsarbeit(const char* name)
{
    FILE* f = fopen(name, "wb");
    size_t i;
    if (!f)
        return 0;
    for (i = 0; i < sizeof vergleichstexte / sizeof vergleichstexte[0]; ++i) {
        const char* p;
        /* The other fields are the same in every section, so the sections differ only in the work
           number and the list under test depends on nothing else. */
        fputs("VERSION,14\r\nBEOB,0101,INSTR,0011,LATTEN,0501,GENAU,1,ABLFOLGE,1\r\nARB_NR,\"", f);
        for (p = vergleichstexte[i]; *p; ++p) {
            /* A quote inside the quoted field is written twice, so that it would not end the
               field. This keeps the file well formed for any text added to the table. */
            if (*p == '"')
                fputc('"', f);
            fputc(*p, f);
        }
        fputs("\"\r\n", f);
    }
    return fclose(f) == 0;
}

/* Builds the list of distinct work numbers with CompareStringA itself, renders it as the report
   does and compares the bytes. The expected order thus follows the regional settings of the
   machine instead of a stored list. */
static void PruefeSortierung(void)
{
    enum {
        N = sizeof vergleichstexte / sizeof vergleichstexte[0]
    };
    const char* liste[N];
    int n = 0, i, j;
    char zeile[512];
    char* erwartet;
    size_t platz = 16384;
    Inhalt bericht;
    Beginne("Comparison in the report: order and equality as with CompareStringA");
    static char gross[N][32];
    /* the reader upper-cases a to z; then the distinct list as CompareStringA
     * builds it: the text added first stays */
    for (i = 0; i < N; ++i) {
        char* p;
        strcpy(gross[i], vergleichstexte[i]);
        /* Only ASCII letters are changed, by 32 as in 'a' to 'A'. Letters with diacritics keep
           their case: \xE4B stays as it is and is matched with \xC4B by the comparison, which
           ignores case. */
        for (p = gross[i]; *p; ++p)
            if (*p >= 'a' && *p <= 'z')
                *p = (char)(*p - 32);
    }
    for (i = 0; i < N; ++i) {
        /* Searches the sorted list for the first entry that is greater and inserts before it; with
           none, pos stays n and the text is appended. An equal entry ends the search and the new
           text is dropped, so \xC4B, which comes first in the table, stays and \xE4B does not
           appear. */
        int pos = n, gleich = 0;
        for (j = 0; j < n; ++j) {
            int v = VergleichWindows(gross[i], liste[j]);
            if (v == 0) {
                gleich = 1;
                break;
            }
            if (v < 0) {
                pos = j;
                break;
            }
        }
        if (gleich)
            continue;
        /* Moves the n - pos entries behind the place up by one; the ranges overlap, hence memmove.
           Each text is inserted at most once, so n is below N here and the last entry moved still
           fits. */
        memmove(&liste[pos + 1], &liste[pos], (size_t)(n - pos) * sizeof liste[0]);
        liste[pos] = gross[i];
        ++n;
    }
    erwartet = malloc(platz);
    strcpy(erwartet, "Arbeitsnummer(n):\r\n");
    for (i = 0; i < n; ++i) {
        strcat(erwartet, "  ");
        strcat(erwartet, liste[i]);
        /* Seven texts to a line: the entries with i = 6, 13, 20 and so on end one, and so does the
           last entry. When both apply, as with 14 entries at i = 13, the line end is still written
           once. */
        if (i % 7 == 6 || i == n - 1)
            strcat(erwartet, "\r\n");
    }
    /* The heading that follows in the report is part of the expected text, so a surplus entry or
       line before it makes the comparison fail. */
    strcat(erwartet, "Arbeitsbereich (TK25):\r\n");

    Hinein();
    /* Replaces the sample's work file that Hinein has copied; the sample's key table stays in use. */
    SchreibeVergleichsarbeit("arbeit.txt");
    i = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(i == 0, "code %d", i);
    Lies("ergebnis.txt", &bericht);
    {
        char* anfang = strstr(bericht.daten ? bericht.daten : "", "Arbeitsnummer(n):\r\n");
        char* ende = anfang ? strstr(anfang, "Arbeitsbereich (TK25):\r\n") : NULL;
        size_t laenge = strlen(erwartet);
        /* 24 is the length of the heading "Arbeitsbereich (TK25):" with its CR LF, which stands at
           ende and belongs to the expected text. The length test comes before memcmp, so a list of
           another length is refused even if its beginning agrees. */
        PRUEFE(anfang && ende && (size_t)(ende - anfang) + 24 == laenge && memcmp(anfang, erwartet, laenge) == 0,
               "list differs");
        if (!(anfang && ende && memcmp(anfang, erwartet, laenge) == 0)) {
            printf("  expected:\n%s", erwartet);
            printf("  got:\n");
            for (i = 16; i < 40; ++i) {
                Zeile(&bericht, i, zeile, sizeof zeile);
                printf("%s\n", zeile);
                if (strncmp(zeile, "Arbeitsbereich", 14) == 0)
                    break;
            }
        }
    }
    Frei(&bericht);
    free(erwartet);
    Hinaus();
    Ende();
}

/* ------------------------------------------------------------------------
 * Whole-report cases */

/* Where the shared expected report of a case sorts texts that the Windows
 * comparison orders differently, this folder holds the Windows report as
 * NAME.txt (tests/wine/run.sh shows and checks the difference). */
static const char* windowsErwartung;

/* Runs one case in a temporary folder, so the case's own folder is only read. Missing parts have
   defaults: the folder's name as title, return code 0, and the sample's file for an absent input. */
static void Fall(const char* faelle, const char* name)
{
    char quelle[MAX_PATH], pfad[MAX_PATH], ziel[MAX_PATH], ordner[MAX_PATH], alt[MAX_PATH];
    char titelname[64], eintraege[1024], z[256];
    Inhalt titel, codetext, ist, soll;
    int code = 0, rc;
    static const char* const eingaben[2] = {"arbeit.txt", "schluessel.txt"};
    int i;
    snprintf(titelname, sizeof titelname, "Case %s", name);
    Beginne(titelname);
    snprintf(quelle, sizeof quelle, "%s\\%s", faelle, name);
    snprintf(pfad, sizeof pfad, "%s\\titel.txt", quelle);
    if (!Lies(pfad, &titel)) {
        /* A heap copy instead of name itself, because titel goes to Frei at the end whether it was
           read or made here. */
        titel.daten = _strdup(name);
        titel.laenge = strlen(name);
    }
    snprintf(pfad, sizeof pfad, "%s\\code.txt", quelle);
    if (Lies(pfad, &codetext)) {
        code = atoi(codetext.daten);
        Frei(&codetext);
    }
    NeuerOrdner(ordner);
    for (i = 0; i < 2; ++i) {
        snprintf(pfad, sizeof pfad, "%s\\%s", quelle, eingaben[i]);
        /* A case needs to hold only the inputs in which it differs from the sample. */
        if (!Vorhanden(pfad))
            snprintf(pfad, sizeof pfad, "%s\\%s", beispiele, eingaben[i]);
        snprintf(ziel, sizeof ziel, "%s\\%s", ordner, eingaben[i]);
        PRUEFE(CopyFileA(pfad, ziel, FALSE), "%s not copied", pfad);
    }
    snprintf(ziel, sizeof ziel, "%s\\arbeit.txt", ordner);
    SetzeZeit(ziel, 2007, 6, 21, 9, 5, 4);
    snprintf(ziel, sizeof ziel, "%s\\schluessel.txt", ordner);
    SetzeZeit(ziel, 2007, 6, 21, 14, 3, 9);

    GetCurrentDirectoryA(sizeof alt, alt);
    /* The call runs inside the folder because the report shows the file names as passed; with full
       paths it would contain the name of the temporary folder and match no stored report. */
    SetCurrentDirectoryA(ordner);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel.daten);
    /* Must come before the paths built below: the folders from the command line may be relative to
       the folder the program was started in. */
    SetCurrentDirectoryA(alt);
    PRUEFE(rc == code, "code %d instead of %d", rc, code);
    if (rc == code && code != 0) {
        /* An expected failure must leave just the two inputs in the folder. The contents of a
           report are not looked at in this branch. */
        Eintraege(ordner, eintraege, sizeof eintraege);
        PRUEFE(strcmp(eintraege, "arbeit.txt|schluessel.txt") == 0, "folder %s", eintraege);
    } else if (rc == code) {
        long a2, b2;
        snprintf(pfad, sizeof pfad, "%s\\ergebnis.txt", ordner);
        Lies(pfad, &ist);
        /* A Windows report, where there is one, takes precedence over the shared one, and the
           choice is printed so that the log shows which expectation applied. */
        snprintf(pfad, sizeof pfad, "%s\\%s.txt", windowsErwartung, name);
        if (Vorhanden(pfad))
            printf("  (expected: %s)\n", pfad);
        else
            snprintf(pfad, sizeof pfad, "%s\\erwartet.txt", quelle);
        PRUEFE(Lies(pfad, &soll), "%s missing", pfad);
        a2 = Zeilenanfang(&ist, 13);
        b2 = Zeilenanfang(&soll, 13);
        PRUEFE(a2 > 0 && b2 > 0, "fewer than 12 lines");
        if (a2 > 0 && b2 > 0) {
            Zeile(&ist, 12, z, sizeof z);
            PRUEFE(IstDatumszeile(z), "line 12: %s", z);
            PRUEFE(GleichAusserZeile12(&ist, &soll), "report differs");
            if (fehlerImTest) {
                int k;
                char y[512];
                for (k = 1; k < 400; ++k) {
                    Zeile(&ist, k, z, sizeof z);
                    Zeile(&soll, k, y, sizeof y);
                    if (strcmp(z, y) && k != 12) {
                        printf("  line %d:\n    got:      %s\n    expected: %s\n", k, z, y);
                        break;
                    }
                }
            }
            PRUEFE(ist.laenge >= 2 && memcmp(ist.daten + ist.laenge - 2, "\r\n", 2) == 0, "no CR LF at the end");
        }
        Frei(&ist);
        Frei(&soll);
    }
    Frei(&titel);
    Entferne(ordner);
    Ende();
}

static void AlleFaelle(const char* faelle)
{
    /* Static because 512 names of MAX_PATH bytes come to about 130 KB, a lot for the stack.
       Further cases would be left out, so the size has to grow with the collection. */
    static Name namen[512];
    int n = Ordnerliste(faelle, 1, namen, 512), i;
    if (n < 0) {
        Beginne("Cases");
        PRUEFE(0, "folder %s missing", faelle);
        Ende();
        return;
    }
    for (i = 0; i < n; ++i)
        if (namen[i][0] != '.')
            Fall(faelle, namen[i]);
}

/* ------------------------------------------------------------------------
 * Date and time texts under the regional settings of this run */

static int Datum(const char* soll6, const char* soll9, const char* mitternacht)
{
    char z[256];
    Inhalt bericht;
    int rc;
    Beginne("Date and time by the regional settings");
    Hinein();
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    PRUEFE(rc == 0, "code %d", rc);
    Lies("ergebnis.txt", &bericht);
    Zeile(&bericht, 6, z, sizeof z);
    PRUEFE(strncmp(z, "  ", 2) == 0 && strcmp(z + 2, soll6) == 0, "line 6: [%s] instead of [%s]", z, soll6);
    {
        /* the date as the system writes the user's short date */
        SYSTEMTIME st;
        char text[128];
        size_t n;
        memset(&st, 0, sizeof st);
        st.wYear = 2007;
        st.wMonth = 6;
        st.wDay = 21;
        /* 4 is Thursday, counted from Sunday as 0, the weekday of 21.06.2007. It matters for short
           date formats that contain the day's name. */
        st.wDayOfWeek = 4;
        n = (size_t)GetDateFormatA(LOCALE_USER_DEFAULT, 0, &st, NULL, text, sizeof text);
        /* GetDateFormatA counts the NUL: for "21.06.2007" n is 11, ten characters are compared and
           z[12] must be the blank before the time. The test n > 1 comes first because a failure
           returns 0, and n - 1 would then wrap around. */
        PRUEFE(n > 1 && strncmp(z + 2, text, n - 1) == 0 && z[2 + n - 1] == ' ',
               "date [%s] instead of [%s] as from GetDateFormatA", z + 2, text);
    }
    Zeile(&bericht, 9, z, sizeof z);
    PRUEFE(strncmp(z, "  ", 2) == 0 && strcmp(z + 2, soll9) == 0, "line 9: [%s] instead of [%s]", z, soll9);
    Frei(&bericht);
    /* At midnight the report leaves the time out, so the expected text is a date alone, in the
       form of the regional settings. */
    SetzeZeit("arbeit.txt", 2007, 6, 21, 0, 0, 0);
    rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "T");
    Lies("ergebnis.txt", &bericht);
    Zeile(&bericht, 6, z, sizeof z);
    PRUEFE(rc == 0 && strcmp(z + 2, mitternacht) == 0, "midnight: [%s] instead of [%s]", z, mitternacht);
    Frei(&bericht);
    Hinaus();
    Ende();
    return fehlerGesamt != 0;
}

/* ------------------------------------------------------------------------
 * Random cases for the comparison with the Linux build */

static unsigned long zufallszustand;

/* A linear congruential generator of its own, so the numbers do not depend on a C library's rand.
   The mask holds the state at 32 bits even where unsigned long is wider, and the shift drops the
   lowest bits, which repeat after short periods. From the state 1 the next is 1103527590, shifted
   4310654, and Zufall(12) gives 2. n must not be 0. */
static unsigned Zufall(unsigned n)
{
    zufallszustand = zufallszustand * 1103515245ul + 12345ul;
    zufallszustand &= 0xFFFFFFFFul;
    return (unsigned)((zufallszustand >> 8) % n);
}

static const char* Wahl(const char* const* liste, unsigned n) { return liste[Zufall(n)]; }

/* The count comes from sizeof, so the argument must be a real array; a pointer would give a wrong
   count. */
#define WAHL(liste) Wahl(liste, sizeof liste / sizeof liste[0])

/* Values on which both comparisons agree: digits, letters, the umlauts and
 * the hyphen at the same place.  Where they disagree (a hyphen against other
 * punctuation, signs, ligatures, control characters) shows the case
 * "sortierung" of the texts above. */
static const char* const arbeitsnummern[] = {
    "2007-014",
    "2007-015",
    "2007-016",
    "2007-114",
    "2006-001",
    "10",
    "9",
    "09",
    "A1",
    "a1",
    "B7",
    "\xC4"
    "1",
    "\xE4"
    "2",
    "\xD6"
    "3",
    "\xDC"
    "4",
    "Z9",
    "K\xDC"
    "STE",
    "KUSTE",
    "KASTE",
    "K\xC4"
    "SE",
    "KAESE",
    "k\xE4"
    "se",
    "2007 014",
    "",
};
static const char* const punkte[] = {"3825",
                                     "3826",
                                     "3925",
                                     "3926",
                                     "4025",
                                     "38",
                                     "39",
                                     "P123",
                                     "p124",
                                     "\xC4"
                                     "001",
                                     "7"};
/* An entry that stands twice is drawn twice as often: 0101 has a chance of 2 in 6. The generated
   key table defines 0101 to 0103, so 0104 gives a code without an entry. */
static const char* const codes4[] = {"0101", "0102", "0103", "0104", "0101", "0102"};
/* 0099 is missing from the generated key table, and 11 lacks the leading zeros of 0011, so both
   the unknown code and the short spelling occur. */
static const char* const instrumente[] = {"0011", "0012", "0021", "0099", "11", "0011"};
static const char* const latten[] = {"0501", "0502", "0503", "0599"};
static const char* const stand[] = {"1", "2", "3", "", "1", "2"};
static const char* const kleine[] = {"1", "2", "3", "9", "01"};
static const char* const namen[] = {"J\xFCrgen K\xF6hler", "Anna Brandt", "Peter Lindqvist",     "\xC4nne \xD6st",
                                    "Bernd Gro\xDF",       "  Carla   ",  "Dieter-Ernst Maa\xDF"};
static const char* const stellen[] = {"Vermessungsamt Nord",
                                      "Vermessungsamt S\xFC"
                                      "d",
                                      "Landesamt, Dezernat 33", "\xC4mter", "   "};

static void Zahltext(char* aus, int stellen, int von, int bis)
{
    /* Both bounds are included, and the number is filled with zeros to the given width: width 2
       with 1 to 12 gives "01" to "12". The buffer needs room for the digits and a NUL. */
    sprintf(aus, "%0*d", stellen, von + (int)Zufall((unsigned)(bis - von + 1)));
}

static void ErzeugeArbeitsdatei(FILE* f)
{
    /* 0 to 11 sections, so now and then a work file has none at all. Each draw advances the
       generator, so adding or removing one changes everything generated after it. */
    int abschnitte = (int)Zufall(12), i;
    /* In about one file of four some lines stand before the first section, among them a work
       number that belongs to no section. */
    if (Zufall(4) == 0)
        fputs("* Kopf ohne Abschnitt\r\nARB_NR,VOR\r\n", f);
    for (i = 0; i < abschnitte; ++i) {
        char z[64], linie[16];
        const char* beob = WAHL(codes4);
        if (Zufall(40) == 0)
            beob = "01X1"; /* no integer: the job fails alike */
        fprintf(f, "VERSION,14\r\n");
        if (Zufall(10))
            fprintf(f, "ARB_NR,\"%s\"\r\n", WAHL(arbeitsnummern));
        /* Puts a date of eight digits together in place: day at 0, month at 2, year at 4, each
           text overwriting the NUL of the one before, as in 05, 06 and 2007 to 05062007. Days end
           at 28, so the date exists in every month. */
        Zahltext(z, 2, 1, 28);
        Zahltext(z + 2, 2, 1, 12);
        Zahltext(z + 4, 4, 1998, 2009);
        if (Zufall(15))
            fprintf(f, "DATUM,%s, ZEIT(B),08:12\r\n", z);
        /* Line numbers of 3, 4, 6 and 7 digits. The default case draws from just 27 values, so the
           same number turns up in several sections and has to be merged in the report. */
        switch (Zufall(5)) {
        case 0: Zahltext(linie, 4, 1000, 5999); break;
        case 1: Zahltext(linie, 6, 100000, 599999); break;
        case 2: Zahltext(linie, 7, 3000000, 4999999); break;
        case 3: Zahltext(linie, 3, 600, 999); break;
        default: Zahltext(linie, 6, 123400, 123426); break;
        }
        if (Zufall(20) == 0)
            fprintf(f, "LINIE(S),\"\"\r\n"); /* empty */
        else
            fprintf(f, "LINIE(S),%s\r\n", linie);
        fprintf(f, "INSTR,%s,LATTEN,%s", WAHL(instrumente), WAHL(latten));
        if (Zufall(6))
            fprintf(f, ",LA_STAND,%s", WAHL(stand));
        fprintf(f, ",LA_TEIL,1\r\nBEOB,%s,GENAU,%s,ABLFOLGE,%s\r\n", beob, WAHL(kleine), WAHL(kleine));
        /* Nine of twelve sections get a whole temperature from -20 to 29. The other three cases
           cover a missing one, one with a leading zero, and the spellings with a plus sign or a
           decimal point. */
        switch (Zufall(12)) {
        case 0: fprintf(f, "H/R/ABBR,H,ART_MSG,1,LU_FEUCHT,1\r\n"); break; /* no temperature */
        case 1: fprintf(f, "LU_TEMP,0%u\r\n", Zufall(10)); break;
        case 2: fprintf(f, "LU_TEMP,%s\r\n", Zufall(2) ? "+5" : "5.5"); break;
        default:
            fprintf(f, "H/R/ABBR,H,ART_MSG,1,LU_TEMP,%d,LU_FEUCHT,1,BEDECK,\"heiter, leicht\"\r\n",
                    (int)Zufall(50) - 20);
        }
        /* A prefix from the table and four digits form a point number. Prefixes of different
           lengths make numbers of different lengths: 3825 gives eight characters, 7 gives five. */
        fprintf(f, "P_ANF,%s%04u\r\nP_END,%s%04u\r\n", WAHL(punkte), Zufall(10000), WAHL(punkte), Zufall(10000));
        fprintf(f, "STPKT,1,ZW,30,R1,0.51750,V1,2.06328\r\n");
    }
}

/* Writes the lists of the key table in their fixed order, each but the last closed by a line -99.
   The order and the column widths must be kept, as the lists carry no names. */
static void ErzeugeSchluesseltabelle(FILE* f)
{
    int i;
    fputs("* Zufallstabelle\r\n", f);
    for (i = 0; i < 3; ++i)
        fprintf(f, "%04d %-32s\r\n", 1010 + 10 * i, WAHL(stellen));
    fputs(" -99\r\n", f);
    for (i = 0; i < 3; ++i)
        fprintf(f, "%04d %-24s  %04d\r\n", 101 + i, WAHL(namen), 1010 + 10 * (int)Zufall(4));
    /* The entries above refer to 1010, 1020, 1030 or 1040, while the first list defines just the
       first three; so some references lead nowhere. */
    fputs(" -99\r\n", f);
    fputs("   1 Digitalnivellier DN 03\r\n   2 Digitalnivellier DN 10\r\n -99\r\n", f);
    fputs("   1 Invarlatte 3 m, Barcode\r\n   2 Invarlatte 2 m\r\n   3 Wendelatte 3 m\r\n -99\r\n", f);
    fputs("   1        RVVR           1        R1V1V2R2\r\n   2        RVRV           2        R1V1R2V2\r\n"
          "   3        RRVV           3        R1R2V1V2\r\n -99\r\n",
          f);
    fprintf(f, "0011   %06u  1\r\n0012   %06u  %u\r\n0021   710044  2\r\n -99\r\n", Zufall(1000000), Zufall(1000000),
            Zufall(3));
    /* The empty text with width 10 writes ten blanks and so keeps the following columns in place.
       The third row aligns its numbers to the left instead of the right, so both ways of filling
       the column occur. */
    fprintf(f, "0501 %8u  1 %10s%8u  1\r\n", Zufall(100000), "", Zufall(100000));
    fprintf(f, "0502 %8u  2 %10s%8u  2\r\n", Zufall(100000), "", Zufall(100000));
    fprintf(f, "0503 %-8u  3 %10s%-8u  1\r\n -99\r\n", Zufall(100), "", Zufall(100));
    /* Seven lists stand above. These nine short ones, 8 to 16, fill the places up to the last
       list, which is the seventeenth. */
    for (i = 8; i <= 16; ++i)
        fputs("   1 eins\r\n -99\r\n", f);
    fputs("   1 0,3 mm * Wurzel(L) (I. Ordnung)\r\n   2 1,0 mm\r\n   9 \xE4u\xDF"
          "erst\r\n",
          f);
}

static int Erzeuge(const char* ordner, unsigned long saat, int anzahl)
{
    int i;
    /* The seed is set once for the whole run and not per case, so a case depends on all the draws
       before it: case 5 comes out the same only when the cases 0 to 4 are generated first. A
       larger count leaves the earlier cases unchanged. */
    zufallszustand = saat;
    CreateDirectoryA(ordner, NULL);
    for (i = 0; i < anzahl; ++i) {
        char fall[MAX_PATH], datei[MAX_PATH];
        FILE* f;
        snprintf(fall, sizeof fall, "%s\\%04d", ordner, i);
        CreateDirectoryA(fall, NULL);
        snprintf(datei, sizeof datei, "%s\\arbeit.txt", fall);
        f = fopen(datei, "wb");
        if (!f)
            return 1;
        ErzeugeArbeitsdatei(f);
        fclose(f);
        snprintf(datei, sizeof datei, "%s\\schluessel.txt", fall);
        f = fopen(datei, "wb");
        if (!f)
            return 1;
        ErzeugeSchluesseltabelle(f);
        fclose(f);
        /* file times: mostly in the MS-DOS range, odd seconds, midnight,
         * now and then outside the range (no file date: 11 or 12 alike) */
        {
            static const char* const namen2[2] = {"arbeit.txt", "schluessel.txt"};
            int k;
            for (k = 0; k < 2; ++k) {
                /* The years run from 1980 to 2107, the whole MS-DOS range. Seconds may be odd, so
                   rounding down to even ones is exercised. */
                int jahr = 1980 + (int)Zufall(128), stunde = (int)Zufall(24), minute = (int)Zufall(60),
                    sekunde = (int)Zufall(60);
                /* One draw in 0 to 29 selects the special cases, each with a chance of 1 in 30: a
                   year just outside the range, midnight, or the last second of a day in 2107. */
                unsigned art = Zufall(30);
                if (art == 0)
                    jahr = Zufall(2) ? 1979 : 2108;
                if (art == 1)
                    stunde = minute = sekunde = 0;
                if (art == 2)
                    jahr = 2107, stunde = 23, minute = 59, sekunde = 59;
                snprintf(datei, sizeof datei, "%s\\%s", fall, namen2[k]);
                /* Set after the files are closed, because writing and closing them would move the
                   last-write time to now. */
                SetzeZeit(datei, jahr, 1 + (int)Zufall(12), 1 + (int)Zufall(28), stunde, minute, sekunde);
            }
        }
        snprintf(datei, sizeof datei, "%s\\titel.txt", fall);
        {
            char titel[64];
            snprintf(titel, sizeof titel,
                     "Zufall %d \xDC"
                     "bersicht",
                     i);
            SchreibeText(datei, titel);
        }
    }
    /* the texts that the comparisons may order differently, on their own */
    {
        char fall[MAX_PATH], datei[MAX_PATH];
        /* No random number is drawn for this folder, so its work file is the same for every seed. */
        snprintf(fall, sizeof fall, "%s\\sortierung", ordner);
        CreateDirectoryA(fall, NULL);
        snprintf(datei, sizeof datei, "%s\\arbeit.txt", fall);
        if (!SchreibeVergleichsarbeit(datei))
            return 1;
        snprintf(datei, sizeof datei, "%s\\titel.txt", fall);
        SchreibeText(datei, "Sortierung");
    }
    return 0;
}

static int Korpus(const char* ordner)
{
    char muster[MAX_PATH], fall[MAX_PATH], alt[MAX_PATH], pfad[MAX_PATH], code[16];
    WIN32_FIND_DATAA fd;
    HANDLE h;
    int n = 0;
    snprintf(muster, sizeof muster, "%s\\*", ordner);
    h = FindFirstFileA(muster, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 1;
    GetCurrentDirectoryA(sizeof alt, alt);
    do {
        Inhalt titel;
        int rc;
        /* Leaves out files and names that begin with a dot, which covers the entries "." and "..". */
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.cFileName[0] == '.')
            continue;
        snprintf(fall, sizeof fall, "%s\\%s", ordner, fd.cFileName);
        snprintf(pfad, sizeof pfad, "%s\\titel.txt", fall);
        if (!Lies(pfad, &titel)) {
            titel.daten = _strdup(fd.cFileName);
            titel.laenge = strlen(titel.daten);
        }
        /* The call uses plain file names so that the reports do not contain the corpus folder's
           path and can be compared with those made elsewhere. */
        SetCurrentDirectoryA(fall);
        rc = pHeaderdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel.daten);
        snprintf(code, sizeof code, "%d\n", rc);
        /* The code is saved as data, not judged: a failing call is a valid outcome here, and
           Korpus returns 0 as long as the folder could be read. */
        SchreibeText("windows.code", code);
        /* Back to the starting folder before the next round, because ordner may be relative and
           the next title's path is built from it. */
        SetCurrentDirectoryA(alt);
        Frei(&titel);
        ++n;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    printf("%d cases run\n", n);
    return 0;
}

/* ------------------------------------------------------------------------ */

static int Lade(void)
{
    /* Loaded by its plain name, so the usual search order of Windows applies, beginning with the
       program's own folder. The four functions found here are used throughout; PruefeIntegration
       looks up the others itself. */
    dll = LoadLibraryA("mirelund.dll");
    if (!dll) {
        printf("mirelund.dll not loaded (error %lu)\n", (unsigned long)GetLastError());
        return 0;
    }
    pVersion = (VersionFn)(void*)GetProcAddress(dll, "Version");
    pInfo = (InfoFn)(void*)GetProcAddress(dll, "Info");
    pHeaderdaten = (HeaderdatenFn)(void*)GetProcAddress(dll, "Headerdaten");
    pPruefdaten = (PruefdatenFn)(void*)GetProcAddress(dll, "Pruefdaten");
    if (!pVersion || !pInfo || !pHeaderdaten || !pPruefdaten) {
        printf("exports missing\n");
        return 0;
    }
    return 1;
}

int main(int argc, char** argv)
{
    int rc;
    /* Without buffering, the lines already printed are not lost if a call into the DLL ends the
       process. */
    setvbuf(stdout, NULL, _IONBF, 0);
    /* Status 2 stands for a run that could not start, for want of a mode, the DLL or its exports,
       and for wrong usage below; 1 means that a check or a mode failed. */
    if (argc < 2 || !Lade())
        return 2;
    if (strcmp(argv[1], "pruefe") == 0 && argc == 5) {
        /* Must be set before the checks, since Hinein and Fall copy the sample's inputs from
           there. */
        beispiele = argv[3];
        windowsErwartung = argv[4];
        PruefeExporte();
        PruefeVersionsressource();
        PruefeVersionInfo();
        PruefeArgumente();
        PruefeDateien();
        PruefeIntegration();
        PruefeFaeden();
        PruefeSortierung();
        AlleFaelle(argv[2]);
        printf("%d tests, %d failed (%d failures)\n", tests, testsFehlgeschlagen, fehlerGesamt);
        /* Reduced to 0 or 1, since the count itself could be confused with the status 2. */
        rc = fehlerGesamt != 0;
    } else if (strcmp(argv[1], "datum") == 0 && argc == 6) {
        beispiele = argv[2];
        rc = Datum(argv[3], argv[4], argv[5]);
    } else if (strcmp(argv[1], "erzeuge") == 0 && argc == 5) {
        rc = Erzeuge(argv[2], strtoul(argv[3], NULL, 10), atoi(argv[4]));
    } else if (strcmp(argv[1], "korpus") == 0 && argc == 3) {
        rc = Korpus(argv[2]);
    } else {
        printf("usage: mirelund_host pruefe CASES SAMPLES WINDOWS | datum SAMPLES LINE6 LINE9 MIDNIGHT"
               " | erzeuge FOLDER SEED COUNT | korpus FOLDER\n");
        rc = 2;
    }
    FreeLibrary(dll);
    return rc;
}
