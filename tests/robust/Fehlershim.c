/*
 * Fehlershim.c -- makes one file operation of a process fail, for the fault
 * tests.  Loaded with LD_PRELOAD into the command line program; never part
 * of the library.  Configured by the environment of the test:
 *
 *   MIRELUND_FEHLER_AUFRUF  the operation: oeffnen (open for reading),
 *                           erzeugen (open with O_CREAT or O_TMPFILE),
 *                           lesen (read, pread), fstat, stat, flock,
 *                           schreiben (write),
 *                           fsync, verlinken (linkat), umbenennen (rename,
 *                           renameat)
 *   MIRELUND_FEHLER_PFAD    only calls on a path that contains this text
 *                           (for read, write, fstat, flock, fsync: the path
 *                           the descriptor was opened with; a path relative
 *                           to a folder's descriptor is that folder's path,
 *                           "/" and it; a file opened with O_TMPFILE has the
 *                           path of its folder, "/" and "(namenlos).tmp")
 *   MIRELUND_FEHLER_NR      the n-th such call fails (default 1), and every
 *                           later one too
 *   MIRELUND_FEHLER_ERRNO   the error number (default EIO)
 *   MIRELUND_FEHLER_TEIL    for schreiben: the failing call first writes this
 *                           many bytes and returns them; the next one fails
 *   MIRELUND_FEHLER_AENDERN for lesen: instead of failing, the call first
 *                           changes the file, once: kuerzen cuts it to half
 *                           its size, anhaengen appends a line to it; the
 *                           call and those after it then read as usual
 *   MIRELUND_OHNE_NAMENLOS  if set, every open with O_TMPFILE fails with
 *                           EOPNOTSUPP, as on a file system without it
 *   MIRELUND_FEHLER_PAUSE   instead of failing, the call waits this many
 *                           milliseconds first (once), having created the
 *                           file MIRELUND_FEHLER_MARKE if that is set, and
 *                           then does its work
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#define MAX_FD 1024

static char* pfade[MAX_FD];
static int zaehler;
static int teilGeschrieben;

static const char* wert(const char* name)
{
    const char* w = getenv(name);
    return w ? w : "";
}

static int passt(const char* aufruf, const char* pfad)
{
    if (strcmp(wert("MIRELUND_FEHLER_AUFRUF"), aufruf) != 0)
        return 0;
    const char* muster = wert("MIRELUND_FEHLER_PFAD");
    if (*muster && (!pfad || !strstr(pfad, muster)))
        return 0;
    return 1;
}

static int pausiert;

/* Counts the matching call; true when it is to fail (errno then set). */
static int scheitert(const char* aufruf, const char* pfad)
{
    if (!passt(aufruf, pfad))
        return 0;
    int nr = *wert("MIRELUND_FEHLER_NR") ? atoi(wert("MIRELUND_FEHLER_NR")) : 1;
    if (__atomic_add_fetch(&zaehler, 1, __ATOMIC_SEQ_CST) < nr) /* reads may come from several threads */
        return 0;
    if (*wert("MIRELUND_FEHLER_PAUSE")) {
        if (!__atomic_exchange_n(&pausiert, 1, __ATOMIC_SEQ_CST)) {
            if (*wert("MIRELUND_FEHLER_MARKE")) {
                int fd = ((int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open"))(
                    wert("MIRELUND_FEHLER_MARKE"), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
                ((int (*)(int))dlsym(RTLD_NEXT, "close"))(fd);
            }
            struct timespec t = {atoi(wert("MIRELUND_FEHLER_PAUSE")) / 1000,
                                 (long)(atoi(wert("MIRELUND_FEHLER_PAUSE")) % 1000) * 1000000L};
            while (nanosleep(&t, &t) != 0 && errno == EINTR) {
            }
        }
        return 0;
    }
    errno = *wert("MIRELUND_FEHLER_ERRNO") ? atoi(wert("MIRELUND_FEHLER_ERRNO")) : EIO;
    return 1;
}

#define NAECHSTE(typ, name) ((typ)dlsym(RTLD_NEXT, name))

static const char* pfadVon(int fd) { return fd >= 0 && fd < MAX_FD ? pfade[fd] : NULL; }

static int geaendert;

/* For lesen with MIRELUND_FEHLER_AENDERN: the file changed, once, while it
 * is read; true where that takes the place of the failure. */
static int aendere(const char* pfad)
{
    const char* art = wert("MIRELUND_FEHLER_AENDERN");
    if (!*art)
        return 0;
    if (__atomic_exchange_n(&geaendert, 1, __ATOMIC_SEQ_CST) || !pfad)
        return 1;
    struct stat st;
    if (strcmp(art, "kuerzen") == 0 && NAECHSTE(int (*)(const char*, struct stat*), "stat")(pfad, &st) == 0) {
        if (truncate(pfad, st.st_size / 2) != 0)
            abort();
    } else if (strcmp(art, "anhaengen") == 0) {
        int fd = NAECHSTE(int (*)(const char*, int, ...), "open")(pfad, O_WRONLY | O_APPEND);
        if (fd < 0 || NAECHSTE(ssize_t(*)(int, const void*, size_t), "write")(fd, "BEOB,0101\n", 10) != 10)
            abort();
        NAECHSTE(int (*)(int), "close")(fd);
    }
    return 1;
}

static void merke(int fd, const char* pfad)
{
    if (fd >= 0 && fd < MAX_FD) {
        free(pfade[fd]);
        pfade[fd] = strdup(pfad);
    }
}

/* The path of a name relative to a folder's descriptor, in puffer. */
static const char* relativ(int ordner, const char* pfad, char* puffer, size_t groesse)
{
    const char* basis = pfadVon(ordner);
    if (ordner == AT_FDCWD || pfad[0] == '/' || !basis)
        return pfad;
    size_t n = strlen(basis);
    if (n + strlen(pfad) + 2 > groesse)
        return pfad;
    memcpy(puffer, basis, n);
    puffer[n] = '/';
    strcpy(puffer + n + 1, pfad);
    return puffer;
}

static int oeffneIn(const char* symbol, int ordner, const char* pfad, int flags, mode_t modus)
{
    char puffer[4096];
    const char* voll = relativ(ordner, pfad, puffer, sizeof puffer);
    const int namenlos = (flags & O_TMPFILE) == O_TMPFILE;
    if (namenlos && *wert("MIRELUND_OHNE_NAMENLOS")) {
        errno = EOPNOTSUPP;
        return -1;
    }
    if (scheitert((flags & O_CREAT) || namenlos ? "erzeugen" : "oeffnen", voll))
        return -1;
    int fd = NAECHSTE(int (*)(int, const char*, int, ...), symbol)(ordner, pfad, flags, modus);
    if (namenlos && strlen(voll) + 20 < sizeof puffer) {
        if (voll != puffer)
            strcpy(puffer, voll);
        strcat(puffer, "/(namenlos).tmp");
        voll = puffer;
    }
    merke(fd, voll);
    return fd;
}

int openat(int ordner, const char* pfad, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return oeffneIn("openat", ordner, pfad, flags, modus);
}

int openat64(int ordner, const char* pfad, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return oeffneIn("openat64", ordner, pfad, flags, modus);
}

int linkat(int altOrdner, const char* alt, int neuOrdner, const char* neu, int flags)
{
    char puffer[4096];
    if (scheitert("verlinken", relativ(neuOrdner, neu, puffer, sizeof puffer)))
        return -1;
    return NAECHSTE(int (*)(int, const char*, int, const char*, int), "linkat")(altOrdner, alt, neuOrdner, neu, flags);
}

int renameat(int altOrdner, const char* alt, int neuOrdner, const char* neu)
{
    char puffer[4096];
    if (scheitert("umbenennen", relativ(neuOrdner, neu, puffer, sizeof puffer)))
        return -1;
    return NAECHSTE(int (*)(int, const char*, int, const char*), "renameat")(altOrdner, alt, neuOrdner, neu);
}

static int oeffne(const char* symbol, const char* pfad, int flags, mode_t modus)
{
    if (scheitert((flags & O_CREAT) ? "erzeugen" : "oeffnen", pfad))
        return -1;
    int fd = NAECHSTE(int (*)(const char*, int, ...), symbol)(pfad, flags, modus);
    merke(fd, pfad);
    return fd;
}

int open(const char* pfad, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return oeffne("open", pfad, flags, modus);
}

int open64(const char* pfad, int flags, ...)
{
    mode_t modus = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        modus = (mode_t)va_arg(ap, int);
        va_end(ap);
    }
    return oeffne("open64", pfad, flags, modus);
}

int close(int fd)
{
    if (fd >= 0 && fd < MAX_FD) {
        free(pfade[fd]);
        pfade[fd] = NULL;
    }
    return NAECHSTE(int (*)(int), "close")(fd);
}

ssize_t read(int fd, void* puffer, size_t anzahl)
{
    if (scheitert("lesen", pfadVon(fd)) && !aendere(pfadVon(fd)))
        return -1;
    return NAECHSTE(ssize_t(*)(int, void*, size_t), "read")(fd, puffer, anzahl);
}

ssize_t pread(int fd, void* puffer, size_t anzahl, off_t position)
{
    if (scheitert("lesen", pfadVon(fd)) && !aendere(pfadVon(fd)))
        return -1;
    return NAECHSTE(ssize_t(*)(int, void*, size_t, off_t), "pread")(fd, puffer, anzahl, position);
}

ssize_t pread64(int fd, void* puffer, size_t anzahl, off64_t position)
{
    if (scheitert("lesen", pfadVon(fd)) && !aendere(pfadVon(fd)))
        return -1;
    return NAECHSTE(ssize_t(*)(int, void*, size_t, off64_t), "pread64")(fd, puffer, anzahl, position);
}

ssize_t write(int fd, const void* puffer, size_t anzahl)
{
    const char* teil = wert("MIRELUND_FEHLER_TEIL");
    if (*teil && !teilGeschrieben && passt("schreiben", pfadVon(fd))) {
        int nr = *wert("MIRELUND_FEHLER_NR") ? atoi(wert("MIRELUND_FEHLER_NR")) : 1;
        if (zaehler + 1 >= nr) {
            size_t n = (size_t)atoi(teil);
            teilGeschrieben = 1;
            return NAECHSTE(ssize_t(*)(int, const void*, size_t), "write")(fd, puffer, n < anzahl ? n : anzahl);
        }
    }
    if (scheitert("schreiben", pfadVon(fd)))
        return -1;
    return NAECHSTE(ssize_t(*)(int, const void*, size_t), "write")(fd, puffer, anzahl);
}

int fsync(int fd)
{
    if (scheitert("fsync", pfadVon(fd)))
        return -1;
    return NAECHSTE(int (*)(int), "fsync")(fd);
}

int flock(int fd, int art)
{
    if (scheitert("flock", pfadVon(fd)))
        return -1;
    return NAECHSTE(int (*)(int, int), "flock")(fd, art);
}

int fstat(int fd, struct stat* st)
{
    if (scheitert("fstat", pfadVon(fd)))
        return -1;
    return NAECHSTE(int (*)(int, struct stat*), "fstat")(fd, st);
}

int fstat64(int fd, struct stat64* st)
{
    if (scheitert("fstat", pfadVon(fd)))
        return -1;
    return NAECHSTE(int (*)(int, struct stat64*), "fstat64")(fd, st);
}

int stat(const char* pfad, struct stat* st)
{
    if (scheitert("stat", pfad))
        return -1;
    return NAECHSTE(int (*)(const char*, struct stat*), "stat")(pfad, st);
}

int stat64(const char* pfad, struct stat64* st)
{
    if (scheitert("stat", pfad))
        return -1;
    return NAECHSTE(int (*)(const char*, struct stat64*), "stat64")(pfad, st);
}

int rename(const char* alt, const char* neu)
{
    if (scheitert("umbenennen", neu))
        return -1;
    return NAECHSTE(int (*)(const char*, const char*), "rename")(alt, neu);
}
