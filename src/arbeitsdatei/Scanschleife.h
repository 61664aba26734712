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
inline const char* NachTrenner(const char* p) noexcept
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
        const TSchluesselindex::TFach& fach = Fach(t);
        if (!Passt(fach, t, laenge)) {
            Fremd(leser, t, laenge);
            return nullptr;
        }
        // a key in an open section, its value after one or two bytes of
        // blanks and a comma at most, is read here; VERSION, other
        // separators and the rest where it is rare
        if (fach.Nummer == kVersion || !leser.eigen_) [[unlikely]]
            return Selten(leser, fach, t, laenge, rest);
        const std::uint64_t nach = rest >> laenge;                     // bit 0: the byte after the key
        const auto luecke = static_cast<unsigned>(Niedrigstes(~nach)); // (bit 63 of ~nach is set)
        const unsigned a = static_cast<unsigned char>(t[laenge]);
        bool trenner = luecke <= 2 && ((kEinTrenner >> a) & 1);
        if (luecke == 2) {
            const unsigned b = static_cast<unsigned char>(t[laenge + 1]);
            trenner = trenner && ((kEinTrenner >> b) & 1) && (a != ',' || b != ',');
        }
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
        const char* v = NachTrenner(t + laenge);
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
        const char* ende = NachTrenner(q + 1);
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
        const std::string_view alt = feld;
        feld = wert;
        if (alt.data() != nullptr && alt != wert) [[unlikely]]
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
