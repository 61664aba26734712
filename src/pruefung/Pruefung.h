// The check of a work file and a key table: every problem, with its file
// and line, and what the report does with it.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "arbeitsdatei/Zeilenbuch.h"
#include "basis/Befund.h"
#include "schluesseltabelle/Schltab.h"

#include <cstddef>
#include <string>

namespace mirelund {

// The findings about the loaded files that reading alone does not give:
// codes a run converts strictly, codes the key table lacks, joins that find
// nothing, dates, temperatures, staff positions, point numbers, values
// before the first section, UTF-8 in values, a work file without sections.
// buch, if given, places them at their lines; without it they have line 0
// (a run counts them only).  With zahl, the findings about the sections
// are only counted there, not listed.  Large work files are checked in
// parts at the same time.
void PruefeInhalt(const TStrecken& strecken, const TSchltab& schltab, const TZeilenbuch* buch, TBefunde& befunde,
                  TBefundzahl* zahl = nullptr);

// The whole check of two files: read as a run reads them, with the lines
// kept, and every finding ordered by file and line.  A file that cannot be
// read is a finding too, or, unless unlesbarAlsBefund, throws EFehler as in
// a run.
TBefunde PruefeDateien(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                       bool unlesbarAlsBefund = true);

} // namespace mirelund
