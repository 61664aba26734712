// The reader of a work file's lines: it turns the lines into sections.
#pragma once

#include "arbeitsdatei/Beinahe.h"
#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecken.h"
#include "arbeitsdatei/Zeilenbuch.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace mirelund {

namespace scan {
// Vectors of 16 equal bytes for the scan's step for a candidate.  They are
// defined where the reader is (compiled once), so that the scans, which
// cannot see their values, use them as operands from memory (the compiler
// would make each anew from a number where it is used).
struct TVektorkonstanten {
    alignas(16) unsigned char A[16], Z[16], Bit5[16], Quote[16], Cr[16], Lf[16];
};
extern const TVektorkonstanten vektorkonstanten; // a, z - a, 0x20, '"', CR, LF
} // namespace scan

// Line ends of the scan: CR, LF, and the NUL that ends the content.
inline bool IstZeilenende(char c) noexcept { return c == '\r' || c == '\n' || c == '\0'; }

// Reads the lines of a work file into a TStrecken.  The lines are handed
// over in pieces that each end with a line break; at least 64 readable bytes
// must follow every piece.  The scan finds the tokens that may matter and
// reads the common case itself, a key and its plain value in an open
// section: only those, the tokens after keys and quoted tokens are looked
// at.  A line is read from its first quoted token on by the comma-text rules.
class TLeser {
public:
    // vorspann, if given, takes the values of the lines before the first
    // section begins (for an area of a file, whose first lines belong to the
    // section before it).  scan is one of Scan(); the fastest if null.
    explicit TLeser(TStrecken& strecken, TStrecke* vorspann = nullptr, Scanfunktion scan = nullptr);

    // Keeps the lines of the sections and values in the book from now on
    // (of those it names where it is Beschraenkt); crVorher: the byte before
    // the first line read is a CR (whose LF, if the lines begin with one,
    // ends no line of its own).
    void Buche(TZeilenbuch& buch, bool crVorher = false)
    {
        buch_ = &buch;
        eigen_ = nullptr;
        crVorher_ = crVorher;
        naechste_ = 0;
        gewaehlt_ = true;
    }

    // Reads the lines in [p, grenze); p begins a line, grenze - 1 is a line
    // end.  False when a NUL ended the content: what follows it is not read.
    bool Zeilen(const char* p, const char* grenze)
    {
        anfang_ = p;
        gezaehlt_ = p;
        wert_ = nullptr; // (a piece ends with a line end: no value of a key before it goes on in it)
        kommentarBis_ = nullptr;
        const bool weiter = scan_(*this, p, grenze);
        if (buch_ && weiter)
            Zeile(grenze); // every line end of the piece
        return weiter;
    }

private:
    template <class Klassen>
    friend struct scan::TScan;

    // What the scan does not read itself.  Each returns null, or the end of
    // the line if it has been read to it.  A quote that begins a token at t:
    const char* Anfuehrung(const char* t);
    // The key at t (its place in kopfschluessel), laenge bytes long; rest
    // holds the bits of the 64 bytes from t on that are no part of an
    // unquoted token:
    const char* Schluessel(const char* t, std::size_t laenge, int schluessel, std::uint64_t rest);
    // The plain value at v, of wertlaenge bytes, of the key (whether the
    // scan has read it itself or not):
    void Wert(const char* t, const char* v, std::size_t wertlaenge, int schluessel);
    void Setze(Feld feld, std::string_view text, const char* stelle); // stelle: in its line
    bool ErstesInZeile(const char* t) const noexcept;
    // Begins a new section at the VERSION at stelle; returns it.
    TStrecke& Beginne(const char* stelle);
    void ErstesToken(std::string_view token, const char* zeile);
    // offen: the place in kopfschluessel of the key before p, or -1
    const char* Langsam(const char* p, int offen, bool erstes);

    // The line of the byte t from the book's count (t is not before the
    // last byte asked for).
    std::uint64_t Zeile(const char* t) noexcept;
    void BucheWert(int schluessel, const char* stelle); // the place in kopfschluessel
    void BucheAnfang(const char* stelle);
    // A token in a key's place that is no key; a key given a value other
    // than the one it has in the section.
    void Fremd(const char* t, std::size_t laenge, const char* stelle);
    void Doppelt(int schluessel, std::string_view alt, std::string_view neu, const char* stelle);
    // A key that ends its line (a value is never taken from the next one).
    void OhneWert(int schluessel, const char* stelle);
    // Whether the line of stelle begins with '*': its words are a note, and
    // none of them is taken for a misspelt key (its keys still count).
    bool Kommentarzeile(const char* stelle) noexcept;
    TAuffaellig& Auffaellig();

    TStrecken& strecken_;
    TStrecke* aktuell_;
    TStrecke* const vorspann_;
    TStrecke* eigen_ = nullptr; // aktuell_ where the scan reads a key and its value itself: a section, and no book
    Scanfunktion scan_;
    const char* anfang_ = nullptr; // the first line of the piece
    std::string puffer_;           // a quoted token without its quotes
    TZeilenbuch* buch_ = nullptr;
    const char* gezaehlt_ = nullptr;     // the line ends before it are counted
    bool crVorher_ = false;              // the byte before gezaehlt_ is a CR
    std::size_t naechste_ = 0;           // of a Beschraenkt book: the first of its Auswahl not passed
    bool gewaehlt_ = true;               // the lines of the current section are kept
    const char* wert_ = nullptr;         // the last value read after a key, in this piece
    const char* kommentarBis_ = nullptr; // the place last asked for by Kommentarzeile, in this piece
    bool kommentar_ = false;             // and whether its line is a note
    // of a section whose lines are kept: the line of each key's last value,
    // and the slips noted in it
    std::uint64_t gesetzt_[std::size(kopfschluessel)] = {};
    std::size_t schreibfehler_ = 0;
};

// Hands the lines that lies(ziel, n) delivers to the reader, in pieces that
// end with a line end; lies gives up to n bytes, 0 at the end.  False when a
// NUL ended the content: nothing more is read then, and nulBei, if given,
// gets its offset among the bytes lies gave.
bool LiesLadungen(TLeser& leser, const std::function<std::size_t(char* ziel, std::size_t n)>& lies,
                  std::uint64_t* nulBei = nullptr);

} // namespace mirelund
