// The checks of the sections of a loaded work file: their findings before
// their lines are known.  Used by the check's own files only.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "basis/Befund.h"
#include "pruefung/Pruefung.h"
#include "schluesseltabelle/Schltab.h"

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace mirelund {

// Of a finding about the work file, where its line is to be found.
enum class Ort : std::uint8_t {
    Fest,          // the line is known (0: the file as a whole)
    Vorspann,      // the key Nummer (from 0) of those before the first section
    Strecke,       // the value of the key Feld in the section Nummer, or its VERSION line
    Schreibfehler, // a slip in the section Nummer: its near miss Feld (from 0), or kDoppelt
};

// A finding about the work file before its line is known.
struct TOffen {
    TBefund Befund;
    Ort Art = Ort::Fest;
    std::size_t Nummer = 0;
    std::uint8_t Feld = 0; // the key's place in kopfschluessel (or past it: the section's line)
    bool Fehlt = false;    // the key is missing in the section
};

// What a check of the sections keeps of their findings.
struct TBefundauswahl {
    std::size_t Grenze = kBefundeHoechstens; // 0: only counted
    // only the errors with a key whose value is this one, and only of the
    // first section that has one
    const TWertmuster* Wert = nullptr;
    // every section the general way, not the common one's short ways (for
    // the tests, which compare the two)
    bool Allgemein = false;
};

// The findings about the work file of PruefeInhalt.
struct TInhalt {
    std::vector<TOffen> Offen;                           // those kept, in the order found
    TBefundzahl Weitere;                                 // the others
    std::vector<std::unordered_set<std::int32_t>> Paare; // the staff pairs of the bolt staff
};

// The checks of the work file's content: its findings, those of its first
// sections kept (as befundauswahl says), and the staff pairs for the key
// table's check.
TInhalt PruefeInhalt(const TStrecken& strecken, const TSchltab& schltab, const TBefundauswahl& befundauswahl);

} // namespace mirelund
