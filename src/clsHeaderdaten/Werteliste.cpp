#include "clsHeaderdaten/Werteliste.h"

namespace mirelund {

void TWerteliste::Leeren()
{
    gesehen_.clear();
    eintraege_.clear();
}

void TWerteliste::Hinzufuegen(std::string_view text)
{
    if (gesehen_.find(text) != gesehen_.end())
        return;
    gesehen_.emplace(text);
    sortierung_.Schluessel(text, schluessel_);
    eintraege_.try_emplace(schluessel_, text);
}

} // namespace mirelund
