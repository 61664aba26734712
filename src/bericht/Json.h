// The header data as a JSON document: the same entries as the text report,
// in its order, as values.
#pragma once

#include "bericht/Darstellung.h"

#include <string_view>

namespace mirelund {

// How the document begins: its first member is the version of its form.
inline constexpr std::string_view jsonAnfang = "{\n  \"formatversion\": ";

// The document, UTF-8 (the texts converted from Windows-1252), one member or
// array entry a line.  Its form is described by docs/headerdaten.schema.json.
class TJsonDokument final : public TDarstellung {
public:
    // The version of the form, the title and the files.
    void Beginne(const TDateiblock& block, TAusgabe& aus) const override;
    // The members of the part.
    void Gib(Teil teil, const TUebersicht& uebersicht, bool gleichzeitig, TAusgabe& aus) const override;
    void Beende(TAusgabe& aus) const override;
    // (the document streams: its parts are held by no one)
    bool TeileEinzeln() const noexcept override { return false; }
};

} // namespace mirelund
