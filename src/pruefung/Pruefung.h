// The check of a work file and a key table: the problems, with their file
// and line, and what the report does with them.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "basis/Befund.h"
#include "schluesseltabelle/Schltab.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// The numbers of the findings about the loaded files that reading alone
// does not give: codes a run converts strictly, codes the key table lacks,
// joins that find nothing, dates, temperatures, staff positions, point
// numbers, values before the first section, UTF-8 in values, a work file
// without sections.  Nothing is listed.  Large work files are checked in
// parts at the same time.
TBefundzahl ZaehleInhalt(const TStrecken& strecken, const TSchltab& schltab);

// For the tests of the checks of the sections: the findings about the work
// file's content that reading alone does not give, as the check keeps them
// (those of the first sections up to grenze; 0: only counted), each as
// "art|place|section|key's place|missing|key|value|text" without its line;
// the others' numbers; the staff pairs the key table's check is given,
// sorted.  allgemein: every section the general way.
struct TInhaltsbild {
    std::vector<std::string> Befunde;
    TBefundzahl Weitere;
    std::vector<std::int32_t> Paare;
};
TInhaltsbild Inhaltsbild(const TStrecken& strecken, const TSchltab& schltab, std::size_t grenze, bool allgemein);

// The whole check of two files: read as a run reads them, all findings
// counted, the first kBefundeHoechstens by file and line listed with their
// lines (and one more that says how many are not; OrdneBefunde).  The lines
// are found by reading the work file once more, where findings about it are
// listed, keeping the lines of the sections they name only.  A file that
// cannot be read is a finding too, or, unless unlesbarAlsBefund, throws
// EFehler as in a run.
TBefunde PruefeDateien(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                       bool unlesbarAlsBefund = true);

// A value looked for.  One of up to kVergleichBis bytes is compared whole;
// a longer one by its length, those first bytes and a hash of all of them,
// so that it need not be kept while the files are read once more.
class TWertmuster {
public:
    static constexpr std::size_t kVergleichBis = 4096;
    explicit TWertmuster(std::string_view wert);
    bool Passt(std::string_view wert) const noexcept;

private:
    std::size_t laenge_, hash_;
    std::string anfang_;
};

// The first error of that check, by file and line, that names a value under
// a key equal to wert (the whole value, where the finding keeps only its
// beginning); none where there is none or a file cannot be read.
std::optional<TBefund> ErsterFehlerMitWert(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                                           const TWertmuster& wert);

} // namespace mirelund
