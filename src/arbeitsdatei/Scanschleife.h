// The scan's loop and its step for a candidate, for one way of classifying
// 64 bytes.  Only the scans' own files include it, each compiled for its
// processor: everything here has internal linkage (the helpers are in an
// unnamed namespace, and the loop is a template over a class of one), and
// it calls only what is defined so, or what is compiled once for every
// processor, so that no code built for one processor can stand in for the
// same code of another at link time.
#pragma once

#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Leser.h"
#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecken.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mirelund {
namespace {

// The classes of 64 bytes, one bit per byte.
struct Masken {
    std::uint64_t Gewoehnlich = 0; // part of an unquoted token: no blank, comma or NUL
    std::uint64_t Schluessel = 0;  // a letter that can begin a key: A to Z and a to z but S and s
    std::uint64_t Anfuehrung = 0;  // double quote
    std::uint64_t Nul = 0;
};

inline int Niedrigstes(std::uint64_t x) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_ctzll(x);
#else
    int n = 0;
    while (!(x & 1)) {
        x >>= 1;
        ++n;
    }
    return n;
#endif
}

inline std::uint64_t Lies8(const char* p) noexcept
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// a to z become A to Z in the eight bytes of a number (as GrossAcht does,
// here with internal linkage).
inline std::uint64_t Gross8(std::uint64_t w) noexcept
{
    constexpr std::uint64_t eins = 0x0101010101010101u;
    const std::uint64_t x = w & (0x7F * eins);
    const std::uint64_t klein = ((x + 0x1F * eins) ^ (x + 0x05 * eins)) & ~w & (0x80 * eins);
    return w ^ (klein >> 2);
}

// The end of an unquoted token: a blank (1 to 32, line ends too), a comma or a NUL.
inline bool IstBlankOderKomma(char c) noexcept
{
    const unsigned u = static_cast<unsigned char>(c);
    return u <= 32u || u == ',';
}

// Blanks within a line: 1 to 32 without CR and LF.
inline bool Zwischenraum(char c) noexcept
{
    const unsigned u = static_cast<unsigned char>(c);
    return u - 1 < 32u && u != '\r' && u != '\n';
}

} // namespace

namespace scan {

// Klassen::Lies(w) classifies the 64 bytes from w.  Token starts, quotes and
// NULs are found 64 bytes at a time, each window with the classes of the
// next one at hand, so that a token's length is known where it goes on over
// the window's edge.  Only a token of four or more bytes that begins with a
// letter other than S can be a key (no key begins with S, so the set-up
// lines offer none); such tokens, those of three (a key with a letter
// dropped) and quotes that begin a token are candidates.  A key and its plain value in an open section are read here;
// the rest is the reader's.
template <class Klassen>
struct TScan {
    static constexpr int kVersion = Schluesselnummer(&TStrecke::Formatversion);

    static bool Zeilen(TLeser& leser, const char* p, const char* grenze)
    {
        const char* w = p;
        std::uint64_t uebertrag = 0; // whether the byte before w is part of a token
        Masken m = Klassen::Lies(w);
        for (;;) {
            std::ptrdiff_t bleibt;
            Masken n;
            std::uint64_t gueltig, g, h, kandidaten;
            bool nul;
            // the windows without a candidate, in a loop that calls nothing
            for (;;) {
                bleibt = grenze - w;
                // the next window, if the lines go on into it (past the last line end no token goes on)
                n = bleibt > 64 ? Klassen::Lies(w + 64) : Masken{};
                gueltig = bleibt >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bleibt) - 1;
                nul = (m.Nul & gueltig) != 0;
                if (nul)
                    gueltig &= (m.Nul & (0 - m.Nul)) - 1;
                g = m.Gewoehnlich;
                h = n.Gewoehnlich;
                const std::uint64_t anfaenge = g & ~((g << 1) | uebertrag) & gueltig;
                // tokens that go on for at least two more bytes (a key of four
                // or more, or one with a letter dropped, which the check names)
                const std::uint64_t drei = ((g >> 1) | (h << 63)) & ((g >> 2) | (h << 62));
                kandidaten = anfaenge & (m.Anfuehrung | (m.Schluessel & drei));
                if (kandidaten || nul || bleibt <= 64)
                    break;
                uebertrag = g >> 63;
                w += 64;
                m = n;
            }
            const char* neu = nullptr; // where to go on after a line read by the plain rules
            while (kandidaten) {
                const int i = Niedrigstes(kandidaten);
                kandidaten &= kandidaten - 1;
                // the bytes of the 64 from the candidate on that are no part of an unquoted token
                const std::uint64_t rest = i ? (~g >> i) | (~h << (64 - i)) : ~g;
                neu = Kandidat(leser, w + i, rest);
                if (neu)
                    break;
            }
            if (neu) {
                if (*neu == '\0')
                    return false;
                w = neu; // a line end: no token goes on over it
                uebertrag = 0;
                if (w >= grenze)
                    return true;
                m = Klassen::Lies(w);
                continue;
            }
            if (nul)
                return false;
            if (bleibt <= 64)
                return true;
            uebertrag = g >> 63;
            w += 64;
            m = n;
        }
    }

    // The candidate at t; rest as the reader's Schluessel takes it.  Returns
    // null, or the end of t's line if the line has been read to it.
    static const char* Kandidat(TLeser& leser, const char* t, std::uint64_t rest)
    {
        if (*t == '"')
            return leser.Anfuehrung(t);
        if (!rest) {
            Fremd(leser, t, 0); // 64 bytes or more: no key
            return nullptr;
        }
        const auto laenge = static_cast<std::size_t>(Niedrigstes(rest));
        const int k = laenge >= kKuerzester && laenge <= kLaengster ? Nummer(t, laenge) : -1;
        if (k < 0) {
            Fremd(leser, t, laenge);
            return nullptr;
        }
        // a new section, a key before the first one or in a part's first lines, and the book: the reader's
        if (k == kVersion || leser.buch_ || !leser.aktuell_ || leser.aktuell_ == leser.vorspann_)
            return leser.Schluessel(t, laenge, k, rest);
        const char* v = t + laenge;
        while (Zwischenraum(*v))
            ++v;
        if (*v == ',') {
            ++v;
            while (Zwischenraum(*v))
                ++v;
        }
        const auto abstand = static_cast<std::size_t>(v - t);
        const std::uint64_t danach = abstand < 64 ? rest >> abstand : 0;
        // v begins a plain token that ends within the 64 bytes, or the
        // reader looks at it (a line end, a second comma, a quote)
        if ((danach & 1) || !danach || *v == '"')
            return leser.Schluessel(t, laenge, k, rest);
        const auto wertlaenge = static_cast<std::size_t>(Niedrigstes(danach));
        // the value copied upper-cased eight bytes at a time: after it at
        // least 64 bytes can be read, and the bytes past it are overwritten
        // by the next one
        TTextspeicher& texte = leser.strecken_.offeneTexte_;
        if (wertlaenge > 16 || texte.rest_ < 16) {
            leser.Wert(t, v, wertlaenge, k);
            return nullptr;
        }
        char* ziel = texte.frei_;
        const std::uint64_t a = Gross8(Lies8(v));
        std::memcpy(ziel, &a, 8);
        if (wertlaenge > 8) {
            const std::uint64_t b = Gross8(Lies8(v + 8));
            std::memcpy(ziel + 8, &b, 8);
        }
        texte.frei_ += wertlaenge;
        texte.rest_ -= wertlaenge;
        std::string_view& feld = leser.aktuell_->*kopfschluessel[k].Ziel;
        const std::string_view alt = feld;
        feld = std::string_view(ziel, wertlaenge);
        leser.wert_ = v;
        if (alt.data() != nullptr && alt != feld) [[unlikely]]
            leser.Doppelt(k, alt, feld, t);
        return nullptr;
    }

    // A token that is no key, at t (laenge 0: of 64 bytes or more), for the
    // reader to look at as a slip, unless it is the value of the key before it.
    static void Fremd(TLeser& leser, const char* t, std::size_t laenge)
    {
        if (!leser.aktuell_ || t == leser.wert_)
            return;
        if (laenge == 0)
            while (!IstBlankOderKomma(t[laenge]))
                ++laenge;
        leser.Fremd(t, laenge, t);
    }

    // The place in kopfschluessel of the key that the laenge bytes at t
    // spell, or -1; at least kLaengster bytes from t can be read, and t is
    // a letter.
    static int Nummer(const char* t, std::size_t laenge) noexcept
    {
        const TSchluesselindex& index = schluesselindex;
        const unsigned c = (static_cast<unsigned char>(t[0]) & ~0x20u) - 'A';
        const std::uint64_t maske = laenge >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * laenge)) - 1;
        const std::uint64_t wort = Gross8(Lies8(t)) & maske;
        for (int k = index.erster_[laenge - kKuerzester][c]; k >= 0; k = index.naechster_[k])
            if (wort == index.worte_[k] &&
                (laenge <= 8 || (Gross8(static_cast<unsigned char>(t[8])) & 0xFF) == index.neunte_[k]))
                return k;
        return -1;
    }
};

} // namespace scan
} // namespace mirelund
