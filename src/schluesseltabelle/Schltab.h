// The key table: seventeen code lists read from fixed columns.
#pragma once

#include "basis/Befund.h"
#include "schluesseltabelle/Listenform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace mirelund {

// The records of the lists.  Their texts point into the content the key
// table keeps (see TSatzliste): they stay valid as long as the table, a
// copy of it or a copy of its list lives.

// Records with a code and a designation.
struct TBezeichnungssatz {
    std::int32_t Schluessel = 0;
    std::string_view Bezeichnung;
    std::uint64_t Zeile = 0; // of the record in the file, from 1
};

struct TStelle : TBezeichnungssatz {};
struct TInstrumenttyp : TBezeichnungssatz {};
struct TLattentyp : TBezeichnungssatz {};
struct TMessart : TBezeichnungssatz {};
struct TBesonderheit : TBezeichnungssatz {};
struct TPunktart : TBezeichnungssatz {};
struct TWind : TBezeichnungssatz {};
struct TLuftfeuchte : TBezeichnungssatz {};
struct TVerkehr : TBezeichnungssatz {};
struct TBoden : TBezeichnungssatz {};
struct TLattenuntersatz : TBezeichnungssatz {};
struct TOrdnung : TBezeichnungssatz {};
struct TFehlergrenze : TBezeichnungssatz {};

struct TBeobachter {
    std::int32_t Schluessel = 0;
    std::string_view Name;
    std::int32_t StelleNr = 0;
    std::uint64_t Zeile = 0;
};

struct TAblesefolge {
    std::int32_t Schluessel = 0;
    std::string_view Text1, Text2, Text3;
    std::uint64_t Zeile = 0;
};

struct TInstrumentnr {
    std::int32_t Schluessel = 0;
    std::string_view Nummer;
    std::int32_t TypNr = 0;
    std::uint64_t Zeile = 0;
};

struct TLattennr {
    std::int32_t Schluessel = 0;
    std::string_view Nummer1;
    std::int32_t TypNr1 = 0;
    std::string_view Nummer2;
    std::int32_t TypNr2 = 0;
    std::uint64_t Zeile = 0;
};

// The record of a data line (line nr of the file, from 1) of the list (from
// 1), its texts pointing into the line.
void LiesSatz(std::string_view zeile, int liste, std::uint64_t nr, TBezeichnungssatz& satz) noexcept;
void LiesSatz(std::string_view zeile, int liste, std::uint64_t nr, TBeobachter& satz) noexcept;
void LiesSatz(std::string_view zeile, int liste, std::uint64_t nr, TAblesefolge& satz) noexcept;
void LiesSatz(std::string_view zeile, int liste, std::uint64_t nr, TInstrumentnr& satz) noexcept;
void LiesSatz(std::string_view zeile, int liste, std::uint64_t nr, TLattennr& satz) noexcept;

namespace schltab_intern {
struct TAufbau;

// The end of the line that begins at p: its first CR or LF, or ende.
const char* Zeilenende(const char* p, const char* ende) noexcept;

// The beginning of the next data line after the line that begins at p,
// past empty lines and comments; zeile counts the lines passed.
const char* NaechsteDatenzeile(const char* p, const char* ende, std::uint64_t& zeile) noexcept;
} // namespace schltab_intern

// The records of one list (from 1) in file order.  They are not stored: a
// pass reads them from their lines in the content of the key table, which
// the list shares, so the records take no memory of their own and a pass
// costs as much as reading the list's lines.  Besides the content a list
// keeps the place of every 256th record, for the index operator.
template <class T, int Liste>
class TSatzliste {
public:
    using value_type = T;
    using size_type = std::size_t;

    // Gives the records by value; iterators of one pass compare by the
    // number of records still to come.
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        const_iterator() = default;

        T operator*() const noexcept
        {
            T satz;
            LiesSatz(std::string_view(p_, static_cast<std::size_t>(schltab_intern::Zeilenende(p_, ende_) - p_)), Liste,
                     zeile_, satz);
            return satz;
        }

        const_iterator& operator++() noexcept
        {
            if (--rest_ > 0)
                p_ = schltab_intern::NaechsteDatenzeile(p_, ende_, zeile_);
            return *this;
        }

        const_iterator operator++(int) noexcept
        {
            const_iterator vorher = *this;
            ++*this;
            return vorher;
        }

        friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept { return a.rest_ == b.rest_; }

    private:
        friend class TSatzliste;
        const char* p_ = nullptr; // the beginning of the record's line
        const char* ende_ = nullptr;
        std::uint64_t zeile_ = 0;
        std::size_t rest_ = 0; // records from this one on
    };
    using iterator = const_iterator;

    std::size_t size() const noexcept { return anzahl_; }
    bool empty() const noexcept { return anzahl_ == 0; }

    const_iterator begin() const noexcept { return Ab(0); }
    const_iterator end() const noexcept { return {}; }

    // The record i (below size()): from the place of the record before it
    // that is kept, at most 255 lines of records further on.
    T operator[](std::size_t i) const noexcept
    {
        const_iterator it = Ab(i / kAbstand);
        for (std::size_t k = i % kAbstand; k > 0; --k)
            ++it;
        return *it;
    }

    // The codes of the records, sorted, each once: memory in proportion to
    // the number of codes, not of records.
    std::vector<std::int32_t> Codes() const
    {
        std::unordered_set<std::int32_t> menge;
        for (const_iterator it = begin(); it != end(); ++it)
            menge.insert((*it).Schluessel);
        std::vector<std::int32_t> codes(menge.begin(), menge.end());
        std::sort(codes.begin(), codes.end());
        return codes;
    }

private:
    friend struct schltab_intern::TAufbau;
    static constexpr std::size_t kAbstand = 256;
    struct TMarke {
        std::size_t Stelle; // in the content
        std::uint64_t Zeile;
    };

    // From the kept record k * kAbstand on.
    const_iterator Ab(std::size_t k) const noexcept
    {
        const_iterator it;
        if (k < marken_.size()) {
            it.p_ = inhalt_->data() + marken_[k].Stelle;
            it.ende_ = inhalt_->data() + laenge_;
            it.zeile_ = marken_[k].Zeile;
            it.rest_ = anzahl_ - k * kAbstand;
        }
        return it;
    }

    std::shared_ptr<const std::string> inhalt_;
    std::size_t laenge_ = 0; // of the content up to its first NUL
    std::size_t anzahl_ = 0;
    std::vector<TMarke> marken_;
};

// The table keeps the content it was read from; its lists share it.
struct TSchltab {
    std::string Dateiname;
    // What a load with a check (findings given) saw of the file as a whole.
    TListenbild Bild;
    TSatzliste<TStelle, 1> Stellen;
    TSatzliste<TBeobachter, 2> Beobachter;
    TSatzliste<TInstrumenttyp, 3> Instrumenttypen;
    TSatzliste<TLattentyp, 4> Lattentypen;
    TSatzliste<TAblesefolge, 5> Ablesefolgen;
    TSatzliste<TInstrumentnr, 6> Instrumentnummern;
    TSatzliste<TLattennr, 7> Lattennummern;
    TSatzliste<TMessart, 8> Messarten;
    TSatzliste<TBesonderheit, 9> Besonderheiten;
    TSatzliste<TPunktart, 10> Punktarten;
    TSatzliste<TWind, 11> Winde;
    TSatzliste<TLuftfeuchte, 12> Luftfeuchten;
    TSatzliste<TVerkehr, 13> Verkehre;
    TSatzliste<TBoden, 14> Boeden;
    TSatzliste<TLattenuntersatz, 15> Lattenuntersaetze;
    TSatzliste<TOrdnung, 16> Ordnungen;
    TSatzliste<TFehlergrenze, 17> Fehlergrenzen;
};

// The columns of the lists' records, from 1 to the last column of each.
struct TSpalte {
    std::string_view Name; // German, as the findings name it
    int Von, Bis;
    bool Zahl; // read as a code (leniently), else as text
};

struct TListenform {
    std::string_view Name; // German
    TSpalte Spalten[5];
    int Anzahl; // of the columns
};

// The seventeen lists in the order of the file.
extern const TListenform listenformen[17];

// Reads a key table file (Dateiname := dateiname).  Throws EFehler(Oeffnen)
// if the file cannot be read; no record is added then.  befunde, if given,
// gets the findings of the lines (see LiesSchluesseltabelle).
void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname, TBefunde* befunde = nullptr);

// Reads the records from a key table's content, which the table keeps a
// copy of (up to its first NUL); the lists hold the records of this content
// only, whatever they held before.  befunde, if given, gets
// the findings about its lines: a byte-order mark or UTF-8, lines that look
// like a work file or a report, tabs, code columns without a clean number,
// lines too short for their columns, a code twice in one list, fewer than
// seventeen list ends.
void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt, TBefunde* befunde = nullptr);

} // namespace mirelund
