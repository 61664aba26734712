#include "bericht/Kopfdaten.h"

#include "arbeitsdatei/Beobachtereintrag.h"
#include "basis/Fehler.h"
#include "bericht/Werteliste.h"
#include "plattform/Auftraege.h"
#include "schluesseltabelle/Nachschlagen.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>
#include <vector>

namespace mirelund {

namespace {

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

} // namespace

// A distinct list with the collation it orders by.
struct TUebersicht::TListe {
    plattform::Sortierung Sortierung;
    TWerteliste Werte{Sortierung};
};

TUebersicht::TUebersicht() = default;
TUebersicht::TUebersicht(TUebersicht&&) noexcept = default;
TUebersicht& TUebersicht::operator=(TUebersicht&&) noexcept = default;
TUebersicht::~TUebersicht() = default;

std::size_t TUebersicht::Eintraege() const noexcept
{
    return Arbeitsnummern.size() + Arbeitsbereiche.size() + Liniennummern.size() + 2 * Beobachter.size() +
           Instrumente.size() + Lattenpaare.size() + Ablesefolgen.size() + Messgenauigkeiten.size() +
           Messzeitraeume.size();
}

TDatumsschluessel::TDatumsschluessel(std::string_view text) noexcept
{
    for (auto teil : {Teiltext(text, 5, 4), Teiltext(text, 3, 2), Teiltext(text, 1, 2)})
        for (char c : teil)
            zeichen_[laenge_++] = c;
}

std::string TDatumsschluessel::Gedruckt() const
{
    const std::string_view s = Text();
    const std::string_view teile[] = {Teiltext(s, 7, 2), ".", Teiltext(s, 5, 2), ".", Teiltext(s, 1, 4)};
    std::string text;
    text.reserve(10);
    for (auto t : teile)
        text += t;
    return text;
}

namespace {

constexpr std::uint16_t Bit(Teil teil) noexcept
{
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(teil));
}

// The parts that read the observer's code.
constexpr std::uint16_t kMitBeobachter = Bit(Teil::Beobachter) | Bit(Teil::Instrumente) | Bit(Teil::Lattenpaare) |
                                         Bit(Teil::Ablesefolgen) | Bit(Teil::Messgenauigkeiten) |
                                         Bit(Teil::Messzeitraeume);

// A date key as a number that compares as its text does, byte for byte
// (its bytes from the first, a shorter key filled up with zeros, and its
// length after that), and the date it was made of.
struct TTag {
    std::uint64_t Zahl = 0;
    std::size_t Laenge = 0;
    std::string_view Datum;

    explicit TTag(std::string_view datum) noexcept : Datum(datum)
    {
        if (datum.size() == 8) {
            // DDMMYYYY: YYYY, MM and DD, the first the highest
            const std::uint64_t w = TRohwerte::Kopf(datum.data(), 8);
            const std::uint64_t k = (w >> 32) | (((w >> 16) & 0xFFFFu) << 32) | ((w & 0xFFFFu) << 48);
            for (std::size_t b = 0; b < 8; ++b)
                Zahl = (Zahl << 8) | ((k >> (8 * b)) & 0xFFu);
            Laenge = 8;
            return;
        }
        const TDatumsschluessel schluessel(datum);
        const std::string_view t = schluessel.Text();
        for (std::size_t b = 0; b < 8; ++b)
            Zahl = (Zahl << 8) | (b < t.size() ? static_cast<unsigned char>(t[b]) : 0u);
        Laenge = t.size();
    }
    bool operator<(const TTag& o) const noexcept { return Zahl != o.Zahl ? Zahl < o.Zahl : Laenge < o.Laenge; }
};

// First and last day of an observer's sections: the first of the smallest
// key, the last of the largest.
struct TZeitraum {
    TTag Erster{"31129999"}, Letzter{"01011900"}; // 99991231 and 19000101

    void Nimm(const TTag& tag) noexcept
    {
        if (tag < Erster)
            Erster = tag;
        if (!(tag < Letzter))
            Letzter = tag;
    }
    // Those of later sections.
    void Nimm(const TZeitraum& spaeter) noexcept
    {
        if (spaeter.Erster < Erster)
            Erster = spaeter.Erster;
        if (!(spaeter.Letzter < Letzter))
            Letzter = spaeter.Letzter;
    }
};

// The lowest and the highest temperature that is an integer, each the
// first of its value.
struct TTemperaturen {
    std::string_view Tiefste = "99", Hoechste = "-99";

    void Nimm(std::string_view t) noexcept
    {
        if (!IstGanzzahl(t))
            return;
        if (VergleicheGanzzahl(t, Tiefste) < 0)
            Tiefste = t;
        if (VergleicheGanzzahl(t, Hoechste) > 0)
            Hoechste = t;
    }
    // Those of later sections.
    void Nimm(const TTemperaturen& spaeter) noexcept
    {
        if (VergleicheGanzzahl(spaeter.Tiefste, Tiefste) < 0)
            Tiefste = spaeter.Tiefste;
        if (VergleicheGanzzahl(spaeter.Hoechste, Hoechste) > 0)
            Hoechste = spaeter.Hoechste;
    }
};

// What a run of sections gives the parts: the distinct values of the fields
// they read, byte for byte, and the distinct combinations of them that the
// joined entries are made of, each in the order in which they first come.
// The parts make their entries of these, the texts of a run of sections
// after those of the runs before it.
struct TErnte {
    TRohwerte Arbeitsnummern, Bereiche, Beobachter, Instrumente, Latten, Staende, Folgen, Genauigkeiten;
    // The display texts of the line numbers, which are mostly distinct,
    // straight in a distinct list (that of the part for the first run, one
    // of the run's own for the others, which the part's list takes over);
    // and the value of the first section of each.
    TWerteliste* Linien = nullptr;
    std::unique_ptr<TWerteliste> EigeneLinien;
    std::vector<std::string_view> Linienwerte;
    TPaarliste MitInstrument, LattenImStand, MitLatten, MitFolge, MitGenauigkeit;
    std::vector<TZeitraum> Zeitraeume; // per observer code
    TTemperaturen Temperaturen;

    // What a part makes its entries of, as TStreckenlauf gives it.
    std::size_t Anzahl(Teil teil) const noexcept
    {
        switch (teil) {
        case Teil::Arbeitsnummern: return Arbeitsnummern.Anzahl();
        case Teil::Arbeitsbereiche: return Bereiche.Anzahl();
        case Teil::Temperatur: return 0;
        case Teil::Liniennummern: return 0; // in the part's list already
        case Teil::Beobachter: return Beobachter.Anzahl();
        case Teil::Instrumente: return MitInstrument.Anzahl();
        case Teil::Lattenpaare: return MitLatten.Anzahl();
        case Teil::Ablesefolgen: return MitFolge.Anzahl();
        case Teil::Messgenauigkeiten: return MitGenauigkeit.Anzahl();
        case Teil::Messzeitraeume: return Beobachter.Anzahl();
        }
        return 0;
    }
    std::string_view Wert(Teil teil, std::size_t i) const noexcept
    {
        switch (teil) {
        case Teil::Arbeitsnummern: return Arbeitsnummern.Text(i);
        case Teil::Arbeitsbereiche: return Bereiche.Text(i);
        default: return Beobachter.Text(i);
        }
    }
    void Verbund(Teil teil, std::size_t i, std::string_view (&werte)[3]) const noexcept
    {
        auto paar = [&](const TPaarliste& paare, const TRohwerte& feld) {
            werte[0] = Beobachter.Text(paare.Erste(i));
            werte[1] = feld.Text(paare.Zweite(i));
            werte[2] = {};
        };
        switch (teil) {
        case Teil::Lattenpaare: {
            const std::uint32_t ls = MitLatten.Zweite(i);
            werte[0] = Beobachter.Text(MitLatten.Erste(i));
            werte[1] = Latten.Text(LattenImStand.Erste(ls));
            werte[2] = Staende.Text(LattenImStand.Zweite(ls));
            return;
        }
        case Teil::Ablesefolgen: return paar(MitFolge, Folgen);
        case Teil::Messgenauigkeiten: return paar(MitGenauigkeit, Genauigkeiten);
        default: return paar(MitInstrument, Instrumente);
        }
    }
    const TZeitraum& Zeitraum(std::size_t i) const noexcept { return Zeitraeume[i]; }
    TTemperaturen Temperatur() const noexcept { return Temperaturen; }

    // Gathers what the parts of the set need from the sections von to bis - 1.
    void Sammle(const TStrecken& strecken, std::size_t von, std::size_t bis, std::uint16_t teile)
    {
        constexpr std::uint8_t arbNr = Schluesselnummer(&TStrecke::ArbNr), anfang = Schluesselnummer(&TStrecke::PAnf),
                               ende = Schluesselnummer(&TStrecke::PEnd), temp = Schluesselnummer(&TStrecke::LuTemp),
                               linie = Schluesselnummer(&TStrecke::Linie), beob = Schluesselnummer(&TStrecke::Beob),
                               instr = Schluesselnummer(&TStrecke::Instr), latten = Schluesselnummer(&TStrecke::Latten),
                               stand = Schluesselnummer(&TStrecke::LaStand),
                               folge = Schluesselnummer(&TStrecke::AblFolge),
                               genau = Schluesselnummer(&TStrecke::Genau), datum = Schluesselnummer(&TStrecke::Datum);
        const bool mitArbNr = teile & Bit(Teil::Arbeitsnummern), mitBereich = teile & Bit(Teil::Arbeitsbereiche),
                   mitTemp = teile & Bit(Teil::Temperatur), mitLinie = teile & Bit(Teil::Liniennummern),
                   mitBeob = teile & kMitBeobachter, mitInstr = teile & Bit(Teil::Instrumente),
                   mitLatten = teile & Bit(Teil::Lattenpaare), mitFolge = teile & Bit(Teil::Ablesefolgen),
                   mitGenau = teile & Bit(Teil::Messgenauigkeiten), mitZeit = teile & Bit(Teil::Messzeitraeume);
        // In blocks: first the line numbers of a block, whose list is long,
        // are looked up ahead so that their places come into the cache.
        constexpr std::size_t kBlock = 16;
        std::string_view linien[kBlock], anzeigen[kBlock];
        char puffer[kBlock][8];
        std::size_t vorgemerkt[kBlock];
        if (mitLinie) {
            Linien->Vorsehen(bis - von);
            Linienwerte.reserve(Linien == EigeneLinien.get() ? bis - von : strecken.Anzahl());
        }
        for (std::size_t i = von; i < bis; ++i) {
            const std::size_t j = (i - von) % kBlock;
            if (mitLinie && j == 0)
                for (std::size_t k = 0; k < kBlock && i + k < bis; ++k) {
                    linien[k] = strecken.Wert(i + k, linie);
                    anzeigen[k] = Liniennummer(linien[k], puffer[k]);
                    vorgemerkt[k] = Linien->Vormerken(anzeigen[k]);
                }
            if (mitArbNr)
                Arbeitsnummern.Nummer(strecken.Wert(i, arbNr));
            if (mitBereich) {
                // the start and the end point, one after the other
                Bereiche.Nummer(strecken.Wert(i, anfang).substr(0, 4));
                Bereiche.Nummer(strecken.Wert(i, ende).substr(0, 4));
            }
            if (mitTemp)
                Temperaturen.Nimm(strecken.Wert(i, temp));
            if (mitLinie)
                // copied, so that the list's texts lie together when it is ordered
                if (Linien->Hinzufuegen(anzeigen[j], vorgemerkt[j]) == Linienwerte.size())
                    Linienwerte.push_back(linien[j]);
            if (!mitBeob)
                continue;
            const std::uint32_t b = Beobachter.Nummer(strecken.Wert(i, beob));
            if (mitInstr)
                MitInstrument.Nummer(b, Instrumente.Nummer(strecken.Wert(i, instr)));
            if (mitLatten)
                MitLatten.Nummer(b, LattenImStand.Nummer(Latten.Nummer(strecken.Wert(i, latten)),
                                                         Staende.Nummer(strecken.Wert(i, stand))));
            if (mitFolge)
                MitFolge.Nummer(b, Folgen.Nummer(strecken.Wert(i, folge)));
            if (mitGenau)
                MitGenauigkeit.Nummer(b, Genauigkeiten.Nummer(strecken.Wert(i, genau)));
            if (mitZeit) {
                if (b == Zeitraeume.size())
                    Zeitraeume.emplace_back();
                Zeitraeume[b].Nimm(TTag(strecken.Wert(i, datum)));
            }
        }
    }
};

// The sections themselves as one run, every section's values as they come,
// for the overview part by part: each part then takes no room but that of
// its distinct list.
class TStreckenlauf {
public:
    explicit TStreckenlauf(const TStrecken& strecken) : s_(strecken) {}

    std::size_t Anzahl(Teil teil) const noexcept
    {
        return teil == Teil::Arbeitsbereiche ? 2 * s_.Anzahl() : teil == Teil::Temperatur ? 0 : s_.Anzahl();
    }
    std::string_view Wert(Teil teil, std::size_t i) const noexcept
    {
        switch (teil) {
        case Teil::Arbeitsnummern: return s_.Wert(i, Schluesselnummer(&TStrecke::ArbNr));
        case Teil::Arbeitsbereiche:
            // the start and the end point of each section, one after the other
            return s_.Wert(i / 2, Schluesselnummer(i % 2 == 0 ? &TStrecke::PAnf : &TStrecke::PEnd)).substr(0, 4);
        default: return s_.Wert(i, Schluesselnummer(&TStrecke::Beob));
        }
    }
    void Verbund(Teil teil, std::size_t i, std::string_view (&werte)[3]) const noexcept
    {
        werte[0] = s_.Wert(i, Schluesselnummer(&TStrecke::Beob));
        werte[2] = {};
        switch (teil) {
        case Teil::Lattenpaare:
            werte[1] = s_.Wert(i, Schluesselnummer(&TStrecke::Latten));
            werte[2] = s_.Wert(i, Schluesselnummer(&TStrecke::LaStand));
            return;
        case Teil::Ablesefolgen: werte[1] = s_.Wert(i, Schluesselnummer(&TStrecke::AblFolge)); return;
        case Teil::Messgenauigkeiten: werte[1] = s_.Wert(i, Schluesselnummer(&TStrecke::Genau)); return;
        default: werte[1] = s_.Wert(i, Schluesselnummer(&TStrecke::Instr)); return;
        }
    }
    std::string_view Linientext(std::size_t i, std::string& puffer) const
    {
        char anzeige[8];
        const std::string_view wert = Linienwert(i), text = Liniennummer(wert, anzeige);
        if (text.data() == wert.data())
            return text;
        puffer.assign(text);
        return puffer;
    }
    std::string_view Linienwert(std::size_t i) const noexcept { return s_.Wert(i, Schluesselnummer(&TStrecke::Linie)); }
    TZeitraum Zeitraum(std::size_t i) const noexcept
    {
        TZeitraum z;
        z.Nimm(TTag(s_.Wert(i, Schluesselnummer(&TStrecke::Datum))));
        return z;
    }
    TTemperaturen Temperatur() const noexcept
    {
        TTemperaturen t;
        for (std::size_t i = 0; i < s_.Anzahl(); ++i)
            t.Nimm(s_.Wert(i, Schluesselnummer(&TStrecke::LuTemp)));
        return t;
    }

private:
    const TStrecken& s_;
};

// What the runs of sections give, in their order: one run of every part,
// or where work on the sections is shared, a run of every part per piece of
// the sections, one per job.  linien: the list of the line numbers' part,
// which the first run fills and which then takes over the lists of the
// others (their texts come after those of the runs before them: of texts
// that compare equal, the one of the earliest section stays), with the
// values of the first section of each in one list, in the first run.
std::vector<TErnte> Ernte(const TStrecken& strecken, bool gleichzeitig, TUebersicht::TListe& linien)
{
    constexpr auto alle = static_cast<std::uint16_t>((1u << kTeileDerUebersicht) - 1);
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
            ernten[k].Sammle(strecken, n * k / stuecke, n * (k + 1) / stuecke, alle);
        else
            try {
                plattform::Sortierung().Raenge();
            } catch (...) {
                // only a head start: the list asks for them itself when it is ordered
            }
    });
    if (stuecke > 1) {
        std::vector<TWerteliste*> teile;
        for (std::size_t k = 1; k < stuecke; ++k)
            teile.push_back(ernten[k].Linien);
        // the values of the first sections at their numbers, beside the entries
        std::vector<std::size_t> ab(stuecke + 1, 0);
        for (std::size_t k = 0; k < stuecke; ++k)
            ab[k + 1] = ab[k] + ernten[k].Linienwerte.size();
        ernten[0].Linienwerte.resize(ab.back());
        JederAuftrag(2, true, [&](std::size_t auftrag) {
            if (auftrag == 0) {
                linien.Werte.Uebernimm(teile, true);
                return;
            }
            JederAuftrag(stuecke - 1, true, [&](std::size_t j) {
                const std::size_t k = j + 1;
                std::copy(ernten[k].Linienwerte.begin(), ernten[k].Linienwerte.end(),
                          ernten[0].Linienwerte.begin() + static_cast<std::ptrdiff_t>(ab[k]));
                std::vector<std::string_view>().swap(ernten[k].Linienwerte);
            });
        });
        for (std::size_t k = 1; k < stuecke; ++k)
            ernten[k].EigeneLinien.reset();
    }
    return ernten;
}

// One part of the overview: its entries, made with a distinct list of its
// own from what the runs of sections gave (TErnte, TStreckenlauf), so that
// the parts can be made at the same time.
template <class Lauf>
class TTeilsammler {
public:
    // gleichzeitig: long lists may be worked through in pieces at the same time.
    TTeilsammler(const std::vector<Lauf>& laeufe, const TNachschlagen& nachschlagen, TUebersicht& uebersicht,
                 TWerteliste& werte, bool gleichzeitig)
        : laeufe_(laeufe), nachschlagen_(nachschlagen), u_(uebersicht), werte_(werte), gleichzeitig_(gleichzeitig)
    {
    }

    void Sammle(Teil teil)
    {
        switch (teil) {
        case Teil::Arbeitsnummern: return Arbeitsnummern();
        case Teil::Arbeitsbereiche: return Arbeitsbereich();
        case Teil::Temperatur: return Temperatur();
        case Teil::Liniennummern: return Liniennummern();
        case Teil::Beobachter: return VermessungsstellenUndBeobachter();
        case Teil::Instrumente: return Instrumente();
        case Teil::Lattenpaare: return Lattenpaare();
        case Teil::Ablesefolgen: return Ablesefolgen();
        case Teil::Messgenauigkeiten: return Messgenauigkeiten();
        case Teil::Messzeitraeume: return Messzeitraum();
        }
    }

private:
    void Arbeitsnummern()
    {
        SammleWerte(Teil::Arbeitsnummern);
        Alle(u_.Arbeitsnummern);
    }

    void Arbeitsbereich()
    {
        SammleWerte(Teil::Arbeitsbereiche);
        Alle(u_.Arbeitsbereiche);
    }

    void Temperatur()
    {
        TTemperaturen t;
        for (const Lauf& l : laeufe_) {
            // the runs in order: of equal values the earlier stays
            t.Nimm(l.Temperatur());
        }
        u_.TiefsteTemperatur = t.Tiefste;
        u_.HoechsteTemperatur = t.Hoechste;
    }

    void Liniennummern()
    {
        // the value of the first section of each distinct display text
        std::vector<std::string_view> werte;
        const std::vector<std::string_view>* erste = &werte;
        if constexpr (std::is_same_v<Lauf, TErnte>)
            erste = &laeufe_.front().Linienwerte; // the list was made as the sections were gathered
        else
            Sammle(
                Teil::Liniennummern,
                [](const Lauf& l, std::size_t i, std::string& puffer) { return l.Linientext(i, puffer); },
                [&](const Lauf& l, std::size_t i, std::size_t nummer) {
                    if (nummer == werte.size())
                        werte.push_back(l.Linienwert(i));
                });
        JeEintrag(u_.Liniennummern, [&](std::string_view eintrag, std::size_t nummer) {
            return TLinieneintrag{(*erste)[nummer], eintrag};
        });
    }

    // The offices and the observers, from one list of observer codes.
    void VermessungsstellenUndBeobachter()
    {
        SammleWerte(Teil::Beobachter);
        JeEintrag(u_.Beobachter, [&](std::string_view eintrag, std::size_t) {
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            return TBeobachtereintrag{eintrag, Trimme(b.Name), Trimme(b.Stelle)};
        });
    }

    void Instrumente()
    {
        SammleVerbunden(Teil::Instrumente);
        JeEintrag(u_.Instrumente, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto i = nachschlagen_.SucheInstrument(StrToInt(code));
            return TInstrumenteintrag{b, Trimme(code), Trimme(i.Typ), Trimme(i.Nummer)};
        });
    }

    void Lattenpaare()
    {
        SammleVerbunden(Teil::Lattenpaare);
        JeEintrag(u_.Lattenpaare, [&](std::string_view eintrag, std::size_t) {
            TLattenpaareintrag e;
            e.Beobachter = Beobachter(eintrag);
            e.Code = Feldtext(eintrag, Eintragsfeld::Lattenpaar);
            auto l = nachschlagen_.SucheLattenpaar(StrToInt(e.Code));
            e.Latten[0] = {Trimme(l.Typ1), Trimme(l.Nummer1)};
            e.Latten[1] = {Trimme(l.Typ2), Trimme(l.Nummer2)};
            e.Stand = Feldtext(eintrag, Eintragsfeld::Stand);
            if (e.Stand == "1" || e.Stand == "2") {
                // the bolt staff: with 1 the smaller number, with 2 the larger
                std::int32_t n1 = StrToInt(e.Latten[0].Nummer);
                std::int32_t n2 = StrToInt(e.Latten[1].Nummer);
                if (n1 != n2)
                    e.Latten[(e.Stand == "1") == (n1 < n2) ? 0 : 1].Bolzenlatte = true;
            }
            return e;
        });
    }

    void Ablesefolgen()
    {
        SammleVerbunden(Teil::Ablesefolgen);
        JeEintrag(u_.Ablesefolgen, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto a = nachschlagen_.SucheAblesefolge(StrToInt(code));
            return TAblesefolgeeintrag{b, Trimme(code), Trimme(a.Text1)};
        });
    }

    void Messgenauigkeiten()
    {
        SammleVerbunden(Teil::Messgenauigkeiten);
        JeEintrag(u_.Messgenauigkeiten, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto f = nachschlagen_.SucheFehlergrenze(StrToInt(code));
            return TGenauigkeitseintrag{b, Trimme(code), Trimme(f.Bezeichnung)};
        });
    }

    // First and last day per observer code; an observer's entry considers
    // the sections whose code equals the listed entry byte for byte.
    void Messzeitraum()
    {
        // per distinct code (byte for byte), numbered by the distinct list
        std::vector<TZeitraum> zeitraeume;
        Sammle(
            Teil::Messzeitraeume,
            [](const Lauf& l, std::size_t i, std::string&) { return l.Wert(Teil::Messzeitraeume, i); },
            [&](const Lauf& l, std::size_t i, std::size_t nummer) {
                if (nummer == zeitraeume.size())
                    zeitraeume.emplace_back();
                zeitraeume[nummer].Nimm(l.Zeitraum(i));
            });
        JeEintrag(u_.Messzeitraeume, [&](std::string_view eintrag, std::size_t nummer) {
            const TZeitraum& z = zeitraeume[nummer];
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            return TZeitraumeintrag{
                {eintrag, Trimme(b.Name)}, TDatumsschluessel(z.Erster.Datum), TDatumsschluessel(z.Letzter.Datum)};
        });
    }

    // The observer of a combined entry.
    TBeobachterbezug Beobachter(std::string_view eintrag) const
    {
        std::string_view code = Feldtext(eintrag, Eintragsfeld::Beobachter);
        return {code, Trimme(nachschlagen_.SucheBeobachter(StrToInt(code)).Name)};
    }

    // The entries of the list in order.
    void Alle(std::vector<std::string_view>& ziel)
    {
        werte_.NurNochLesen(gleichzeitig_); // ordered: the room for adding is given up before the entries take theirs
        const std::size_t n = werte_.Anzahl();
        ziel.reserve(n);
        for (std::size_t i = 0; i < n; ++i)
            ziel.push_back(werte_.AnStelle(i));
    }

    // ziel[i] = f(entry, number) for each entry of the list in order.  A
    // long list is cut into pieces that are made at the same time; of pieces
    // that fail, the first one's failure is thrown, as when made in order.
    template <class E, class F>
    void JeEintrag(std::vector<E>& ziel, F&& f)
    {
        werte_.NurNochLesen(gleichzeitig_); // ordered: from here on only read, and the room for adding is given up
        const std::size_t n = werte_.Anzahl();
        ziel.resize(n);
        JedesStueck(n, gleichzeitig_, [&](std::size_t, std::size_t von, std::size_t bis) {
            for (std::size_t i = von; i < bis; ++i)
                ziel[i] = f(werte_.AnStelle(i), werte_.NummerAnStelle(i));
        });
    }

    // Empties the list and adds, run after run, text(run, i, puffer) for the
    // part's items i of the run; nummer(run, i, n) learns the number of each
    // text in the list.  A text may be made in its buffer; any other must
    // live as long as the list is read.  The texts are made a few ahead, so
    // that their places in the list's table are fetched into the cache while
    // the texts before them are added.
    template <class T, class N>
    void Sammle(Teil teil, T&& text, N&& nummer)
    {
        constexpr std::size_t kVoraus = 8;
        werte_.Leeren();
        std::string puffer[kVoraus];
        std::string_view texte[kVoraus];
        std::size_t hashes[kVoraus];
        for (const Lauf& l : laeufe_) {
            const std::size_t m = l.Anzahl(teil);
            for (std::size_t i = 0; i < m + kVoraus; ++i) {
                const std::size_t j = i % kVoraus;
                if (i >= kVoraus)
                    // a text of the work file's store needs no copy, one made in its buffer does
                    nummer(l, i - kVoraus,
                           werte_.Hinzufuegen(texte[j], hashes[j], texte[j].data() != puffer[j].data()));
                if (i < m) {
                    texte[j] = text(l, i, puffer[j]);
                    hashes[j] = werte_.Vormerken(texte[j]);
                }
            }
        }
    }

    // The values of one field.
    void SammleWerte(Teil teil)
    {
        Sammle(
            teil, [teil](const Lauf& l, std::size_t i, std::string&) { return l.Wert(teil, i); },
            [](const Lauf&, std::size_t, std::size_t) {});
    }

    // The observer's code joined with the part's other fields: where at
    // most one of them is set, that value itself, else the values one after
    // the other.
    void SammleVerbunden(Teil teil)
    {
        Sammle(
            teil,
            [teil](const Lauf& l, std::size_t i, std::string& puffer) -> std::string_view {
                std::string_view werte[3];
                l.Verbund(teil, i, werte);
                std::size_t gesetzt = 0, welcher = 0;
                for (std::size_t k = 0; k < 3; ++k)
                    if (!werte[k].empty()) {
                        ++gesetzt;
                        welcher = k;
                    }
                if (gesetzt <= 1)
                    return werte[welcher];
                puffer.clear();
                for (std::string_view w : werte)
                    puffer.append(w);
                return puffer;
            },
            [](const Lauf&, std::size_t, std::size_t) {});
    }

    const std::vector<Lauf>& laeufe_;
    const TNachschlagen& nachschlagen_;
    TUebersicht& u_;
    TWerteliste& werte_;
    const bool gleichzeitig_;
};

} // namespace

bool UebersichtInTeilen(const TStrecken& strecken) noexcept
{
    // a part takes at most some hundred bytes per section while it is gathered and rendered
    constexpr std::uint64_t kJeStreckeUndTeil = 300, kSpielraum = std::uint64_t{32} << 20;
    return strecken.Anzahl() * kJeStreckeUndTeil * kTeileDerUebersicht > strecken.Bytes + kSpielraum;
}

TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab)
{
    return SammleUebersicht(strecken, schltab, LohntVerteilung(strecken.Anzahl()));
}

TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig)
{
    constexpr std::size_t n = kTeileDerUebersicht;
    const TNachschlagen nachschlagen(schltab);
    TUebersicht u;
    u.Listen.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        u.Listen.push_back(std::make_unique<TUebersicht::TListe>());
    TWerteliste& linien = u.Listen[static_cast<std::size_t>(Teil::Liniennummern)]->Werte;
    const std::vector<TErnte> ernten =
        Ernte(strecken, gleichzeitig, *u.Listen[static_cast<std::size_t>(Teil::Liniennummern)]);
    // The long list of the line numbers is ordered before the parts are
    // made, while every worker thread is free: within the parts' jobs its
    // pieces would find the threads taken by the parts that have ended.
    if (gleichzeitig)
        linien.NurNochLesen(true);
    JederAuftrag(n, gleichzeitig, [&](std::size_t i) {
        TTeilsammler<TErnte>(ernten, nachschlagen, u, u.Listen[i]->Werte, gleichzeitig).Sammle(alleTeile[i]);
    });
    return u;
}

TTeilweiseUebersicht::TTeilweiseUebersicht(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig)
    : strecken_(strecken), nachschlagen_(std::make_unique<TNachschlagen>(schltab)), gleichzeitig_(gleichzeitig)
{
}

TTeilweiseUebersicht::TTeilweiseUebersicht(const TStrecken& strecken, const TSchltab& schltab)
    : TTeilweiseUebersicht(strecken, schltab, LohntVerteilung(strecken.Anzahl()))
{
}

TTeilweiseUebersicht::~TTeilweiseUebersicht() = default;

const TUebersicht& TTeilweiseUebersicht::Sammle(Teil teil)
{
    u_ = TUebersicht(); // the part before is given up
    u_.Listen.push_back(std::make_unique<TUebersicht::TListe>());
    // straight from the sections: no room but that of the part's distinct list
    const std::vector<TStreckenlauf> lauf{TStreckenlauf(strecken_)};
    TTeilsammler<TStreckenlauf>(lauf, *nachschlagen_, u_, u_.Listen[0]->Werte, gleichzeitig_).Sammle(teil);
    return u_;
}

} // namespace mirelund
