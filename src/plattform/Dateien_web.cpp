// The browser: the files the user has chosen, as File objects in the page's
// worker, read in pieces by FileReaderSync.  Nothing is saved: the page
// offers the report made in memory as a download.
#include "plattform/Dateien.h"

#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "plattform/Browser_web.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mirelund::plattform {

namespace {

// clang-format off
// The file's size, or -1 where no file has the name or it is gone.  The
// browser gives a file gone since it was chosen the size 0 (where it had
// not looked at the file before): a file of size 0 is read once to tell.
EM_JS(double, web_groesse, (const char* name), {
    const datei = globalThis.mirelundDateien && globalThis.mirelundDateien.get(UTF8ToString(name));
    if (!datei)
        return -1;
    if (datei.size === 0) {
        try {
            new FileReaderSync().readAsArrayBuffer(datei);
        } catch (e) {
            return -1;
        }
    }
    return datei.size;
});

// The file's last-write time in milliseconds since 1970, or NaN where no
// file has the name.
EM_JS(double, web_zeit, (const char* name), {
    const datei = globalThis.mirelundDateien && globalThis.mirelundDateien.get(UTF8ToString(name));
    return datei ? datei.lastModified : NaN;
});

// Up to anzahl bytes from the position on into ziel: the number read (0 at
// the end), or -1 where the file is gone or cannot be read (changed since
// it was chosen, for instance).  Each read of the browser's costs a call
// into its file service: the file is read ahead in blocks of 8 MiB, and
// small pieces are served from the last block read (the worker forgets it
// after each run).
EM_JS(double, web_lies, (const char* name, double position, char* ziel, double anzahl), {
    const datei = globalThis.mirelundDateien && globalThis.mirelundDateien.get(UTF8ToString(name));
    if (!datei)
        return -1;
    if (position >= datei.size)
        return 0;
    const bis = Math.min(datei.size, position + anzahl);
    let vorrat = globalThis.mirelundVorrat;
    if (!vorrat || vorrat.datei !== datei || position < vorrat.von || bis > vorrat.von + vorrat.bytes.length) {
        const ende = Math.min(datei.size, Math.max(bis, position + 8 * 1024 * 1024));
        try {
            vorrat = {datei: datei, von: position,
                      bytes: new Uint8Array(new FileReaderSync().readAsArrayBuffer(datei.slice(position, ende)))};
        } catch (e) {
            return -1;
        }
        if (vorrat.bytes.length !== ende - position)
            return -1; // shorter than when it was chosen
        globalThis.mirelundVorrat = vorrat;
        if (globalThis.mirelundGelesen)
            globalThis.mirelundGelesen(datei.name, ende, datei.size);
    }
    HEAPU8.set(vorrat.bytes.subarray(position - vorrat.von, bis - vorrat.von), ziel);
    return bis - position;
});
// clang-format on

// The pieces read at once: as large as the reader asks, at most this.
constexpr std::size_t kStueck = 16u << 20;

std::size_t LiesStueck(const std::string& name, std::uint64_t position, char* ziel, std::size_t anzahl)
{
    const double n =
        web_lies(name.c_str(), static_cast<double>(position), ziel, static_cast<double>(std::min(anzahl, kStueck)));
    if (n < 0)
        WirfOeffnen(name);
    return static_cast<std::size_t>(n);
}

} // namespace

std::string NameInUtf8(const std::string& name) { return IstUtf8(name) ? name : Cp1252NachUtf8(name); }

bool Dateidatum(const std::string& name, Zeitpunkt& datum)
{
    const double ms = web_zeit(name.c_str());
    Zeitpunkt z;
    if (std::isnan(ms) || !web::Lokal(ms, z) || z.Jahr < 1980 || z.Jahr > 2107)
        return false;
    z.Sekunde &= ~1;
    datum = z;
    return true;
}

void LeseDatei(const std::string& name, std::string& inhalt, TNulstelle* nul)
{
    const double groesse = web_groesse(name.c_str());
    const double zeit = web_zeit(name.c_str());
    if (groesse < 0)
        WirfOeffnen(name);
    std::string daten(static_cast<std::size_t>(groesse), '\0');
    std::size_t gelesen = 0;
    bool nulGefunden = false;
    while (gelesen < daten.size()) {
        const std::size_t n = LiesStueck(name, gelesen, daten.data() + gelesen, daten.size() - gelesen);
        if (n == 0)
            WirfGeaendert(name); // shorter than when it was chosen
        // the first NUL ends the content: nothing after it is read
        const void* ende = std::memchr(daten.data() + gelesen, '\0', n);
        gelesen += n;
        if (ende) {
            gelesen = static_cast<std::size_t>(static_cast<const char*>(ende) - daten.data());
            nulGefunden = true;
            break;
        }
    }
    if (web_groesse(name.c_str()) != groesse || web_zeit(name.c_str()) != zeit)
        WirfGeaendert(name);
    daten.resize(gelesen);
    if (nul)
        *nul = nulGefunden ? TNulstelle::Bei(gelesen, true, static_cast<std::uint64_t>(groesse)) : TNulstelle{};
    inhalt.swap(daten);
}

Vorhanden Vorhandenes(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    if (web_groesse(name.c_str()) < 0)
        return Vorhanden::Nichts;
    return LiesAnfang(name, anzahl, anfang) ? Vorhanden::Datei : Vorhanden::Unlesbar;
}

bool LiesAnfang(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    const double groesse = web_groesse(name.c_str());
    if (groesse < 0)
        return false;
    std::string daten(std::min(anzahl, static_cast<std::size_t>(groesse)), '\0');
    const double n = web_lies(name.c_str(), 0, daten.data(), static_cast<double>(daten.size()));
    if (n < 0)
        return false;
    daten.resize(static_cast<std::size_t>(n));
    anfang.swap(daten);
    return true;
}

struct Lesedatei::Impl {
    std::string Name;
    std::uint64_t Groesse = 0, Stelle = 0;
    double Zeit = 0; // when it was opened
};

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->Name = name;
    const double groesse = web_groesse(name.c_str());
    if (groesse < 0)
        WirfOeffnen(name);
    impl_->Groesse = static_cast<std::uint64_t>(groesse);
    impl_->Zeit = web_zeit(name.c_str());
}

Lesedatei::~Lesedatei() = default;

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Groesse; }
bool Lesedatei::Regulaer() const noexcept { return true; }

void Lesedatei::Bestaetige(bool bisZumEnde, std::uint64_t gelesen)
{
    const Impl& d = *impl_;
    if ((bisZumEnde && gelesen != d.Groesse) || web_groesse(d.Name.c_str()) != static_cast<double>(d.Groesse) ||
        web_zeit(d.Name.c_str()) != d.Zeit)
        WirfGeaendert(d.Name);
}

TNulstelle Lesedatei::NulBei(std::uint64_t stelle) const noexcept
{
    return TNulstelle::Bei(stelle, true, impl_->Groesse);
}

std::size_t Lesedatei::LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl)
{
    return LiesStueck(impl_->Name, position, ziel, anzahl);
}

std::size_t Lesedatei::Lies(char* ziel, std::size_t anzahl)
{
    const std::size_t n = LiesStueck(impl_->Name, impl_->Stelle, ziel, anzahl);
    impl_->Stelle += n;
    return n;
}

// The page has no folder to save into: every save fails as a file that
// cannot be created would.
struct Schreibdatei::Impl {};

Schreibdatei::Schreibdatei(const std::string& name) : impl_(std::make_unique<Impl>()) { WirfErstellen(name); }

Schreibdatei::~Schreibdatei() = default;

void Schreibdatei::Schreibe(std::span<const std::string_view>) { WirfSchreiben(); }

void Schreibdatei::Abschliessen() { WirfSchreiben(); }

// (nothing is saved, and the page has no signals)
void RaeumeZwischendateienAuf() noexcept {}
void RaeumeBeiAbbruchAuf() noexcept {}

} // namespace mirelund::plattform
