#include "arbeitsdatei/Bereiche.h"

#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Leser.h"
#include "basis/Fehler.h"
#include "plattform/Auftraege.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#if defined(__has_include)
#if __has_include(<valgrind/helgrind.h>)
#include <valgrind/helgrind.h>
#endif
#endif
#ifndef ANNOTATE_RWLOCK_CREATE
#define ANNOTATE_RWLOCK_CREATE(lock)
#define ANNOTATE_RWLOCK_DESTROY(lock)
#define ANNOTATE_RWLOCK_ACQUIRED(lock, schreibend)
#define ANNOTATE_RWLOCK_RELEASED(lock, schreibend)
#define ANNOTATE_BENIGN_RACE_SIZED(stelle, groesse, text)
#endif

namespace mirelund {

namespace {

// A lock held for a few instructions: the rest of an area, which its reader
// takes from and a thread that splits it cuts short.  It is taken once per
// load.  Where the race checker's header is at hand, it is told that this
// is a lock (it does not see into atomics); natively that costs a few
// instructions and changes nothing.
class TRiegel {
public:
    TRiegel() noexcept
    {
        ANNOTATE_RWLOCK_CREATE(this);
        ANNOTATE_BENIGN_RACE_SIZED(&zu_, sizeof zu_, "the lock's own flag");
    }
    ~TRiegel() { ANNOTATE_RWLOCK_DESTROY(this); }
    TRiegel(const TRiegel&) = delete;
    TRiegel& operator=(const TRiegel&) = delete;

    void Zu() noexcept
    {
        while (zu_.exchange(true, std::memory_order_acquire))
            while (zu_.load(std::memory_order_relaxed)) {
            }
        ANNOTATE_RWLOCK_ACQUIRED(this, 1);
    }
    void Auf() noexcept
    {
        ANNOTATE_RWLOCK_RELEASED(this, 1);
        zu_.store(false, std::memory_order_release);
    }

private:
    std::atomic<bool> zu_{false};
};

class TVerriegelt {
public:
    explicit TVerriegelt(TRiegel& riegel) noexcept : riegel_(riegel) { riegel_.Zu(); }
    ~TVerriegelt() { riegel_.Auf(); }
    TVerriegelt(const TVerriegelt&) = delete;
    TVerriegelt& operator=(const TVerriegelt&) = delete;

private:
    TRiegel& riegel_;
};

// One area of a file read at the same time as the others: the lines that
// begin in it.
struct TBereich {
    TStrecken Strecken;
    TStrecke Vorspann;        // what the lines before its first section set (fields not set stay null)
    bool Nul = false;         // a NUL ended the content in this area
    std::uint64_t NulBei = 0; // its offset in the file
    bool Kurz = false;        // the file ended before the area's end
    TZeilenbuch Buch;         // kept where the caller keeps one
    std::exception_ptr Fehler;
    std::uint64_t Von = 0;  // its first byte in the file
    bool Erster = false;    // the file's first area
    std::size_t Nummer = 0; // in the order the areas were made
    // What is still to be read, [Position, Bis), under the lock: its reader
    // takes a load at a time from the front, and a thread whose own area is
    // done may cut off the back (Liest: it is being read).
    TRiegel Riegel;
    std::uint64_t Position = 0, Bis = 0;
    bool Liest = false;
};

// Where the first line begins that begins at or after the position: after
// the first line end from the byte before it on, or at the end of the file.
std::uint64_t Zeilenanfang(plattform::Lesedatei& datei, std::uint64_t position)
{
    if (position == 0)
        return 0;
    char puffer[4096];
    std::uint64_t p = position - 1;
    for (;;) {
        std::size_t n = datei.LiesAb(p, puffer, sizeof puffer);
        if (n == 0)
            return p;
        for (std::size_t i = 0; i < n; ++i)
            if (IstZeilenende(puffer[i]))
                return p + i + 1;
        p += n;
    }
}

// Reads what is left of the area (whose rest others may cut short).  nulAb:
// the first NUL found so far by any area; the areas after it stop.
void LiesBereich(plattform::Lesedatei& datei, TBereich& bereich, bool erster, Scanfunktion scan, bool buchen,
                 const TTeilung& teilung, std::atomic<std::uint64_t>& nulAb, TBereichsarbeit* arbeit)
{
    const std::uint64_t von = bereich.Von;
    std::uint64_t bearbeitet = von; // where arbeit was last done
    TLeser leser(bereich.Strecken, erster ? nullptr : &bereich.Vorspann, scan);
    if (buchen) {
        // an area may begin with the LF of a CR LF whose CR ends the area before
        char davor = 0;
        leser.Buche(bereich.Buch, von > 0 && datei.LiesAb(von - 1, &davor, 1) == 1 && davor == '\r');
        // room for a value's line every 256 bytes, as in the files of the field: with 64-bit
        // addresses, the pages not written are not taken
        if constexpr (sizeof(void*) >= 8)
            if (bereich.Bis > von)
                bereich.Buch.Gesetzt.reserve(static_cast<std::size_t>((bereich.Bis - von) / 256));
    }
    bereich.Nul = !LiesLadungen(
        leser,
        [&](char* ziel, std::size_t n) -> std::size_t {
            if (von > nulAb.load(std::memory_order_relaxed))
                return 0; // an area after the content's end
            if (arbeit && bereich.Position - bearbeitet >= teilung.Arbeitsschritt) {
                // the lines before this load are read: all sections but the open one are final
                std::uint64_t bis;
                {
                    const TVerriegelt zu(bereich.Riegel);
                    bis = bereich.Bis;
                }
                const std::size_t m = bereich.Strecken.Anzahl();
                arbeit->Gelesen(bereich.Nummer, bereich.Strecken, m > 0 ? m - 1 : 0, bereich.Position - von, bis - von,
                                false);
                bearbeitet = bereich.Position;
            }
            std::uint64_t ab;
            {
                const TVerriegelt zu(bereich.Riegel);
                if (bereich.Position >= bereich.Bis)
                    return 0; // the end of the area
                n = static_cast<std::size_t>(std::min<std::uint64_t>(
                    {n, std::max<std::size_t>(teilung.Schritt, 1), bereich.Bis - bereich.Position}));
                ab = bereich.Position;
                bereich.Position += n;
            }
            const std::size_t gelesen = datei.LiesAb(ab, ziel, n);
            if (gelesen < n) {
                // the bytes not given are read next (its end is past them, even where it was cut
                // meanwhile); none at all: the file shrank while it was read, nothing more of this area
                bereich.Kurz = gelesen == 0;
                const TVerriegelt zu(bereich.Riegel);
                bereich.Position = gelesen > 0 ? ab + gelesen : bereich.Bis;
            }
            return gelesen;
        },
        &bereich.NulBei);
    bereich.NulBei += von;
    if (bereich.Nul) {
        std::uint64_t bisher = nulAb.load();
        while (bereich.NulBei < bisher && !nulAb.compare_exchange_weak(bisher, bereich.NulBei)) {
        }
    }
}

// The areas of one reading: those the file was cut into, and those cut
// off the rest of an area by a thread whose own area was done, at most
// hoechstens in all.
class TBereiche {
public:
    TBereiche(std::size_t hoechstens, std::uint64_t mindestens)
        : bereich_(new std::unique_ptr<TBereich>[hoechstens]), hoechstens_(hoechstens), mindestens_(mindestens)
    {
    }

    TBereich& Neu(std::uint64_t von, std::uint64_t bis)
    {
        auto b = std::make_unique<TBereich>();
        b->Von = b->Position = von;
        b->Bis = bis;
        b->Nummer = anzahl_;
        bereich_[anzahl_] = std::move(b);
        return *bereich_[anzahl_++];
    }

    std::size_t Anzahl() const noexcept { return anzahl_; }
    TBereich& operator[](std::size_t k) noexcept { return *bereich_[k]; }

    // The second half of the rest of the area with the most left, from a
    // line beginning on, as an area of its own that is read at once; null
    // where no area has mindestens bytes left or no more may be made.
    TBereich* Teile(plattform::Lesedatei& datei)
    {
        const TVerriegelt zu(teilen_);
        for (int versuch = 0; versuch < 4 && anzahl_ < hoechstens_; ++versuch) {
            TBereich* groesster = nullptr;
            std::uint64_t position = 0, rest = 0;
            for (std::size_t k = 0; k < anzahl_; ++k) {
                TBereich& b = *bereich_[k];
                const TVerriegelt zuB(b.Riegel);
                if (b.Liest && b.Bis > b.Position && b.Bis - b.Position > rest) {
                    groesster = &b;
                    position = b.Position;
                    rest = b.Bis - b.Position;
                }
            }
            if (!groesster || rest < mindestens_)
                return nullptr;
            std::uint64_t grenze;
            try {
                grenze = Zeilenanfang(datei, position + rest / 2);
            } catch (...) {
                return nullptr; // its reader meets the same failure
            }
            auto neu = std::make_unique<TBereich>();
            {
                const TVerriegelt zuB(groesster->Riegel);
                if (!groesster->Liest || grenze <= groesster->Position || grenze >= groesster->Bis)
                    continue; // it has gone on meanwhile
                neu->Von = neu->Position = grenze;
                neu->Bis = groesster->Bis;
                neu->Liest = true;
                neu->Nummer = anzahl_;
                groesster->Bis = grenze;
            }
            bereich_[anzahl_] = std::move(neu);
            return bereich_[anzahl_++].get();
        }
        return nullptr;
    }

    static void Beginne(TBereich& b) noexcept
    {
        const TVerriegelt zu(b.Riegel);
        b.Liest = true;
    }
    static void Beende(TBereich& b) noexcept
    {
        const TVerriegelt zu(b.Riegel);
        b.Liest = false;
    }

private:
    std::unique_ptr<std::unique_ptr<TBereich>[]> bereich_;
    std::size_t anzahl_ = 0; // changed only while teilen_ is held, or before the jobs begin
    const std::size_t hoechstens_;
    const std::uint64_t mindestens_;
    TRiegel teilen_;
};

// Appends the book of an area to that of the areas before it, which hold
// the given number of sections.
void Verbuche(TZeilenbuch& buch, const TZeilenbuch& bereich, const TStrecke& vorspann, std::size_t davor)
{
    const std::uint64_t zeilen = buch.Zeilenenden;
    for (std::uint64_t z : bereich.Anfaenge)
        buch.Anfaenge.push_back(zeilen + z);
    for (auto g : bereich.Gesetzt) {
        g.Zeile += zeilen;
        if (g.Strecke != TZeilenbuch::kVorspann)
            g.Strecke += static_cast<std::uint32_t>(davor);
        else if (davor > 0) {
            // the last section before the area, whose keys are kept as if read front to back
            if (!TZeilenbuch::Behalten(g.Feld, vorspann.*kopfschluessel[g.Feld].Ziel))
                continue;
            g.Strecke = static_cast<std::uint32_t>(davor - 1);
        } else {
            buch.VorDemErsten.push_back(g); // no section before: as before the first one
            continue;
        }
        buch.Gesetzt.push_back(g);
    }
    for (auto g : bereich.VorDemErsten) {
        g.Zeile += zeilen;
        buch.VorDemErsten.push_back(g);
    }
    buch.Zeilenenden = zeilen + bereich.Zeilenenden;
}

// Notes a section's slips after those of the sections before it.
void Merke(std::vector<TAuffaellig>& liste, TAuffaellig a)
{
    if (!liste.empty() && liste.back().Strecke == a.Strecke) {
        liste.back().Beinahe += a.Beinahe;
        liste.back().Doppelt = liste.back().Doppelt || a.Doppelt;
    } else {
        liste.push_back(a);
    }
}

} // namespace

void LadeInBereichen(TStrecken& strecken, plattform::Lesedatei& datei, std::size_t bereiche, Scanfunktion scan,
                     TZeilenbuch* buch, const TTeilung& teilung, TBereichsarbeit* arbeit)
{
    // The borders fall on line beginnings; each area reads the lines that
    // begin in it, the last one to the size the file had when it was opened
    // (a file that changed meanwhile fails, see Bestaetige).
    const std::uint64_t groesse = datei.Groesse();
    const std::size_t hoechstens = std::max(bereiche, teilung.Hoechstens);
    TBereiche bereich(hoechstens, std::max<std::uint64_t>(teilung.Mindestens, 2));
    if (arbeit) {
        try {
            arbeit->Beginne(hoechstens, groesse);
        } catch (...) {
            arbeit = nullptr; // the areas are read without it
        }
    }
    for (std::size_t k = 0; k < bereiche; ++k) {
        const std::uint64_t grenze = groesse / bereiche * k + groesse % bereiche * k / bereiche;
        // no line begins between a border and the line beginning found for it
        std::uint64_t von = 0;
        if (k > 0) {
            von = bereich[k - 1].Von >= grenze ? bereich[k - 1].Von : Zeilenanfang(datei, grenze);
            bereich[k - 1].Bis = von;
        }
        bereich.Neu(von, groesse).Erster = k == 0;
    }

    // Each job reads its area, then, while another area has much left,
    // the second half of that rest, until all are read: so the jobs end at
    // about the same time, however fast their processors are.
    std::atomic<std::uint64_t> nulAb{~std::uint64_t{0}};
    auto lies = [&](TBereich& b) {
        try {
            LiesBereich(datei, b, b.Erster, scan, buch != nullptr, teilung, nulAb, arbeit);
        } catch (...) {
            b.Fehler = std::current_exception();
        }
        TBereiche::Beende(b);
        // (no longer cut: its end stays)
        if (arbeit && !b.Fehler) {
            const std::size_t n = b.Strecken.Anzahl();
            arbeit->Gelesen(b.Nummer, b.Strecken, n > 0 ? n - 1 : 0, b.Bis - b.Von, b.Bis - b.Von, true);
        }
    };
    plattform::Gleichzeitig(bereiche, [&](std::size_t k) {
        TBereich* b = &bereich[k];
        TBereiche::Beginne(*b);
        while (b) {
            lies(*b);
            try {
                b = bereich.Teile(datei);
            } catch (...) {
                b = nullptr; // no room for another area: the others read theirs to the end
            }
        }
    });

    // Joined in file order, as reading front to back would have found them.
    std::vector<TBereich*> folge(bereich.Anzahl());
    for (std::size_t k = 0; k < folge.size(); ++k)
        folge[k] = &bereich[k];
    std::stable_sort(folge.begin(), folge.end(), [](const TBereich* a, const TBereich* b) { return a->Von < b->Von; });
    if (buch) {
        std::size_t gesetzt = buch->Gesetzt.size(), anfaenge = buch->Anfaenge.size();
        for (const TBereich* t : folge) {
            gesetzt += t->Buch.Gesetzt.size();
            anfaenge += t->Buch.Anfaenge.size();
        }
        buch->Gesetzt.reserve(gesetzt);
        buch->Anfaenge.reserve(anfaenge);
    }
    bool beendet = false; // by a NUL
    bool kurz = false;    // an area before the NUL found the file shorter than its size
    for (std::size_t k = 0; k < folge.size(); ++k) {
        TBereich& t = *folge[k];
        if (!beendet && t.Kurz && !t.Nul)
            kurz = true;
        if (t.Fehler) {
            if (!beendet)
                std::rethrow_exception(t.Fehler);
            // past the NUL the bytes are only read: a read error counts, nothing else
            try {
                std::rethrow_exception(t.Fehler);
            } catch (const EFehler&) {
                throw;
            } catch (...) {
            }
            continue;
        }
        if (beendet)
            continue;
        if (buch)
            Verbuche(*buch, t.Buch, t.Vorspann, strecken.Anzahl());
        strecken.VorDemErsten += t.Strecken.VorDemErsten;
        if (k > 0 && strecken.Anzahl() == 0) // the area's first values belong to no section
            strecken.VorDemErsten += t.Strecken.Vorspannwerte;
        const std::size_t davor = strecken.Anzahl();
        if (k > 0 && davor > 0) {
            TStrecke& letzte = strecken.Letzte();
            bool doppelt = false; // a key given another value by the area's first lines
            for (const auto& s : kopfschluessel)
                if ((t.Vorspann.*s.Ziel).data() != nullptr) {
                    doppelt = doppelt || ((letzte.*s.Ziel).data() != nullptr && letzte.*s.Ziel != t.Vorspann.*s.Ziel);
                    letzte.*s.Ziel = t.Vorspann.*s.Ziel;
                }
            if (doppelt)
                Merke(strecken.Auffaellig, {static_cast<std::uint32_t>(davor - 1), 0, true});
        }
        for (auto a : t.Strecken.Auffaellig) {
            if (a.Strecke == TZeilenbuch::kVorspann) {
                if (davor == 0)
                    continue; // before the first section
                a.Strecke = static_cast<std::uint32_t>(davor - 1);
            } else {
                a.Strecke += static_cast<std::uint32_t>(davor);
            }
            Merke(strecken.Auffaellig, a);
        }
        const std::size_t anzahl = t.Strecken.Anzahl();
        strecken.Uebernimm(t.Strecken); // also the texts of the area's first lines
        if (arbeit)
            arbeit->Verbunden(t.Nummer, davor, anzahl);
        beendet = t.Nul;
        if (beendet)
            strecken.Nul = datei.NulBei(t.NulBei);
    }
    datei.Bestaetige(kurz || !beendet, kurz ? 0 : groesse);
    strecken.Bytes = beendet ? strecken.Nul.Stelle : groesse;
    if (arbeit)
        arbeit->Fertig();
}

} // namespace mirelund
