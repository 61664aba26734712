// The text report: file block, summary and frame, rendered from the header
// data (Kopfdaten.h).
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "basis/Text.h"
#include "bericht/Kopfdaten.h"
#include "schluesseltabelle/Schltab.h"

#include <functional>
#include <string>

namespace mirelund {

// The whole report of gathered header data: file block, summary, closing
// separator line.
void SchreibeBericht(const TKopfdaten& daten, TTextliste& bericht);

// Title and the three files with their dates and times (twelve lines).
void SchreibeDateiblock(const TDateiblock& block, TTextliste& bericht);

// The summary, opened by its line of hyphens; long lists are rendered in
// pieces at the same time where gleichzeitig is set.
void SchreibeUebersicht(const TUebersicht& uebersicht, TTextliste& bericht, bool gleichzeitig);

// The lines of one part of the summary of the overview's entries.
void SchreibeTeil(const TUebersicht& uebersicht, Teil teil, TTextliste& zeilen, bool gleichzeitig);

// Gathers the header data and passes the whole report on in pieces of
// lines: abgabe(zeilen) takes each piece, in order, and may empty it.  Where
// the overview is gathered part by part (UebersichtInTeilen), each part is
// rendered and passed on before the next is gathered.  Throws
// EFehler(Integer) when a code is no integer, once the parts before the
// failing one have been passed on.
void ErzeugeBericht(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                    const std::function<void(TTextliste&)>& abgabe);

// The same, part by part or not; the lines are the same.
void ErzeugeBericht(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                    const std::function<void(TTextliste&)>& abgabe, bool inTeilen);

// Gathers the summary and appends it.  Throws EFehler(Integer) when a code is
// no integer.  Large lists of sections are summed up in parts at the same
// time.
void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht);

// The same, the parts made at the same time or one after the other; the
// outcome is the same.
void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht, bool gleichzeitig);

} // namespace mirelund
