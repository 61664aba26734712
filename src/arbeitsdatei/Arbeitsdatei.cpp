#include "arbeitsdatei/Arbeitsdatei.h"

#include "arbeitsdatei/Bereiche.h"
#include "arbeitsdatei/Lesepuffer.h"
#include "arbeitsdatei/Leser.h"
#include "basis/Text.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"
#include "plattform/Speicher.h"

#include <algorithm>
#include <cstdint>
#include <new>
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

// What reading has gathered is given up, to begin again from the first byte.
void VonVorn(TStrecken& strecken, TZeilenbuch* buch)
{
    strecken.Leeren();
    strecken.VorDemErsten = strecken.Vorspannwerte = 0;
    strecken.Bytes = 0;
    if (buch)
        *buch = TZeilenbuch{};
}

} // namespace

void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt, Scanart scan, TZeilenbuch* buch)
{
    std::size_t laenge = BisNul(inhalt).size();
    if (laenge < inhalt.size()) {
        strecken.Nul.Gefunden = strecken.Nul.RestBekannt = true;
        strecken.Nul.Stelle = laenge;
        strecken.Nul.Rest = inhalt.size() - laenge;
    }
    strecken.Bom = inhalt.rfind("\xEF\xBB\xBF", 0) == 0;
    inhalt.resize(laenge);
    inhalt.append(kNachlauf, '\n'); // the last line ends like the others
    TLeser leser(strecken, nullptr, Pruefe(scan));
    if (buch)
        leser.Buche(*buch);
    leser.Zeilen(inhalt.data(), inhalt.data() + laenge + 1);
    strecken.Bytes = laenge;
}

void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname, std::size_t bereiche, Scanart art,
                      TZeilenbuch* buch, const TTeilung* teilung, TBereichsarbeit* arbeit)
{
    strecken.Dateiname = dateiname;
    try {
        const Scanfunktion scan = Pruefe(art);
        plattform::Lesedatei datei(dateiname);
        char anfang[3] = {};
        strecken.Bom =
            datei.Groesse() >= 3 && datei.LiesAb(0, anfang, 3) == 3 && std::string_view(anfang, 3) == "\xEF\xBB\xBF";
        TTeilung t = teilung ? *teilung : TTeilung{};
        if (bereiche == 0) {
            // each area takes stores of its own, and its thread a stack and a heap: under a
            // limit of the address space, only as many areas as leave room for the rest
            const std::uint64_t n = datei.Groesse() / kBereichMindestens;
            const std::uint64_t raum = plattform::FreierAdressraum() / 2 / kBereichAdressraum;
            bereiche = static_cast<std::size_t>(
                std::min<std::uint64_t>({n, plattform::Rechenkerne(), kBereicheHoechstens, raum}));
            // areas cut off the rest of others: stores of their own, no thread
            if (!teilung)
                t.Hoechstens =
                    static_cast<std::size_t>(std::min<std::uint64_t>(kTeilbereicheJeBereich * bereiche, raum));
        }
        if (bereiche >= 2 && datei.Groesse() > 0) {
            try {
                LadeInBereichen(strecken, datei, bereiche, scan, buch, t, arbeit);
                return;
            } catch (const std::bad_alloc&) {
                // The areas at the same time take more room than reading front
                // to back (under an address-space limit, their threads' stacks
                // and stores): the work is done once more on this thread alone.
                if (arbeit)
                    arbeit->Verwirf();
                VonVorn(strecken, buch);
            }
        }
        TLeser leser(strecken, nullptr, scan);
        if (buch)
            leser.Buche(*buch);
        std::uint64_t gelesen = 0, nul = 0;
        const bool ganz = LiesLadungen(
            leser,
            [&](char* ziel, std::size_t n) {
                const std::size_t k = datei.Lies(ziel, n);
                gelesen += k;
                return k;
            },
            &nul);
        datei.Bestaetige(ganz, gelesen);
        strecken.Bytes = gelesen;
        if (!ganz)
            strecken.Nul = datei.NulBei(nul);
    } catch (...) {
        if (arbeit)
            arbeit->Verwirf();
        VonVorn(strecken, buch);
        throw;
    }
}

} // namespace mirelund
