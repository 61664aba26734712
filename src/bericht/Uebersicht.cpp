#include "bericht/Kopfdaten.h"

#include "arbeitsdatei/Beobachtereintrag.h"
#include "basis/Fehler.h"
#include "bericht/Werteliste.h"
#include "plattform/Auftraege.h"
#include "schluesseltabelle/Nachschlagen.h"

#include <algorithm>
#include <iterator>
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

// One part of the overview: its entries, gathered with a distinct list of
// its own, so that the parts can be made at the same time.
class TTeilsammler {
public:
    // gleichzeitig: long lists may be worked through in pieces at the same time.
    TTeilsammler(const TStrecken& strecken, const TNachschlagen& nachschlagen, TUebersicht& uebersicht,
                 TWerteliste& werte, bool gleichzeitig)
        : strecken_(strecken), nachschlagen_(nachschlagen), u_(uebersicht), werte_(werte), gleichzeitig_(gleichzeitig)
    {
    }

    void Arbeitsnummern()
    {
        SammleVerbunden(&TStrecke::ArbNr);
        Alle(u_.Arbeitsnummern);
    }

    void Arbeitsbereich()
    {
        // the start and the end point of each section, one after the other
        constexpr std::uint8_t anfang = Schluesselnummer(&TStrecke::PAnf), ende = Schluesselnummer(&TStrecke::PEnd);
        Sammle(2 * strecken_.Anzahl(), [&](std::size_t i, std::string&) {
            return Teiltext(strecken_.Wert(i / 2, i % 2 == 0 ? anfang : ende), 1, 4);
        });
        Alle(u_.Arbeitsbereiche);
    }

    void Temperatur()
    {
        std::string_view tiefste = "99", hoechste = "-99";
        constexpr std::uint8_t temperatur = Schluesselnummer(&TStrecke::LuTemp);
        for (std::size_t i = 0; i < strecken_.Anzahl(); ++i) {
            const std::string_view t = strecken_.Wert(i, temperatur);
            if (!IstGanzzahl(t))
                continue;
            if (VergleicheGanzzahl(t, tiefste) < 0)
                tiefste = t;
            if (VergleicheGanzzahl(t, hoechste) > 0)
                hoechste = t;
        }
        u_.TiefsteTemperatur = tiefste;
        u_.HoechsteTemperatur = hoechste;
    }

    void Liniennummern()
    {
        // the value of the first section of each distinct display text
        std::vector<std::string_view> werte;
        constexpr std::uint8_t linie = Schluesselnummer(&TStrecke::Linie);
        Sammle(
            strecken_.Anzahl(),
            [&](std::size_t i, std::string& puffer) {
                puffer = Liniennummer(strecken_.Wert(i, linie));
                return std::string_view(puffer);
            },
            [&](std::size_t i, std::size_t nummer) {
                if (nummer == werte.size())
                    werte.push_back(strecken_.Wert(i, linie));
            });
        JeEintrag(u_.Liniennummern, [&](std::string_view eintrag, std::size_t nummer) {
            return TLinieneintrag{werte[nummer], eintrag};
        });
    }

    // The offices and the observers, from one list of observer codes.
    void VermessungsstellenUndBeobachter()
    {
        SammleVerbunden(&TStrecke::Beob);
        JeEintrag(u_.Beobachter, [&](std::string_view eintrag, std::size_t) {
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            return TBeobachtereintrag{eintrag, Trimme(b.Name), Trimme(b.Stelle)};
        });
    }

    void Instrumente()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Instr);
        JeEintrag(u_.Instrumente, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto i = nachschlagen_.SucheInstrument(StrToInt(code));
            return TInstrumenteintrag{b, Trimme(code), Trimme(i.Typ), Trimme(i.Nummer)};
        });
    }

    void Lattenpaare()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Latten, &TStrecke::LaStand);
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
        SammleVerbunden(&TStrecke::Beob, &TStrecke::AblFolge);
        JeEintrag(u_.Ablesefolgen, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto a = nachschlagen_.SucheAblesefolge(StrToInt(code));
            return TAblesefolgeeintrag{b, Trimme(code), Trimme(a.Text1)};
        });
    }

    void Messgenauigkeiten()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Genau);
        JeEintrag(u_.Messgenauigkeiten, [&](std::string_view eintrag, std::size_t) {
            TBeobachterbezug b = Beobachter(eintrag);
            std::string_view code = Feldtext(eintrag, Eintragsfeld::Code);
            auto f = nachschlagen_.SucheFehlergrenze(StrToInt(code));
            return TGenauigkeitseintrag{b, Trimme(code), Trimme(f.Bezeichnung)};
        });
    }

    // First and last day per observer code, gathered in one pass over the
    // sections; an observer's entry considers the sections whose code equals
    // the listed entry byte for byte.
    void Messzeitraum()
    {
        struct Zeitraum {
            TDatumsschluessel Erster{"31129999"}, Letzter{"01011900"}; // 99991231 and 19000101
        };
        // per distinct code (byte for byte), numbered by the distinct list
        std::vector<Zeitraum> zeitraeume;
        constexpr std::uint8_t beob = Schluesselnummer(&TStrecke::Beob), datum = Schluesselnummer(&TStrecke::Datum);
        Sammle(
            strecken_.Anzahl(), [&](std::size_t i, std::string&) { return strecken_.Wert(i, beob); },
            [&](std::size_t i, std::size_t nummer) {
                if (nummer == zeitraeume.size())
                    zeitraeume.emplace_back();
                Zeitraum& z = zeitraeume[nummer];
                TDatumsschluessel schluessel(strecken_.Wert(i, datum));
                if (VergleicheOrdinal(schluessel.Text(), z.Erster.Text()) < 0)
                    z.Erster = schluessel;
                if (VergleicheOrdinal(schluessel.Text(), z.Letzter.Text()) >= 0)
                    z.Letzter = schluessel;
            });
        JeEintrag(u_.Messzeitraeume, [&](std::string_view eintrag, std::size_t nummer) {
            const Zeitraum& z = zeitraeume[nummer];
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            return TZeitraumeintrag{{eintrag, Trimme(b.Name)}, z.Erster, z.Letzter};
        });
    }

private:
    // The observer of a combined entry.
    TBeobachterbezug Beobachter(std::string_view eintrag) const
    {
        std::string_view code = Feldtext(eintrag, Eintragsfeld::Beobachter);
        return {code, Trimme(nachschlagen_.SucheBeobachter(StrToInt(code)).Name)};
    }

    // The entries of the list in order.
    void Alle(std::vector<std::string_view>& ziel)
    {
        werte_.NurNochLesen(); // ordered: the room for adding is given up before the entries take theirs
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
        werte_.NurNochLesen(); // ordered: from here on only read, and the room for adding is given up
        const std::size_t n = werte_.Anzahl();
        ziel.resize(n);
        JedesStueck(n, gleichzeitig_, [&](std::size_t, std::size_t von, std::size_t bis) {
            for (std::size_t i = von; i < bis; ++i)
                ziel[i] = f(werte_.AnStelle(i), werte_.NummerAnStelle(i));
        });
    }

    // Empties the list and adds text(0, puffer) to text(anzahl - 1, puffer)
    // in this order; nummer(i, n) learns the number of each text in the
    // list.  A text may be made in its buffer; any other must live as long
    // as the list is read.  The texts are made a few
    // ahead, so that their places in the list's table are fetched into the
    // cache while the texts before them are added.
    template <class T, class N>
    void Sammle(std::size_t anzahl, T&& text, N&& nummer)
    {
        constexpr std::size_t kVoraus = 8;
        werte_.Leeren();
        std::string puffer[kVoraus];
        std::string_view texte[kVoraus];
        std::size_t hashes[kVoraus];
        for (std::size_t i = 0; i < anzahl + kVoraus; ++i) {
            const std::size_t j = i % kVoraus;
            if (i >= kVoraus)
                // a text of the work file's store needs no copy, one made in its buffer does
                nummer(i - kVoraus, werte_.Hinzufuegen(texte[j], hashes[j], texte[j].data() != puffer[j].data()));
            if (i < anzahl) {
                texte[j] = text(i, puffer[j]);
                hashes[j] = werte_.Vormerken(texte[j]);
            }
        }
    }

    template <class T>
    void Sammle(std::size_t anzahl, T&& text)
    {
        Sammle(anzahl, std::forward<T>(text), [](std::size_t, std::size_t) {});
    }

    // Collects the field or the fields joined, per section.
    template <class... Felder>
    void SammleVerbunden(Felder... felder)
    {
        const std::uint8_t nummern[] = {Schluesselnummer(felder)...};
        Sammle(strecken_.Anzahl(), [&](std::size_t i, std::string& puffer) -> std::string_view {
            if constexpr (sizeof...(felder) == 1) {
                return strecken_.Wert(i, nummern[0]); // the field itself, no copy
            } else {
                std::string_view werte[sizeof...(felder)];
                std::size_t gesetzt = 0, welcher = 0;
                for (std::size_t k = 0; k < sizeof...(felder); ++k) {
                    werte[k] = strecken_.Wert(i, nummern[k]);
                    if (!werte[k].empty()) {
                        ++gesetzt;
                        welcher = k;
                    }
                }
                if (gesetzt <= 1)
                    return werte[welcher]; // joined with empty texts only: the text itself, no copy
                puffer.clear();
                for (std::string_view w : werte)
                    puffer.append(w);
                return puffer;
            }
        });
    }

    const TStrecken& strecken_;
    const TNachschlagen& nachschlagen_;
    TUebersicht& u_;
    TWerteliste& werte_;
    const bool gleichzeitig_;
};

} // namespace

namespace {

void Sammle(TTeilsammler& sammler, Teil teil)
{
    switch (teil) {
    case Teil::Arbeitsnummern: return sammler.Arbeitsnummern();
    case Teil::Arbeitsbereiche: return sammler.Arbeitsbereich();
    case Teil::Temperatur: return sammler.Temperatur();
    case Teil::Liniennummern: return sammler.Liniennummern();
    case Teil::Beobachter: return sammler.VermessungsstellenUndBeobachter();
    case Teil::Instrumente: return sammler.Instrumente();
    case Teil::Lattenpaare: return sammler.Lattenpaare();
    case Teil::Ablesefolgen: return sammler.Ablesefolgen();
    case Teil::Messgenauigkeiten: return sammler.Messgenauigkeiten();
    case Teil::Messzeitraeume: return sammler.Messzeitraum();
    }
}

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
    JederAuftrag(n, gleichzeitig, [&](std::size_t i) {
        TTeilsammler sammler(strecken, nachschlagen, u, u.Listen[i]->Werte, gleichzeitig);
        Sammle(sammler, alleTeile[i]);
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
    TTeilsammler sammler(strecken_, *nachschlagen_, u_, u_.Listen[0]->Werte, gleichzeitig_);
    mirelund::Sammle(sammler, teil);
    return u_;
}

} // namespace mirelund
