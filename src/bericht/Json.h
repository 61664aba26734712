// The header data as a JSON document: the same entries as the text report,
// in its order, as values.
#pragma once

#include "bericht/Kopfdaten.h"

#include <string>

namespace mirelund {

// The document, UTF-8 (the texts converted from Windows-1252), one member or
// array entry a line.  Its form is described by docs/headerdaten.schema.json.
// Long lists are written in pieces at the same time.
std::string JsonDokument(const TKopfdaten& daten);

// The same, with pieces at the same time or one after the other; the
// outcome is the same.
std::string JsonDokument(const TKopfdaten& daten, bool gleichzeitig);

} // namespace mirelund
