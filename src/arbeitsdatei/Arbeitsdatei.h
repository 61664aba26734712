// Loading a work file: its sections in file order.
#pragma once

#include "arbeitsdatei/Bereiche.h"
#include "arbeitsdatei/Scan.h"
#include "arbeitsdatei/Strecken.h"
#include "arbeitsdatei/Zeilenbuch.h"

#include <cstddef>
#include <string>

namespace mirelund {

// Reads a work file (Dateiname := dateiname) in pieces, so that only the
// sections and their texts stay in memory.  Throws EFehler(Oeffnen) if the
// file cannot be read; the TStrecken then holds no section.  A large file is
// read in areas at the same time where the machine has several processors;
// bereiche other than 0 sets the number of areas (1: front to back), and scan
// the way the lines are scanned (which must be one the build and processor
// have).  The sections are always those of reading front to back.  buch,
// if given, gets the lines of the sections and of their values.  teilung,
// if given, says how the areas are cut further while they are read (by
// default, where the number of areas is chosen here, into at most
// kTeilbereicheJeBereich times as many).  arbeit, if given, is done on the
// areas as they are read, where the file is read in areas.
void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname, std::size_t bereiche = 0,
                      Scanart scan = Scanart::Beste, TZeilenbuch* buch = nullptr, const TTeilung* teilung = nullptr,
                      TBereichsarbeit* arbeit = nullptr);

// Reads the sections from a work file's content.
void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt, Scanart scan = Scanart::Beste,
                      TZeilenbuch* buch = nullptr);

} // namespace mirelund
