// The sorted distinct list in which the summary collects its values.
#pragma once

#include "plattform/Auftraege.h"
#include "plattform/Sortierung.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// The first up to eight bytes of a text as one number (the first byte the
// lowest), the rest zero; without a loop.
inline std::uint64_t Anfangszahl(const char* p, std::size_t n) noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        if (n >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            return w;
        }
        if (n >= 4) {
            // two loads that overlap: the bytes they share are the same
            std::uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            return a | (std::uint64_t{b} << (8 * (n - 4)));
        }
        if (n == 0)
            return 0;
        const auto u = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i); };
        return u(0) | u(n / 2) | u(n - 1);
    } else {
        std::uint64_t w = 0;
        for (std::size_t i = 0; i < n && i < 8; ++i)
            w |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
        return w;
    }
}

// Whether n bytes at a and at b are the same: up to sixteen in one or two
// words each, without a call; no byte past either is read.
inline bool GleicheBytes(const char* a, const char* b, std::size_t n) noexcept
{
    if (n <= 8)
        return Anfangszahl(a, n) == Anfangszahl(b, n);
    if (n <= 16) {
        // the first eight and the last eight, which overlap where n < 16
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + n - 8, 8);
        std::memcpy(&b1, b + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return std::memcmp(a, b, n) == 0;
}

// The bytes of a number in the opposite order.
constexpr std::uint64_t Umgedreht(std::uint64_t w) noexcept
{
#if defined(__GNUC__) || defined(__clang__)
    return __builtin_bswap64(w);
#else
    std::uint64_t u = 0;
    for (std::size_t b = 0; b < 8; ++b)
        u = (u << 8) | ((w >> (8 * b)) & 0xFFu);
    return u;
#endif
}

// A hash of a text whose first bytes are kopf (Anfangszahl): of a short
// text with two multiplications, so that every byte reaches the lower bits,
// which choose a place.
inline std::uint64_t Streuwert(const char* p, std::size_t n, std::uint64_t kopf) noexcept
{
    std::uint64_t h = (kopf ^ (std::uint64_t{n} << 58)) * 0x9E3779B97F4A7C15u;
    if (n > 8) {
        for (std::size_t i = 8; i + 8 < n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = (h ^ (h >> 29) ^ w) * 0xBF58476D1CE4E5B9u;
        }
        std::uint64_t w;
        std::memcpy(&w, p + n - 8, 8); // the last eight, which may overlap those before
        h = (h ^ (h >> 29) ^ w) * 0xBF58476D1CE4E5B9u;
    }
    h ^= h >> 32;
    h *= 0x94D049BB133111EBu;
    return h ^ (h >> 32);
}

// Entries are kept in ascending order of the report comparison.  Adding a
// text that compares equal to an entry leaves the list unchanged, so the text
// added first stays.  A text already added byte for byte costs a hash
// look-up only.  The order is made when the entries are first read after
// adding: each distinct text then gets a key, the ranks of its bytes where
// the list is long and every distinct text of it consists of bytes with a
// rank, else its collation key; where the comparison gives no keys, the
// platform orders the whole list (Sortierung::OrdneListe).  The texts and
// keys stand in two stores of their own.
class TWerteliste {
public:
    explicit TWerteliste(plattform::Sortierung& sortierung) : sortierung_(sortierung) {}

    // From this many distinct texts on, a list may be ordered by the ranks
    // of the bytes; a shorter one takes collation keys unless the ranks have
    // been found already (they cost some milliseconds to find, once).
    static constexpr std::size_t kRaengeAb = 65536;
    // The bytes of a key kept to order the list by; texts whose keys begin
    // alike for as long are compared themselves.
    static constexpr std::size_t kSchluesselHoechstens = 64;

    void Leeren();

    // Room for so many distinct texts at most, so that the entries are not
    // moved as they come (only the room written to is taken).
    void Vorsehen(std::size_t hoechstens) { eintraege_.reserve(hoechstens); }

    // The number of the text among the distinct texts added (byte for byte),
    // counted from 0 in the order in which they were first added.
    std::size_t Hinzufuegen(std::string_view text) { return Hinzufuegen(text, Hash(text)); }

    // The same with the text's hash from Vormerken.  bleibt: the text lives
    // as long as the list's entries are read, so that it needs no copy.
    std::size_t Hinzufuegen(std::string_view text, std::size_t hash, bool bleibt = false);

    // The hash of a text that is to be added soon; its place in the table
    // is fetched into the cache meanwhile.
    std::size_t Vormerken(std::string_view text) const noexcept
    {
        const std::size_t hash = Hash(text);
#if defined(__GNUC__) || defined(__clang__)
        if (!tabelle_.empty())
            __builtin_prefetch(&tabelle_[hash & (tabelle_.size() - 1)]);
#endif
        return hash;
    }

    // Takes over the entries of lists whose texts came after those of this
    // one, list after list in their order, and the room of their texts: the
    // entries keep their numbers, counted on from Hinzugefuegt(), also where
    // their bytes are those of an entry before.  Of texts that compare equal
    // the one of the lowest number stays, as ever, so that lists filled from
    // runs of texts one after the other give the list of all the texts in
    // one.  From then on no text is added until Leeren; the lists are left
    // empty.  gleichzeitig: each list's entries are copied in a job of its own.
    void Uebernimm(std::span<TWerteliste* const> teile, bool gleichzeitig);

    // The distinct texts added (byte for byte), by their number, until
    // NurNochLesen.
    std::size_t Hinzugefuegt() const noexcept { return eintraege_.size(); }
    std::string_view Hinzugefuegter(std::size_t nummer) const noexcept { return Text(eintraege_[nummer]); }

    std::size_t Anzahl() const
    {
        Ordne();
        return reihenfolge_.size();
    }

    // The i-th entry in order and the number that Hinzufuegen gave for it,
    // once Anzahl() has ordered the list; until the next Hinzufuegen of a
    // new text, several threads may ask at the same time.
    std::string_view AnStelle(std::size_t i) const noexcept { return {reihenfolge_[i].Text, reihenfolge_[i].Laenge}; }
    std::size_t NummerAnStelle(std::size_t i) const noexcept { return reihenfolge_[i].Index; }

    // Orders the list and gives up all but the entries in order and their
    // texts: from then on only Anzahl, AnStelle and NummerAnStelle may be
    // used, until Leeren.  gleichzeitig: a long list ordered by the ranks of
    // its bytes is sorted in pieces at the same time, with the same order.
    void NurNochLesen(bool gleichzeitig = false);

    // Calls f(entry) for each entry, in order.
    template <class F>
    void FuerJeden(F&& f) const
    {
        Ordne();
        for (const auto& g : reihenfolge_)
            f(std::string_view(g.Text, g.Laenge));
    }

private:
    static std::size_t Hash(std::string_view text) noexcept
    {
        return static_cast<std::size_t>(Streuwert(text.data(), text.size(), Anfangszahl(text.data(), text.size())));
    }

    struct Eintrag {
        std::size_t Hash;
        std::size_t Text, TextLaenge; // in texte_
        // in schluessel_, once ordered; a length of kSchluesselHoechstens + 1: the key's beginning
        mutable std::size_t Schluessel = 0, SchluesselLaenge = 0;
        const char* Aussen = nullptr; // a text that needs no copy, else null
    };

    std::string_view Text(const Eintrag& e) const noexcept
    {
        return {e.Aussen ? e.Aussen : texte_.data() + e.Text, e.TextLaenge};
    }
    std::string_view Schluessel(const Eintrag& e) const noexcept
    {
        return {schluessel_.data() + e.Schluessel, std::min(e.SchluesselLaenge, kSchluesselHoechstens)};
    }
    void Wachse();
    void Ordne(bool gleichzeitig = false) const;
    void OrdneKurz(bool gleichzeitig) const; // where no key has more than eight bytes
    template <class Liste, class Index, class Gleich>
    void Behalte(const Liste& liste, bool gleichzeitig, Index&& index, Gleich&& gleich) const; // the first of equal keys
    int VergleicheTexte(std::string_view a, std::string_view b) const; // whose keys are cut short

    plattform::Sortierung& sortierung_;
    std::vector<Eintrag> eintraege_; // every distinct text, in the order added
    // Open addressing: per place the index + 1 into eintraege_ (0: free) and
    // the upper half of the hash, which spares most looks into the entries.
    struct Platz {
        std::uint32_t Index;
        std::uint32_t Marke;
    };
    std::vector<Platz> tabelle_;
    std::string texte_;
    std::vector<std::unique_ptr<std::string>> uebernommen_; // the texts of lists taken over (Uebernimm), in place
    mutable std::string schluessel_, puffer_;
    mutable const unsigned char* raenge_ = nullptr;         // of the bytes, or null; asked for once needed
    mutable bool rangschluessel_ = false;                   // the keys made so far are ranks
    mutable std::size_t mitSchluessel_ = 0;                 // the first entries that have their key
    // The entries in order, one per key, with their texts at hand (in
    // texte_, which grows only with a new entry, after which they are
    // ordered again).
    struct Geordnet {
        const char* Text;
        std::uint32_t Laenge, Index;
    };
    mutable std::vector<Geordnet> reihenfolge_;
    mutable bool geordnet_ = true;
};

// Whether a table of open addressing (TRohwerte, TPaarliste) with so many
// places is to grow for so many entries: a small one (up to 1024 places,
// 16 KiB) is kept a quarter full at most, so that most look-ups find
// theirs at the first place, a larger one half full, for its room.
constexpr bool MussWachsen(std::size_t eintraege, std::size_t plaetze) noexcept
{
    return (plaetze < (std::size_t{1} << 10) ? 4 : 2) * eintraege > plaetze;
}

// The distinct texts of a field byte for byte, numbered from 0 in the order
// in which they first come, so that what is made of a text (a display text,
// a joined entry, a collation key) is made once per distinct text.  The
// texts are not copied: they must live as long as the list.  A text of up
// to eight bytes is told apart from the others by one number, without a
// look into its bytes, and its place by one multiplication.
class TRohwerte {
public:
    TRohwerte() : tabelle_(kAnfang, Platz{0, 0, kFrei}) {}

    std::uint32_t Nummer(std::string_view text)
    {
        const std::size_t n = text.size();
        const std::uint64_t kopf = Kopf(text.data(), n);
        const std::uint64_t hash = Hash(text.data(), n, kopf);
        // Most texts are found at their first place, in a few steps inline;
        // the others are looked for further on, or added.  A free place has
        // a length no text has; up to eight bytes, the beginning and the
        // length are the text.
        // (A text of 4 GiB or more, whose length is cut short in its place,
        // is not found here but further on.)
        const Platz& pl = tabelle_[static_cast<std::size_t>(hash >> verschiebung_)];
        if (pl.Kopf == kopf && pl.Laenge == static_cast<std::uint32_t>(n) &&
            (n <= 8 || (pl.Index != 0 && GleicherRest(pl.Index - 1, text))))
            return pl.Index - 1;
        return Weiter(text, kopf, hash);
    }

    std::size_t Anzahl() const noexcept { return eintraege_.size(); }
    std::string_view Text(std::size_t nummer) const noexcept
    {
        return {eintraege_[nummer].Daten, eintraege_[nummer].Laenge};
    }

    static std::uint64_t Kopf(const char* p, std::size_t n) noexcept { return Anfangszahl(p, n); }

private:
    static constexpr std::size_t kAnfang = 16;
    static constexpr unsigned kAnfangsbits = 4;                // of kAnfang
    static constexpr std::uint32_t kLangeLaenge = 0xFFFFFFFEu; // and longer
    static constexpr std::uint32_t kFrei = 0xFFFFFFFFu;        // the length of a free place

    static std::uint32_t Laenge(std::size_t n) noexcept
    {
        return static_cast<std::uint32_t>(std::min<std::size_t>(n, kLangeLaenge));
    }
    // Its upper bits choose the place: of a short text those of one
    // multiplication, which every byte reaches.
    static std::uint64_t Hash(const char* p, std::size_t n, std::uint64_t kopf) noexcept
    {
        if (n <= 8)
            return (kopf ^ (std::uint64_t{n} << 58)) * 0x9E3779B97F4A7C15u;
        return Streuwert(p, n, kopf);
    }
    // Whether the text of the number has the bytes of text past the eighth.
    bool GleicherRest(std::size_t nummer, std::string_view text) const noexcept
    {
        const std::string_view t = Text(nummer);
        return t.size() == text.size() && GleicheBytes(t.data() + 8, text.data() + 8, t.size() - 8);
    }

    // The look for a text not at its first place, further on; a text not
    // found is added.
    std::uint32_t Weiter(std::string_view text, std::uint64_t kopf, std::uint64_t hash);
    std::uint32_t Neu(std::string_view text, std::uint64_t kopf, std::uint64_t hash);

    struct Eintrag {
        const char* Daten;
        std::size_t Laenge;
        std::uint64_t Kopf, Hash;
    };
    // Open addressing; a place holds what tells its text from others.
    struct Platz {
        std::uint64_t Kopf;
        std::uint32_t Index;  // + 1 into eintraege_, 0: free
        std::uint32_t Laenge; // up to kLangeLaenge, kFrei where free
    };
    std::vector<Eintrag> eintraege_;
    std::vector<Platz> tabelle_;
    unsigned verschiebung_ = 64 - kAnfangsbits; // 64 - the bits of a place
    std::size_t maske_ = kAnfang - 1;           // the table's size - 1
};

// Pairs of numbers, numbered from 0 in the order in which they first come.
class TPaarliste {
public:
    TPaarliste() : tabelle_(kAnfang, Platz{0, 0}) {}

    std::uint32_t Nummer(std::uint32_t a, std::uint32_t b)
    {
        const std::uint64_t paar = (std::uint64_t{a} << 32) | b;
        // most pairs are found at their first place (as in TRohwerte)
        const Platz& pl = tabelle_[Ort(paar)];
        if (pl.Paar == paar && pl.Index != 0)
            return static_cast<std::uint32_t>(pl.Index - 1);
        return Weiter(paar);
    }

    std::size_t Anzahl() const noexcept { return paare_.size(); }
    std::uint32_t Erste(std::size_t nummer) const noexcept { return static_cast<std::uint32_t>(paare_[nummer] >> 32); }
    std::uint32_t Zweite(std::size_t nummer) const noexcept { return static_cast<std::uint32_t>(paare_[nummer]); }

private:
    static constexpr std::size_t kAnfang = 16;
    static constexpr unsigned kAnfangsbits = 4; // of kAnfang
    std::uint32_t Weiter(std::uint64_t paar);   // further on, or added
    std::uint32_t Neu(std::uint64_t paar);
    // the place of a pair: the upper bits of one multiplication
    std::size_t Ort(std::uint64_t paar) const noexcept
    {
        return static_cast<std::size_t>((paar * 0x9E3779B97F4A7C15u) >> verschiebung_);
    }

    struct Platz {
        std::uint64_t Paar;
        std::uint64_t Index; // + 1 into paare_, 0: free
    };
    std::vector<std::uint64_t> paare_;
    std::vector<Platz> tabelle_;
    unsigned verschiebung_ = 64 - kAnfangsbits; // 64 - the bits of a place
    std::size_t maske_ = kAnfang - 1;           // the table's size - 1
};

} // namespace mirelund
