#include "bericht/Bericht.h"

#include "basis/Fehler.h"
#include "bericht/Berichtzeilen.h"
#include "bericht/JederAuftrag.h"
#include "bericht/Werteliste.h"
#include "plattform/Auftraege.h"
#include "schluesseltabelle/Nachschlagen.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace mirelund {

namespace {

// Appends the entries, each after two blanks, n to a line.
void Umbrechen(const TWerteliste& werte, std::size_t n, TTextliste& bericht)
{
    std::string zeile;
    std::size_t zaehler = 0;
    werte.FuerJeden([&](std::string_view eintrag) {
        zeile += einzug;
        zeile += eintrag;
        if (++zaehler == n) {
            bericht.push_back(zeile); // a copy of its size; the line keeps its room for the next
            zeile.clear();
            zaehler = 0;
        }
    });
    if (zaehler > 0)
        bericht.push_back(std::move(zeile));
}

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

// Moves the lines of the pieces, in order, to the end of the report; room
// for mehr further lines is made with theirs.
void HaengeAn(TTextliste& bericht, std::vector<TTextliste>& stuecke, std::size_t mehr = 0)
{
    std::size_t anzahl = bericht.size() + mehr;
    for (const auto& s : stuecke)
        anzahl += s.size();
    bericht.reserve(anzahl);
    for (auto& s : stuecke)
        for (auto& zeile : s)
            bericht.push_back(std::move(zeile));
}

// Appends the parts to the text; room for mehr further bytes is made with
// theirs.
void Anhaengen(std::string& text, std::initializer_list<std::string_view> teile, std::size_t mehr = 0)
{
    std::size_t n = text.size() + mehr;
    for (auto t : teile)
        n += t.size();
    text.reserve(n);
    for (auto t : teile)
        text += t;
}

std::string Verbunden(std::initializer_list<std::string_view> teile)
{
    std::string text;
    std::size_t n = 0;
    for (auto t : teile)
        n += t.size();
    text.reserve(n);
    for (auto t : teile)
        text += t;
    return text;
}

std::int32_t Beobachtercode(std::string_view eintrag) { return StrToInt(Teiltext(eintrag, 1, 4)); }

std::string_view AbFuenf(std::string_view eintrag)
{
    return Teiltext(eintrag, 5, static_cast<std::int64_t>(eintrag.size()));
}

// The date key YYYYMMDD of a date DDMMYYYY: at most eight characters, so it
// needs no allocation.
class TDatumsschluessel {
public:
    explicit TDatumsschluessel(std::string_view text = {}) noexcept
    {
        for (auto teil : {Teiltext(text, 5, 4), Teiltext(text, 3, 2), Teiltext(text, 1, 2)})
            for (char c : teil)
                zeichen_[laenge_++] = c;
    }
    std::string_view Text() const noexcept { return {zeichen_, laenge_}; }

private:
    char zeichen_[8] = {};
    std::size_t laenge_ = 0;
};

std::string GedrucktesDatum(std::string_view schluessel)
{
    return Verbunden({Teiltext(schluessel, 7, 2), ".", Teiltext(schluessel, 5, 2), ".", Teiltext(schluessel, 1, 4)});
}

// One part of the overview: its lines, made with a distinct list of its own,
// so that the parts can be made at the same time.
class TAbschnitt {
public:
    // gleichzeitig: long lists may be worked through in pieces at the same time.
    TAbschnitt(const TStrecken& strecken, const TNachschlagen& nachschlagen, TTextliste& bericht, bool gleichzeitig)
        : strecken_(strecken), nachschlagen_(nachschlagen), bericht_(bericht), werte_(sortierung_),
          gleichzeitig_(gleichzeitig)
    {
    }

    void Arbeitsnummern()
    {
        SammleVerbunden(&TStrecke::ArbNr);
        Zeile("Arbeitsnummer(n):");
        Umbrechen(werte_, 7, bericht_);
    }

    void Arbeitsbereich()
    {
        // the start and the end point of each section, one after the other
        Sammle(2 * strecken_.Anzahl(), [&](std::size_t i, std::string&) {
            const TStrecke& s = strecken_[i / 2];
            return Teiltext(i % 2 == 0 ? s.PAnf : s.PEnd, 1, 4);
        });
        Zeile("Arbeitsbereich (TK25):");
        Umbrechen(werte_, 11, bericht_);
    }

    void Temperatur()
    {
        std::string_view tiefste = "99", hoechste = "-99";
        for (const TStrecke& s : strecken_) {
            if (!IstGanzzahl(s.LuTemp))
                continue;
            if (VergleicheGanzzahl(s.LuTemp, tiefste) < 0)
                tiefste = s.LuTemp;
            if (VergleicheGanzzahl(s.LuTemp, hoechste) > 0)
                hoechste = s.LuTemp;
        }
        Zeile("Temperatur (Luft):");
        Zeile(Verbunden({einzug, tiefste, " bis ", hoechste, " Grad Celsius"}));
    }

    void Liniennummern()
    {
        Sammle(strecken_.Anzahl(), [&](std::size_t i, std::string& puffer) {
            puffer = strecken_[i].Liniennummer();
            return std::string_view(puffer);
        });
        Zeile("Linien- Schleifennummer(n):");
        Umbrechen(werte_, 7, bericht_);
    }

    // The offices and then the observers, from one list of observer codes.
    void VermessungsstellenUndBeobachter()
    {
        SammleVerbunden(&TStrecke::Beob);
        Zeile("Vermessungsstelle(n):");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            zeilen.push_back(Eingerueckt(Trimme(b.Stelle)));
        });
        Zeile("Beobachter:");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            zeilen.push_back(Verbunden({einzug, eintrag, " = ", Trimme(b.Name), " / ", Trimme(b.Stelle)}));
        });
    }
    void Instrumente()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Instr);
        Zeile("Instrument(e):");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(Beobachtercode(eintrag));
            std::string_view code = AbFuenf(eintrag);
            auto i = nachschlagen_.SucheInstrument(StrToInt(code));
            zeilen.push_back(Verbunden(
                {einzug, Trimme(b.Name), " : ", Trimme(code), " = ", Trimme(i.Typ), ", Nr.", Trimme(i.Nummer)}));
        });
    }

    void Lattenpaare()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Latten, &TStrecke::LaStand);
        Zeile("Lattenpaar(e):");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(Beobachtercode(eintrag));
            std::string_view code = Teiltext(eintrag, 5, 4);
            auto l = nachschlagen_.SucheLattenpaar(StrToInt(code));
            constexpr std::string_view bolzen = " = Bolzenlatte";
            const std::string_view typ1 = Trimme(l.Typ1), nummer1 = Trimme(l.Nummer1);
            const std::string_view typ2 = Trimme(l.Typ2), nummer2 = Trimme(l.Nummer2);
            std::string erste;
            Anhaengen(erste, {einzug, Trimme(b.Name), " : ", code, " = "},
                      typ1.size() + 5 + nummer1.size() + bolzen.size());
            // the second staff under the first, the prefix blanked
            std::string zweite;
            zweite.reserve(erste.size() + typ2.size() + 5 + nummer2.size() + bolzen.size());
            zweite.assign(erste.size(), ' ');
            Anhaengen(erste, {typ1, ", Nr.", nummer1});
            Anhaengen(zweite, {typ2, ", Nr.", nummer2});
            std::string_view stand = Teiltext(eintrag, 9, 1);
            if (stand == "1" || stand == "2") {
                std::int32_t n1 = StrToInt(Trimme(l.Nummer1));
                std::int32_t n2 = StrToInt(Trimme(l.Nummer2));
                bool kleinere = stand == "1";
                if (n1 != n2) {
                    bool ersteMarkiert = kleinere ? n1 < n2 : n1 > n2;
                    (ersteMarkiert ? erste : zweite).append(bolzen);
                }
            }
            zeilen.push_back(std::move(erste));
            zeilen.push_back(std::move(zweite));
        });
    }

    void Ablesefolgen()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::AblFolge);
        Zeile("Ablesefolge(n):");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(Beobachtercode(eintrag));
            auto a = nachschlagen_.SucheAblesefolge(StrToInt(AbFuenf(eintrag)));
            zeilen.push_back(Verbunden({einzug, Trimme(b.Name), " = ", Trimme(a.Text1)}));
        });
    }

    void Messgenauigkeiten()
    {
        SammleVerbunden(&TStrecke::Beob, &TStrecke::Genau);
        Zeile("Vorg. Messgenauigkeit(en):");
        JeEintrag([&](std::string_view eintrag, std::size_t, TTextliste& zeilen) {
            auto b = nachschlagen_.SucheBeobachter(Beobachtercode(eintrag));
            auto f = nachschlagen_.SucheFehlergrenze(StrToInt(AbFuenf(eintrag)));
            zeilen.push_back(Verbunden({einzug, Trimme(b.Name), " = ", Trimme(f.Bezeichnung)}));
        });
    }

    // First and last day per observer code, gathered in one pass over the
    // sections; an observer's line considers the sections whose code equals
    // the listed entry byte for byte.
    void Messzeitraum()
    {
        struct Zeitraum {
            TDatumsschluessel Erster{"31129999"}, Letzter{"01011900"}; // 99991231 and 19000101
        };
        // per distinct code (byte for byte), numbered by the distinct list
        std::vector<Zeitraum> zeitraeume;
        Sammle(
            strecken_.Anzahl(), [&](std::size_t i, std::string&) { return strecken_[i].Beob; },
            [&](std::size_t i, std::size_t nummer) {
                if (nummer == zeitraeume.size())
                    zeitraeume.emplace_back();
                Zeitraum& z = zeitraeume[nummer];
                TDatumsschluessel schluessel(strecken_[i].Datum);
                if (VergleicheOrdinal(schluessel.Text(), z.Erster.Text()) < 0)
                    z.Erster = schluessel;
                if (VergleicheOrdinal(schluessel.Text(), z.Letzter.Text()) >= 0)
                    z.Letzter = schluessel;
            });
        Zeile("Messzeitraum:");
        JeEintrag([&](std::string_view eintrag, std::size_t nummer, TTextliste& zeilen) {
            const Zeitraum& z = zeitraeume[nummer];
            auto b = nachschlagen_.SucheBeobachter(StrToInt(eintrag));
            zeilen.push_back(Verbunden({einzug, Trimme(b.Name), " = ", GedrucktesDatum(z.Erster.Text()), " bis ",
                                        GedrucktesDatum(z.Letzter.Text())}));
        });
    }

private:
    void Zeile(std::string zeile) { bericht_.push_back(std::move(zeile)); }

    // Calls f(entry, number, lines) for each entry of the list in order; f
    // appends the entry's lines.  A long list is cut into pieces whose lines
    // are made at the same time and then appended in order; of pieces that
    // fail, the first one's failure is thrown, as when made in order.
    template <class F>
    void JeEintrag(F&& f)
    {
        constexpr std::size_t kStueckMindestens = 8192, kStueckeHoechstens = 8;
        const std::size_t n = werte_.Anzahl(); // orders the list: from here on it is only read
        const std::size_t stuecke = gleichzeitig_ ? std::min(kStueckeHoechstens, n / kStueckMindestens) : 1;
        if (stuecke < 2) {
            for (std::size_t i = 0; i < n; ++i)
                f(werte_.AnStelle(i), werte_.NummerAnStelle(i), bericht_);
            return;
        }
        std::vector<TTextliste> zeilen(stuecke);
        JederAuftrag(stuecke, true, [&](std::size_t k) {
            for (std::size_t i = n * k / stuecke; i < n * (k + 1) / stuecke; ++i)
                f(werte_.AnStelle(i), werte_.NummerAnStelle(i), zeilen[k]);
        });
        HaengeAn(bericht_, zeilen);
    }

    // Empties the list and adds text(0, puffer) to text(anzahl - 1, puffer)
    // in this order; nummer(i, n) learns the number of each text in the
    // list.  A text may be made in its buffer.  The texts are made a few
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
                nummer(i - kVoraus, werte_.Hinzufuegen(texte[j], hashes[j]));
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
        Sammle(strecken_.Anzahl(), [&](std::size_t i, std::string& puffer) -> std::string_view {
            const TStrecke& s = strecken_[i];
            if constexpr (sizeof...(felder) == 1) {
                return ((s.*felder), ...); // the field itself, no copy
            } else {
                puffer.clear();
                (puffer.append(s.*felder), ...);
                return puffer;
            }
        });
    }

    const TStrecken& strecken_;
    const TNachschlagen& nachschlagen_;
    TTextliste& bericht_;
    plattform::Sortierung sortierung_;
    TWerteliste werte_;
    const bool gleichzeitig_;
};

// From this many sections on, the parts of the overview are made at the
// same time.
constexpr std::size_t kGleichzeitigAb = 8192;

} // namespace

void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht)
{
    SchreibeUebersicht(strecken, schltab, bericht,
                       strecken.Anzahl() >= kGleichzeitigAb && plattform::Rechenkerne() > 1);
}

void SchreibeUebersicht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht, bool gleichzeitig)
{
    using Teil = void (TAbschnitt::*)();
    static constexpr Teil teile[] = {
        &TAbschnitt::Arbeitsnummern,
        &TAbschnitt::Arbeitsbereich,
        &TAbschnitt::Temperatur,
        &TAbschnitt::Liniennummern,
        &TAbschnitt::VermessungsstellenUndBeobachter,
        &TAbschnitt::Instrumente,
        &TAbschnitt::Lattenpaare,
        &TAbschnitt::Ablesefolgen,
        &TAbschnitt::Messgenauigkeiten,
        &TAbschnitt::Messzeitraum,
    };
    constexpr std::size_t n = std::size(teile);
    const TNachschlagen nachschlagen(schltab);
    std::vector<TTextliste> zeilen(n);
    // the failure of the first part that fails, as when made one after the other
    JederAuftrag(n, gleichzeitig, [&](std::size_t i) {
        TAbschnitt abschnitt(strecken, nachschlagen, zeilen[i], gleichzeitig);
        (abschnitt.*teile[i])();
    });
    bericht.push_back(strichlinie);
    HaengeAn(bericht, zeilen, 1); // and the closing line
}

} // namespace mirelund
