// The sections of a work file in file order, and the store of their texts.
#pragma once

#include "arbeitsdatei/Strecke.h"
#include "basis/Text.h"
#include "plattform/Speicher.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// A good size for the blocks of a store in Grossspeicher.  With 64-bit
// addresses a block can be large: only the pages written are taken, and
// fewer blocks mean fewer calls into the system, which block the other
// threads of the process meanwhile.  With 32-bit addresses, room is scarce.
inline constexpr std::size_t kGrossblock = sizeof(void*) >= 8 ? std::size_t{32} << 20 : std::size_t{2} << 20;

// Owns the work file's sections and the texts of their fields; a TStrecken
// is neither copied nor moved, as the fields point into its own store.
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

    std::size_t Anzahl() const noexcept { return strecken_.size(); }
    const TStrecke& operator[](std::size_t i) const noexcept { return *strecken_[i]; }

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TStrecke;
        using difference_type = std::ptrdiff_t;
        using pointer = const TStrecke*;
        using reference = const TStrecke&;

        Iterator() = default;
        Iterator(const TStrecken* liste, std::size_t i) : liste_(liste), i_(i) {}
        reference operator*() const noexcept { return (*liste_)[i_]; }
        pointer operator->() const noexcept { return &(*liste_)[i_]; }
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
    Iterator end() const noexcept { return Iterator(this, strecken_.size()); }

    // Appends a new section with all fields empty.
    TStrecke& Neu()
    {
        if (imBlock_ == blockgroesse_) {
            // a small first block, so that a small file costs little
            const std::size_t n = bloecke_.empty() ? kErsterBlock : kBlock;
            bloecke_.emplace_back(n * sizeof(TStrecke));
            imBlock_ = 0;
            blockgroesse_ = n;
        }
        if (strecken_.size() == strecken_.capacity())
            strecken_.reserve(2 * strecken_.size() + 1024);
        TStrecke* s = new (bloecke_.back().Daten() + imBlock_ * sizeof(TStrecke)) TStrecke();
        ++imBlock_;
        strecken_.push_back(s);
        return *s;
    }

    // The last section; there must be one.
    TStrecke& Letzte() noexcept { return *strecken_.back(); }

    // Appends the sections of the other list, which gives its texts to this
    // one and is left empty.
    void Uebernimm(TStrecken& andere);

    // Removes every section.
    void Leeren();

    // A copy of the bytes, upper-cased (a to z), that lives as long as the
    // TStrecken.
    std::string_view BewahreGross(const char* text, std::size_t laenge);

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

private:
    // The sections in blocks (a small first one, then three store blocks
    // each): no reallocation while growing, and no allocation per section.
    // A section is made in its place when it is appended; TStrecke needs no
    // destructor.
    static constexpr std::size_t kErsterBlock = 256;
    static constexpr std::size_t kBlock = 3 * kGrossblock / sizeof(TStrecke);
    std::vector<plattform::Grossspeicher> bloecke_;
    std::size_t imBlock_ = 0;                         // sections in the last block
    std::size_t blockgroesse_ = 0;                    // sections the last block holds
    std::vector<TStrecke*> strecken_;                 // in file order
    std::vector<plattform::Grossspeicher> texte_;     // the fields' texts
    std::vector<std::unique_ptr<char[]>> langeTexte_; // each long text in a block of its own
    char* frei_ = nullptr;
    std::size_t rest_ = 0;
};

} // namespace mirelund
