#include "bericht/Kopfdaten.h"

#include "bericht/Ernte.h"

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
// One part of the overview: its entries, made with a distinct list of its
// own from what the runs of sections gave (TErnte, TStreckenquelle), so that
// the parts can be made at the same time.
template <class Quelle>
class TTeilsammler {
public:
    // gleichzeitig: long lists may be worked through in pieces at the same time.
    TTeilsammler(const std::vector<Quelle>& quellen, const TNachschlagen& nachschlagen, TUebersicht& uebersicht,
                 TWerteliste& werte, bool gleichzeitig)
        : quellen_(quellen), nachschlagen_(nachschlagen), u_(uebersicht), werte_(werte), gleichzeitig_(gleichzeitig)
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
        for (const Quelle& l : quellen_) {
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
        if constexpr (std::is_same_v<Quelle, TErnte>)
            erste = &quellen_.front().Linienwerte; // the list was made as the sections were gathered
        else
            Sammle(
                Teil::Liniennummern,
                [](const Quelle& l, std::size_t i, std::string& puffer) { return l.Linientext(i, puffer); },
                [&](const Quelle& l, std::size_t i, std::size_t nummer) {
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
            [](const Quelle& l, std::size_t i, std::string&) { return l.Wert(Teil::Messzeitraeume, i); },
            [&](const Quelle& l, std::size_t i, std::size_t nummer) {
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
        for (const Quelle& l : quellen_) {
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
            teil, [teil](const Quelle& l, std::size_t i, std::string&) { return l.Wert(teil, i); },
            [](const Quelle&, std::size_t, std::size_t) {});
    }

    // The observer's code joined with the part's other fields: where at
    // most one of them is set, that value itself, else the values one after
    // the other.
    void SammleVerbunden(Teil teil)
    {
        Sammle(
            teil,
            [teil](const Quelle& l, std::size_t i, std::string& puffer) -> std::string_view {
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
            [](const Quelle&, std::size_t, std::size_t) {});
    }

    const std::vector<Quelle>& quellen_;
    const TNachschlagen& nachschlagen_;
    TUebersicht& u_;
    TWerteliste& werte_;
    const bool gleichzeitig_;
};

} // namespace

namespace {
// a part takes at most some hundred bytes per section while it is gathered and rendered
constexpr std::uint64_t kJeStreckeUndTeil = 300, kSpielraum = std::uint64_t{32} << 20;
} // namespace

bool UebersichtInTeilen(const TStrecken& strecken) noexcept
{
    return strecken.Anzahl() * kJeStreckeUndTeil * kTeileDerUebersicht > strecken.Bytes + kSpielraum;
}

bool UebersichtInTeilen(std::size_t strecken, std::uint64_t bytes, std::uint64_t groesse) noexcept
{
    const auto spielraum = groesse == 0
                               ? kSpielraum
                               : static_cast<std::uint64_t>(static_cast<double>(kSpielraum) *
                                                            static_cast<double>(bytes) / static_cast<double>(groesse));
    return strecken * kJeStreckeUndTeil * kTeileDerUebersicht > bytes + spielraum;
}

TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab)
{
    return SammleUebersicht(strecken, schltab, LohntVerteilung(strecken.Anzahl()));
}

namespace {

TUebersicht SammleGanz(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig, TVorernte* vorernte)
{
    constexpr std::size_t n = kTeileDerUebersicht;
    const TNachschlagen nachschlagen(schltab);
    TUebersicht u;
    u.Listen.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        u.Listen.push_back(std::make_unique<TUebersicht::TListe>());
    std::unique_ptr<TUebersicht::TListe>& linienliste = u.Listen[static_cast<std::size_t>(Teil::Liniennummern)];
    std::vector<TErnte> ernten;
    if (vorernte) {
        try {
            ernten = Ernte(strecken, *vorernte, linienliste);
        } catch (...) {
            ernten.clear(); // gathered once more from the sections
        }
    }
    if (ernten.empty()) {
        if (vorernte)
            vorernte->Leeren(); // its room first
        ernten = Ernte(strecken, gleichzeitig, *linienliste);
    }
    TWerteliste& linien = linienliste->Werte;
    // The long list of the line numbers is ordered before the parts are
    // made, while every worker thread is free: within the parts' jobs its
    // pieces would find the threads taken by the parts that have ended.
    // The ranks of the bytes it may find then order the other lists too.
    linien.NurNochLesen(gleichzeitig);
    JederAuftrag(n, gleichzeitig, [&](std::size_t i) {
        TTeilsammler<TErnte>(ernten, nachschlagen, u, u.Listen[i]->Werte, gleichzeitig).Sammle(alleTeile[i]);
    });
    return u;
}

} // namespace

TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig)
{
    return SammleGanz(strecken, schltab, gleichzeitig, nullptr);
}

TUebersicht SammleUebersicht(const TStrecken& strecken, const TSchltab& schltab, TVorernte& vorernte)
{
    return SammleGanz(strecken, schltab, LohntVerteilung(strecken.Anzahl()), &vorernte);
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
    const std::vector<TStreckenquelle> quelle{TStreckenquelle(strecken_)};
    TTeilsammler<TStreckenquelle>(quelle, *nachschlagen_, u_, u_.Listen[0]->Werte, gleichzeitig_).Sammle(teil);
    return u_;
}

} // namespace mirelund
