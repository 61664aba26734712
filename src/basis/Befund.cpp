/*
 * Collects the findings of a check in a bounded list, counts those that do not fit, and turns both
 * into German text and a status number. Findings enter through push_back, which now and then lets
 * Kuerze sort the list and move the surplus into the counts. Ordne makes the final cut and appends
 * a closing entry for what was left out. Which findings stay depends on Rang, so Reihenfolge has
 * to be called before the first cut; without names all files rank equal and only the line decides.
 */
#include "basis/Befund.h"

#include <algorithm>

namespace mirelund {

namespace {

// A number with a point between each three digits: 1.234.567.
std::string MitPunkten(std::uint64_t zahl)
{
    std::string ziffern = std::to_string(zahl), text;
    for (std::size_t i = 0; i < ziffern.size(); ++i) {
        // A point goes in where the number of digits still to come is a multiple of three: in
        // 1234567 before i = 1 (6 left) and i = 4 (3 left).
        if (i > 0 && (ziffern.size() - i) % 3 == 0)
            text += '.';
        text += ziffern[i];
    }
    return text;
}

// The closing finding of a list that leaves findings out.
std::string Schlusstext(const TBefundzahl& z)
{
    const std::size_t n = z.Fehler + z.Warnungen;
    return MitPunkten(n) + (n == 1 ? " weiterer Befund" : " weitere Befunde") + " nicht einzeln aufgef\xFChrt (" +
           MitPunkten(z.Fehler) + " Fehler, " + MitPunkten(z.Warnungen) +
           (z.Warnungen == 1 ? " Warnung)" : " Warnungen)");
}

} // namespace

std::string Nultext(bool restBekannt, std::uint64_t rest)
{
    std::string text = "NUL-Byte: hier endet der Inhalt der Datei; ";
    if (!restBekannt)
        return text + "der Rest wird nicht gelesen";
    return text + "die restlichen " + MitPunkten(rest) + (rest == 1 ? " Byte werden" : " Bytes werden") +
           " nicht gelesen";
}

std::uint64_t ZeileNach(std::string_view inhalt) noexcept
{
    std::uint64_t enden = 0;
    // CR LF is counted at its CR and the LF behind it is passed over, so "a\r\nb" has one line end
    // and gives 2; empty content gives 1.
    for (std::size_t i = 0; i < inhalt.size(); ++i)
        if (inhalt[i] == '\r' || (inhalt[i] == '\n' && (i == 0 || inhalt[i - 1] != '\r')))
            ++enden;
    return enden + 1;
}

void TBefunde::Reihenfolge(const std::vector<std::string_view>& dateien)
{
    dateien_.assign(dateien.begin(), dateien.end());
}

std::size_t TBefunde::Rang(std::string_view datei) const noexcept
{
    auto it = std::find(dateien_.begin(), dateien_.end(), datei);
    return static_cast<std::size_t>(it - dateien_.begin());
}

void TBefunde::push_back(TBefund befund)
{
    if (grenze_ == 0) {
        Zaehle(befund.Art, befund.Datei);
        return;
    }
    liste_.push_back(std::move(befund));
    // Cutting waits until the list holds twice the limit, so one sort serves many pushes: with a
    // limit of 100 it happens at 200 entries. Subtracting instead of doubling grenze_ cannot
    // overflow.
    if (liste_.size() > grenze_ && liste_.size() - grenze_ >= grenze_)
        Kuerze(grenze_);
}

void TBefunde::Zaehle(Schwere art, std::string_view datei, std::size_t anzahl)
{
    // A count of zero must leave weitereDatei_ alone, or the closing entry could name a file of
    // which nothing was left out. The overload for TBefundzahl passes such zeros.
    if (anzahl == 0)
        return;
    (art == Schwere::Fehler ? weitere_.Fehler : weitere_.Warnungen) += anzahl;
    if (weitereDatei_.empty() || Rang(datei) < Rang(weitereDatei_))
        weitereDatei_ = datei;
}

void TBefunde::Zaehle(const TBefundzahl& zahl, std::string_view datei)
{
    Zaehle(Schwere::Fehler, datei, zahl.Fehler);
    Zaehle(Schwere::Warnung, datei, zahl.Warnungen);
}

void TBefunde::Uebernimm(TBefunde&& andere)
{
    for (auto& b : andere.liste_)
        push_back(std::move(b));
    Zaehle(andere.weitere_, andere.weitereDatei_);
    andere.liste_.clear();
    andere.weitere_ = {};
}

void TBefunde::Kuerze(std::size_t auf)
{
    // (those kept so far are in this order already, the newer ones behind them)
    std::stable_sort(liste_.begin(), liste_.end(), [&](const TBefund& a, const TBefund& b) {
        const std::size_t ra = Rang(a.Datei), rb = Rang(b.Datei);
        if (ra != rb)
            return ra < rb;
        return a.Zeile < b.Zeile;
    });
    // The surplus is counted before it is erased, because Zaehle needs the kind and file of each
    // finding.
    for (std::size_t i = auf; i < liste_.size(); ++i)
        Zaehle(liste_[i].Art, liste_[i].Datei);
    if (liste_.size() > auf)
        liste_.erase(liste_.begin() + static_cast<std::ptrdiff_t>(auf), liste_.end());
}

void TBefunde::Ordne(const std::vector<std::string_view>& dateien)
{
    // A repeated call first takes off the closing entry of the previous one, which would otherwise
    // be sorted in like a finding. The counts in weitere_ stay and go on growing.
    if (geschlossen_) {
        liste_.pop_back();
        geschlossen_ = false;
    }
    Reihenfolge(dateien);
    Kuerze(grenze_);
    if (weitere_.Fehler + weitere_.Warnungen > 0 && grenze_ > 0) {
        liste_.push_back({weitereDatei_,
                          0,
                          weitere_.Fehler > 0 ? Schwere::Fehler : Schwere::Warnung,
                          Schlusstext(weitere_),
                          {},
                          {}});
        geschlossen_ = true;
    }
}

TBefundzahl TBefunde::Zahl() const noexcept
{
    // Starts from the unlisted findings and adds the listed ones; the closing entry is skipped, as
    // it only repeats weitere_.
    TBefundzahl z = weitere_;
    for (std::size_t i = 0; i < liste_.size() - (geschlossen_ ? 1 : 0); ++i)
        ++(liste_[i].Art == Schwere::Fehler ? z.Fehler : z.Warnungen);
    return z;
}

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

void OrdneBefunde(TBefunde& befunde, const std::vector<std::string_view>& dateien) { befunde.Ordne(dateien); }

std::string Zitat(std::string_view wert)
{
    std::string zitat;
    const bool lang = wert.size() > kZitatHoechstens;
    zitat.reserve((lang ? kZitatHoechstens + 32 : wert.size()) + 2);
    zitat += '\'';
    zitat += wert.substr(0, kZitatHoechstens);
    if (lang) {
        zitat += "\x85' (";
        zitat += std::to_string(wert.size());
        zitat += " Zeichen)";
    } else
        zitat += '\'';
    return zitat;
}

int Pruefstatus(const TBefunde& befunde) noexcept
{
    const TBefundzahl z = befunde.Zahl();
    return z.Fehler > 0 ? 2 : z.Warnungen > 0 ? 1 : 0;
}

} // namespace mirelund
