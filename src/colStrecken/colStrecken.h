// The loaded work file: its sections in file order, and the reader.
#pragma once

#include "clsStrecke/clsStrecke.h"
#include "plattform/Plattform.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// Owns the work file's sections and the texts of their fields; a TStrecken
// is neither copied nor moved, as the fields point into its own store.
class TStrecken {
public:
    TStrecken() = default;
    TStrecken(const TStrecken&) = delete;
    TStrecken& operator=(const TStrecken&) = delete;

    std::string Dateiname;

    std::size_t Anzahl() const noexcept { return anzahl_; }
    const TStrecke& operator[](std::size_t i) const noexcept { return Block(i / kBlock)[i % kBlock]; }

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
    Iterator end() const noexcept { return Iterator(this, anzahl_); }

    // Appends a new section with all fields empty.
    TStrecke& Neu()
    {
        if (anzahl_ % kBlock == 0)
            bloecke_.emplace_back(kBlock * sizeof(TStrecke));
        TStrecke* s = new (bloecke_.back().Daten() + anzahl_ % kBlock * sizeof(TStrecke)) TStrecke();
        ++anzahl_;
        return *s;
    }

    // Removes every section.
    void Leeren();

    // A copy of the bytes, upper-cased (a to z), that lives as long as the
    // TStrecken.
    std::string_view BewahreGross(const char* text, std::size_t laenge);

    // The same for a text after which at least eight more bytes can be read.
    std::string_view BewahreGrossMitNachlauf(const char* text, std::size_t laenge);

private:
    // The sections in blocks of a fixed size (6 MiB, three large pages): no
    // reallocation while growing, and no allocation per section.  A
    // section is made in its place when it is appended; TStrecke needs no
    // destructor.
    static constexpr std::size_t kBlock = 16384;
    const TStrecke* Block(std::size_t b) const noexcept
    {
        return std::launder(reinterpret_cast<const TStrecke*>(bloecke_[b].Daten()));
    }
    std::vector<plattform::Grossspeicher> bloecke_;
    std::size_t anzahl_ = 0;
    std::vector<plattform::Grossspeicher> texte_; // the fields' texts
    std::vector<std::unique_ptr<char[]>> langeTexte_; // each long text in a block of its own
    char* frei_ = nullptr;
    std::size_t rest_ = 0;
};

// Cuts the bytes [anfang, ende) of one line into tokens by the comma-text
// rules and calls f(token) for each.  Quoted tokens are unquoted in place,
// so the tokens point into the line, which is changed.
template <class F>
void ZerlegeKommatextInPlace(char* anfang, char* ende, F&& f);

// The tokens of one line, as copies.
std::vector<std::string> ZerlegeKommatext(std::string_view zeile);

// Reads a work file (Dateiname := dateiname) in pieces, so that only the
// sections and their texts stay in memory.  Throws EFehler(Oeffnen) if the
// file cannot be read; the TStrecken then holds no section.
void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname);

// Reads the sections from a work file's content.
void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt);

// ---------------------------------------------------------------------------

namespace detail {
inline bool IstBlank(char c) noexcept
{
    auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}
} // namespace detail

template <class F>
void ZerlegeKommatextInPlace(char* p, char* ende, F&& f)
{
    using detail::IstBlank;
    while (p < ende && IstBlank(*p))
        ++p;
    while (p < ende) {
        if (*p == '"') {
            char* ziel = p;
            char* q = p + 1;
            for (;;) {
                if (q >= ende)
                    break; // no closing quote: the token takes the rest of the line
                if (*q == '"') {
                    if (q + 1 < ende && q[1] == '"') {
                        *ziel++ = '"';
                        q += 2;
                        continue;
                    }
                    ++q; // past the closing quote
                    break;
                }
                *ziel++ = *q++;
            }
            f(std::string_view(p, static_cast<std::size_t>(ziel - p)));
            p = q;
        } else {
            char* q = p;
            while (q < ende && *q != ',' && !IstBlank(*q))
                ++q;
            f(std::string_view(p, static_cast<std::size_t>(q - p)));
            p = q;
        }
        while (p < ende && IstBlank(*p))
            ++p;
        if (p < ende && *p == ',') {
            ++p;
            while (p < ende && IstBlank(*p))
                ++p;
        }
    }
}

} // namespace mirelund
