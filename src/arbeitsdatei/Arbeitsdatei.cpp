#include "arbeitsdatei/Arbeitsdatei.h"

#include "arbeitsdatei/Lesepuffer.h"
#include "arbeitsdatei/Leser.h"
#include "arbeitsdatei/Teile.h"
#include "basis/Text.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace mirelund {

namespace {

Scanfunktion Pruefe(Scanart art)
{
    Scanfunktion scan = Scan(art);
    if (!scan)
        throw std::invalid_argument("scan not available");
    return scan;
}

} // namespace

void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt, Scanart scan)
{
    std::size_t laenge = BisNul(inhalt).size();
    inhalt.resize(laenge);
    inhalt.append(kNachlauf, '\n'); // the last line ends like the others
    TLeser(strecken, nullptr, Pruefe(scan)).Zeilen(inhalt.data(), inhalt.data() + laenge + 1);
}

void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname, std::size_t teile, Scanart art)
{
    strecken.Dateiname = dateiname;
    try {
        const Scanfunktion scan = Pruefe(art);
        plattform::Lesedatei datei(dateiname);
        if (teile == 0) {
            const std::uint64_t n = datei.Groesse() / kTeilMindestens;
            teile = static_cast<std::size_t>(
                std::min<std::uint64_t>({n, plattform::Rechenkerne(), kTeileHoechstens}));
        }
        if (teile >= 2 && datei.Groesse() > 0) {
            LadeInTeilen(strecken, datei, teile, scan);
            return;
        }
        TLeser leser(strecken, nullptr, scan);
        LiesStuecke(leser, [&](char* ziel, std::size_t n) { return datei.Lies(ziel, n); });
    } catch (...) {
        strecken.Leeren();
        throw;
    }
}

} // namespace mirelund
