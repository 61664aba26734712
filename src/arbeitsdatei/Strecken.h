// The sections of a work file in file order, and the store of their texts.
#pragma once

#include "arbeitsdatei/Beinahe.h"
#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecke.h"
#include "basis/Text.h"
#include "plattform/Dateien.h"
#include "plattform/Speicher.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// A good size for the blocks of a store in Grossspeicher.  With 64-bit
// addresses a block can be large: only the pages written are taken, and
// fewer blocks mean fewer calls into the system, which block the other
// threads of the process meanwhile.  With 32-bit addresses, room is scarce.
inline constexpr std::size_t kGrossblock = sizeof(void*) >= 8 ? std::size_t{32} << 20 : std::size_t{2} << 20;

// Texts copied upper-cased (a to z) into blocks that live as long as the
// store; a long text gets a block of its own.
class TTextspeicher {
public:
    // erster: the size of the first block (a small one, so that a small
    // file costs little), block: that of the others.
    TTextspeicher(std::size_t erster, std::size_t block) : erster_(erster), block_(block) {}

    std::string_view BewahreGross(const char* text, std::size_t laenge)
    {
        if (laenge - 1 < 16 && laenge <= rest_) { // (a short text, where the block has room for it)
            char* ziel = frei_;
            KopiereKurzGross(ziel, text, laenge);
            frei_ += laenge;
            rest_ -= laenge;
            return std::string_view(ziel, laenge);
        }
        return BewahreGrossSonst(text, laenge);
    }

    // The same for a text after which at least eight more bytes can be read.
    std::string_view BewahreGrossMitNachlauf(const char* text, std::size_t laenge)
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

    // The empty text, at the place of the next one (not elsewhere, as
    // BewahreGross gives it).
    std::string_view Leer() { return std::string_view(Frei(1), 0); }

    // Room for n bytes, not cleared.
    char* Platz(std::size_t n)
    {
        char* ziel = Frei(n);
        Belege(n);
        return ziel;
    }
    // The place of the next text with room for n bytes, not cleared, of
    // which Belege(m) then takes the first m (m <= n); the others are
    // overwritten by what is stored next.
    char* Frei(std::size_t n)
    {
        if (n > rest_)
            Block(n);
        return frei_;
    }
    void Belege(std::size_t m) noexcept
    {
        frei_ += m;
        rest_ -= m;
    }

    // The bytes of the current block after the last text (which can be read).
    std::size_t Rest() const noexcept { return rest_; }

    // Forgets every text but keeps the first block for the next ones.
    void Zuruecksetzen() noexcept;

    // Takes over the other's blocks (its texts stay where they are); the
    // texts that follow go on in the other's last block.
    void Uebernimm(TTextspeicher& andere);

    void Leeren() noexcept;

    // Whether every text but the long ones lies in the first block, in
    // [anfang, ende) (the texts stored since Zuruecksetzen, in order).
    bool EinBlock(const char*& anfang, const char*& ende) const noexcept
    {
        if (bloecke_.size() != 1)
            return false;
        anfang = bloecke_.front().Daten();
        ende = frei_;
        return true;
    }

    // Gives the block of a long text to the other store, if it is one of
    // this one's.
    void GibLangenAb(const char* daten, TTextspeicher& ziel);

    // Longer texts get a block of their own.
    static constexpr std::size_t kLang = 64 * 1024;

    // One to sixteen bytes copied upper-cased (a to z), in words that
    // overlap where the length is no power of two; no byte past the text
    // is read or written.
    static void KopiereKurzGross(char* ziel, const char* text, std::size_t laenge) noexcept
    {
        if (laenge >= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, text, 8);
            std::memcpy(&b, text + laenge - 8, 8);
            a = GrossAcht(a);
            b = GrossAcht(b);
            std::memcpy(ziel, &a, 8);
            std::memcpy(ziel + laenge - 8, &b, 8);
        } else if (laenge >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, text, 4);
            std::memcpy(&b, text + laenge - 4, 4);
            a = static_cast<std::uint32_t>(GrossAcht(a));
            b = static_cast<std::uint32_t>(GrossAcht(b));
            std::memcpy(ziel, &a, 4);
            std::memcpy(ziel + laenge - 4, &b, 4);
        } else {
            for (std::size_t i = 0; i < laenge; ++i) {
                const unsigned c = static_cast<unsigned char>(text[i]);
                ziel[i] = static_cast<char>(c - 'a' < 26u ? c - 32 : c);
            }
        }
    }

private:
    template <class Klassen>
    friend struct scan::TScan; // copies a short text itself

    char* Block(std::size_t mindestens);
    std::string_view BewahreGrossSonst(const char* text, std::size_t laenge);

    std::size_t erster_, block_;
    std::size_t ersteGroesse_ = 0; // of the first block
    std::vector<plattform::Grossspeicher> bloecke_;
    std::vector<std::unique_ptr<char[]>> lange_; // each long text in a block of its own
    char* frei_ = nullptr;
    std::size_t rest_ = 0;
};

// Owns the work file's sections and the texts of their fields; a TStrecken
// is neither copied nor moved, as the fields point into its own store.
//
// A section is kept in the store as a record of the fields that are set: a
// word of the set of their keys (with their number and the width of what
// follows), where each value ends, and the values in the order of the keys,
// each beginning where the one before ends (a long one as the place of its
// own block).  A section without a value takes no record of its own.  The
// last section is open: the reader sets its fields, which point into a
// small store of their own until the next section begins.
class TStrecken {
public:
    TStrecken() = default;
    TStrecken(const TStrecken&) = delete;
    TStrecken& operator=(const TStrecken&) = delete;

    std::string Dateiname;

    // What reading found beside the sections: header keys on lines before
    // the first section (which belong to none), and a UTF-8 byte-order mark
    // at the start of the file.
    std::size_t VorDemErsten = 0;
    bool Bom = false;
    // Values set into the lines before the first section of a part, while
    // it is read (see TLeser).
    std::size_t Vorspannwerte = 0;
    // The sections with near misses of keys or a key set twice, in file order.
    std::vector<TAuffaellig> Auffaellig;
    // The bytes read from the work file, and where its first NUL byte
    // ended the content (what follows it is not read).
    std::uint64_t Bytes = 0;
    plattform::TNulstelle Nul;

    std::size_t Anzahl() const noexcept { return geschlossen_ + (offen_ ? 1 : 0); }

    // The section with all its fields; they live as long as the TStrecken
    // and no section is appended.
    TStrecke operator[](std::size_t i) const noexcept;

    // The value of one field (by the place of its key in kopfschluessel).
    std::string_view Wert(std::size_t i, std::uint8_t schluessel) const noexcept
    {
        if (i == geschlossen_)
            return offene_.*kopfschluessel[schluessel].Ziel;
        const char* satz = Satz(i);
        if (Kopf(satz) == kVoll)
            return Voll(satz, schluessel);
        return Feldwert(satz, schluessel);
    }

    // One section's fields, read one by one where they are kept, without
    // the whole TStrecke: for those who read a few fields of every section.
    // It lives as long as the TStrecken and no section is appended.
    class TAnsicht {
    public:
        // The value of one field (by the place of its key in kopfschluessel).
        std::string_view Wert(std::uint8_t schluessel) const noexcept
        {
            if (kopf_ == kVoll) // (a constant schluessel reads both ends at fixed places)
                return Voll(satz_, schluessel);
            if (offen_)
                return offen_->*kopfschluessel[schluessel].Ziel;
            return Feldwert(satz_, schluessel);
        }

        // Whether a value of the section has a byte of 128 or more.
        bool HoheBytes() const noexcept;

    private:
        friend class TStrecken;
        const char* satz_ = nullptr;
        const TStrecke* offen_ = nullptr; // the open section's, which has no record yet
        std::uint32_t kopf_ = 0;
    };

    TAnsicht Ansicht(std::size_t i) const noexcept
    {
        TAnsicht a;
        if (i == geschlossen_) {
            a.offen_ = &offene_;
        } else {
            a.satz_ = Satz(i);
            a.kopf_ = Kopf(a.satz_);
        }
        return a;
    }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TStrecke;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TStrecke;

        Iterator() = default;
        Iterator(const TStrecken* liste, std::size_t i) : liste_(liste), i_(i) {}
        TStrecke operator*() const noexcept { return (*liste_)[i_]; }
        Iterator& operator++() noexcept
        {
            ++i_;
            return *this;
        }
        Iterator operator++(int) noexcept
        {
            Iterator alt = *this;
            ++i_;
            return alt;
        }
        bool operator==(const Iterator& o) const noexcept { return i_ == o.i_; }
        bool operator!=(const Iterator& o) const noexcept { return i_ != o.i_; }

    private:
        const TStrecken* liste_ = nullptr;
        std::size_t i_ = 0;
    };

    Iterator begin() const noexcept { return Iterator(this, 0); }
    Iterator end() const noexcept { return Iterator(this, Anzahl()); }

    // Appends a new section with all fields empty and opens it; the
    // section open before is closed.
    TStrecke& Neu()
    {
        if (offen_)
            Schliesse();
        offen_ = true;
        return offene_;
    }

    // The last section, which is open; there must be one.
    TStrecke& Letzte() noexcept { return offene_; }

    // Appends the sections of the other list, which gives its texts to this
    // one and is left empty.
    void Uebernimm(TStrecken& andere);

    // Removes every section.
    void Leeren();

    // A copy of the bytes, upper-cased (a to z), that lives as long as the
    // TStrecken.
    std::string_view BewahreGross(const char* text, std::size_t laenge) { return texte_.BewahreGross(text, laenge); }

    // A copy for a field of the open section, which lives while it is open:
    // after the text at least eight more bytes can be read.  (The empty
    // text too lies among the open section's texts, so that they are
    // closed at once.)
    std::string_view BewahreOffen(const char* text, std::size_t laenge)
    {
        if (laenge == 0)
            return offeneTexte_.Leer();
        return offeneTexte_.BewahreGrossMitNachlauf(text, laenge);
    }
    std::string_view BewahreOffen(std::string_view text)
    {
        if (text.empty())
            return offeneTexte_.Leer();
        return offeneTexte_.BewahreGross(text.data(), text.size());
    }

private:
    template <class Klassen>
    friend struct scan::TScan; // keeps a value of the open section itself

    // A record's first word: the set of the keys (bit k for the place k in
    // kopfschluessel), from bit kAnzahlBei on their number, from kBreiteBei
    // on the width of the ends (1 << w bytes), and a mark that a set of the
    // long values follows it.
    static constexpr std::size_t kFelder = std::size(kopfschluessel);
    static_assert(kFelder <= 24, "a record's first word holds the set of its fields and three figures");
    static constexpr std::uint32_t kFeldbits = (std::uint32_t{1} << kFelder) - 1;
    static constexpr int kAnzahlBei = 24, kBreiteBei = 29;
    static constexpr std::uint32_t kMitLangen = std::uint32_t{1} << 31;
    // The first word of the common record: every field set, ends of a
    // byte, no long value; a field's ends are then at its key's place.
    static constexpr std::uint32_t kVoll = kFeldbits | std::uint32_t{kFelder} << kAnzahlBei;
    // The record of a section without a value: no field set.
    alignas(4) static constexpr char kOhneWerte[4] = {};
    // The values of the common case are copied in pieces of this size.
    static constexpr std::size_t kStueck = 16;

    // Writes the open section's record and forgets its texts.
    void Schliesse()
    {
        if (!SchliesseAmStueck())
            SchliesseEinzeln();
    }
    // The common case of it: values of 255 bytes at most in all, in the
    // first 255 bytes of the open texts' one block; false where it is not
    // the case.
    bool SchliesseAmStueck();
    // The others: the values one by one, wherever they are.
    void SchliesseEinzeln();
    void Verzeichne(const char* satz); // the record of the section closed

    const char* Satz(std::size_t i) const noexcept { return index_[i / kIndexblock][i % kIndexblock]; }
    static std::uint32_t Kopf(const char* satz) noexcept
    {
        std::uint32_t kopf;
        std::memcpy(&kopf, satz, 4);
        return kopf;
    }
    // A field of a record of kVoll.
    static std::string_view Voll(const char* satz, std::uint8_t schluessel) noexcept
    {
        const char* enden = satz + 4;
        const std::uint32_t von = schluessel ? static_cast<unsigned char>(enden[schluessel - 1]) : 0;
        const std::uint32_t bis = static_cast<unsigned char>(enden[schluessel]);
        return std::string_view(enden + kFelder + von, bis - von);
    }
    static std::string_view Feldwert(const char* satz, std::uint8_t schluessel) noexcept;
    // The same for a record with ends wider than a byte or a long value
    // (j: the place of the field among those set).
    static std::string_view FeldwertBreit(const char* satz, std::uint32_t j, std::uint32_t bit) noexcept;

    // The records' places in blocks, so that nothing is moved while the
    // list grows; a section without a value has kOhneWerte.
    static constexpr std::size_t kIndexblock = 4096;
    std::vector<std::unique_ptr<const char*[]>> index_;
    std::size_t geschlossen_ = 0; // sections with a record place
    bool offen_ = false;
    TStrecke offene_;
    // The records, and the texts kept for good; the first block on small
    // pages (only those written are taken), large enough for the records of
    // a part of some MiB read at the same time as others (Bereiche.h), which
    // then takes no large page it would use a little of.
    TTextspeicher texte_{1024 * 1024, kGrossblock};
    static constexpr std::size_t kOffenerBlock = 64 * 1024;
    TTextspeicher offeneTexte_{kOffenerBlock, 256 * 1024}; // the texts of the open section
};

} // namespace mirelund
