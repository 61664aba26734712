// What the summary gathers from the sections before it makes its parts:
// the runs of sections (TErnte, TStreckenquelle) and the lists they fill.
// Used by the summary's own files only.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "bericht/Kopfdaten.h"
#include "bericht/Vorernte.h"
#include "bericht/Werteliste.h"
#include "plattform/Sortierung.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace mirelund {

// Compares two integers (IstGanzzahl) by value, at any length.
int VergleicheGanzzahl(std::string_view a, std::string_view b) noexcept;

// A distinct list with the collation it orders by.
struct TUebersicht::TListe {
    plattform::Sortierung Sortierung;
    TWerteliste Werte{Sortierung};
};

constexpr std::uint16_t Bit(Teil teil) noexcept
{
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(teil));
}

// Every part.
constexpr auto kAlleTeile = static_cast<std::uint16_t>((1u << kTeileDerUebersicht) - 1);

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
            Zahl = Umgedreht(k); // its first byte the highest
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

// The value of an integer text (IstGanzzahl) of up to 18 digits after its
// leading zeros: 1, and the value in wert; 2 for an integer of more digits,
// 0 for a text that is no integer.
inline int Ganzzahlwert(std::string_view t, std::int64_t& wert) noexcept
{
    const std::size_t n = t.size();
    const bool negativ = n != 0 && t[0] == '-';
    std::size_t i = negativ ? 1 : 0;
    if (i == n)
        return 0;
    while (i < n && t[i] == '0')
        ++i; // leading zeros
    const std::size_t ziffern = n - i;
    std::uint64_t w = 0; // past 18 digits it runs over, unused then
    for (; i < n; ++i) {
        const auto d = static_cast<unsigned>(static_cast<unsigned char>(t[i])) - '0';
        if (d > 9)
            return 0;
        w = 10 * w + d;
    }
    if (ziffern > 18)
        return 2;
    wert = negativ ? -static_cast<std::int64_t>(w) : static_cast<std::int64_t>(w);
    return 1;
}

// The lowest and the highest temperature that is an integer, each the
// first of its value.  The values of both, where they have few digits, are
// kept beside them, so that most temperatures are compared as numbers.
struct TTemperaturen {
    std::string_view Tiefste = "99", Hoechste = "-99";

    void Nimm(std::string_view t) noexcept
    {
        std::int64_t w = 0;
        const int art = Ganzzahlwert(t, w);
        if (art == 0)
            return;
        if ((art == 1 && tiefsteKurz_) ? w < tiefste_ : VergleicheGanzzahl(t, Tiefste) < 0)
            Setze(Tiefste, tiefste_, tiefsteKurz_, t, w, art == 1);
        if ((art == 1 && hoechsteKurz_) ? w > hoechste_ : VergleicheGanzzahl(t, Hoechste) > 0)
            Setze(Hoechste, hoechste_, hoechsteKurz_, t, w, art == 1);
    }
    // Those of later sections.
    void Nimm(const TTemperaturen& spaeter) noexcept
    {
        if (VergleicheGanzzahl(spaeter.Tiefste, Tiefste) < 0)
            Setze(Tiefste, tiefste_, tiefsteKurz_, spaeter.Tiefste, spaeter.tiefste_, spaeter.tiefsteKurz_);
        if (VergleicheGanzzahl(spaeter.Hoechste, Hoechste) > 0)
            Setze(Hoechste, hoechste_, hoechsteKurz_, spaeter.Hoechste, spaeter.hoechste_, spaeter.hoechsteKurz_);
    }

private:
    static void Setze(std::string_view& text, std::int64_t& wert, bool& kurz, std::string_view t, std::int64_t w,
                      bool k) noexcept
    {
        text = t;
        wert = w;
        kurz = k;
    }
    std::int64_t tiefste_ = 99, hoechste_ = -99;
    bool tiefsteKurz_ = true, hoechsteKurz_ = true;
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

    // What a part makes its entries of, as TStreckenquelle gives it.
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
    void Sammle(const TStrecken& strecken, std::size_t von, std::size_t bis, std::uint16_t teile);

private:
    template <bool alle> // every part
    void SammleTeile(const TStrecken& strecken, std::size_t von, std::size_t bis, std::uint16_t teile);
};

// The sections themselves as one run, every section's values as they come,
// for the overview part by part: each part then takes no room but that of
// its distinct list.
class TStreckenquelle {
public:
    explicit TStreckenquelle(const TStrecken& strecken) : s_(strecken) {}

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
std::vector<TErnte> Ernte(const TStrecken& strecken, bool gleichzeitig, TUebersicht::TListe& linien);

// The same from what was gathered while the work file was read in areas
// (TVorernte): empty where that is not all of the sections, or is not to be
// used.  linien may be replaced by the list the first area filled.
std::vector<TErnte> Ernte(const TStrecken& strecken, TVorernte& vorernte, std::unique_ptr<TUebersicht::TListe>& linien);

// linien (the list of the line numbers' part) takes over, after its own
// entries, the lists of the runs from erste on, and the first run's values
// of the first sections of each line number those of all runs (in the
// order of the lists taken over); the first run then reads linien.
void VerbindeLinien(std::vector<TErnte>& ernten, std::size_t erste, TWerteliste& linien);

} // namespace mirelund
