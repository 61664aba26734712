#include "colStrecken/colStrecken.h"

#include "plattform/Plattform.h"
#include "text/Text.h"

#include "text/Fehler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>

// MIRELUND_OHNE_SSE2 and MIRELUND_OHNE_AVX2 build the plainer scans, to test them.
#if (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)) && \
    !defined(MIRELUND_OHNE_SSE2)
#define MIRELUND_SSE2 1
#include <emmintrin.h>
#endif
// Where the processor has AVX2 (asked once at run time), the scan takes 32
// bytes at a time.
#if (defined(__GNUC__) || defined(__clang__)) && defined(__x86_64__) && !defined(_WIN32) && \
    !defined(MIRELUND_OHNE_AVX2)
#define MIRELUND_AVX2 1
#include <immintrin.h>
#endif

namespace mirelund {

namespace {

// a to z become A to Z while copying.
void KopiereGross(char* ziel, const char* text, std::size_t laenge) noexcept
{
    for (std::size_t i = 0; i < laenge; ++i) {
        unsigned c = static_cast<unsigned char>(text[i]);
        ziel[i] = static_cast<char>(c - 'a' < 26u ? c - 32 : c);
    }
}

// Eight bytes at once: a to z become A to Z, every other byte stays.
std::uint64_t GrossAcht(std::uint64_t w) noexcept
{
    constexpr std::uint64_t eins = 0x0101010101010101u;
    const std::uint64_t x = w & (0x7F * eins);
    // the high bit of a byte: at least 'a', and above 'z'; only for bytes below 128
    const std::uint64_t klein = ((x + 0x1F * eins) ^ (x + 0x05 * eins)) & ~w & (0x80 * eins);
    return w ^ (klein >> 2);
}

} // namespace

void TStrecken::Leeren()
{
    strecken_.clear();
    bloecke_.clear();
    imBlock_ = 0;
    blockgroesse_ = 0;
    texte_.clear();
    langeTexte_.clear();
    frei_ = nullptr;
    rest_ = 0;
}

void TStrecken::Uebernimm(TStrecken& andere)
{
    // room first, so that nothing is taken over by halves
    strecken_.reserve(strecken_.size() + andere.strecken_.size());
    bloecke_.reserve(bloecke_.size() + andere.bloecke_.size());
    texte_.reserve(texte_.size() + andere.texte_.size());
    langeTexte_.reserve(langeTexte_.size() + andere.langeTexte_.size());

    strecken_.insert(strecken_.end(), andere.strecken_.begin(), andere.strecken_.end());
    if (!andere.bloecke_.empty()) {
        for (auto& b : andere.bloecke_)
            bloecke_.push_back(std::move(b));
        imBlock_ = andere.imBlock_; // new sections go on in the other's last block
        blockgroesse_ = andere.blockgroesse_;
    }
    if (!andere.texte_.empty()) {
        for (auto& t : andere.texte_)
            texte_.push_back(std::move(t));
        frei_ = andere.frei_;
        rest_ = andere.rest_;
    }
    for (auto& t : andere.langeTexte_)
        langeTexte_.push_back(std::move(t));
    andere.strecken_.clear();
    andere.bloecke_.clear();
    andere.imBlock_ = 0;
    andere.blockgroesse_ = 0;
    andere.texte_.clear();
    andere.langeTexte_.clear();
    andere.frei_ = nullptr;
    andere.rest_ = 0;
}

namespace {
constexpr std::size_t kErsterTextblock = 64 * 1024;
} // namespace

std::string_view TStrecken::BewahreGross(const char* text, std::size_t laenge)
{
    if (laenge == 0)
        return std::string_view("", 0); // the empty text needs no store
    constexpr std::size_t block = plattform::kGrossblock;
    if (laenge > block / 32) {
        // a long text gets a block of its own; the current one stays in use
        langeTexte_.push_back(std::unique_ptr<char[]>(new char[laenge]));
        KopiereGross(langeTexte_.back().get(), text, laenge);
        return std::string_view(langeTexte_.back().get(), laenge);
    }
    if (laenge > rest_) {
        // a small first block, so that a small file costs little
        const std::size_t groesse = texte_.empty() && laenge <= kErsterTextblock ? kErsterTextblock : block;
        texte_.emplace_back(groesse);
        frei_ = texte_.back().Daten();
        rest_ = groesse;
    }
    char* ziel = frei_;
    KopiereGross(ziel, text, laenge);
    frei_ += laenge;
    rest_ -= laenge;
    return std::string_view(ziel, laenge);
}

std::string_view TStrecken::BewahreGrossMitNachlauf(const char* text, std::size_t laenge)
{
    if (laenge == 0 || laenge > 8 || rest_ < 8)
        return BewahreGross(text, laenge);
    // eight bytes copied at once; those past the text are overwritten by the next one
    std::uint64_t w;
    std::memcpy(&w, text, 8);
    w = GrossAcht(w);
    char* ziel = frei_;
    std::memcpy(ziel, &w, 8);
    frei_ += laenge;
    rest_ -= laenge;
    return std::string_view(ziel, laenge);
}

std::vector<std::string> ZerlegeKommatext(std::string_view zeile)
{
    std::string kopie(zeile);
    std::vector<std::string> tokens;
    ZerlegeKommatextInPlace(kopie.data(), kopie.data() + kopie.size(),
                            [&](std::string_view t) { tokens.emplace_back(t); });
    return tokens;
}

namespace {

using Feld = std::string_view TStrecke::*;

struct Kopfschluessel {
    std::string_view Name;
    Feld Ziel;
};

constexpr Kopfschluessel kopfschluessel[] = {
    {"VERSION", &TStrecke::Formatversion}, {"ARB_NR", &TStrecke::ArbNr},
    {"DATUM", &TStrecke::Datum},           {"ZEIT(B)", &TStrecke::ZeitB},
    {"LINIE(S)", &TStrecke::Linie},        {"INSTR", &TStrecke::Instr},
    {"LA_STAND", &TStrecke::LaStand},      {"LA_TEIL", &TStrecke::LaTeil},
    {"LATTEN", &TStrecke::Latten},         {"LA_UNTER", &TStrecke::LaUnter},
    {"BEOB", &TStrecke::Beob},             {"GENAU", &TStrecke::Genau},
    {"ABLFOLGE", &TStrecke::AblFolge},     {"H/R/ABBR", &TStrecke::HRAbbr},
    {"ART_MSG", &TStrecke::ArtMsg},        {"LU_TEMP", &TStrecke::LuTemp},
    {"LU_FEUCHT", &TStrecke::LuFeucht},    {"BEDECK", &TStrecke::Bedeck},
    {"WIND", &TStrecke::Wind},             {"BESOND", &TStrecke::Besond},
    {"VERKEHR", &TStrecke::Verkehr},       {"BODEN", &TStrecke::Boden},
    {"P_ANF", &TStrecke::PAnf},            {"P_END", &TStrecke::PEnd},
};

constexpr std::size_t kKuerzester = 4, kLaengster = 9;

// The keys by length and first letter: a token is compared with the few
// keys that share both, in any case.
class TSchluesselindex {
public:
    TSchluesselindex()
    {
        for (auto& z : erster_)
            for (auto& e : z)
                e = -1;
        for (int k = 0; k < static_cast<int>(std::size(kopfschluessel)); ++k) {
            const auto& n = kopfschluessel[k].Name;
            signed char& e = erster_[n.size() - kKuerzester][n[0] - 'A'];
            naechster_[k] = e;
            e = static_cast<signed char>(k);
            char acht[8] = {};
            for (std::size_t i = 0; i < n.size() && i < 8; ++i)
                acht[i] = n[i];
            worte_[k] = Gross8(acht) & Maske(n.size());
        }
    }

    // The field of the header key that the bytes spell, or null.
    Feld FeldZu(const char* t, std::size_t laenge) const noexcept
    {
        if (laenge < kKuerzester || laenge > kLaengster)
            return nullptr;
        unsigned c = (static_cast<unsigned char>(t[0]) & ~0x20u) - 'A';
        if (c >= 26)
            return nullptr;
        for (int k = erster_[laenge - kKuerzester][c]; k >= 0; k = naechster_[k]) {
            const char* n = kopfschluessel[k].Name.data();
            std::size_t i = 1;
            for (; i < laenge; ++i) {
                unsigned b = static_cast<unsigned char>(t[i]);
                if ((b - 'a' < 26u ? b - 32 : b) != static_cast<unsigned char>(n[i]))
                    break;
            }
            if (i == laenge)
                return kopfschluessel[k].Ziel;
        }
        return nullptr;
    }

    // The same, where at least kLaengster bytes from t can be read: the
    // first eight bytes are compared as one number.
    Feld FeldZuImPuffer(const char* t, std::size_t laenge) const noexcept
    {
        if (laenge < kKuerzester || laenge > kLaengster)
            return nullptr;
        unsigned c = (static_cast<unsigned char>(t[0]) & ~0x20u) - 'A';
        if (c >= 26)
            return nullptr;
        const std::uint64_t wort = Gross8(t) & Maske(laenge);
        for (int k = erster_[laenge - kKuerzester][c]; k >= 0; k = naechster_[k])
            if (wort == worte_[k] &&
                (laenge <= 8 || GrossZeichen(t[8]) == static_cast<unsigned char>(kopfschluessel[k].Name[8])))
                return kopfschluessel[k].Ziel;
        return nullptr;
    }

private:
    static unsigned GrossZeichen(char z) noexcept
    {
        unsigned b = static_cast<unsigned char>(z);
        return b - 'a' < 26u ? b - 32 : b;
    }

    static std::uint64_t Maske(std::size_t laenge) noexcept
    {
        return laenge >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * laenge)) - 1;
    }

    // Eight bytes as a number, the first in the lowest byte, a to z upper-cased.
    static std::uint64_t Gross8(const char* t) noexcept
    {
        std::uint64_t w = 0;
        for (int i = 7; i >= 0; --i)
            w = (w << 8) | static_cast<unsigned char>(t[i]);
        return GrossAcht(w);
    }

    signed char erster_[kLaengster - kKuerzester + 1][26];
    signed char naechster_[std::size(kopfschluessel)];
    std::uint64_t worte_[std::size(kopfschluessel)]; // the first eight bytes of each key, as Gross8 gives them
};

const TSchluesselindex schluesselindex;

inline bool IstZeilenende(char c) noexcept { return c == '\r' || c == '\n' || c == '\0'; }

// Blanks within a line (1 to 32 without CR and LF).
inline bool IstZwischenraum(char c) noexcept { return detail::IstBlank(c) && c != '\r' && c != '\n'; }

// The classes of 64 bytes, one bit per byte.
struct Masken {
    std::uint64_t Gewoehnlich = 0; // part of an unquoted token: no blank, comma or NUL
    std::uint64_t Schluessel = 0;  // a letter that can begin a key: A to Z and a to z but S and s
    std::uint64_t Anfuehrung = 0;  // double quote
    std::uint64_t Nul = 0;
};

inline Masken Klassifiziere(const char* w) noexcept
{
    Masken m;
#ifdef MIRELUND_SSE2
    const __m128i eins = _mm_set1_epi8(1), b31 = _mm_set1_epi8(31), null = _mm_setzero_si128();
    const __m128i komma = _mm_set1_epi8(',');
    const __m128i klein = _mm_set1_epi8(0x20), a = _mm_set1_epi8('a'), b25 = _mm_set1_epi8(25);
    const __m128i s = _mm_set1_epi8('s'), quote = _mm_set1_epi8('"');
    for (int k = 0; k < 4; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * k));
        __m128i x = _mm_sub_epi8(v, eins); // NUL becomes 255
        __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(x, b31), x);
        __m128i nul = _mm_cmpeq_epi8(v, null);
        __m128i trenner = _mm_or_si128(_mm_or_si128(blank, nul), _mm_cmpeq_epi8(v, komma));
        __m128i kl = _mm_or_si128(v, klein);
        __m128i l = _mm_sub_epi8(kl, a);
        __m128i buchstabe = _mm_andnot_si128(_mm_cmpeq_epi8(kl, s), _mm_cmpeq_epi8(_mm_min_epu8(l, b25), l));
        __m128i q = _mm_cmpeq_epi8(v, quote);
        const int sh = 16 * k;
        m.Gewoehnlich |= static_cast<std::uint64_t>(~_mm_movemask_epi8(trenner) & 0xFFFF) << sh;
        m.Schluessel |= static_cast<std::uint64_t>(_mm_movemask_epi8(buchstabe) & 0xFFFF) << sh;
        m.Anfuehrung |= static_cast<std::uint64_t>(_mm_movemask_epi8(q) & 0xFFFF) << sh;
        m.Nul |= static_cast<std::uint64_t>(_mm_movemask_epi8(nul) & 0xFFFF) << sh;
    }
#else
    for (int i = 0; i < 64; ++i) {
        unsigned c = static_cast<unsigned char>(w[i]);
        std::uint64_t bit = std::uint64_t{1} << i;
        if (c > 32 && c != ',') m.Gewoehnlich |= bit;
        if ((c | 0x20u) - 'a' < 26u && (c | 0x20u) != 's') m.Schluessel |= bit;
        if (c == '"') m.Anfuehrung |= bit;
        if (c == 0) m.Nul |= bit;
    }
#endif
    return m;
}

#ifdef MIRELUND_AVX2
__attribute__((target("avx2"))) inline std::uint64_t bits(__m256i x) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(x));
}

__attribute__((target("avx2"))) inline Masken KlassifiziereAvx2(const char* w) noexcept
{
    Masken m;
    const __m256i eins = _mm256_set1_epi8(1), b31 = _mm256_set1_epi8(31), null = _mm256_setzero_si256();
    const __m256i komma = _mm256_set1_epi8(',');
    const __m256i klein = _mm256_set1_epi8(0x20), a = _mm256_set1_epi8('a'), b25 = _mm256_set1_epi8(25);
    const __m256i s = _mm256_set1_epi8('s'), quote = _mm256_set1_epi8('"');
    for (int k = 0; k < 2; ++k) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 32 * k));
        __m256i x = _mm256_sub_epi8(v, eins); // NUL becomes 255
        __m256i blank = _mm256_cmpeq_epi8(_mm256_min_epu8(x, b31), x);
        __m256i nul = _mm256_cmpeq_epi8(v, null);
        __m256i trenner = _mm256_or_si256(_mm256_or_si256(blank, nul), _mm256_cmpeq_epi8(v, komma));
        __m256i kl = _mm256_or_si256(v, klein);
        __m256i l = _mm256_sub_epi8(kl, a);
        __m256i buchstabe =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(kl, s), _mm256_cmpeq_epi8(_mm256_min_epu8(l, b25), l));
        __m256i q = _mm256_cmpeq_epi8(v, quote);
        const int sh = 32 * k;
        m.Gewoehnlich |= (~bits(trenner) & 0xFFFFFFFFu) << sh;
        m.Schluessel |= bits(buchstabe) << sh;
        m.Anfuehrung |= bits(q) << sh;
        m.Nul |= bits(nul) << sh;
    }
    return m;
}

bool HatAvx2() noexcept
{
    static const bool hat = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return hat;
}
#endif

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

// Bits of tokens that go on for at least three more bytes; bytes past the
// 64 count as part of the token.
inline std::uint64_t MindestensVier(std::uint64_t o) noexcept
{
    return o & ((o >> 1) | (~std::uint64_t{0} << 63)) & ((o >> 2) | (~std::uint64_t{0} << 62)) &
           ((o >> 3) | (~std::uint64_t{0} << 61));
}

// Reads the lines of a work file into a TStrecken.  The lines are handed
// over in pieces that each end with a line break; at least 64 readable bytes
// must follow every piece.  Token starts, quotes and NULs are found 64 bytes
// at a time.  Only a token of four or more bytes that begins with a letter
// other than S can be a key (no key begins with S, so the set-up lines offer
// none), and only such tokens, the tokens after keys and quoted tokens are
// looked at.  A line is read from its first quoted token on by the plain
// comma-text rules.
class TLeser {
public:
    // vorspann, if given, takes the values of the lines before the first
    // section begins (for a part of a file, whose first lines belong to the
    // section before it).
    explicit TLeser(TStrecken& strecken, TStrecke* vorspann = nullptr) : strecken_(strecken), aktuell_(vorspann) {}

    // Reads the lines in [p, grenze); p begins a line, grenze - 1 is a line
    // end.  False when a NUL ended the content: what follows it is not read.
    bool Zeilen(const char* p, const char* grenze)
    {
#ifdef MIRELUND_AVX2
        if (avx2_)
            return ZeilenAvx2(p, grenze);
#endif
        return ZeilenSse2(p, grenze);
    }

private:
    // The scan, once for each kind of classification.
#define MIRELUND_ZEILEN(KLASSIFIZIERE) \
        anfang_ = p; \
        const char* w = p; \
        std::uint64_t uebertrag = 0; /* whether the byte before w is part of a token */ \
        while (w < grenze) { \
            const Masken m = KLASSIFIZIERE(w); \
            std::uint64_t gueltig = grenze - w >= 64 ? ~std::uint64_t{0} \
                                                     : (std::uint64_t{1} << (grenze - w)) - 1; \
            const bool nul = (m.Nul & gueltig) != 0; \
            if (nul) \
                gueltig &= (m.Nul & (0 - m.Nul)) - 1; \
            const std::uint64_t anfaenge = m.Gewoehnlich & ~((m.Gewoehnlich << 1) | uebertrag) & gueltig; \
            std::uint64_t kandidaten = anfaenge & (m.Anfuehrung | (m.Schluessel & MindestensVier(m.Gewoehnlich))); \
            const char* neu = nullptr; /* where to go on after a line read by the plain rules */ \
            while (kandidaten && !neu) { \
                int i = Niedrigstes(kandidaten); \
                kandidaten &= kandidaten - 1; \
                neu = Kandidat(w + i, ~m.Gewoehnlich >> i); \
            } \
            if (neu) { \
                if (*neu == '\0') \
                    return false; \
                w = neu; /* a line end: no token goes on over it */ \
                uebertrag = 0; \
                continue; \
            } \
            if (nul) \
                return false; \
            uebertrag = m.Gewoehnlich >> 63; \
            w += 64; \
        } \
        return true;

    bool ZeilenSse2(const char* p, const char* grenze) { MIRELUND_ZEILEN(Klassifiziere) }
#ifdef MIRELUND_AVX2
    __attribute__((target("avx2"))) bool ZeilenAvx2(const char* p, const char* grenze)
    {
        MIRELUND_ZEILEN(KlassifiziereAvx2)
    }
    const bool avx2_ = HatAvx2();
#endif
#undef MIRELUND_ZEILEN

    void Setze(Feld feld, const char* text, std::size_t laenge)
    {
        aktuell_->*feld = strecken_.BewahreGross(text, laenge);
    }

    // Whether only blanks stand between the start of the line and t.
    bool ErstesInZeile(const char* t) const noexcept
    {
        while (t > anfang_ && IstZwischenraum(t[-1]))
            --t;
        return t == anfang_ || t[-1] == '\r' || t[-1] == '\n';
    }

    static const char* Zeilenende(const char* p) noexcept
    {
        while (!IstZeilenende(*p))
            ++p;
        return p;
    }

    static std::size_t TokenLaenge(const char* t) noexcept
    {
        const char* e = t;
        while (!detail::IstBlank(*e) && *e != ',' && *e != '\0')
            ++e;
        return static_cast<std::size_t>(e - t);
    }

    // A token start that may matter; rest holds the bits of the bytes from t
    // on that are no part of an unquoted token, as far as the 64 bytes go.
    // Returns null, or the end of t's line if the line has been read to it.
    const char* Kandidat(const char* t, std::uint64_t rest)
    {
        if (*t == '"') {
            bool erstes = ErstesInZeile(t);
            if (!erstes && !aktuell_)
                return Zeilenende(t);
            return Langsam(t, nullptr, erstes);
        }
        std::size_t laenge = rest ? static_cast<std::size_t>(Niedrigstes(rest)) : TokenLaenge(t);
        Feld feld = schluesselindex.FeldZuImPuffer(t, laenge); // the content goes on for 64 bytes at least
        if (!feld)
            return nullptr;
        if (feld == &TStrecke::Formatversion && ErstesInZeile(t))
            aktuell_ = &strecken_.Neu();
        if (!aktuell_)
            return nullptr;
        // the token after the key, if the line has one
        const char* v = t + laenge;
        while (IstZwischenraum(*v))
            ++v;
        if (*v == ',') {
            ++v;
            while (IstZwischenraum(*v))
                ++v;
        }
        if (IstZeilenende(*v))
            return nullptr;
        if (*v == '"')
            return Langsam(v, feld, false);
        // where the value ends within the 64 bytes, the bits say so
        const auto abstand = static_cast<std::size_t>(v - t);
        const std::uint64_t danach = abstand < 64 ? rest >> abstand : 0;
        // the content goes on for 64 bytes at least
        aktuell_->*feld = strecken_.BewahreGrossMitNachlauf(
            v, danach ? static_cast<std::size_t>(Niedrigstes(danach)) : TokenLaenge(v));
        return nullptr;
    }

    void ErstesToken(const char* t, std::size_t laenge)
    {
        if (laenge == 7 && schluesselindex.FeldZu(t, laenge) == &TStrecke::Formatversion)
            aktuell_ = &strecken_.Neu();
    }

    // The rest of a line from p by the comma-text rules, one token after the
    // other; offen is the key of the token before p, if it was one.  Returns
    // the end of the line.
    const char* Langsam(const char* p, Feld offen, bool erstes)
    {
        const char* ende = p;
        while (!IstZeilenende(*ende))
            ++ende;
        while (p < ende && detail::IstBlank(*p))
            ++p;
        while (p < ende) {
            const char* text;
            std::size_t laenge;
            if (*p == '"') {
                puffer_.clear();
                const char* q = p + 1;
                for (;;) {
                    if (q >= ende)
                        break; // no closing quote: the token takes the rest of the line
                    if (*q == '"') {
                        if (q + 1 < ende && q[1] == '"') {
                            puffer_ += '"';
                            q += 2;
                            continue;
                        }
                        ++q; // past the closing quote
                        break;
                    }
                    puffer_ += *q++;
                }
                text = puffer_.data();
                laenge = puffer_.size();
                p = q;
            } else {
                const char* q = p;
                while (q < ende && *q != ',' && !detail::IstBlank(*q))
                    ++q;
                text = p;
                laenge = static_cast<std::size_t>(q - p);
                p = q;
            }
            if (erstes) {
                erstes = false;
                ErstesToken(text, laenge);
                if (!aktuell_)
                    return ende;
            }
            if (offen)
                Setze(offen, text, laenge);
            offen = schluesselindex.FeldZu(text, laenge);
            while (p < ende && detail::IstBlank(*p))
                ++p;
            if (p < ende && *p == ',') {
                ++p;
                while (p < ende && detail::IstBlank(*p))
                    ++p;
            }
        }
        return ende;
    }

    TStrecken& strecken_;
    TStrecke* aktuell_;
    const char* anfang_ = nullptr; // the first line of the piece
    std::string puffer_; // a quoted token without its quotes
};

constexpr std::size_t kNachlauf = 64; // readable bytes after the data

} // namespace

void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt)
{
    std::size_t laenge = BisNul(inhalt).size();
    inhalt.resize(laenge);
    inhalt.append(kNachlauf, '\n'); // the last line ends like the others
    TLeser(strecken).Zeilen(inhalt.data(), inhalt.data() + laenge + 1);
}

namespace {

// The read buffer: the data of the lines not yet read, then room for the
// next piece, which always begins on a 64-byte boundary (copying from the
// system into an unaligned place is several times slower).
class TLesepuffer {
public:
    static constexpr std::size_t kAusrichtung = 64;

    explicit TLesepuffer(std::size_t kapazitaet) { Neu(kapazitaet); }

    char* Daten() const noexcept { return daten_; }
    std::size_t Belegt() const noexcept { return belegt_; }

    // Room for n more bytes at an aligned place after the data.
    char* Platz(std::size_t n)
    {
        std::size_t versatz = (kAusrichtung - belegt_ % kAusrichtung) % kAusrichtung;
        const bool ausgerichtet = reinterpret_cast<std::uintptr_t>(daten_ + belegt_) % kAusrichtung == 0;
        if (!ausgerichtet || static_cast<std::size_t>(daten_ - basis_) + belegt_ + n > kapazitaet_) {
            if (versatz + belegt_ + n > kapazitaet_) {
                // a line longer than the buffer
                std::unique_ptr<plattform::Grossspeicher> alt = std::move(speicher_);
                char* daten = daten_;
                Neu(2 * (belegt_ + n));
                std::memcpy(basis_ + versatz, daten, belegt_);
            } else {
                std::memmove(basis_ + versatz, daten_, belegt_);
            }
            daten_ = basis_ + versatz;
        }
        return daten_ + belegt_;
    }

    void Dazu(std::size_t n) noexcept { belegt_ += n; }
    void Verbrauche(std::size_t n) noexcept
    {
        daten_ += n;
        belegt_ -= n;
    }

private:
    // In the store memory of the platform: only the pages written are
    // taken, and a buffer grown for a long line goes on large pages.
    void Neu(std::size_t kapazitaet)
    {
        speicher_ = std::make_unique<plattform::Grossspeicher>(kapazitaet + 2 * kAusrichtung + kNachlauf);
        auto adresse = reinterpret_cast<std::uintptr_t>(speicher_->Daten());
        basis_ = speicher_->Daten() + (kAusrichtung - adresse % kAusrichtung) % kAusrichtung;
        daten_ = basis_;
        kapazitaet_ = kapazitaet;
    }

    std::unique_ptr<plattform::Grossspeicher> speicher_;
    char* basis_ = nullptr;
    char* daten_ = nullptr;
    std::size_t belegt_ = 0, kapazitaet_ = 0;
};

} // namespace

namespace {

// Hands the lines that lies(ziel, n) delivers to the reader, in pieces that
// end with a line end; lies gives up to n bytes, 0 at the end.  False when a
// NUL ended the content; the rest is then still read, as a whole file is,
// but not looked at.
template <class L>
bool LiesStuecke(TLeser& leser, L&& lies)
{
    // Pieces of 128 KiB: the buffer stays in the processor's cache, and
    // the system's read-ahead keeps pace (larger reads are slower).
    constexpr std::size_t stueck = 128 * 1024;
    TLesepuffer puffer(4 * stueck);
    bool weiter = true;
    for (;;) {
        char* ziel = puffer.Platz(stueck);
        std::size_t n = lies(ziel, stueck);
        if (n == 0)
            break;
        if (!weiter)
            continue;
        const std::size_t neu = puffer.Belegt(); // the bytes before it hold no line end
        puffer.Dazu(n);
        char* daten = puffer.Daten();
        std::size_t grenze = puffer.Belegt();
        std::memset(daten + grenze, '\n', kNachlauf);
        while (grenze > neu && !IstZeilenende(daten[grenze - 1]))
            --grenze;
        if (grenze == neu)
            continue;
        weiter = leser.Zeilen(daten, daten + grenze);
        puffer.Verbrauche(weiter ? grenze : puffer.Belegt());
    }
    if (weiter && puffer.Belegt() > 0) {
        char* daten = puffer.Daten();
        std::memset(daten + puffer.Belegt(), '\n', kNachlauf);
        weiter = leser.Zeilen(daten, daten + puffer.Belegt() + 1);
    }
    return weiter;
}

// One part of a file read at the same time as the others: the lines that
// begin in it.
struct TTeil {
    TStrecken Strecken;
    TStrecke Vorspann;    // what the lines before its first section set (fields not set stay null)
    bool Nul = false;     // a NUL ended the content in this part
    std::exception_ptr Fehler;
};

// Where the first line begins that begins at or after the position: after
// the first line end from the byte before it on, or at the end of the file.
std::uint64_t Zeilenanfang(plattform::Lesedatei& datei, std::uint64_t position)
{
    if (position == 0)
        return 0;
    char puffer[4096];
    std::uint64_t p = position - 1;
    for (;;) {
        std::size_t n = datei.LiesAb(p, puffer, sizeof puffer);
        if (n == 0)
            return p;
        for (std::size_t i = 0; i < n; ++i)
            if (IstZeilenende(puffer[i]))
                return p + i + 1;
        p += n;
    }
}

constexpr std::uint64_t kOhneEnde = ~std::uint64_t{0};

void LiesTeil(plattform::Lesedatei& datei, TTeil& teil, std::uint64_t von, std::uint64_t bis, bool erster)
{
    TLeser leser(teil.Strecken, erster ? nullptr : &teil.Vorspann);
    std::uint64_t position = von;
    teil.Nul = !LiesStuecke(leser, [&](char* ziel, std::size_t n) -> std::size_t {
        if (position >= bis)
            return 0;
        if (bis - position < n)
            n = static_cast<std::size_t>(bis - position);
        std::size_t gelesen = datei.LiesAb(position, ziel, n);
        position += gelesen;
        return gelesen;
    });
}

// A part is worth a thread from this size on.
constexpr std::uint64_t kTeilMindestens = 8 * 1024 * 1024;
constexpr std::size_t kTeileHoechstens = 16;

void LadeInTeilen(TStrecken& strecken, plattform::Lesedatei& datei, std::size_t teile)
{
    // The borders fall on line beginnings; each part reads the lines that
    // begin in it, the last one to the end of the file however long it is
    // by then.
    const std::uint64_t groesse = datei.Groesse();
    std::vector<std::uint64_t> anfang(teile + 1);
    for (std::size_t k = 1; k < teile; ++k) {
        const std::uint64_t grenze = groesse / teile * k + groesse % teile * k / teile;
        // no line begins between a border and the line beginning found for it
        anfang[k] = anfang[k - 1] >= grenze ? anfang[k - 1] : Zeilenanfang(datei, grenze);
    }
    anfang[teile] = kOhneEnde;

    std::unique_ptr<TTeil[]> teil(new TTeil[teile]);
    plattform::Gleichzeitig(teile, [&](std::size_t k) {
        try {
            LiesTeil(datei, teil[k], anfang[k], anfang[k + 1], k == 0);
        } catch (...) {
            teil[k].Fehler = std::current_exception();
        }
    });

    // Joined in file order, as reading front to back would have found them.
    bool beendet = false; // by a NUL
    for (std::size_t k = 0; k < teile; ++k) {
        TTeil& t = teil[k];
        if (t.Fehler) {
            if (!beendet)
                std::rethrow_exception(t.Fehler);
            // past the NUL the bytes are only read: a read error counts, nothing else
            try {
                std::rethrow_exception(t.Fehler);
            } catch (const EFehler&) {
                throw;
            } catch (...) {
            }
            continue;
        }
        if (beendet)
            continue;
        if (k > 0 && strecken.Anzahl() > 0) {
            TStrecke& letzte = strecken.Letzte();
            for (const auto& s : kopfschluessel)
                if ((t.Vorspann.*s.Ziel).data() != nullptr)
                    letzte.*s.Ziel = t.Vorspann.*s.Ziel;
        }
        strecken.Uebernimm(t.Strecken); // also the texts of the part's first lines
        beendet = t.Nul;
    }
}

} // namespace

void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname, std::size_t teile)
{
    strecken.Dateiname = dateiname;
    try {
        plattform::Lesedatei datei(dateiname);
        if (teile == 0) {
            const std::uint64_t n = datei.Groesse() / kTeilMindestens;
            teile = static_cast<std::size_t>(std::min<std::uint64_t>(
                {n, plattform::Rechenkerne(), kTeileHoechstens}));
        }
        if (teile >= 2 && datei.Groesse() > 0) {
            LadeInTeilen(strecken, datei, teile);
            return;
        }
        TLeser leser(strecken);
        LiesStuecke(leser, [&](char* ziel, std::size_t n) { return datei.Lies(ziel, n); });
    } catch (...) {
        strecken.Leeren();
        throw;
    }
}

void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname)
{
    LadeArbeitsdatei(strecken, dateiname, 0);
}

} // namespace mirelund
