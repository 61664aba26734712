#include "bericht/Werteliste.h"

#include <algorithm>
#include <functional>

namespace mirelund {

void TWerteliste::Leeren()
{
    eintraege_.clear();
    tabelle_.clear();
    texte_.clear();
    uebernommen_.clear();
    schluessel_.clear();
    rangschluessel_ = false;
    mitSchluessel_ = 0;
    reihenfolge_.clear();
    geordnet_ = true;
}

void TWerteliste::NurNochLesen(bool gleichzeitig)
{
    Ordne(gleichzeitig);
    std::vector<Eintrag>().swap(eintraege_);
    std::vector<Platz>().swap(tabelle_);
    std::string().swap(schluessel_);
    std::string().swap(puffer_);
    mitSchluessel_ = 0;
}

namespace {

std::uint32_t Marke(std::size_t hash) noexcept
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

// Merges pieces sorted each (grenze(k) to grenze(k + 1)) in rounds, pairs
// of them at the same time, into one sorted range.
template <class Grenze, class Kleiner>
void MischeInRunden(std::size_t stuecke, Grenze&& grenze, Kleiner&& kleiner)
{
    for (std::size_t breite = 1; breite < stuecke; breite *= 2) {
        const std::size_t paare = (stuecke + 2 * breite - 1) / (2 * breite);
        JederAuftrag(paare, true, [&](std::size_t p) {
            const std::size_t von = 2 * breite * p, mitte = std::min(von + breite, stuecke),
                              bis = std::min(von + 2 * breite, stuecke);
            if (mitte < bis)
                std::inplace_merge(grenze(von), grenze(mitte), grenze(bis), kleiner);
        });
    }
}

// An entry whose key has at most eight bytes, to be sorted: the key's bytes
// as a number (the first the highest, filled up with zeros), then its
// length and the entry's index.  In this order of the two numbers the keys
// are sorted, and among equal keys the entries by their index.
struct Kurzeintrag {
    std::uint64_t Anfang, Rest; // Rest: length << 32 | index
    bool operator<(const Kurzeintrag& o) const noexcept { return Anfang != o.Anfang ? Anfang < o.Anfang : Rest < o.Rest; }
};

// Sorts entries that stand in the order of their index, stably by their
// digits from the lowest: the length, then the key's bytes from its last
// on.  A digit that is the same in all entries takes no pass.
void SortiereNachStellen(Kurzeintrag* anfang, Kurzeintrag* ende, Kurzeintrag* puffer)
{
    const std::size_t n = static_cast<std::size_t>(ende - anfang);
    if (n < 2)
        return;
    // the counts of the length (digit 0) and of each byte of the key (1 to 8, from the last)
    std::vector<std::uint32_t> zaehler(9 * 256, 0);
    std::uint32_t* z = zaehler.data();
    for (const Kurzeintrag* e = anfang; e != ende; ++e) {
        const std::uint64_t a = e->Anfang;
        ++z[e->Rest >> 32];
        for (unsigned b = 0; b < 8; ++b)
            ++z[256 * (b + 1) + ((a >> (8 * b)) & 0xFFu)];
    }
    Kurzeintrag *von = anfang, *nach = puffer;
    auto durchgang = [&](std::uint32_t* stelle, auto ziffer) {
        if (stelle[ziffer(*von)] == n)
            return; // every entry the same here
        std::uint32_t summe = 0;
        for (std::size_t d = 0; d < 256; ++d) {
            const std::uint32_t c = stelle[d];
            stelle[d] = summe;
            summe += c;
        }
        for (const Kurzeintrag* e = von; e != von + n; ++e)
            nach[stelle[ziffer(*e)]++] = *e;
        std::swap(von, nach);
    };
    durchgang(z, [](const Kurzeintrag& e) { return static_cast<std::size_t>(e.Rest >> 32); });
    for (unsigned b = 0; b < 8; ++b)
        durchgang(z + 256 * (b + 1),
                  [b](const Kurzeintrag& e) { return static_cast<std::size_t>((e.Anfang >> (8 * b)) & 0xFFu); });
    if (von != anfang)
        std::copy(von, von + n, anfang);
}

} // namespace

void TWerteliste::Uebernimm(std::span<TWerteliste* const> teile, bool gleichzeitig)
{
    // the places of each list's entries, then the entries themselves, each list in a job of its own
    std::vector<std::size_t> ab(teile.size() + 1, eintraege_.size());
    std::vector<const char*> texte(teile.size(), nullptr);
    for (std::size_t k = 0; k < teile.size(); ++k) {
        TWerteliste& teil = *teile[k];
        ab[k + 1] = ab[k] + teil.eintraege_.size();
        if (!teil.texte_.empty()) {
            uebernommen_.push_back(std::make_unique<std::string>(std::move(teil.texte_)));
            texte[k] = uebernommen_.back()->data();
        }
        for (auto& t : teil.uebernommen_)
            uebernommen_.push_back(std::move(t));
    }
    if (ab.back() == eintraege_.size())
        return;
    eintraege_.resize(ab.back());
    geordnet_ = false;
    JederAuftrag(teile.size(), gleichzeitig, [&](std::size_t k) {
        TWerteliste& teil = *teile[k];
        Eintrag* ziel = eintraege_.data() + ab[k];
        for (const Eintrag& e : teil.eintraege_) {
            *ziel = Eintrag{e.Hash, 0, e.TextLaenge};
            (ziel++)->Aussen = e.Aussen ? e.Aussen : (e.TextLaenge != 0 ? texte[k] + e.Text : nullptr);
        }
        std::vector<Eintrag>().swap(teil.eintraege_);
        std::vector<Platz>().swap(teil.tabelle_);
        teil.Leeren();
    });
}

void TWerteliste::Wachse()
{
    std::size_t groesse = tabelle_.empty() ? 64 : 2 * tabelle_.size();
    while (groesse < 2 * (eintraege_.size() + 1))
        groesse *= 2;
    tabelle_.assign(groesse, Platz{0, 0});
    const std::size_t maske = groesse - 1;
    for (std::size_t i = 0; i < eintraege_.size(); ++i) {
        std::size_t platz = eintraege_[i].Hash & maske;
        while (tabelle_[platz].Index != 0)
            platz = (platz + 1) & maske;
        tabelle_[platz] = {static_cast<std::uint32_t>(i + 1), Marke(eintraege_[i].Hash)};
    }
}

std::size_t TWerteliste::Hinzufuegen(std::string_view text, std::size_t hash, bool bleibt)
{
    if (2 * (eintraege_.size() + 1) > tabelle_.size())
        Wachse();
    const std::uint32_t marke = Marke(hash);
    const std::size_t maske = tabelle_.size() - 1;
    std::size_t platz = hash & maske;
    for (; tabelle_[platz].Index != 0; platz = (platz + 1) & maske) {
        if (tabelle_[platz].Marke != marke)
            continue;
        const std::size_t i = tabelle_[platz].Index - 1;
        const Eintrag& e = eintraege_[i];
        if (e.Hash == hash && e.TextLaenge == text.size() && GleicheBytes(Text(e).data(), text.data(), text.size()))
            return i; // the same bytes again
    }
    if (bleibt) {
        eintraege_.push_back(Eintrag{hash, 0, text.size()});
        eintraege_.back().Aussen = text.data();
    } else {
        eintraege_.push_back(Eintrag{hash, texte_.size(), text.size()});
        texte_.append(text);
    }
    tabelle_[platz] = {static_cast<std::uint32_t>(eintraege_.size()), marke};
    geordnet_ = false;
    return eintraege_.size() - 1;
}

int TWerteliste::VergleicheTexte(std::string_view a, std::string_view b) const
{
    if (!rangschluessel_)
        return sortierung_.Vergleiche(a, b);
    // by their ranks, byte for byte, as their keys of ranks would
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned x = raenge_[static_cast<unsigned char>(a[i])], y = raenge_[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void TWerteliste::Ordne(bool gleichzeitig) const
{
    if (geordnet_)
        return;
    if (eintraege_.size() == 1) {
        // alone in the list: no key to order it by (that of a long text takes several times its room)
        reihenfolge_.assign(1, {Text(eintraege_[0]).data(), static_cast<std::uint32_t>(eintraege_[0].TextLaenge), 0});
        geordnet_ = true;
        return;
    }
    if (sortierung_.OrdnetListen()) {
        // a comparison without keys orders the whole list at once
        std::vector<std::string_view> texte(eintraege_.size());
        for (std::size_t i = 0; i < eintraege_.size(); ++i)
            texte[i] = Text(eintraege_[i]);
        std::vector<std::uint32_t> erste;
        sortierung_.OrdneListe(texte, erste);
        reihenfolge_.clear();
        for (std::uint32_t i : erste)
            reihenfolge_.push_back({texte[i].data(), static_cast<std::uint32_t>(texte[i].size()), i});
        geordnet_ = true;
        return;
    }
    if (mitSchluessel_ == 0) {
        // the kind of key, chosen once for the list (a short list takes the
        // ranks where they have been found already)
        raenge_ = eintraege_.size() >= kRaengeAb ? sortierung_.Raenge() : sortierung_.GefundeneRaenge();
        rangschluessel_ = raenge_ != nullptr;
    }
    if (rangschluessel_ && mitSchluessel_ < eintraege_.size()) {
        // a rank per byte, of the first kSchluesselHoechstens: the places of
        // the keys first, then the keys themselves, in pieces at the same
        // time, each piece noting whether a byte of its texts has no rank
        std::size_t ort = schluessel_.size();
        for (std::size_t i = mitSchluessel_; i < eintraege_.size(); ++i) {
            const Eintrag& e = eintraege_[i];
            e.Schluessel = ort;
            // one byte more than kept marks a key cut short
            e.SchluesselLaenge = std::min(e.TextLaenge, kSchluesselHoechstens + 1);
            ort += std::min(e.TextLaenge, kSchluesselHoechstens);
        }
        schluessel_.resize(ort);
        const std::size_t von = mitSchluessel_;
        std::vector<char> ohne(Stueckzahl(eintraege_.size() - von, gleichzeitig), 0);
        JedesStueck(eintraege_.size() - von, gleichzeitig, [&](std::size_t k, std::size_t a, std::size_t b) {
            unsigned fehlt = 0; // bit 31 from a byte without a rank (0 - 1)
            for (std::size_t i = von + a; i < von + b; ++i) {
                const Eintrag& e = eintraege_[i];
                const char* text = Text(e).data();
                char* ziel = schluessel_.data() + e.Schluessel;
                const std::size_t n = std::min(e.SchluesselLaenge, kSchluesselHoechstens);
                for (std::size_t j = 0; j < n; ++j) {
                    const unsigned rang = raenge_[static_cast<unsigned char>(text[j])];
                    ziel[j] = static_cast<char>(rang);
                    fehlt |= rang - 1u;
                }
                for (std::size_t j = n; j < e.TextLaenge; ++j) // beyond the key
                    fehlt |= raenge_[static_cast<unsigned char>(text[j])] - 1u;
            }
            ohne[k] = (fehlt >> 31) != 0;
        });
        if (std::find(ohne.begin(), ohne.end(), 1) != ohne.end()) {
            // a text without ranks: every text takes its collation key
            schluessel_.clear();
            mitSchluessel_ = 0;
            rangschluessel_ = false;
        } else {
            mitSchluessel_ = eintraege_.size();
        }
    }
    // Of a long key only its beginning is kept (a text's key can take
    // several times its bytes); where two such beginnings are equal, the
    // texts themselves are compared.
    for (; mitSchluessel_ < eintraege_.size(); ++mitSchluessel_) {
        const Eintrag& e = eintraege_[mitSchluessel_];
        e.Schluessel = schluessel_.size();
        sortierung_.Schluessel(Text(e), puffer_);
        schluessel_.append(puffer_, 0, kSchluesselHoechstens + 1);
        // one byte more than kept marks a key cut short
        e.SchluesselLaenge = schluessel_.size() - e.Schluessel;
        if (e.SchluesselLaenge > kSchluesselHoechstens)
            schluessel_.pop_back();
    }
    // Sorted by key, and among equal keys the text added first.  The first
    // sixteen bytes of each key, filled up with zeros, as two numbers decide
    // most comparisons without a look into the keys' store; where they are
    // equal and neither key is longer, the shorter key begins the other one
    // and comes first.  The entries themselves are not looked into at all.
    struct Sortiereintrag {
        std::uint64_t Anfang, Weiter;
        const char* Schluessel;
        std::uint32_t Laenge, Index;
    };
    auto zahl = [](std::string_view k, std::size_t von) {
        // the bytes from von on, the first the highest
        const std::size_t n = k.size() > von ? std::min<std::size_t>(k.size() - von, 8) : 0;
        return n ? Umgedreht(Anfangszahl(k.data() + von, n)) : std::uint64_t{0};
    };
    // By ranks the comparison asks nothing of the collation, which belongs
    // to one job: the list is then made, sorted and read in pieces at the
    // same time (pieces sorted and merged in rounds give the one order there
    // is: no two entries are equal, by their index).
    const bool inStuecken = rangschluessel_ && gleichzeitig;
    if (std::all_of(eintraege_.begin(), eintraege_.end(),
                    [](const Eintrag& e) { return e.SchluesselLaenge <= 8; })) {
        OrdneKurz(inStuecken);
        return;
    }
    std::vector<Sortiereintrag> liste(eintraege_.size());
    JedesStueck(liste.size(), inStuecken, [&](std::size_t, std::size_t von, std::size_t bis) {
        for (std::size_t i = von; i < bis; ++i) {
            std::string_view k = Schluessel(eintraege_[i]);
            liste[i] = {zahl(k, 0), zahl(k, 8), k.data(), static_cast<std::uint32_t>(eintraege_[i].SchluesselLaenge),
                        static_cast<std::uint32_t>(i)};
        }
    });
    auto vergleiche = [&](const Sortiereintrag& a, const Sortiereintrag& b) {
        if (a.Anfang != b.Anfang)
            return a.Anfang < b.Anfang ? -1 : 1;
        if (a.Weiter != b.Weiter)
            return a.Weiter < b.Weiter ? -1 : 1;
        if (a.Laenge <= 16 && b.Laenge <= 16)
            return a.Laenge == b.Laenge ? 0 : (a.Laenge < b.Laenge ? -1 : 1);
        const std::size_t la = std::min<std::size_t>(a.Laenge, kSchluesselHoechstens),
                          lb = std::min<std::size_t>(b.Laenge, kSchluesselHoechstens);
        const int c = std::string_view(a.Schluessel, la).compare(std::string_view(b.Schluessel, lb));
        if (c != 0 || (a.Laenge <= kSchluesselHoechstens && b.Laenge <= kSchluesselHoechstens))
            return c;
        // the beginnings are equal: a key cut short is the longer one, and of two, the texts decide
        if (a.Laenge <= kSchluesselHoechstens || b.Laenge <= kSchluesselHoechstens)
            return a.Laenge <= kSchluesselHoechstens ? -1 : 1;
        return VergleicheTexte(Text(eintraege_[a.Index]), Text(eintraege_[b.Index]));
    };
    const auto kleiner = [&](const Sortiereintrag& a, const Sortiereintrag& b) {
        int c = vergleiche(a, b);
        return c != 0 ? c < 0 : a.Index < b.Index;
    };
    const std::size_t stuecke = Stueckzahl(liste.size(), inStuecken);
    if (stuecke < 2) {
        std::sort(liste.begin(), liste.end(), kleiner);
    } else {
        const auto grenze = [&](std::size_t k) {
            return liste.begin() + static_cast<std::ptrdiff_t>(liste.size() * k / stuecke);
        };
        JederAuftrag(stuecke, true, [&](std::size_t k) { std::sort(grenze(k), grenze(k + 1), kleiner); });
        MischeInRunden(stuecke, grenze, kleiner);
    }
    Behalte(liste, inStuecken, [](const Sortiereintrag& e) { return e.Index; },
            [&](const Sortiereintrag& a, const Sortiereintrag& b) { return vergleiche(a, b) == 0; });
}

// Of equal keys the first stays: each piece of the sorted list writes its
// own where its entries stand, then they are moved up behind the pieces
// before.  index: an item's entry; gleich: whether two items' keys are equal.
template <class Liste, class Index, class Gleich>
void TWerteliste::Behalte(const Liste& liste, bool gleichzeitig, Index&& index, Gleich&& gleich) const
{
    const std::size_t teile = Stueckzahl(liste.size(), gleichzeitig);
    std::vector<std::size_t> bleiben(teile, 0);
    reihenfolge_.resize(liste.size());
    JedesStueck(liste.size(), gleichzeitig, [&](std::size_t k, std::size_t von, std::size_t bis) {
        std::size_t ziel = von;
        for (std::size_t i = von; i < bis; ++i) {
#if defined(__GNUC__) || defined(__clang__)
            // the entries are looked up out of order: a few ahead into the cache
            if (i + 8 < bis)
                __builtin_prefetch(&eintraege_[index(liste[i + 8])]);
#endif
            if (i == 0 || !gleich(liste[i - 1], liste[i])) {
                const std::uint32_t nummer = index(liste[i]);
                const Eintrag& e = eintraege_[nummer];
                reihenfolge_[ziel++] = {Text(e).data(), static_cast<std::uint32_t>(e.TextLaenge), nummer};
            }
        }
        bleiben[k] = ziel - von;
    });
    std::size_t ende = bleiben[0];
    for (std::size_t k = 1; k < teile; ++k) {
        const auto von = reihenfolge_.begin() + static_cast<std::ptrdiff_t>(liste.size() * k / teile);
        ende = static_cast<std::size_t>(std::copy(von, von + static_cast<std::ptrdiff_t>(bleiben[k]),
                                                  reihenfolge_.begin() + static_cast<std::ptrdiff_t>(ende)) -
                                        reihenfolge_.begin());
    }
    reihenfolge_.resize(ende);
    geordnet_ = true;
}

// Ordne for keys of at most eight bytes: sorted by their digits, in pieces
// at the same time (gleichzeitig), which are merged in rounds.
void TWerteliste::OrdneKurz(bool gleichzeitig) const
{
    std::vector<Kurzeintrag> liste(eintraege_.size());
    JedesStueck(liste.size(), gleichzeitig, [&](std::size_t, std::size_t von, std::size_t bis) {
        for (std::size_t i = von; i < bis; ++i) {
            const Eintrag& e = eintraege_[i];
            const std::size_t n = e.SchluesselLaenge;
            liste[i] = {n ? Umgedreht(Anfangszahl(schluessel_.data() + e.Schluessel, n)) : 0,
                        (std::uint64_t{n} << 32) | i};
        }
    });
    const std::size_t stuecke = Stueckzahl(liste.size(), gleichzeitig);
    const auto grenze = [&](std::size_t k) { return liste.data() + liste.size() * k / stuecke; };
    {
        std::vector<Kurzeintrag> puffer(liste.size());
        JederAuftrag(stuecke, gleichzeitig, [&](std::size_t k) {
            SortiereNachStellen(grenze(k), grenze(k + 1), puffer.data() + (grenze(k) - liste.data()));
        });
    }
    MischeInRunden(stuecke, grenze, std::less<>());
    Behalte(liste, gleichzeitig, [](const Kurzeintrag& e) { return static_cast<std::uint32_t>(e.Rest); },
            [](const Kurzeintrag& a, const Kurzeintrag& b) {
                return a.Anfang == b.Anfang && (a.Rest >> 32) == (b.Rest >> 32);
            });
}

std::uint32_t TRohwerte::Weiter(std::string_view text, std::uint64_t kopf, std::uint64_t hash)
{
    const std::size_t n = text.size();
    const std::uint32_t laenge = Laenge(n);
    for (std::size_t platz = static_cast<std::size_t>(hash >> verschiebung_);; platz = (platz + 1) & maske_) {
        const Platz& pl = tabelle_[platz];
        if (pl.Index == 0)
            return Neu(text, kopf, hash);
        if (pl.Kopf == kopf && pl.Laenge == laenge && (n <= 8 || GleicherRest(pl.Index - 1, text)))
            return pl.Index - 1;
    }
}

std::uint32_t TRohwerte::Neu(std::string_view text, std::uint64_t kopf, std::uint64_t hash)
{
    eintraege_.push_back(Eintrag{text.data(), text.size(), kopf, hash});
    auto setze = [&](std::size_t i) {
        const Eintrag& e = eintraege_[i];
        const std::size_t maske = tabelle_.size() - 1;
        std::size_t platz = static_cast<std::size_t>(e.Hash >> verschiebung_);
        while (tabelle_[platz].Index != 0)
            platz = (platz + 1) & maske;
        tabelle_[platz] = {e.Kopf, static_cast<std::uint32_t>(i + 1), Laenge(e.Laenge)};
    };
    if (MussWachsen(eintraege_.size(), tabelle_.size())) {
        tabelle_.assign(2 * tabelle_.size(), Platz{0, 0, kFrei});
        --verschiebung_;
        maske_ = tabelle_.size() - 1;
        for (std::size_t i = 0; i < eintraege_.size(); ++i)
            setze(i);
    } else {
        setze(eintraege_.size() - 1);
    }
    return static_cast<std::uint32_t>(eintraege_.size() - 1);
}

std::uint32_t TPaarliste::Weiter(std::uint64_t paar)
{
    for (std::size_t platz = Ort(paar);; platz = (platz + 1) & maske_) {
        const Platz& pl = tabelle_[platz];
        if (pl.Index == 0)
            return Neu(paar);
        if (pl.Paar == paar)
            return static_cast<std::uint32_t>(pl.Index - 1);
    }
}

std::uint32_t TPaarliste::Neu(std::uint64_t paar)
{
    paare_.push_back(paar);
    auto setze = [&](std::uint64_t p, std::size_t index) {
        const std::size_t maske = tabelle_.size() - 1;
        std::size_t platz = Ort(p);
        while (tabelle_[platz].Index != 0)
            platz = (platz + 1) & maske;
        tabelle_[platz] = {p, index + 1};
    };
    if (MussWachsen(paare_.size(), tabelle_.size())) {
        tabelle_.assign(2 * tabelle_.size(), Platz{0, 0});
        --verschiebung_;
        maske_ = tabelle_.size() - 1;
        for (std::size_t i = 0; i < paare_.size(); ++i)
            setze(paare_[i], i);
    } else {
        setze(paar, paare_.size() - 1);
    }
    return static_cast<std::uint32_t>(paare_.size() - 1);
}

} // namespace mirelund
