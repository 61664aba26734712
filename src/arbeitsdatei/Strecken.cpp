#include "arbeitsdatei/Strecken.h"

#include "basis/Text.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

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

// The number of bits set (POPCNT is no baseline instruction).
inline std::uint32_t Bits(std::uint32_t x) noexcept
{
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

inline std::uint32_t Lies32(const char* p) noexcept
{
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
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

std::string_view TStrecken::Feldwert(const char* satz, std::uint8_t schluessel) noexcept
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
    const std::uint32_t felder = menge & ~kMitLangen;
    const std::uint32_t davor = Bits(felder & (bit - 1));
    const char* daten = p + 4 * Bits(felder);
    const std::uint32_t von = davor ? Lies32(p + 4 * (davor - 1)) : 0;
    const std::uint32_t bis = Lies32(p + 4 * davor);
    if (lang & bit) {
        TLangerWert w;
        std::memcpy(&w, daten + von, sizeof w);
        return std::string_view(w.Daten, w.Laenge);
    }
    return std::string_view(daten + von, bis - von);
}

TStrecke TStrecken::operator[](std::size_t i) const noexcept
{
    if (i == geschlossen_)
        return offene_;
    TStrecke s;
    const char* satz = Satz(i);
    if (!satz)
        return s;
    const std::uint32_t menge = Lies32(satz);
    for (std::uint32_t felder = menge & ~kMitLangen; felder; felder &= felder - 1) {
        const auto k = static_cast<std::uint8_t>(std::countr_zero(felder));
        s.*kopfschluessel[k].Ziel = Feldwert(satz, k);
    }
    return s;
}

void TStrecken::Schliesse()
{
    std::uint32_t menge = 0, lang = 0;
    std::size_t bytes = 0;
    for (std::uint8_t k = 0; k < kFelder; ++k) {
        const std::string_view v = offene_.*kopfschluessel[k].Ziel;
        if (v.data() == nullptr)
            continue;
        menge |= std::uint32_t{1} << k;
        if (v.size() > TTextspeicher::kLang) {
            lang |= std::uint32_t{1} << k;
            bytes += sizeof(TLangerWert);
        } else {
            bytes += v.size();
        }
    }
    const char* satz = nullptr;
    if (menge) {
        const std::uint32_t felder = Bits(menge);
        if (lang)
            menge |= kMitLangen;
        char* p = texte_.Platz(4 + (lang ? 4 : 0) + 4 * felder + bytes);
        satz = p;
        std::memcpy(p, &menge, 4);
        p += 4;
        if (lang) {
            std::memcpy(p, &lang, 4);
            p += 4;
        }
        char* daten = p + 4 * felder;
        std::uint32_t ende = 0;
        for (std::uint8_t k = 0; k < kFelder; ++k) {
            const std::string_view v = offene_.*kopfschluessel[k].Ziel;
            if (v.data() == nullptr)
                continue;
            if (lang & (std::uint32_t{1} << k)) {
                const TLangerWert w{v.data(), v.size()};
                std::memcpy(daten + ende, &w, sizeof w);
                ende += static_cast<std::uint32_t>(sizeof w);
                offeneTexte_.GibLangenAb(v.data(), texte_); // it stays where it is
            } else {
                std::memcpy(daten + ende, v.data(), v.size());
                ende += static_cast<std::uint32_t>(v.size());
            }
            std::memcpy(p, &ende, 4);
            p += 4;
        }
    }
    if (geschlossen_ % kIndexblock == 0)
        index_.push_back(std::make_unique<const char*[]>(kIndexblock));
    index_.back()[geschlossen_ % kIndexblock] = satz;
    ++geschlossen_;
    offen_ = false;
    offene_ = TStrecke{};
    offeneTexte_.Zuruecksetzen();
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
