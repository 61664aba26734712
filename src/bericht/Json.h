// The header data as a JSON document: the same entries as the text report,
// in its order, as values.
#pragma once

#include "bericht/Kopfdaten.h"

#include <string>
#include <string_view>

namespace mirelund {

// The document, UTF-8 (the texts converted from Windows-1252), one member or
// array entry a line.  Its form is described by docs/headerdaten.schema.json.
// How the document begins: its first member is the version of its form.
inline constexpr std::string_view jsonAnfang = "{\n  \"formatversion\": ";

// Long lists are written in pieces at the same time.
std::string JsonDokument(const TKopfdaten& daten);

// The same, with pieces at the same time or one after the other; the
// outcome is the same.
std::string JsonDokument(const TKopfdaten& daten, bool gleichzeitig);

} // namespace mirelund
