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

// The classes of 64 bytes that the scan looks at in every window, one bit
// per byte (Klassen::Lies):
//   separators (trenner): no part of an unquoted token: a blank (1 to 32,
//     line ends too), a comma or a NUL;
//   letters of keys (schluessel): A to Z and a to z but S and s (a letter
//     is part of a token: the two have no bit in common);
// and whether there is a double quote or a NUL among the 64 bytes.  Where
// there is, Klassen::Selten finds them:
struct Seltene {
    std::uint64_t Anfuehrung = 0; // double quote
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

// The 64 bits from bit k of the 128 of hoch:niedrig, 0 <= k < 64 (x86's
// double shift, which not every compiler makes of the shifts alone).
inline std::uint64_t Ab(std::uint64_t niedrig, std::uint64_t hoch, unsigned k) noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __asm__("shrdq %%cl, %1, %0" : "+r"(niedrig) : "r"(hoch), "c"(k) : "cc");
    return niedrig;
#else
    return k ? (niedrig >> k) | (hoch << (64 - k)) : niedrig;
#endif
}

template <int k>
inline std::uint64_t Ab(std::uint64_t niedrig, std::uint64_t hoch) noexcept
{
    static_assert(k > 0 && k < 64);
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    __asm__("shrdq %2, %1, %0" : "+r"(niedrig) : "r"(hoch), "J"(k) : "cc");
    return niedrig;
#else
    return (niedrig >> k) | (hoch << (64 - k));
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

// Klassen::Lies(w, trenner, schluessel) classifies the 64 bytes from w and
// tells whether there is a quote or a NUL among them; Klassen::Selten(w)
// finds those.  Token starts, quotes and NULs are found 64 bytes at a time,
// each window with the classes of the next one at hand, so that a token's
// length is known where it goes on over the window's edge.  Only a token of
// four or more bytes that begins with a letter other than S can be a key (no
// key begins with S, so the set-up lines offer none); such tokens, those of
// three (a key with a letter dropped) and quotes that begin a token are
// candidates.  A key and its plain value in an open section are read here;
// the rest is the reader's.
template <class Klassen>
struct TScan {
    static constexpr int kVersion = Schluesselnummer(&TStrecke::Formatversion);
    static constexpr std::uint64_t kAlle = ~std::uint64_t{0};

    // The bytes of a window that follow a separator, from its separators t
    // and those of the window before it (all before the first line).
    static std::uint64_t NachTrenner(std::uint64_t vorher, std::uint64_t t) noexcept { return Ab<63>(vorher, t); }

    // The letters of a window that begin a token of three bytes or more,
    // from its letters of keys, the bytes that follow a separator, its
    // separators t and those of the window after it (all past the last line
    // end): a separator before the letter and none in the two after it.
    static std::uint64_t Drei(std::uint64_t schluessel, std::uint64_t nach, std::uint64_t t, std::uint64_t danach) noexcept
    {
        return schluessel & nach & ~(Ab<1>(t, danach) | Ab<2>(t, danach));
    }

    // Where the fast loop stands: at the window w with its separators and
    // letters of keys and its bytes that follow a separator, and the
    // separators and letters of keys of the next window if it has read them.
    struct TStand {
        const char* w;
        std::uint64_t nach, t, k, u, kn;
    };

    // Goes over the windows before ende (the last window's start) from
    // stand.w on that have neither a quote, a NUL nor a letter that begins a
    // token of three bytes or more, as long as the next window has no quote
    // or NUL: a loop that calls nothing and needs no bounds, out of line so
    // that it has the registers to itself.  Returns 0 at ende, 1 where the
    // next window has a quote or a NUL, 2 where the window has a candidate
    // (stand.u and stand.kn the next window's classes then).
    [[gnu::noinline]] static int Ruhig(TStand& stand, const char* ende) noexcept
    {
        const char* w = stand.w;
        std::uint64_t nach = stand.nach, t = stand.t, k = stand.k, t2, k2;
        int wie = 0;
        // two windows a turn, their classes in turn in t, k and t2, k2
        // (the letters of keys that follow no separator are dropped at once:
        // Drei has no use for them, and no copy of ka is needed)
        auto schritt = [&](std::uint64_t& ta, std::uint64_t& ka, std::uint64_t& tb, std::uint64_t& kb) {
            ka &= nach;
            if (Klassen::Lies(w + 64, tb, kb))
                wie = 1;
            else if (Drei(ka, nach, ta, tb))
                wie = 2;
            else {
                nach = NachTrenner(ta, tb);
                w += 64;
                return true;
            }
            stand.t = ta;
            stand.k = ka;
            stand.u = tb;
            stand.kn = kb;
            return false;
        };
        for (;;) {
            if (w + 64 < ende) {
                if (schritt(t, k, t2, k2) && schritt(t2, k2, t, k))
                    continue;
            } else if (w < ende) {
                if (schritt(t, k, t2, k2)) {
                    stand.t = t2;
                    stand.k = k2;
                }
            } else {
                stand.t = t;
                stand.k = k;
            }
            stand.w = w;
            stand.nach = nach;
            return wie;
        }
    }

    static bool Zeilen(TLeser& leser, const char* p, const char* grenze)
    {
        // the windows from ende on are the last one's (ende is p if there is only one)
        const char* const ende = grenze - p > 64 ? grenze - 64 : p;
        TStand z;
        z.w = p;
        // whether the window has a quote or a NUL
        bool selten = Klassen::Lies(z.w, z.t, z.k);
        z.nach = NachTrenner(kAlle, z.t);
        for (;;) {
            // whether z.u and z.kn hold the classes of the next window, and
            // whether it has a quote or a NUL
            bool naechstes = false, seltenNaechstes = false;
            if (!selten) {
                const int wie = Ruhig(z, ende);
                naechstes = wie != 0;
                seltenNaechstes = wie == 1;
            }
            // this window in full: its end, its NUL, its quotes
            const char* const w = z.w;
            const std::ptrdiff_t bleibt = grenze - w;
            if (!naechstes) {
                if (bleibt > 64) {
                    seltenNaechstes = Klassen::Lies(w + 64, z.u, z.kn);
                } else {
                    z.u = kAlle; // past the last line end no token goes on
                    z.kn = 0;
                }
            }
            const Seltene s = selten ? Klassen::Selten(w) : Seltene{};
            std::uint64_t gueltig = bleibt >= 64 ? kAlle : (std::uint64_t{1} << bleibt) - 1;
            const bool nul = (s.Nul & gueltig) != 0;
            if (nul)
                gueltig &= (s.Nul & (0 - s.Nul)) - 1;
            const std::uint64_t t = z.t, u = z.u;
            // tokens that go on for at least two more bytes (a key of four
            // or more, or one with a letter dropped, which the check names),
            // and quotes that begin a token
            std::uint64_t kandidaten = (Drei(z.k, z.nach, t, u) | (s.Anfuehrung & z.nach)) & gueltig;
            const char* neu = nullptr; // where to go on after a line read by the plain rules
            while (kandidaten) {
                const int i = Niedrigstes(kandidaten);
                kandidaten &= kandidaten - 1;
                // the bytes of the 64 from the candidate on that are no part of an unquoted token
                neu = Kandidat(leser, w + i, Ab(t, u, static_cast<unsigned>(i)));
                if (neu)
                    break;
            }
            if (neu) {
                if (*neu == '\0')
                    return false;
                if (neu >= grenze)
                    return true;
                // a line end: no token goes on over it
                z.w = neu;
                selten = Klassen::Lies(z.w, z.t, z.k);
                z.nach = NachTrenner(kAlle, z.t);
                continue;
            }
            if (nul)
                return false;
            if (bleibt <= 64)
                return true;
            z.nach = NachTrenner(t, u);
            z.w = w + 64;
            z.t = u;
            z.k = z.kn;
            selten = seltenNaechstes;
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
