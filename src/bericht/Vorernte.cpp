#include "bericht/Vorernte.h"

#include "bericht/Ernte.h"
#include "plattform/Sortierung.h"

#include <atomic>
#include <vector>

namespace mirelund {

struct TVorernte::Impl {
    // for the areas' lists of line numbers, which never ask it
    plattform::Sortierung Sortierung;
    // the list of the line numbers of the file's first area (number 0), which
    // takes over those of the others: the summary's list of the part
    std::unique_ptr<TUebersicht::TListe> Erste;
    // by area number: the run of its sections so far, and their number
    struct TBereich {
        std::unique_ptr<TErnte> Ernte;
        std::size_t Bis = 0;
    };
    std::unique_ptr<TBereich[]> Bereiche;
    std::size_t Hoechstens = 0;
    std::uint64_t Groesse = 0;
    struct TVerbunden {
        std::size_t Bereich, Ab, Anzahl;
    };
    std::vector<TVerbunden> Folge; // the areas that count, in file order
    std::atomic<bool> Gueltig{false};
    std::atomic<bool> Raenge{false}; // asked for once
    bool Fertig = false;
};

TVorernte::TVorernte() : impl_(std::make_unique<Impl>()) {}
TVorernte::~TVorernte() = default;

void TVorernte::Beginne(std::size_t hoechstens, std::uint64_t groesse)
{
    Impl& i = *impl_;
    i.Bereiche = std::make_unique<Impl::TBereich[]>(hoechstens);
    i.Erste = std::make_unique<TUebersicht::TListe>();
    i.Hoechstens = hoechstens;
    i.Groesse = groesse;
    i.Folge.clear();
    i.Folge.reserve(hoechstens);
    i.Fertig = false;
    i.Gueltig = true;
}

void TVorernte::Gelesen(std::size_t bereich, const TStrecken& strecken, std::size_t n, std::uint64_t bytes,
                        std::uint64_t umfang, bool ganz) noexcept
{
    Impl& i = *impl_;
    if (!i.Gueltig || bereich >= i.Hoechstens)
        return;
    if (UebersichtInTeilen(strecken.Anzahl(), bytes, i.Groesse)) {
        i.Gueltig = false; // gathered part by part, from the joined sections
        return;
    }
    Impl::TBereich& b = i.Bereiche[bereich];
    try {
        if (!b.Ernte) {
            b.Ernte = std::make_unique<TErnte>();
            if (bereich == 0) {
                b.Ernte->Linien = &i.Erste->Werte;
            } else {
                b.Ernte->EigeneLinien = std::make_unique<TWerteliste>(i.Sortierung);
                b.Ernte->Linien = b.Ernte->EigeneLinien.get();
            }
            // room for the line numbers of the sections the area will have, by those so far (at most one
            // per section; for the first area's list those it takes over too), so that the lists are not
            // moved as they grow (the room not written is not taken)
            if (bytes > 0 && umfang > bytes) {
                const double je = static_cast<double>(strecken.Anzahl()) / static_cast<double>(bytes) * 1.25;
                const auto erwartet =
                    static_cast<std::size_t>(je * static_cast<double>(bereich == 0 ? i.Groesse : umfang)) + 64;
                b.Ernte->Linien->Vorsehen(erwartet);
                b.Ernte->Linienwerte.reserve(erwartet);
            }
        }
        // the sections that have come since, as if gathered at once
        if (n > b.Bis)
            b.Ernte->Sammle(strecken, b.Bis, n, kAlleTeile);
        b.Bis = n;
    } catch (...) {
        i.Gueltig = false;
        return;
    }
    // A long list of line numbers is ordered by ranks, which the first
    // area that is done finds meanwhile (once per process).
    const bool lang =
        ganz && bytes > 0 &&
        static_cast<double>(strecken.Anzahl()) * static_cast<double>(i.Groesse) / static_cast<double>(bytes) >=
            static_cast<double>(TWerteliste::kRaengeAb);
    if (lang && !i.Raenge.exchange(true)) {
        try {
            plattform::Sortierung().Raenge();
        } catch (...) {
            // only a head start: the list asks for them itself when it is ordered
        }
    }
}

void TVorernte::Verbunden(std::size_t bereich, std::size_t ab, std::size_t anzahl) noexcept
{
    Impl& i = *impl_;
    if (i.Folge.size() < i.Hoechstens) // (room reserved for all)
        i.Folge.push_back({bereich, ab, anzahl});
    else
        i.Gueltig = false;
}

void TVorernte::Fertig() noexcept { impl_->Fertig = true; }

bool TVorernte::Bereit(const TStrecken& strecken) const noexcept
{
    const Impl& i = *impl_;
    if (!i.Fertig || !i.Gueltig || UebersichtInTeilen(strecken))
        return false;
    // every section in one area's run, in file order (but each area's last one)
    std::size_t ab = 0;
    for (const auto& v : i.Folge) {
        const Impl::TBereich& b = i.Bereiche[v.Bereich];
        if (v.Ab != ab || (v.Anzahl > 0 && (!b.Ernte || b.Bis != v.Anzahl - 1)))
            return false;
        ab += v.Anzahl;
    }
    return ab == strecken.Anzahl() && ab > 0;
}

void TVorernte::Leeren() noexcept
{
    Impl& i = *impl_;
    i.Gueltig = false;
    for (std::size_t k = 0; k < i.Hoechstens; ++k)
        i.Bereiche[k].Ernte.reset();
    i.Erste.reset();
}

std::vector<TErnte> Ernte(const TStrecken& strecken, TVorernte& vorernte, std::unique_ptr<TUebersicht::TListe>& linien)
{
    if (!vorernte.Bereit(strecken))
        return {};
    TVorernte::Impl& i = vorernte.Inneres();
    std::size_t laeufe = 0;
    for (const auto& v : i.Folge)
        laeufe += v.Anzahl > 0 ? 2 : 0;
    // each area's run, then one of its last section, which the next areas' first lines may have changed
    std::vector<TErnte> ernten;
    ernten.reserve(laeufe);
    for (const auto& v : i.Folge) {
        if (v.Anzahl == 0)
            continue;
        ernten.push_back(std::move(*i.Bereiche[v.Bereich].Ernte));
        i.Bereiche[v.Bereich].Ernte.reset();
        TErnte& letzte = ernten.emplace_back();
        letzte.EigeneLinien = std::make_unique<TWerteliste>(i.Sortierung);
        letzte.Linien = letzte.EigeneLinien.get();
        letzte.Sammle(strecken, v.Ab + v.Anzahl - 1, v.Ab + v.Anzahl, kAlleTeile);
    }
    if (ernten[0].Linien == &i.Erste->Werte) {
        // the file's first area comes first: its list takes over the others
        i.Erste->Werte.Vorsehen(strecken.Anzahl());
        VerbindeLinien(ernten, 1, i.Erste->Werte);
        linien = std::move(i.Erste);
    } else {
        linien->Werte.Leeren();
        linien->Werte.Vorsehen(strecken.Anzahl());
        VerbindeLinien(ernten, 0, linien->Werte);
    }
    return ernten;
}

} // namespace mirelund
