#include "basis/Befund.h"

#include <algorithm>

namespace mirelund {

std::string Befundzeile(const TBefund& b)
{
    std::string zeile = b.Datei;
    zeile += ':';
    if (b.Zeile > 0) {
        zeile += std::to_string(b.Zeile);
        zeile += ':';
    }
    zeile += b.Art == Schwere::Fehler ? " fehler: " : " warnung: ";
    zeile += b.Text;
    return zeile;
}

void OrdneBefunde(TBefunde& befunde, const std::vector<std::string_view>& dateien)
{
    auto rang = [&](const TBefund& b) {
        auto it = std::find(dateien.begin(), dateien.end(), std::string_view(b.Datei));
        return static_cast<std::size_t>(it - dateien.begin());
    };
    std::stable_sort(befunde.begin(), befunde.end(), [&](const TBefund& a, const TBefund& b) {
        const std::size_t ra = rang(a), rb = rang(b);
        if (ra != rb)
            return ra < rb;
        return a.Zeile < b.Zeile;
    });
}

std::string Zitat(std::string_view wert)
{
    std::string zitat;
    zitat.reserve(wert.size() + 2);
    zitat += '\'';
    zitat += wert;
    zitat += '\'';
    return zitat;
}

int Pruefstatus(const TBefunde& befunde) noexcept
{
    int status = 0;
    for (const auto& b : befunde)
        status = std::max(status, b.Art == Schwere::Fehler ? 2 : 1);
    return status;
}

} // namespace mirelund
