#include "arbeitsdatei/Strecken.h"

#include "basis/Text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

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

// a to z become A to Z while copying.
void KopiereGross(char* ziel, const char* text, std::size_t laenge) noexcept
{
    for (std::size_t i = 0; i < laenge; ++i) {
        unsigned c = static_cast<unsigned char>(text[i]);
        ziel[i] = static_cast<char>(c - 'a' < 26u ? c - 32 : c);
    }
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
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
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

std::string_view TTextspeicher::BewahreGross(const char* text, std::size_t laenge)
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

char* TTextspeicher::Platz(std::size_t n)
{
    // to a place divisible by four
    const std::size_t luecke = (4 - reinterpret_cast<std::uintptr_t>(frei_) % 4) % 4;
    if (frei_ == nullptr || n + luecke > rest_)
        Block(n);
    else {
        frei_ += luecke;
        rest_ -= luecke;
    }
    char* ziel = frei_;
    frei_ += n;
    rest_ -= n;
    return ziel;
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

// Where a record's entry says its value is.
struct TStelle {
    std::uint32_t Von, Laenge;
};

inline TStelle Eintrag(const char* eintraege, std::uint32_t j, bool breit) noexcept
{
    if (breit)
        return {Lies32(eintraege + 8 * j), Lies32(eintraege + 8 * j + 4)};
    std::uint16_t w[2];
    std::memcpy(w, eintraege + 4 * j, 4);
    return {w[0], w[1]};
}

inline std::string_view Wertbei(const char* daten, TStelle stelle, bool langer) noexcept
{
    if (langer) {
        TLangerWert w;
        std::memcpy(&w, daten + stelle.Von, sizeof w);
        return std::string_view(w.Daten, w.Laenge);
    }
    return std::string_view(daten + stelle.Von, stelle.Laenge);
}

} // namespace

MIRELUND_POPCNT_WAHL std::string_view TStrecken::Feldwert(const char* satz, std::uint8_t schluessel) noexcept
{
    if (!satz)
        return {};
    const std::uint32_t menge = Lies32(satz);
    const std::uint32_t bit = std::uint32_t{1} << schluessel;
    if (!(menge & bit))
        return {};
    const char* p = satz + 4;
    std::uint32_t lang = 0;
    if (menge & kMitLangen) {
        lang = Lies32(p);
        p += 4;
    }
    const std::uint32_t felder = menge & kFeldbits;
    const bool breit = (menge & kBreit) != 0;
    const char* daten = p + (breit ? 8 : 4) * Bits(felder);
    return Wertbei(daten, Eintrag(p, Bits(felder & (bit - 1)), breit), (lang & bit) != 0);
}

MIRELUND_POPCNT_WAHL TStrecke TStrecken::operator[](std::size_t i) const noexcept
{
    if (i == geschlossen_)
        return offene_;
    TStrecke s;
    const char* satz = Satz(i);
    if (!satz)
        return s;
    // the record read once from front to back
    const std::uint32_t menge = Lies32(satz);
    const char* p = satz + 4;
    std::uint32_t lang = 0;
    if (menge & kMitLangen) {
        lang = Lies32(p);
        p += 4;
    }
    const std::uint32_t felder = menge & kFeldbits;
    const bool breit = (menge & kBreit) != 0;
    const char* daten = p + (breit ? 8 : 4) * Bits(felder);
    std::uint32_t j = 0;
    for (std::uint32_t f = felder; f; f &= f - 1, ++j) {
        const auto k = static_cast<std::uint8_t>(std::countr_zero(f));
        s.*kopfschluessel[k].Ziel = Wertbei(daten, Eintrag(p, j, breit), (lang >> k) & 1);
    }
    return s;
}

bool TStrecken::SchliesseAmStueck()
{
    const char *anfang = nullptr, *ende = nullptr;
    if (!offeneTexte_.EinBlock(anfang, ende))
        return false;
    const auto benutzt = static_cast<std::uintptr_t>(ende - anfang);
    if (benutzt > 0xFFFF)
        return false;
    // one pass over the fields: the record's entries as they will stand
    std::uint16_t eintraege[2 * kFelder];
    std::uint32_t menge = 0, n = 0;
    std::size_t bytes = 0;
    bool drin = true;
    JedesFeld([&](auto k) {
        const std::string_view v = offene_.*kopfschluessel[k].Ziel;
        if (v.data() == nullptr)
            return;
        const std::uintptr_t von = reinterpret_cast<std::uintptr_t>(v.data()) - reinterpret_cast<std::uintptr_t>(anfang);
        drin &= v.empty() || von + v.size() <= benutzt;
        menge |= std::uint32_t{1} << k;
        eintraege[2 * n] = static_cast<std::uint16_t>(v.empty() ? 0 : von);
        eintraege[2 * n + 1] = static_cast<std::uint16_t>(v.size());
        ++n;
        bytes += v.size();
    });
    if (!drin || menge == 0 || benutzt > 2 * bytes + 64)
        return false;
    char* p = texte_.Platz(4 + 4 * n + benutzt);
    std::memcpy(p, &menge, 4);
    std::memcpy(p + 4, eintraege, 4 * n);
    if (benutzt > 0)
        std::memcpy(p + 4 + 4 * n, anfang, benutzt); // all values at once
    Verzeichne(p);
    return true;
}

void TStrecken::Verzeichne(const char* satz)
{
    if (geschlossen_ % kIndexblock == 0)
        index_.push_back(std::make_unique<const char*[]>(kIndexblock));
    index_.back()[geschlossen_ % kIndexblock] = satz;
    ++geschlossen_;
    offen_ = false;
    offene_ = TStrecke{};
    offeneTexte_.Zuruecksetzen();
}

void TStrecken::Schliesse()
{
    if (SchliesseAmStueck())
        return;
    struct TGesetzt {
        std::uint8_t Schluessel;
        std::string_view Wert;
    };
    TGesetzt gesetzt[kFelder];
    std::uint32_t menge = 0, lang = 0, n = 0, lange = 0;
    std::size_t bytes = 0;
    // the texts as the reader stored them, if they lie in one block and
    // hold little but the values kept
    const char *anfang = nullptr, *ende = nullptr;
    bool amStueck = offeneTexte_.EinBlock(anfang, ende);
    JedesFeld([&](auto k) {
        const std::string_view v = offene_.*kopfschluessel[k].Ziel;
        if (v.data() == nullptr)
            return;
        menge |= std::uint32_t{1} << k;
        gesetzt[n++] = {static_cast<std::uint8_t>(k), v};
        if (v.size() > TTextspeicher::kLang) {
            lang |= std::uint32_t{1} << k;
            ++lange;
        } else {
            bytes += v.size();
            if (!v.empty() && (v.data() < anfang || v.data() + v.size() > ende))
                amStueck = false;
        }
    });
    const char* satz = nullptr;
    if (menge) {
        amStueck = amStueck && static_cast<std::size_t>(ende - anfang) <= 2 * bytes + 64;
        const std::size_t werte = amStueck ? static_cast<std::size_t>(ende - anfang) : bytes;
        const std::size_t datenbytes = werte + lange * sizeof(TLangerWert);
        const bool breit = datenbytes > 0xFFFF;
        if (lang)
            menge |= kMitLangen;
        if (breit)
            menge |= kBreit;
        char* p = texte_.Platz(4 + (lang ? 4 : 0) + (breit ? 8 : 4) * n + datenbytes);
        satz = p;
        std::memcpy(p, &menge, 4);
        p += 4;
        if (lang) {
            std::memcpy(p, &lang, 4);
            p += 4;
        }
        char* daten = p + (breit ? 8 : 4) * n;
        if (amStueck && werte > 0)
            std::memcpy(daten, anfang, werte); // all values at once
        std::uint32_t frei = 0;                                        // where the next value goes, one by one
        std::uint32_t langeStelle = static_cast<std::uint32_t>(werte); // and the next long value's place
        for (std::uint32_t j = 0; j < n; ++j) {
            const std::string_view v = gesetzt[j].Wert;
            TStelle stelle;
            if (lang & (std::uint32_t{1} << gesetzt[j].Schluessel)) {
                const TLangerWert w{v.data(), v.size()};
                std::memcpy(daten + langeStelle, &w, sizeof w);
                stelle = {langeStelle, static_cast<std::uint32_t>(sizeof w)};
                langeStelle += static_cast<std::uint32_t>(sizeof w);
                offeneTexte_.GibLangenAb(v.data(), texte_); // it stays where it is
            } else if (amStueck) {
                stelle = {v.empty() ? 0 : static_cast<std::uint32_t>(v.data() - anfang),
                          static_cast<std::uint32_t>(v.size())};
            } else {
                if (!v.empty())
                    std::memcpy(daten + frei, v.data(), v.size());
                stelle = {frei, static_cast<std::uint32_t>(v.size())};
                frei += static_cast<std::uint32_t>(v.size());
            }
            if (breit) {
                std::memcpy(p, &stelle.Von, 4);
                std::memcpy(p + 4, &stelle.Laenge, 4);
                p += 8;
            } else {
                const std::uint16_t w[2] = {static_cast<std::uint16_t>(stelle.Von),
                                            static_cast<std::uint16_t>(stelle.Laenge)};
                std::memcpy(p, w, 4);
                p += 4;
            }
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
