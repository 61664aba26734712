// The header data of a report, gathered once from the loaded files and then
// rendered (Darstellung.h), as the text report (Bericht.h) or as JSON
// (Json.h).
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "plattform/Zeitpunkt.h"
#include "schluesseltabelle/Schltab.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

class TNachschlagen;
class TVorernte;

// The date key YYYYMMDD of a date DDMMYYYY: at most eight characters, so it
// needs no allocation.
class TDatumsschluessel {
public:
    explicit TDatumsschluessel(std::string_view datum = {}) noexcept;
    std::string_view Text() const noexcept { return {zeichen_, laenge_}; }
    // As the report prints it: DD.MM.YYYY, with the parts as they fall.
    std::string Gedruckt() const;

private:
    char zeichen_[8] = {};
    std::size_t laenge_ = 0;
};

struct TDateiangabe {
    std::string Name;           // as the caller passed it
    plattform::Zeitpunkt Datum; // its file date; for the result file the time the report was made
};

// The file block: the title and the three files.
struct TDateiblock {
    std::string Titel;
    TDateiangabe Arbeitsdatei, Schluesseltabelle, Ergebnisdatei;
};

// The entries of the overview, each list in the report's order.  Texts are
// as the report prints them (trimmed where it trims); they point into the
// loaded work file and key table and into the lists that the overview keeps,
// so they are valid while all three live.
struct TBeobachterbezug {
    std::string_view Code, Name; // the first four characters of the entry; the name
};
struct TLinieneintrag {
    std::string_view Wert, Text; // the LINIE(S) value of the first section that gave it; its display text
};
struct TBeobachtereintrag {
    std::string_view Code, Name, Stelle; // one per observer code: the offices and the observers
};
struct TInstrumenteintrag {
    TBeobachterbezug Beobachter;
    std::string_view Code, Typ, Nummer;
};
struct TLatte {
    std::string_view Typ, Nummer;
    bool Bolzenlatte = false;
};
struct TLattenpaareintrag {
    TBeobachterbezug Beobachter;
    std::string_view Code, Stand; // the code as it falls (four characters), the position character
    TLatte Latten[2];             // as the key table orders them
};
struct TAblesefolgeeintrag {
    TBeobachterbezug Beobachter;
    std::string_view Code, Text;
};
struct TGenauigkeitseintrag {
    TBeobachterbezug Beobachter;
    std::string_view Code, Bezeichnung;
};
struct TZeitraumeintrag {
    TBeobachterbezug Beobachter;
    TDatumsschluessel Erster, Letzter;
};

// The summary of the sections' header data.
struct TUebersicht {
    std::vector<std::string_view> Arbeitsnummern, Arbeitsbereiche;
    std::string_view TiefsteTemperatur, HoechsteTemperatur; // as they stand in the work file
    std::vector<TLinieneintrag> Liniennummern;
    std::vector<TBeobachtereintrag> Beobachter;
    std::vector<TInstrumenteintrag> Instrumente;
    std::vector<TLattenpaareintrag> Lattenpaare;
    std::vector<TAblesefolgeeintrag> Ablesefolgen;
    std::vector<TGenauigkeitseintrag> Messgenauigkeiten;
    std::vector<TZeitraumeintrag> Messzeitraeume;

    TUebersicht();
    TUebersicht(TUebersicht&&) noexcept;
    TUebersicht& operator=(TUebersicht&&) noexcept;
    ~TUebersicht();

    // The distinct lists in which the entries' texts stand.
    struct TListe;
    std::vector<std::unique_ptr<TListe>> Listen;

    // The number of entries of all lists.
    std::size_t Eintraege() const noexcept;
};

struct TKopfdaten {
    TDateiblock Dateien;
    TUebersicht Uebersicht;
};

// The overview.  Throws EFehler(Integer) when a code is no integer: the
// failure of the first list, in the report's order, that has one.  Large
// work files are summed up in parts at the same time.
TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab);

// The same, the parts made at the same time or one after the other; the
// outcome is the same.
TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig);

// The same with the runs gathered while the sections were read, as far as
// they are there for all of them (TVorernte); the outcome is the same.
TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab, TVorernte& vorernte);

// The parts of the summary, in the report's order.  Whatever goes over the
// parts switches on Teil without a default, so that a part left out does
// not build (-Wswitch).
enum class Teil : std::uint8_t {
    Arbeitsnummern,
    Arbeitsbereiche,
    Temperatur,
    Liniennummern,
    Beobachter, // the offices and the observers, from one list
    Instrumente,
    Lattenpaare,
    Ablesefolgen,
    Messgenauigkeiten,
    Messzeitraeume, // the last one
};

// The number of the parts, and the parts in order.
inline constexpr std::size_t kTeileDerUebersicht = static_cast<std::size_t>(Teil::Messzeitraeume) + 1;
inline constexpr std::array<Teil, kTeileDerUebersicht> alleTeile = [] {
    std::array<Teil, kTeileDerUebersicht> alle{};
    for (std::size_t i = 0; i < alle.size(); ++i)
        alle[i] = static_cast<Teil>(i);
    return alle;
}();

// Whether the overview of these sections is to be gathered part by part
// (TTeilweiseUebersicht): where the lists of all parts at once could take
// more room than the work file, as with many sections of few bytes.
bool UebersichtInTeilen(const TStrecken& strecken) noexcept;
// The same for a piece of a work file of groesse bytes: so many sections in
// so many bytes of it, with its share of the room to spare.  Where no piece
// of a file is to be gathered in parts, neither is the whole file.
bool UebersichtInTeilen(std::size_t strecken, std::uint64_t bytes, std::uint64_t groesse) noexcept;

// The overview one part after the other: each part's entries are given up
// when the next part is gathered, so that only one part's lists take room.
// The entries are those that SammleUebersicht gives for the part.
class TTeilweiseUebersicht {
public:
    TTeilweiseUebersicht(const TStrecken& strecken, const TSchltab& schltab);
    // Long lists in pieces at the same time or not; the outcome is the same.
    TTeilweiseUebersicht(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig);
    ~TTeilweiseUebersicht();
    TTeilweiseUebersicht(const TTeilweiseUebersicht&) = delete;
    TTeilweiseUebersicht& operator=(const TTeilweiseUebersicht&) = delete;

    // Gathers the part: its entries in the overview, the other lists empty.
    // Throws EFehler(Integer) when a code of the part is no integer.
    const TUebersicht& Sammle(Teil teil);

    bool Gleichzeitig() const noexcept { return gleichzeitig_; }

private:
    const TStrecken& strecken_;
    std::unique_ptr<const TNachschlagen> nachschlagen_;
    const bool gleichzeitig_;
    TUebersicht u_;
};

} // namespace mirelund
