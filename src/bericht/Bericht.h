// The text report: file block, summary and frame, rendered from the header
// data (Kopfdaten.h), lines ended by CR LF, Windows-1252.
#pragma once

#include "bericht/Darstellung.h"

namespace mirelund {

class TTextbericht final : public TDarstellung {
public:
    // Title and the three files with their dates and times (twelve lines),
    // and the line of hyphens that opens the summary.
    void Beginne(const TDateiblock& block, TAusgabe& aus) const override;
    void Gib(Teil teil, const TUebersicht& uebersicht, bool gleichzeitig, TAusgabe& aus) const override;
    // The closing separator line.
    void Beende(TAusgabe& aus) const override;
    // (its ten parts weigh alike, and are rendered at the same time)
    bool TeileEinzeln() const noexcept override { return true; }
};

} // namespace mirelund
