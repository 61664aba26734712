/*
 * mirelund.h -- public interface of the mirelund levelling library
 *
 * mirelund writes a German plain-text summary of the header data of every
 * levelling section of a work file ("Arbeitsdatei"), resolving the codes of
 * the sections through a code list file ("Schluesseltabelle"), into a result
 * file ("Ergebnisdatei").
 *
 * All texts are NUL-terminated single-byte strings (Windows-1252).  A null
 * pointer passed as a text argument counts as the empty text.  File names are
 * taken exactly as passed: no trimming, no change of case; relative names are
 * resolved against the current folder of the calling process.
 *
 * The functions keep no state between calls and may be called from several
 * threads at once; calls depend on each other only through the files they
 * name.  On a machine with several processors, a call on a large work file
 * (16 MiB or more, or 8,192 sections or more) shares its work among threads
 * of its own, which have ended when it returns; where a thread cannot be
 * started, its share is done on the calling thread, and under a limit of the
 * address space (ulimit -v) a work file is shared among no more threads than
 * leave room for the work.  All calls of a process together keep at most as
 * many such threads alive at once as the process may use processors; a call
 * that gets none does its work on its own thread.  The Windows DLLs' threads
 * reserve 1 MiB of stack each, the Linux library's 2 MiB.
 */
#ifndef MIRELUND_H
#define MIRELUND_H

/*
 * Version of the library.  MIRELUND_VERSION is the text that Version()
 * returns: major and minor number.  The build, the Windows version resource
 * and the command line take the version from here.
 */
#define MIRELUND_VERSION "1.0"
#define MIRELUND_VER_MAJOR 1
#define MIRELUND_VER_MINOR 0
#define MIRELUND_VER_REVISION 0
#define MIRELUND_RELEASE_DATE "21.06.2007" /* the text that Info() gives as date   */
#define MIRELUND_ISSUER "Brenholt"         /* the text that Info() gives as issuer */

#ifndef RC_INVOKED /* the resource compiler reads the version only */

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define MIRELUND_CALL __stdcall
#else
#define MIRELUND_CALL
#endif

#if defined(_WIN32)
#define MIRELUND_API
#elif defined(__GNUC__)
#define MIRELUND_API __attribute__((visibility("default")))
#else
#define MIRELUND_API
#endif

/* Return codes of Headerdaten.  The German texts of the codes that the
 * command line, its manual page and the README show are kept beside the
 * library's messages, tied to these values by the build. */
#define MIRELUND_OK 0                  /* the report was written                     */
#define MIRELUND_KEINE_ARBEITSDATEI 11 /* the work file does not exist               */
#define MIRELUND_KEINE_SCHLUESSEL 12   /* the key table does not exist               */
#define MIRELUND_KEIN_ERGEBNISNAME 19  /* the result file name is empty              */
#define MIRELUND_FEHLER_OEFFNEN 21     /* an input file cannot be opened or read     */
#define MIRELUND_FEHLER_INTEGER 22     /* a code of the work file is no integer      */
#define MIRELUND_FEHLER_DATUM 23       /* a file date can no longer be read          */
#define MIRELUND_FEHLER_ERSTELLEN 24   /* the result file cannot be created          */
#define MIRELUND_FEHLER_SCHREIBEN 25   /* writing the result file failed             */
#define MIRELUND_FEHLER_SPEICHER 26    /* not enough memory                          */
#define MIRELUND_FEHLER_INTERN 29      /* any other failure                          */

/* How long a save waits, in seconds, for another process's save of the
 * same result file to end before it gives up (MIRELUND_FEHLER_ERSTELLEN). */
#define MIRELUND_WARTESEKUNDEN 5

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Version -- the library's version text.
 *
 * Returns a pointer to the static text MIRELUND_VERSION ("1.0").  Every
 * call returns the same pointer; it stays valid while the library is
 * loaded.  The caller must neither change nor free it.
 */
MIRELUND_API const char* MIRELUND_CALL Version(void);

/*
 * Info -- version, release date and issuer.
 *
 * Copies MIRELUND_VERSION ("1.0") into version (4 bytes with the NUL),
 * MIRELUND_RELEASE_DATE ("21.06.2007") into date (11 bytes) and
 * MIRELUND_ISSUER ("Brenholt") into issuer (9 bytes).  Exactly the text and its
 * terminating NUL are written; bytes of a buffer behind the NUL keep their
 * values.  No length is passed or checked: each buffer must hold its text
 * and the NUL.  A null pointer is skipped.
 */
MIRELUND_API void MIRELUND_CALL Info(char* version, char* date, char* issuer);

/*
 * Headerdaten -- write the header data summary of a work file.
 *
 *   workFile    name of the work file ("Arbeitsdatei")
 *   keyTable    name of the code list file ("Schluesseltabelle")
 *   resultFile  name of the result file ("Ergebnisdatei")
 *   title       title line of the report, written unchanged
 *
 * The arguments are checked in this order, and the first check that fails
 * gives the result: the work file must exist (else 11), the key table must
 * exist (else 12), the result file name must not be empty (else 19).  Then
 * both input files are read, the report is built in memory and saved under
 * the result file name.
 *
 * Reading: the first NUL byte of a file ends its content, and nothing after
 * it is read (so a device without end, /dev/zero, ends at once).  A regular
 * input file that changes while it is read (its size, its last-write time,
 * or the file its name names: shortened, appended to, replaced) fails the
 * call with MIRELUND_FEHLER_OEFFNEN and the message "Datei NAME wurde
 * w\xE4hrend des Lesens ge\xE4ndert", never with a report of part of it.
 *
 * Saving: the report goes to a new file in the result file's folder, which
 * takes the old one's place only once the whole report has been written:
 * on every non-zero return the result file keeps its old bytes (or stays
 * absent), and no temporary file is left behind.  On Linux, where the file
 * system can make a file without a name (O_TMPFILE), the new file gets a
 * (temporary) name only for the moment it takes the old one's place, so
 * that not even a process killed outright (SIGKILL, a power loss) leaves it;
 * elsewhere it is ".NAME.xxxxxxxx.tmp" in the folder while it is written,
 * removed on every failure, also when the folder is moved meanwhile (then
 * MIRELUND_FEHLER_ERSTELLEN), but left by a process killed outright.  (The
 * command line removes it when it is interrupted, asked to end or hung up.)
 * The new file is a new file: a second hard link to the old result keeps
 * the old report, and the new one has the old one's rights (and owner,
 * where the caller may give it).  A result name that is a symbolic link
 * stands for the link's final target (a chain followed link by link, each
 * relative target read against its own link's folder), which is replaced
 * in its own folder, also where it does not exist yet (on Windows, a link
 * whose target does not exist gives MIRELUND_FEHLER_ERSTELLEN); the link
 * stays.  A loop, or a target whose folder does not exist, gives
 * MIRELUND_FEHLER_ERSTELLEN.  (A pipe or device named as result file is
 * written into directly and gets what was written.)  Another process's
 * save of the same result file is waited for (at most MIRELUND_WARTESEKUNDEN
 * seconds; then MIRELUND_FEHLER_ERSTELLEN with the message "Datei NAME kann
 * nicht ersetzt werden, weil ein anderer Prozess sie gerade benutzt"), so
 * that writers of one file at the same time all succeed and the last one's
 * report stands whole.
 *
 * The title is written as it is given, control characters and all: a CR
 * or LF in it puts a line break into the report (the command line refuses
 * such a title).
 *
 * Returns MIRELUND_OK (0) or one of the codes above.
 */
MIRELUND_API int MIRELUND_CALL Headerdaten(const char* workFile, const char* keyTable, const char* resultFile,
                                           const char* title);

/*
 * Pruefdaten -- check a work file and a key table.
 *
 *   workFile    name of the work file ("Arbeitsdatei")
 *   keyTable    name of the code list file ("Schluesseltabelle")
 *   resultFile  name of the file that gets the findings
 *
 * Reads both files as Headerdaten does and writes the findings into the
 * result file, one a line, each followed by CR LF, Windows-1252, ordered by
 * file and line: "FILE:LINE: fehler: TEXT" or "FILE:LINE: warnung: TEXT"
 * ("FILE: fehler: TEXT" about a file as a whole; FILE is the name as
 * passed, LINE counts from 1, CR LF, LF and CR each ending one line).  An
 * error means that a run of Headerdaten fails or that its report is
 * certainly not what was meant; a warning that the report shows defaults or
 * leaves values out.  No finding: an empty result file.
 *
 * At most the first 1000 findings in that order are written one by one;
 * all are counted.  Where there are more, one more line follows about the
 * file of the first one left out, without a line number, that says how
 * many were left out, errors and warnings apart ("FILE: fehler: 1.234
 * weitere Befunde nicht einzeln aufgef\xFChrt (1.000 Fehler, 234 Warnungen)";
 * "warnung" where none of them is an error).  A value of more than 60
 * bytes is quoted in a TEXT by its first 60 bytes, "\x85" and its length:
 * "'XXXX...\x85' (100000 Zeichen)".
 *
 * The arguments are checked as by Headerdaten (11, 12, 19), and the result
 * file is saved in the same way, as a whole or not at all.
 *
 * Returns 0 (no finding), 1 (warnings only), 2 (at least one error, listed
 * or not), or MIRELUND_FEHLER_OEFFNEN, _ERSTELLEN, _SCHREIBEN, _SPEICHER or
 * _INTERN.
 */
MIRELUND_API int MIRELUND_CALL Pruefdaten(const char* workFile, const char* keyTable, const char* resultFile);

/* ------------------------------------------------------------------------
 * The interface for hosts that integrate the library: the report and its
 * data in memory, the place of a failure, the findings of the check.
 *
 * Each run function below creates a result object (mirelund_ergebnis) and
 * hands it out through its last argument, on success and on failure alike;
 * the host reads it with the functions further down and releases it with
 * mirelund_freigeben.  Only where not even the object can be made is
 * *ergebnis set to NULL (and MIRELUND_FEHLER_SPEICHER returned); every
 * reading function takes NULL and then gives 0 or the empty text.  The texts
 * handed out stay valid until the object is released.  A result object may
 * be read from several threads at once, but released only once; the run
 * functions keep the thread-safety promise of Headerdaten.  An ergebnis
 * argument of NULL is allowed: only the code is returned then.
 *
 * New members of the structures below are only ever added at their end;
 * the host sets groesse to the size it knows, and the library fills no
 * more than that.
 * --------------------------------------------------------------------- */

/* What a run gives (the form argument). */
#define MIRELUND_FORM_BERICHT 1 /* the text report, Windows-1252, CR LF  */
#define MIRELUND_FORM_JSON 2    /* the header data as a JSON document, UTF-8 */

/* The severity of a finding of the check. */
#define MIRELUND_WARNUNG 1 /* the report shows defaults or leaves values out */
#define MIRELUND_FEHLER 2  /* a run fails, or its report is certainly wrong */

/* The findings a check lists one by one at most; where there are more, one
 * closing finding follows (see Pruefdaten). */
#define MIRELUND_BEFUNDE_GELISTET 1000

typedef struct mirelund_ergebnis mirelund_ergebnis; /* opaque */

/*
 * mirelund_erzeugen -- the report or its data in memory; no file is written.
 *
 *   workFile, keyTable  as for Headerdaten
 *   resultName          the result file name the report names (its line 11
 *                       and the JSON's "ergebnisdatei"); NULL or "" allowed
 *   title               the title line, Windows-1252
 *   form                MIRELUND_FORM_BERICHT or MIRELUND_FORM_JSON
 *
 * The text report has exactly the bytes that Headerdaten would save under
 * resultName.  Checks 11 and 12 as Headerdaten; an unknown form gives
 * MIRELUND_FEHLER_INTERN.  Returns MIRELUND_OK or the failure's code; the
 * text is read with mirelund_text.
 */
MIRELUND_API int MIRELUND_CALL mirelund_erzeugen(const char* workFile, const char* keyTable, const char* resultName,
                                                 const char* title, int form, mirelund_ergebnis** ergebnis);

/*
 * mirelund_schreiben -- the same, saved into the result file: with
 * MIRELUND_FORM_BERICHT exactly what Headerdaten does (the same checks, the
 * same bytes, the same codes), with MIRELUND_FORM_JSON the JSON document in
 * the same way.  The result object then holds no text, but the failure.
 */
MIRELUND_API int MIRELUND_CALL mirelund_schreiben(const char* workFile, const char* keyTable, const char* resultFile,
                                                  const char* title, int form, mirelund_ergebnis** ergebnis);

/*
 * mirelund_pruefen -- the check of Pruefdaten, its findings in memory.
 *
 * Returns 0 (no finding), 1 (warnings only), 2 (at least one error, listed
 * or not), the argument checks' 11 or 12, or the failure's code where a
 * file cannot be read (MIRELUND_FEHLER_OEFFNEN) and so on.  The findings
 * are read with mirelund_befunde and mirelund_befund_lesen: exactly those
 * Pruefdaten writes, at most the first 1000 and, where there are more, the
 * one that says how many were left out (zeile 0, schwere MIRELUND_FEHLER
 * where one of them is an error).
 */
MIRELUND_API int MIRELUND_CALL mirelund_pruefen(const char* workFile, const char* keyTable,
                                                mirelund_ergebnis** ergebnis);

/* Releases a result object; NULL is allowed. */
MIRELUND_API void MIRELUND_CALL mirelund_freigeben(mirelund_ergebnis* ergebnis);

/* The code the run returned. */
MIRELUND_API int MIRELUND_CALL mirelund_code(const mirelund_ergebnis* ergebnis);

/*
 * mirelund_text -- the report or the JSON document of mirelund_erzeugen;
 * *laenge (if laenge is not NULL) gets its length in bytes, without the NUL
 * that follows it.  NULL where the run failed or wrote a file.
 */
MIRELUND_API const char* MIRELUND_CALL mirelund_text(const mirelund_ergebnis* ergebnis, size_t* laenge);

/*
 * The failure of a run that did not return MIRELUND_OK (the check: 0, 1 or
 * 2): its German message, in Windows-1252 and in UTF-8 (for 11, 12 and 19
 * too), and its place as far as there is one: the file (a name as passed),
 * the line in it (from 1; 0 where none is known), and for a code that is no
 * integer the key it stands under and its value as the run reads it (the
 * work file's values are taken upper-cased).  The empty text or 0 where
 * there is none.  The value is the whole value, however long, and so is a
 * message that names it: a message is made when it is first asked for (the
 * empty text where there is no room for it).
 */
MIRELUND_API const char* MIRELUND_CALL mirelund_meldung(const mirelund_ergebnis* ergebnis);
MIRELUND_API const char* MIRELUND_CALL mirelund_meldung_utf8(const mirelund_ergebnis* ergebnis);
MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerdatei(const mirelund_ergebnis* ergebnis);
MIRELUND_API uint64_t MIRELUND_CALL mirelund_fehlerzeile(const mirelund_ergebnis* ergebnis);
MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerschluessel(const mirelund_ergebnis* ergebnis);
MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerwert(const mirelund_ergebnis* ergebnis);

/* One finding of the check, ordered by file and line as Pruefdaten writes them. */
typedef struct mirelund_befund {
    size_t groesse;         /* set by the host: sizeof(mirelund_befund) */
    const char* datei;      /* the file's name as passed */
    uint64_t zeile;         /* from 1; 0: about the file as a whole */
    int schwere;            /* MIRELUND_WARNUNG or MIRELUND_FEHLER */
    const char* text;       /* German, Windows-1252 */
    const char* text_utf8;  /* the same in UTF-8 */
    const char* schluessel; /* for a code that is no integer: its key, else "" */
    const char* wert;       /* and its value as the run reads it (upper-cased), at most
                               its first 1024 bytes, else "" */
} mirelund_befund;

/* The number of findings of mirelund_pruefen listed (at most 1001, with the
 * one about those left out; 0 for other runs). */
MIRELUND_API size_t MIRELUND_CALL mirelund_befunde(const mirelund_ergebnis* ergebnis);

/*
 * mirelund_befund_lesen -- the finding at index (from 0) into *befund, whose
 * groesse the host has set: each member that lies wholly within groesse
 * bytes is filled, the bytes behind them are left alone.  Returns 1, or 0
 * where index is out of range, befund is NULL, or groesse does not even
 * reach to the end of datei.
 */
MIRELUND_API int MIRELUND_CALL mirelund_befund_lesen(const mirelund_ergebnis* ergebnis, size_t index,
                                                     mirelund_befund* befund);

#ifdef __cplusplus
}
#endif

#endif /* RC_INVOKED */

#endif /* MIRELUND_H */
