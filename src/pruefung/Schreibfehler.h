// The findings of the slips the reader notes in a work file's sections: a
// near miss of a key, a key given a second value, and a key missing where
// a near miss of it stands.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "arbeitsdatei/Zeilenbuch.h"
#include "basis/Befund.h"

#include <cstddef>
#include <cstdint>

namespace mirelund {

// The slip of a section that stands for the keys given second values.
inline constexpr std::uint8_t kDoppelt = 255;

// The text and line of a slip of the section (index: its near miss from 0,
// or kDoppelt), from the book of a second reading that kept the section and
// its values; false where the book has none (the file changed meanwhile).
bool Schreibfehlerbefund(TBefund& befund, const TZeilenbuch& buch, const TStrecken& strecken, std::size_t strecke,
                         std::uint8_t index);

// A key missing in the section (its place in kopfschluessel) where a near
// miss of it stands: the finding moves to the near miss's line and says
// so, naming the section's line.
void FehltBeiBeinahe(TBefund& befund, const TZeilenbuch& buch, std::size_t strecke, std::uint8_t schluessel);

} // namespace mirelund
