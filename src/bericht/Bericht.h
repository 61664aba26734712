// The header data report: file block, summary and frame.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "basis/Text.h"
#include "schluesseltabelle/Schltab.h"

#include <string>

namespace mirelund {

// The whole report: file block, summary, closing separator line.
void ErzeugeBericht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht,
                    const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                    const std::string& ergebnisdatei, const std::string& titel);

// Title and the three files with their dates and times (twelve lines).
// Throws EFehler(Datum) when an input file has no file date any more.
void SchreibeDateiblock(TTextliste& bericht, const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                        const std::string& ergebnisdatei, const std::string& titel);

// The summary of the sections' header data.  Throws EFehler(Integer) when a
// code is no integer.
// Large lists of sections are summed up in parts at the same time.
void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht);

// The same, the parts made at the same time or one after the other; the
// outcome is the same.
void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht, bool gleichzeitig);

} // namespace mirelund
