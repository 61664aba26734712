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
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The lowest set bit of x, 64 where x is 0 (tzcnt where the processor has
// it, as the AVX2 and AVX-512 scans are built).
inline unsigned NiedrigstesOder64(std::uint64_t x) noexcept
{
#ifdef __BMI__
    return static_cast<unsigned>(__builtin_ia32_tzcnt_u64(x));
#else
    return x ? static_cast<unsigned>(Niedrigstes(x)) : 64u;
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

inline std::uint32_t Lies4(const char* p) noexcept
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

#ifdef __SSE2__
inline __m128i Lade(const unsigned char (&b)[16]) noexcept
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(b));
}
#endif

// 16 bytes from text to ziel, a to z upper-cased.
inline void Gross16(char* ziel, const char* text) noexcept
{
#ifdef __SSE2__
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
    const __m128i l = _mm_sub_epi8(x, Lade(scan::vektorkonstanten.A));
    const __m128i klein = _mm_cmpeq_epi8(_mm_min_epu8(l, Lade(scan::vektorkonstanten.Z)), l);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ziel),
                     _mm_sub_epi8(x, _mm_and_si128(klein, Lade(scan::vektorkonstanten.Bit5))));
#else
    const std::uint64_t a = Gross8(Lies8(text)), b = Gross8(Lies8(text + 8));
    std::memcpy(ziel, &a, 8);
    std::memcpy(ziel + 8, &b, 8);
#endif
}

// n bytes from text to ziel, a to z upper-cased, 16 at a time: up to 15
// more bytes are read after them, and written.
inline void KopiereGross(char* ziel, const char* text, std::size_t n) noexcept
{
    for (std::size_t i = 0; i < n; i += 16)
        Gross16(ziel + i, text + i);
}

// The first double quote, CR, LF or NUL from p; one of them follows in the
// line, and 15 bytes after it can be read.
inline const char* AnfuehrungOderZeilenende(const char* p) noexcept
{
#ifdef __SSE2__
    for (;; p += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i treffer = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(x, Lade(scan::vektorkonstanten.Quote)),
                         _mm_cmpeq_epi8(x, Lade(scan::vektorkonstanten.Cr))),
            _mm_or_si128(_mm_cmpeq_epi8(x, Lade(scan::vektorkonstanten.Lf)), _mm_cmpeq_epi8(x, _mm_setzero_si128())));
        if (const auto m = static_cast<unsigned>(_mm_movemask_epi8(treffer)))
            return p + Niedrigstes(m);
    }
#else
    while (*p != '"' && *p != '\r' && *p != '\n' && *p != '\0')
        ++p;
    return p;
#endif
}

// The bytes that may separate a key from its value (of those that are no
// part of an unquoted token, all below 64): a comma, or a blank but CR and LF.
inline constexpr std::uint64_t kEinTrenner =
    (((std::uint64_t{1} << 33) - 2) & ~(std::uint64_t{1} << '\r') & ~(std::uint64_t{1} << '\n')) | std::uint64_t{1}
                                                                                                       << ',';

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

// Past the blanks, a comma and blanks from p, within its line.
inline const char* UeberTrenner(const char* p) noexcept
{
    while (Zwischenraum(*p))
        ++p;
    if (*p == ',') {
        ++p;
        while (Zwischenraum(*p))
            ++p;
    }
    return p;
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
        // (64: 64 bytes or more; a quote matches no key, whatever follows)
        const std::size_t laenge = NiedrigstesOder64(rest);
        const TSchluesselindex::TFach& fach = Fach(t);
        if (!Passt(fach, t, laenge)) [[unlikely]] {
            if (*t == '"')
                return leser.Anfuehrung(t);
            Fremd(leser, t, laenge < 64 ? laenge : 0);
            return nullptr;
        }
        // a key in an open section, its value after one or two bytes of
        // blanks and a comma at most, is read here; VERSION, other
        // separators and the rest where it is rare
        if (fach.Nummer == kVersion || !leser.eigen_) [[unlikely]]
            return Selten(leser, fach, t, laenge, rest);
        const std::uint64_t nach = rest >> laenge;                     // bit 0: the byte after the key
        const auto luecke = static_cast<unsigned>(Niedrigstes(~nach)); // (bit 63 of ~nach is set)
        // (the bytes between are separators, each below 64)
        const bool trenner = luecke == 1 ? (kEinTrenner >> static_cast<unsigned char>(t[laenge])) & 1
                                         : luecke == 2 && ZweiTrenner(t + laenge);
        if (!trenner) [[unlikely]]
            return Selten(leser, fach, t, laenge, rest);
        const char* v = t + laenge + luecke;
        const std::uint64_t danach = nach >> luecke; // the bits of rest from v on
        if (*v == '"') {
            if (const char* ende = Angefuehrt(leser, fach, v))
                return ende;
            return leser.Schluessel(t, laenge, fach.Nummer, rest);
        }
        // a plain token that ends within the 64 bytes
        if (!danach)
            return leser.Schluessel(t, laenge, fach.Nummer, rest);
        Nimm(leser, *leser.eigen_, fach, t, v, static_cast<std::size_t>(Niedrigstes(danach)));
        return nullptr;
    }

    // Whether the two separators at p may stand between a key and its
    // value: both a comma or a blank but CR and LF, not both commas.
    static bool ZweiTrenner(const char* p) noexcept
    {
        std::uint16_t ab;
        std::memcpy(&ab, p, 2);
        return ((kEinTrenner >> (ab & 0xFFu)) & (kEinTrenner >> (ab >> 8)) & 1) && ab != (',' | ',' << 8);
    }

    // The same for VERSION, which begins a section when it is first in its
    // line (here where no book is kept), for other separators between a key
    // and its value, and outside an open section (the reader's then).
    [[gnu::noinline]] static const char* Selten(TLeser& leser, const TSchluesselindex::TFach& fach, const char* t,
                                                std::size_t laenge, std::uint64_t rest)
    {
        const int k = fach.Nummer;
        const bool neu = k == kVersion && !leser.buch_ && leser.ErstesInZeile(t);
        if (!neu && !leser.eigen_)
            return leser.Schluessel(t, laenge, k, rest);
        const char* v = UeberTrenner(t + laenge);
        const auto abstand = static_cast<std::size_t>(v - t);
        const std::uint64_t danach = abstand < 64 ? rest >> abstand : 0; // the bits of rest from v on
        if (*v == '"' && !neu) {
            if (const char* ende = Angefuehrt(leser, fach, v))
                return ende;
            return leser.Schluessel(t, laenge, k, rest);
        }
        // v begins a plain token that ends within the 64 bytes, or the
        // reader looks at it (a line end, a second comma, a quote)
        if ((danach & 1) || !danach || *v == '"')
            return leser.Schluessel(t, laenge, k, rest);
        Nimm(leser, neu ? leser.Beginne(t) : *leser.eigen_, fach, t, v, static_cast<std::size_t>(Niedrigstes(danach)));
        return nullptr;
    }

    // The plain value at v, of wertlaenge bytes, of the key at t in the
    // open section.
    static void Nimm(TLeser& leser, TStrecke& strecke, const TSchluesselindex::TFach& fach, const char* t,
                     const char* v, std::size_t wertlaenge)
    {
        // copied upper-cased 16 bytes at once: after it at least 64 bytes
        // can be read, and the bytes past it are overwritten by the next one
        TTextspeicher& texte = leser.strecken_.offeneTexte_;
        if (wertlaenge > 16 || texte.rest_ < 16) {
            leser.Wert(t, v, wertlaenge, fach.Nummer);
            return;
        }
        char* ziel = texte.frei_;
        Gross16(ziel, v);
        texte.frei_ += wertlaenge;
        texte.rest_ -= wertlaenge;
        Setze(leser, strecke.*fach.Ziel, std::string_view(ziel, wertlaenge), fach.Nummer, t);
        leser.wert_ = v;
    }

    // The quoted value at v of a key in the open section, read by the
    // comma-text rules where it is closed in its line and only blanks and a
    // comma at most follow it there: returns the end of the line.  Null
    // where it is not so (and nothing has been done).
    static const char* Angefuehrt(TLeser& leser, const TSchluesselindex::TFach& fach, const char* v)
    {
        std::size_t paare = 0; // doubled quotes, each standing for one
        const char* q = v + 1;
        for (;;) {
            q = AnfuehrungOderZeilenende(q);
            if (*q != '"')
                return nullptr; // not closed: the token takes the rest of the line
            if (q[1] != '"')
                break;
            ++paare;
            q += 2;
        }
        const char* ende = UeberTrenner(q + 1);
        if (*ende != '\r' && *ende != '\n' && *ende != '\0')
            return nullptr; // more tokens follow
        const std::size_t laenge = static_cast<std::size_t>(q - v - 1) - paare;
        TTextspeicher& texte = leser.strecken_.offeneTexte_;
        if (laenge > TTextspeicher::kLang || texte.rest_ < laenge + 16)
            return nullptr;
        std::string_view wert = texte.Leer(); // (among the open section's texts, as the store keeps it)
        if (laenge > 0) {
            char* const ziel = texte.frei_;
            char* z = ziel;
            const char* a = v + 1;
            for (; paare > 0; --paare) {
                // up to the first quote of a pair, with it; on past the second
                const char* b = AnfuehrungOderZeilenende(a) + 1;
                KopiereGross(z, a, static_cast<std::size_t>(b - a));
                z += b - a;
                a = b + 1;
            }
            KopiereGross(z, a, static_cast<std::size_t>(q - a));
            texte.frei_ += laenge;
            texte.rest_ -= laenge;
            wert = std::string_view(ziel, laenge);
        }
        Setze(leser, leser.eigen_->*fach.Ziel, wert, fach.Nummer, v);
        return ende;
    }

    // A field of the open section given a value kept in the open texts
    // (stelle: in the key's line), and a slip if it had another.
    static void Setze(TLeser& leser, std::string_view& feld, std::string_view wert, int k, const char* stelle)
    {
        if (feld.data() != nullptr) [[unlikely]]
            Wieder(leser, feld, wert, k, stelle);
        else
            feld = wert;
    }
    // (where the field has a value already: a key given twice)
    [[gnu::noinline, gnu::cold]] static void Wieder(TLeser& leser, std::string_view& feld, std::string_view wert,
                                                   int k, const char* stelle)
    {
        const std::string_view alt = feld;
        feld = wert;
        if (alt != wert)
            leser.Doppelt(k, alt, wert, stelle);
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

    // The compartment of the keys that a token at t may spell (16 bytes
    // from t can be read), and whether the token of laenge bytes there
    // spells its key.
    static const TSchluesselindex::TFach& Fach(const char* t) noexcept
    {
        using I = TSchluesselindex;
        return schluesselindex[((Lies4(t) | I::kKlein) * I::kFaktor) >> (32 - I::kBits)];
    }
    static bool Passt(const TSchluesselindex::TFach& fach, const char* t, std::size_t laenge) noexcept
    {
        if (laenge != fach.Laenge)
            return false;
#ifdef __SSE2__
        const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(fach.Klein)));
        const auto gleich = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_load_si128(reinterpret_cast<const __m128i*>(fach.Wort)))));
        return (~gleich & fach.Bits) == 0;
#else
        for (std::size_t i = 0; i < laenge; ++i)
            if ((static_cast<unsigned char>(t[i]) | fach.Klein[i]) != fach.Wort[i])
                return false;
        return true;
#endif
    }
};

} // namespace scan
} // namespace mirelund
