#include "arbeitsdatei/Strecken.h"

#include "basis/Text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define MIRELUND_MIT_POPCNT __attribute__((target_clones("popcnt", "default")))
#endif
#endif
#ifndef MIRELUND_MIT_POPCNT
#define MIRELUND_POPCNT_WAHL
#else
#define MIRELUND_POPCNT_WAHL MIRELUND_MIT_POPCNT
#endif

namespace mirelund {

namespace {

inline std::uint64_t Lies64(const char* p) noexcept
{
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// a to z become A to Z while copying: eight bytes at a time, the last
// eight overlapping the ones before.
void KopiereGross(char* ziel, const char* text, std::size_t laenge) noexcept
{
    if (laenge <= 16) {
        TTextspeicher::KopiereKurzGross(ziel, text, laenge);
        return;
    }
    for (std::size_t i = 0; i + 8 < laenge; i += 8) {
        const std::uint64_t w = GrossAcht(Lies64(text + i));
        std::memcpy(ziel + i, &w, 8);
    }
    const std::uint64_t w = GrossAcht(Lies64(text + laenge - 8));
    std::memcpy(ziel + laenge - 8, &w, 8);
}

// The number of bits set, in plain instructions.
inline std::uint32_t BitsOhnePopcnt(std::uint32_t x) noexcept
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// The number of bits set.  POPCNT is no baseline instruction: where the
// system can choose a function's code at load time (and the compiler makes
// such a choice of a function declared before), a field is read by code of
// its own for processors that have it.
inline std::uint32_t Bits(std::uint32_t x) noexcept
{
#if defined(MIRELUND_MIT_POPCNT)
    return static_cast<std::uint32_t>(std::popcount(x));
#else
    return BitsOhnePopcnt(x);
#endif
}

inline std::uint32_t Lies32(const char* p) noexcept
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// f(k) for the place k of every key in kopfschluessel, each a constant of
// its own (so that each field is read at its place, with no table between).
template <class F, std::size_t... K>
inline void JedesFeld(F&& f, std::index_sequence<K...>)
{
    (f(std::integral_constant<std::size_t, K>{}), ...);
}
template <class F>
inline void JedesFeld(F&& f)
{
    JedesFeld(f, std::make_index_sequence<std::size(kopfschluessel)>{});
}

// The same while f returns true; whether it did for every key.
template <class F, std::size_t... K>
inline bool JedesFeldSolange(F&& f, std::index_sequence<K...>)
{
    return (f(std::integral_constant<std::size_t, K>{}) && ...);
}
template <class F>
inline bool JedesFeldSolange(F&& f)
{
    return JedesFeldSolange(f, std::make_index_sequence<std::size(kopfschluessel)>{});
}

// A long value in a record: the place of its block and its length.
struct TLangerWert {
    const char* Daten;
    std::size_t Laenge;
};

} // namespace

// --- TTextspeicher

char* TTextspeicher::Block(std::size_t mindestens)
{
    const std::size_t groesse = bloecke_.empty() && mindestens <= erster_ ? erster_ : std::max(block_, mindestens);
    bloecke_.emplace_back(groesse);
    if (bloecke_.size() == 1)
        ersteGroesse_ = groesse;
    frei_ = bloecke_.back().Daten();
    rest_ = groesse;
    return frei_;
}

std::string_view TTextspeicher::BewahreGrossSonst(const char* text, std::size_t laenge)
{
    if (laenge == 0)
        return std::string_view("", 0); // the empty text needs no store
    if (laenge > kLang) {
        // a long text gets a block of its own; the current one stays in use
        lange_.push_back(std::unique_ptr<char[]>(new char[laenge]));
        KopiereGross(lange_.back().get(), text, laenge);
        return std::string_view(lange_.back().get(), laenge);
    }
    if (laenge > rest_)
        Block(laenge);
    char* ziel = frei_;
    KopiereGross(ziel, text, laenge);
    frei_ += laenge;
    rest_ -= laenge;
    return std::string_view(ziel, laenge);
}

void TTextspeicher::Zuruecksetzen() noexcept
{
    lange_.clear();
    if (bloecke_.empty())
        return;
    while (bloecke_.size() > 1)
        bloecke_.pop_back();
    frei_ = bloecke_.front().Daten();
    rest_ = ersteGroesse_;
}

void TTextspeicher::Uebernimm(TTextspeicher& andere)
{
    // room first, so that nothing is taken over by halves
    bloecke_.reserve(bloecke_.size() + andere.bloecke_.size());
    lange_.reserve(lange_.size() + andere.lange_.size());
    if (!andere.bloecke_.empty()) {
        for (auto& b : andere.bloecke_)
            bloecke_.push_back(std::move(b));
        frei_ = andere.frei_;
        rest_ = andere.rest_;
    }
    for (auto& t : andere.lange_)
        lange_.push_back(std::move(t));
    andere.Leeren();
}

void TTextspeicher::Leeren() noexcept
{
    bloecke_.clear();
    lange_.clear();
    frei_ = nullptr;
    rest_ = 0;
}

void TTextspeicher::GibLangenAb(const char* daten, TTextspeicher& ziel)
{
    for (auto& t : lange_)
        if (t.get() == daten) {
            ziel.lange_.push_back(std::move(t));
            return;
        }
    // a text that is kept for good already
}

// --- TStrecken

namespace {

// The end of the value j among a record's ends of the width.
inline std::uint32_t Ende(const char* enden, std::uint32_t j, unsigned breite) noexcept
{
    if (breite == 1)
        return static_cast<unsigned char>(enden[j]);
    if (breite == 2) {
        std::uint16_t w;
        std::memcpy(&w, enden + 2 * j, 2);
        return w;
    }
    return Lies32(enden + 4 * j);
}

inline std::string_view Wertbei(const char* daten, std::uint32_t von, std::uint32_t bis, bool langer) noexcept
{
    if (langer) {
        TLangerWert w;
        std::memcpy(&w, daten + von, sizeof w);
        return std::string_view(w.Daten, w.Laenge);
    }
    return std::string_view(daten + von, bis - von);
}

// Every field of s as never set, 16 bytes at a time (the compiler's own
// way, a string instruction, takes longer to start than the stores take).
inline void LeereFelder(TStrecke& s) noexcept
{
#if defined(__SSE2__)
    // (where a view takes 16 bytes: not with 32-bit addresses)
    if constexpr (sizeof(std::string_view) == 16 && std::is_trivially_copyable_v<std::string_view>) {
        const __m128i null = _mm_setzero_si128();
        // (field by field, not in a loop, which the compiler would make the string instruction again)
        JedesFeld([&](auto k) { _mm_storeu_si128(reinterpret_cast<__m128i*>(&(s.*kopfschluessel[k].Ziel)), null); });
        return;
    }
#endif
    s = TStrecke{};
}

// The 16 bytes from q to z.
inline void Kopiere16(char* z, const char* q) noexcept
{
    char t[16];
    std::memcpy(t, q, 16);
    std::memcpy(z, t, 16);
}

} // namespace

MIRELUND_POPCNT_WAHL std::string_view TStrecken::Feldwert(const char* satz, std::uint8_t schluessel) noexcept
{
    const std::uint32_t kopf = Lies32(satz);
    const std::uint32_t bit = std::uint32_t{1} << schluessel;
    if (!(kopf & bit))
        return {};
    const std::uint32_t j = Bits(kopf & (bit - 1)); // (the bits below a field's are fields')
    if (kopf >> kBreiteBei)
        return FeldwertBreit(satz, j, bit);
    // the common case: ends of a byte, no long value
    const char* enden = satz + 4;
    const std::uint32_t bis = static_cast<unsigned char>(enden[j]);
    const std::uint32_t von = j ? static_cast<unsigned char>(enden[j - 1]) : 0;
    return std::string_view(enden + (kopf >> kAnzahlBei) + von, bis - von);
}

std::string_view TStrecken::FeldwertBreit(const char* satz, std::uint32_t j, std::uint32_t bit) noexcept
{
    const std::uint32_t kopf = Lies32(satz);
    const char* enden = satz + 4;
    std::uint32_t lang = 0;
    if (kopf & kMitLangen) {
        lang = Lies32(enden);
        enden += 4;
    }
    const unsigned breite = 1u << ((kopf >> kBreiteBei) & 3);
    const char* daten = enden + breite * ((kopf >> kAnzahlBei) & 31);
    return Wertbei(daten, j ? Ende(enden, j - 1, breite) : 0, Ende(enden, j, breite), (lang & bit) != 0);
}

TStrecke TStrecken::operator[](std::size_t i) const noexcept
{
    if (i == geschlossen_)
        return offene_;
    TStrecke s;
    const char* satz = Satz(i);
    // the record read once from front to back
    const std::uint32_t kopf = Lies32(satz);
    if (kopf == kVoll) {
        JedesFeld([&](auto k) { s.*kopfschluessel[k].Ziel = Voll(satz, k); });
        return s;
    }
    const char* enden = satz + 4;
    if ((kopf >> kBreiteBei) == 0) {
        // the common case: ends of a byte, no long value
        const char* daten = enden + (kopf >> kAnzahlBei);
        std::uint32_t von = 0;
        JedesFeld([&](auto k) {
            if (!(kopf & (std::uint32_t{1} << k)))
                return;
            const std::uint32_t bis = static_cast<unsigned char>(*enden++);
            s.*kopfschluessel[k].Ziel = std::string_view(daten + von, bis - von);
            von = bis;
        });
        return s;
    }
    std::uint32_t lang = 0;
    if (kopf & kMitLangen) {
        lang = Lies32(enden);
        enden += 4;
    }
    const unsigned breite = 1u << ((kopf >> kBreiteBei) & 3);
    const char* daten = enden + breite * ((kopf >> kAnzahlBei) & 31);
    std::uint32_t j = 0, von = 0;
    for (std::uint32_t f = kopf & kFeldbits; f; f &= f - 1, ++j) {
        const auto k = static_cast<std::uint8_t>(std::countr_zero(f));
        const std::uint32_t bis = Ende(enden, j, breite);
        s.*kopfschluessel[k].Ziel = Wertbei(daten, von, bis, (lang >> k) & 1);
        von = bis;
    }
    return s;
}

namespace {

// Whether a byte of the text is 128 or more: sixteen or eight at a time
// (the last ones of a text overlapping the ones before).
bool MitHohemByte(const char* p, std::size_t n) noexcept
{
#if defined(__SSE2__)
    if (n >= 16) {
        __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16));
        for (std::size_t i = 0; i + 16 < n; i += 16)
            w = _mm_or_si128(w, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)));
        return _mm_movemask_epi8(w) != 0;
    }
#endif
    constexpr std::uint64_t hoch = 0x8080808080808080u;
    if (n >= 8) {
        std::uint64_t w = Lies64(p + n - 8);
        for (std::size_t i = 0; i + 8 < n; i += 8)
            w |= Lies64(p + i);
        return (w & hoch) != 0;
    }
    unsigned b = 0;
    for (std::size_t i = 0; i < n; ++i)
        b |= static_cast<unsigned char>(p[i]);
    return (b & 0x80u) != 0;
}

} // namespace

bool TStrecken::TAnsicht::HoheBytes() const noexcept
{
    if (offen_ == nullptr && (kopf_ >> kBreiteBei) == 0) {
        // the values one after the other, ends of a byte
        const std::uint32_t anzahl = kopf_ >> kAnzahlBei;
        const char* enden = satz_ + 4;
        return anzahl > 0 && MitHohemByte(enden + anzahl, static_cast<unsigned char>(enden[anzahl - 1]));
    }
    bool hoch = false;
    JedesFeld([&](auto k) {
        const std::string_view v = Wert(k);
        hoch = hoch || MitHohemByte(v.data(), v.size());
    });
    return hoch;
}

inline void TStrecken::Verzeichne(const char* satz)
{
    if (geschlossen_ % kIndexblock == 0)
        index_.push_back(std::make_unique<const char*[]>(kIndexblock));
    index_.back()[geschlossen_ % kIndexblock] = satz;
    ++geschlossen_;
    offen_ = false;
    LeereFelder(offene_);
    offeneTexte_.Zuruecksetzen();
}

bool TStrecken::SchliesseAmStueck()
{
    const char *anfang = nullptr, *ende = nullptr;
    if (!offeneTexte_.EinBlock(anfang, ende))
        return false;
    // One pass over the fields: every value is copied in pieces of kStueck
    // bytes, from a place that ends at most 255 bytes after the start of
    // the open texts' block (so that the bytes read past it are the
    // block's), to the record, after which as many can be written (what a
    // piece copies past a value the next one overwrites).  The values are
    // put after the ends of all fields, each end at its key's place; where
    // not every field is set, both are then moved to their places.  The
    // values need not fit in 255 bytes until they are all copied.
    static_assert(kOffenerBlock >= 0xFF + kStueck);
    constexpr std::size_t kRaum = 4 + kFelder + kFelder * 0xFF + kStueck;
    char* const satz = texte_.Frei(kRaum);
    char* const enden = satz + 4;
    char* const daten = enden + kFelder;
    const auto ab = reinterpret_cast<std::uintptr_t>(anfang);
    std::uint32_t fehlt = 0; // the fields not set
    std::size_t bis = 0;
    const bool passt = JedesFeldSolange([&](auto k) {
        const std::string_view v = offene_.*kopfschluessel[k].Ziel;
        const char* q = v.data();
        if (q == nullptr) {
            fehlt |= std::uint32_t{1} << k;
            return true;
        }
        if (reinterpret_cast<std::uintptr_t>(q) + v.size() - ab > 0xFF)
            return false; // (also a text elsewhere, such as the empty one of BewahreGross)
        Kopiere16(daten + bis, q);
        if (v.size() > kStueck) [[unlikely]]
            for (std::size_t i = kStueck; i < v.size(); i += kStueck)
                Kopiere16(daten + bis + i, q + i);
        bis += v.size();
        enden[k] = static_cast<char>(bis);
        return true;
    });
    const std::uint32_t menge = kFeldbits & ~fehlt;
    if (!passt || menge == 0 || bis > 0xFF)
        return false; // (what has been written is overwritten by what is stored next)
    std::uint32_t anzahl = kFelder;
    if (menge != kFeldbits) {
        // the ends to the front in order (each read before it is written
        // over), then the values, piece by piece (each read before the one
        // written before it could reach it)
        anzahl = 0;
        for (std::uint32_t f = menge; f; f &= f - 1)
            enden[anzahl++] = enden[std::countr_zero(f)];
        for (std::size_t i = 0; i < bis; i += kStueck)
            Kopiere16(enden + anzahl + i, daten + i);
    }
    const std::uint32_t kopf = menge | anzahl << kAnzahlBei;
    std::memcpy(satz, &kopf, 4);
    texte_.Belege(4 + anzahl + bis);
    Verzeichne(satz);
    return true;
}

void TStrecken::SchliesseEinzeln()
{
    struct TGesetzt {
        std::uint8_t Schluessel;
        std::string_view Wert;
    };
    TGesetzt gesetzt[kFelder];
    std::uint32_t menge = 0, lang = 0, anzahl = 0;
    std::size_t bytes = 0; // of the values in the record
    JedesFeld([&](auto k) {
        const std::string_view v = offene_.*kopfschluessel[k].Ziel;
        if (v.data() == nullptr)
            return;
        menge |= std::uint32_t{1} << k;
        gesetzt[anzahl++] = {static_cast<std::uint8_t>(k), v};
        if (v.size() > TTextspeicher::kLang) {
            lang |= std::uint32_t{1} << k;
            bytes += sizeof(TLangerWert);
        } else {
            bytes += v.size();
        }
    });
    if (menge == 0) {
        Verzeichne(kOhneWerte);
        return;
    }
    const unsigned w = bytes <= 0xFF ? 0 : bytes <= 0xFFFF ? 1 : 2;
    const unsigned breite = 1u << w;
    char* satz = texte_.Platz(4 + (lang ? 4 : 0) + breite * anzahl + bytes);
    const std::uint32_t kopf = menge | anzahl << kAnzahlBei | w << kBreiteBei | (lang ? kMitLangen : 0);
    std::memcpy(satz, &kopf, 4);
    char* enden = satz + 4;
    if (lang) {
        std::memcpy(enden, &lang, 4);
        enden += 4;
    }
    char* daten = enden + breite * anzahl;
    std::uint32_t bis = 0;
    for (std::uint32_t j = 0; j < anzahl; ++j) {
        const std::string_view v = gesetzt[j].Wert;
        if (lang & (std::uint32_t{1} << gesetzt[j].Schluessel)) {
            const TLangerWert l{v.data(), v.size()};
            std::memcpy(daten + bis, &l, sizeof l);
            bis += static_cast<std::uint32_t>(sizeof l);
            offeneTexte_.GibLangenAb(v.data(), texte_); // it stays where it is
        } else {
            if (!v.empty())
                std::memcpy(daten + bis, v.data(), v.size());
            bis += static_cast<std::uint32_t>(v.size());
        }
        if (breite == 1) {
            enden[j] = static_cast<char>(bis);
        } else if (breite == 2) {
            const auto e = static_cast<std::uint16_t>(bis);
            std::memcpy(enden + 2 * j, &e, 2);
        } else {
            std::memcpy(enden + 4 * j, &bis, 4);
        }
    }
    Verzeichne(satz);
}

void TStrecken::Leeren()
{
    index_.clear();
    Auffaellig.clear();
    geschlossen_ = 0;
    offen_ = false;
    offene_ = TStrecke{};
    Nul = {};
    texte_.Leeren();
    offeneTexte_.Leeren();
}

void TStrecken::Uebernimm(TStrecken& andere)
{
    if (andere.Anzahl() == 0) {
        texte_.Uebernimm(andere.texte_); // the texts of the part's first lines
        andere.Leeren();
        return;
    }
    if (offen_)
        Schliesse();
    // room first, so that nothing is taken over by halves
    const std::size_t neu = andere.geschlossen_;
    index_.reserve((geschlossen_ + neu) / kIndexblock + 1);
    for (std::size_t i = 0; i < neu; ++i) {
        if (geschlossen_ % kIndexblock == 0)
            index_.push_back(std::make_unique<const char*[]>(kIndexblock));
        index_.back()[geschlossen_ % kIndexblock] = andere.Satz(i);
        ++geschlossen_;
        if ((i + 1) % kIndexblock == 0)
            andere.index_[i / kIndexblock].reset(); // copied: its room is given back on the way
    }
    texte_.Uebernimm(andere.texte_);
    if (andere.offen_) {
        offene_ = andere.offene_;
        offen_ = true;
        std::swap(offeneTexte_, andere.offeneTexte_); // the open section's texts stay where they are
    }
    andere.Leeren();
}

} // namespace mirelund
