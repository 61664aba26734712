// The findings of a check of the input files: what is wrong, where, and
// what the report does with it.
#pragma once

#include "mirelund.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelund {

enum class Schwere {
    Warnung, // the report shows defaults or leaves values out
    Fehler,  // the run fails, or its report is certainly not what was meant
};

struct TBefund {
    std::string Datei;       // the name as given
    std::uint64_t Zeile = 0; // from 1 as an editor counts; 0: the file as a whole
    Schwere Art = Schwere::Warnung;
    std::string Text; // German, Windows-1252
    // Where a code is no integer: the key (or list) and the value as it
    // stands, at most its first kWertHoechstens bytes.
    std::string Schluessel, Wert;
};

// The findings a check lists at most; the others are counted.
inline constexpr std::size_t kBefundeHoechstens = MIRELUND_BEFUNDE_GELISTET;
// The bytes of a value a finding keeps (Wert) and quotes in its text (Zitat).
inline constexpr std::size_t kWertHoechstens = 1024;
inline constexpr std::size_t kZitatHoechstens = 60;

// The numbers of findings of each kind.
struct TBefundzahl {
    std::size_t Fehler = 0, Warnungen = 0;
};

// The findings of a check: those first in the order of OrdneBefunde, at
// most Grenze() of them, listed; every one counted.  While it is filled, it
// holds up to twice as many (the first ones by file and line so far, in the
// order of the file names given to Reihenfolge); OrdneBefunde leaves the
// first Grenze() and, where findings were left out, one more that says how
// many.  A limit of 0 lists none: the findings are only counted.
class TBefunde {
public:
    using value_type = TBefund;
    using iterator = std::vector<TBefund>::iterator;
    using const_iterator = std::vector<TBefund>::const_iterator;

    TBefunde() = default;
    explicit TBefunde(std::size_t grenze) : grenze_(grenze) {}

    // The order of the files by which the listed findings are chosen (a
    // file not named comes after those named).
    void Reihenfolge(const std::vector<std::string_view>& dateien);

    void push_back(TBefund befund);
    template <class... A>
    void emplace_back(A&&... a)
    {
        push_back(TBefund{std::forward<A>(a)...});
    }
    // Findings about the file that are counted, not listed.
    void Zaehle(Schwere art, std::string_view datei, std::size_t anzahl = 1);
    void Zaehle(const TBefundzahl& zahl, std::string_view datei);
    // The findings of another list, as if pushed here in its order.
    void Uebernimm(TBefunde&& andere);

    // The order of OrdneBefunde, the first Grenze() listed; where findings
    // were left out, one more at the end says how many, of kind Fehler if
    // one of them is an error.
    void Ordne(const std::vector<std::string_view>& dateien);

    std::size_t Grenze() const noexcept { return grenze_; }
    bool NurZaehlen() const noexcept { return grenze_ == 0; }
    // The findings counted but not listed.
    const TBefundzahl& Weitere() const noexcept { return weitere_; }
    // Every finding, listed or not (the closing one of Ordne not counted).
    TBefundzahl Zahl() const noexcept;

    std::size_t size() const noexcept { return liste_.size(); }
    bool empty() const noexcept { return liste_.empty(); }
    void reserve(std::size_t n) { liste_.reserve(n < 2 * grenze_ ? n : 2 * grenze_); }
    iterator begin() noexcept { return liste_.begin(); }
    iterator end() noexcept { return liste_.end(); }
    const_iterator begin() const noexcept { return liste_.begin(); }
    const_iterator end() const noexcept { return liste_.end(); }
    TBefund& operator[](std::size_t i) noexcept { return liste_[i]; }
    const TBefund& operator[](std::size_t i) const noexcept { return liste_[i]; }
    TBefund& front() noexcept { return liste_.front(); }
    const TBefund& front() const noexcept { return liste_.front(); }
    TBefund& back() noexcept { return liste_.back(); }
    const TBefund& back() const noexcept { return liste_.back(); }

private:
    std::size_t Rang(std::string_view datei) const noexcept;
    // Ordered, the first auf listed, the others counted.
    void Kuerze(std::size_t auf);

    std::size_t grenze_ = kBefundeHoechstens;
    std::vector<TBefund> liste_;
    std::vector<std::string> dateien_;
    TBefundzahl weitere_;
    std::string weitereDatei_; // the first file (by the order) of a finding not listed
    bool geschlossen_ = false; // the last one listed says how many are not
};

// "DATEI:ZEILE: fehler: TEXT", "DATEI:ZEILE: warnung: TEXT", or without
// the line "DATEI: fehler: TEXT".
std::string Befundzeile(const TBefund& befund);

// The findings ordered by file (in the order of the names given) and line,
// those of one line in the order found; a file as a whole comes first.  The
// first befunde.Grenze() of them stay listed (TBefunde::Ordne).
void OrdneBefunde(TBefunde& befunde, const std::vector<std::string_view>& dateien);

// The value as a finding quotes it: in single quotes, as it stands; one of
// more than kZitatHoechstens bytes as its first ones, "\x85" and its length:
// "'ABC...\x85' (100000 Zeichen)".
std::string Zitat(std::string_view wert);

// The value as a finding keeps it: its first kWertHoechstens bytes.
// The warning's text about a NUL byte that ends a file's content before its
// end: with the number of bytes left out where it is known.
std::string Nultext(bool restBekannt, std::uint64_t rest);

// The line of the byte after the content (as an editor counts): the NUL's.
std::uint64_t ZeileNach(std::string_view inhalt) noexcept;

inline std::string_view KurzerWert(std::string_view wert) noexcept { return wert.substr(0, kWertHoechstens); }

// 0 without finding, 1 with warnings only, 2 with an error (listed or not).
int Pruefstatus(const TBefunde& befunde) noexcept;

} // namespace mirelund
