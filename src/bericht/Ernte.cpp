#include "bericht/Ernte.h"

#include "plattform/Auftraege.h"

#include <algorithm>
#include <iterator>

namespace mirelund {

// A temperature takes part in the range only as an integer (IstGanzzahl);
// such texts are compared by value at any length.
int VergleicheGanzzahl(std::string_view a, std::string_view b) noexcept
{
    auto zerlege = [](std::string_view t, bool& negativ) {
        negativ = t[0] == '-';
        if (negativ)
            t.remove_prefix(1);
        auto erste = t.find_first_not_of('0');
        t = erste == std::string_view::npos ? std::string_view() : t.substr(erste);
        if (t.empty())
            negativ = false; // -0 is 0
        return t;
    };
    bool na, nb;
    std::string_view ba = zerlege(a, na), bb = zerlege(b, nb);
    if (na != nb)
        return na ? -1 : 1;
    int betrag = ba.size() != bb.size() ? (ba.size() < bb.size() ? -1 : 1) : ba.compare(bb);
    betrag = betrag < 0 ? -1 : (betrag > 0 ? 1 : 0);
    return na ? -betrag : betrag;
}

void TErnte::Sammle(const TStrecken& strecken, std::size_t von, std::size_t bis, std::uint16_t teile)
{
    // the whole run, every part, as one straight loop without a question of the parts
    if (teile == kAlleTeile)
        SammleTeile<true>(strecken, von, bis, teile);
    else
        SammleTeile<false>(strecken, von, bis, teile);
}

template <bool alle>
void TErnte::SammleTeile(const TStrecken& strecken, std::size_t von, std::size_t bis, std::uint16_t teile)
{
    const bool mitArbNr = alle || (teile & Bit(Teil::Arbeitsnummern)),
               mitBereich = alle || (teile & Bit(Teil::Arbeitsbereiche)),
               mitTemp = alle || (teile & Bit(Teil::Temperatur)), mitLinie = alle || (teile & Bit(Teil::Liniennummern)),
               mitBeob = alle || (teile & kMitBeobachter), mitInstr = alle || (teile & Bit(Teil::Instrumente)),
               mitLatten = alle || (teile & Bit(Teil::Lattenpaare)),
               mitFolge = alle || (teile & Bit(Teil::Ablesefolgen)),
               mitGenau = alle || (teile & Bit(Teil::Messgenauigkeiten)),
               mitZeit = alle || (teile & Bit(Teil::Messzeitraeume));
    // In blocks: first the records of a block's sections are found, and
    // their line numbers, whose list is long, looked up ahead so that their
    // places come into the cache.
    constexpr std::size_t kBlock = 16;
    // the places of the fields read, in kopfschluessel
    constexpr std::uint8_t arbNr = Schluesselnummer(&TStrecke::ArbNr), pAnf = Schluesselnummer(&TStrecke::PAnf),
                           pEnd = Schluesselnummer(&TStrecke::PEnd), luTemp = Schluesselnummer(&TStrecke::LuTemp),
                           linie = Schluesselnummer(&TStrecke::Linie), beob = Schluesselnummer(&TStrecke::Beob),
                           instr = Schluesselnummer(&TStrecke::Instr), latten = Schluesselnummer(&TStrecke::Latten),
                           laStand = Schluesselnummer(&TStrecke::LaStand),
                           ablFolge = Schluesselnummer(&TStrecke::AblFolge),
                           genau = Schluesselnummer(&TStrecke::Genau), datum = Schluesselnummer(&TStrecke::Datum);
    TStrecken::TAnsicht block[kBlock];
    std::string_view anzeigen[kBlock];
    char puffer[kBlock][8];
    std::size_t vorgemerkt[kBlock];
    if (mitLinie) {
        Linien->Vorsehen(bis - von);
        Linienwerte.reserve(Linien == EigeneLinien.get() ? bis - von : strecken.Anzahl());
    }
    for (std::size_t i = von; i < bis; ++i) {
        const std::size_t j = (i - von) % kBlock;
        if (j == 0)
            for (std::size_t k = 0; k < kBlock && i + k < bis; ++k) {
                block[k] = strecken.Ansicht(i + k);
                if (mitLinie) {
                    anzeigen[k] = Liniennummer(block[k].Wert(linie), puffer[k]);
                    vorgemerkt[k] = Linien->Vormerken(anzeigen[k]);
                }
            }
        const TStrecken::TAnsicht& s = block[j];
        if (mitArbNr)
            Arbeitsnummern.Nummer(s.Wert(arbNr));
        if (mitBereich) {
            // the start and the end point, one after the other
            Bereiche.Nummer(s.Wert(pAnf).substr(0, 4));
            Bereiche.Nummer(s.Wert(pEnd).substr(0, 4));
        }
        if (mitTemp)
            Temperaturen.Nimm(s.Wert(luTemp));
        if (mitLinie)
            // copied, so that the list's texts lie together when it is ordered
            if (Linien->Hinzufuegen(anzeigen[j], vorgemerkt[j]) == Linienwerte.size())
                Linienwerte.push_back(s.Wert(linie));
        if (!mitBeob)
            continue;
        const std::uint32_t b = Beobachter.Nummer(s.Wert(beob));
        if (mitInstr)
            MitInstrument.Nummer(b, Instrumente.Nummer(s.Wert(instr)));
        if (mitLatten)
            MitLatten.Nummer(b, LattenImStand.Nummer(Latten.Nummer(s.Wert(latten)), Staende.Nummer(s.Wert(laStand))));
        if (mitFolge)
            MitFolge.Nummer(b, Folgen.Nummer(s.Wert(ablFolge)));
        if (mitGenau)
            MitGenauigkeit.Nummer(b, Genauigkeiten.Nummer(s.Wert(genau)));
        if (mitZeit) {
            if (b == Zeitraeume.size())
                Zeitraeume.emplace_back();
            Zeitraeume[b].Nimm(TTag(s.Wert(datum)));
        }
    }
}

void VerbindeLinien(std::vector<TErnte>& ernten, std::size_t erste, TWerteliste& linien)
{
    std::vector<TWerteliste*> teile;
    for (std::size_t k = erste; k < ernten.size(); ++k)
        teile.push_back(ernten[k].Linien);
    // the values of the first sections at their numbers, beside the entries
    std::vector<std::size_t> ab(ernten.size() + 1, 0);
    for (std::size_t k = 0; k < ernten.size(); ++k)
        ab[k + 1] = ab[k] + ernten[k].Linienwerte.size();
    ernten[0].Linienwerte.resize(ab.back());
    JederAuftrag(2, true, [&](std::size_t auftrag) {
        if (auftrag == 0) {
            linien.Uebernimm(teile, true);
            return;
        }
        JederAuftrag(ernten.size() - 1, true, [&](std::size_t j) {
            const std::size_t k = j + 1;
            std::copy(ernten[k].Linienwerte.begin(), ernten[k].Linienwerte.end(),
                      ernten[0].Linienwerte.begin() + static_cast<std::ptrdiff_t>(ab[k]));
            std::vector<std::string_view>().swap(ernten[k].Linienwerte);
        });
    });
    for (std::size_t k = erste; k < ernten.size(); ++k)
        ernten[k].EigeneLinien.reset();
    ernten[0].Linien = &linien;
}

// What the runs of sections give, in their order: one run of every part,
// or where work on the sections is shared, a run of every part per piece of
// the sections, one per job.  linien: the list of the line numbers' part,
// which the first run fills and which then takes over the lists of the
// others (their texts come after those of the runs before them: of texts
// that compare equal, the one of the earliest section stays), with the
// values of the first section of each in one list, in the first run.
std::vector<TErnte> Ernte(const TStrecken& strecken, bool gleichzeitig, TUebersicht::TListe& linien)
{
    const std::size_t n = strecken.Anzahl();
    const std::size_t kerne = plattform::Rechenkerne();
    const std::size_t stuecke = gleichzeitig && kerne > 1 ? std::min(Stueckzahl(n, true), kerne) : 1;
    std::vector<TErnte> ernten(stuecke);
    linien.Werte.Leeren();
    linien.Werte.Vorsehen(n); // the room of the lists it takes over too
    ernten[0].Linien = &linien.Werte;
    for (std::size_t k = 1; k < stuecke; ++k) {
        ernten[k].EigeneLinien = std::make_unique<TWerteliste>(linien.Sortierung); // which it never asks
        ernten[k].Linien = ernten[k].EigeneLinien.get();
    }
    // A long list of line numbers is ordered by ranks: where the work is
    // shared, a job beside the runs finds them meanwhile (once per process).
    const bool raenge = stuecke > 1 && n >= TWerteliste::kRaengeAb;
    JederAuftrag(stuecke + raenge, stuecke > 1, [&](std::size_t k) {
        if (k < stuecke)
            ernten[k].Sammle(strecken, n * k / stuecke, n * (k + 1) / stuecke, kAlleTeile);
        else
            try {
                plattform::Sortierung().Raenge();
            } catch (...) {
                // only a head start: the list asks for them itself when it is ordered
            }
    });
    if (stuecke > 1)
        VerbindeLinien(ernten, 1, linien.Werte);
    return ernten;
}

} // namespace mirelund
