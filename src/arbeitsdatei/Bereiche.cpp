#include "arbeitsdatei/Bereiche.h"

#include "arbeitsdatei/Kopfschluessel.h"
#include "arbeitsdatei/Leser.h"
#include "basis/Fehler.h"
#include "plattform/Auftraege.h"

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

namespace mirelund {

namespace {

// One area of a file read at the same time as the others: the lines that
// begin in it.
struct TBereich {
    TStrecken Strecken;
    TStrecke Vorspann;        // what the lines before its first section set (fields not set stay null)
    bool Nul = false;         // a NUL ended the content in this area
    std::uint64_t NulBei = 0; // its offset in the file
    bool Kurz = false;        // the file ended before the area's end
    TZeilenbuch Buch;         // kept where the caller keeps one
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

// nulAb: the first NUL found so far by any area; the areas after it stop.
void LiesBereich(plattform::Lesedatei& datei, TBereich& bereich, std::uint64_t von, std::uint64_t bis, bool erster,
                 Scanfunktion scan, bool buchen, std::atomic<std::uint64_t>& nulAb)
{
    TLeser leser(bereich.Strecken, erster ? nullptr : &bereich.Vorspann, scan);
    if (buchen) {
        // an area may begin with the LF of a CR LF whose CR ends the area before
        char davor = 0;
        leser.Buche(bereich.Buch, von > 0 && datei.LiesAb(von - 1, &davor, 1) == 1 && davor == '\r');
        // room for a value's line every 256 bytes, as in the files of the field: with 64-bit
        // addresses, the pages not written are not taken
        if constexpr (sizeof(void*) >= 8)
            if (bis > von)
                bereich.Buch.Gesetzt.reserve(static_cast<std::size_t>((bis - von) / 256));
    }
    std::uint64_t position = von;
    bereich.Nul = !LiesLadungen(
        leser,
        [&](char* ziel, std::size_t n) -> std::size_t {
            if (position >= bis || von > nulAb.load(std::memory_order_relaxed))
                return 0; // the end of the area, or an area after the content's end
            if (bis - position < n)
                n = static_cast<std::size_t>(bis - position);
            std::size_t gelesen = datei.LiesAb(position, ziel, n);
            position += gelesen;
            bereich.Kurz = gelesen == 0; // it shrank while it was read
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
                     TZeilenbuch* buch)
{
    // The borders fall on line beginnings; each area reads the lines that
    // begin in it, the last one to the size the file had when it was opened
    // (a file that changed meanwhile fails, see Bestaetige).
    const std::uint64_t groesse = datei.Groesse();
    std::vector<std::uint64_t> anfang(bereiche + 1);
    for (std::size_t k = 1; k < bereiche; ++k) {
        const std::uint64_t grenze = groesse / bereiche * k + groesse % bereiche * k / bereiche;
        // no line begins between a border and the line beginning found for it
        anfang[k] = anfang[k - 1] >= grenze ? anfang[k - 1] : Zeilenanfang(datei, grenze);
    }
    anfang[bereiche] = groesse;

    std::unique_ptr<TBereich[]> bereich(new TBereich[bereiche]);
    std::atomic<std::uint64_t> nulAb{~std::uint64_t{0}};
    const std::vector<std::exception_ptr> fehler = FehlerJeAuftrag(bereiche, [&](std::size_t k) {
        LiesBereich(datei, bereich[k], anfang[k], anfang[k + 1], k == 0, scan, buch != nullptr, nulAb);
    });

    // Joined in file order, as reading front to back would have found them.
    if (buch) {
        std::size_t gesetzt = buch->Gesetzt.size(), anfaenge = buch->Anfaenge.size();
        for (std::size_t k = 0; k < bereiche; ++k) {
            gesetzt += bereich[k].Buch.Gesetzt.size();
            anfaenge += bereich[k].Buch.Anfaenge.size();
        }
        buch->Gesetzt.reserve(gesetzt);
        buch->Anfaenge.reserve(anfaenge);
    }
    bool beendet = false; // by a NUL
    bool kurz = false;    // an area before the NUL found the file shorter than its size
    for (std::size_t k = 0; k < bereiche; ++k) {
        TBereich& t = bereich[k];
        if (!beendet && t.Kurz && !t.Nul)
            kurz = true;
        if (fehler[k]) {
            if (!beendet)
                std::rethrow_exception(fehler[k]);
            // past the NUL the bytes are only read: a read error counts, nothing else
            try {
                std::rethrow_exception(fehler[k]);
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
        strecken.Uebernimm(t.Strecken); // also the texts of the area's first lines
        beendet = t.Nul;
        if (beendet)
            strecken.Nul = datei.NulBei(t.NulBei);
    }
    datei.Bestaetige(kurz || !beendet, kurz ? 0 : groesse);
    strecken.Bytes = beendet ? strecken.Nul.Stelle : groesse;
}

} // namespace mirelund
