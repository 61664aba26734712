// Windows: Win32 files.
#include "plattform/Dateien.h"

#include "basis/Fehler.h"
#include "basis/Zeichensatz.h"
#include "plattform/Zwischenname.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <thread>

#include <windows.h>

namespace mirelund::plattform {

std::string NameInUtf8(const std::string& name) { return Cp1252NachUtf8(name); }

namespace {

class Griff {
public:
    explicit Griff(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Griff() { Schliessen(); }
    Griff(const Griff&) = delete;
    Griff& operator=(const Griff&) = delete;
    HANDLE get() const { return h_; }
    void reset(HANDLE neu)
    {
        Schliessen();
        h_ = neu;
    }
    bool gueltig() const { return h_ != INVALID_HANDLE_VALUE; }
    bool Schliessen()
    {
        bool ok = true;
        if (h_ != INVALID_HANDLE_VALUE)
            ok = ::CloseHandle(h_) != 0;
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

// The folder part of a name with its final separator: "" for a bare name,
// "C:" for a name relative to a drive's current folder.
std::string Ordnerteil(const std::string& name)
{
    auto strich = name.find_last_of("\\/");
    if (strich != std::string::npos)
        return name.substr(0, strich + 1);
    if (name.size() >= 2 && name[1] == ':')
        return name.substr(0, 2);
    return {};
}

std::string Zwischenname(const std::string& ziel)
{
    static volatile LONG zaehler = 0;
    std::string kopf = Ordnerteil(ziel);
    std::uint32_t x = static_cast<std::uint32_t>(::GetCurrentProcessId()) * 2654435761u ^
                      static_cast<std::uint32_t>(::GetTickCount()) ^
                      (static_cast<std::uint32_t>(::InterlockedIncrement(&zaehler)) << 16) ^
                      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&x));
    LARGE_INTEGER takt;
    if (::QueryPerformanceCounter(&takt))
        x ^= static_cast<std::uint32_t>(takt.QuadPart) * 40503u;
    return plattform::Zwischenname(kopf, std::string_view(ziel).substr(kopf.size()), 100, x);
}

bool SchreibeAlles(HANDLE h, std::span<const std::string_view> inhalt)
{
    for (std::string_view teil : inhalt) {
        const char* p = teil.data();
        std::size_t rest = teil.size();
        while (rest > 0) {
            DWORD schub = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
            DWORD geschrieben = 0;
            if (!::WriteFile(h, p, schub, &geschrieben, nullptr) || geschrieben == 0)
                return false;
            p += geschrieben;
            rest -= geschrieben;
        }
    }
    return true;
}

} // namespace

bool Dateidatum(const std::string& name, Zeitpunkt& datum)
{
    WIN32_FILE_ATTRIBUTE_DATA attr;
    if (name.empty() || !::GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &attr) ||
        (attr.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    FILETIME lokal;
    SYSTEMTIME st;
    WORD tag = 0, zeit = 0;
    if (!::FileTimeToLocalFileTime(&attr.ftLastWriteTime, &lokal) || !::FileTimeToSystemTime(&lokal, &st) ||
        st.wYear < 1980 || st.wYear > 2107 || !::FileTimeToDosDateTime(&lokal, &tag, &zeit))
        return false;
    datum.Jahr = (tag >> 9) + 1980;
    datum.Monat = (tag >> 5) & 15;
    datum.Tag = tag & 31;
    datum.Stunde = zeit >> 11;
    datum.Minute = (zeit >> 5) & 63;
    datum.Sekunde = (zeit & 31) * 2;
    return true;
}

namespace {

// What a file on a disk was when it was opened: its volume and index (its
// identity), its size and its last-write time.
struct TStand {
    bool Platte = false;
    std::uint64_t Groesse = 0;
    DWORD Volume = 0;
    std::uint64_t Index = 0;
    FILETIME Zeit{};
};

bool StandVon(HANDLE h, TStand& s)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!::GetFileInformationByHandle(h, &info))
        return false;
    s.Groesse = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    s.Volume = info.dwVolumeSerialNumber;
    s.Index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    s.Zeit = info.ftLastWriteTime;
    return true;
}

// A file on a disk that is no longer what it was at its opening (its size,
// its time, the file its name names) throws EFehler(Oeffnen, Geaendert);
// bisZumEnde: gelesen bytes were all of it.
void PruefeStand(const std::string& name, HANDLE h, const TStand& stand, bool bisZumEnde, std::uint64_t gelesen)
{
    if (!stand.Platte)
        return;
    TStand jetzt;
    if (!StandVon(h, jetzt))
        WirfOeffnen(name);
    bool gleich = jetzt.Groesse == stand.Groesse && jetzt.Zeit.dwLowDateTime == stand.Zeit.dwLowDateTime &&
                  jetzt.Zeit.dwHighDateTime == stand.Zeit.dwHighDateTime && (!bisZumEnde || gelesen == stand.Groesse);
    // replaced under its name meanwhile (where the name can still be opened)
    Griff benannt(::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    TStand dort;
    if (benannt.gueltig() && StandVon(benannt.get(), dort) &&
        (dort.Volume != stand.Volume || dort.Index != stand.Index))
        gleich = false;
    if (!gleich)
        WirfGeaendert(name);
}

TNulstelle Nulstelle(const TStand& stand, std::uint64_t stelle) noexcept
{
    return TNulstelle::Bei(stelle, stand.Platte, stand.Groesse);
}

// Opens an input file, shared only with readers, and tells what it is.
void OeffneEingabe(const std::string& name, Griff& h, TStand& stand)
{
    // others may read the file meanwhile, but not write it
    h.reset(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.gueltig())
        WirfOeffnen(name);
    const DWORD art = ::GetFileType(h.get());
    if (art == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
        WirfOeffnen(name);
    stand.Platte = art == FILE_TYPE_DISK;
    if (stand.Platte && !StandVon(h.get(), stand))
        WirfOeffnen(name);
}

} // namespace

void LeseDatei(const std::string& name, std::string& inhalt, TNulstelle* nul)
{
    Griff h;
    TStand stand;
    OeffneEingabe(name, h, stand);

    std::string daten;
    std::size_t erwartet = 0;
    if (stand.Platte && stand.Groesse > 0 && stand.Groesse < (static_cast<unsigned long long>(1) << 31))
        erwartet = static_cast<std::size_t>(stand.Groesse);
    daten.resize(erwartet > 0 ? erwartet + 1 : 65536); // one more: a file that grows shows it
    std::size_t gelesen = 0;
    bool nulGefunden = false;
    for (;;) {
        if (gelesen == daten.size())
            daten.resize(daten.size() + (daten.size() >> 1) + 65536);
        std::size_t frei = daten.size() - gelesen;
        DWORD schub = frei > (1u << 30) ? (1u << 30) : static_cast<DWORD>(frei);
        DWORD n = 0;
        if (!::ReadFile(h.get(), daten.data() + gelesen, schub, &n, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE)
                break; // the writer has gone: the end
            WirfOeffnen(name);
        }
        if (n == 0)
            break;
        // the first NUL ends the content: nothing after it is read
        const void* ende = std::memchr(daten.data() + gelesen, '\0', n);
        gelesen += n;
        if (ende) {
            gelesen = static_cast<std::size_t>(static_cast<const char*>(ende) - daten.data());
            nulGefunden = true;
            break;
        }
        if (stand.Platte && gelesen > stand.Groesse)
            WirfGeaendert(name); // more than its size
    }
    PruefeStand(name, h.get(), stand, !nulGefunden, gelesen);
    daten.resize(gelesen);
    if (nul)
        *nul = nulGefunden ? Nulstelle(stand, gelesen) : TNulstelle{};
    inhalt.swap(daten);
}

namespace {

BOOL WINAPI BeimAbbruch(DWORD ereignis)
{
    if (ereignis == CTRL_C_EVENT || ereignis == CTRL_BREAK_EVENT || ereignis == CTRL_CLOSE_EVENT)
        RaeumeZwischendateienAuf();
    return FALSE; // then ended as without the handler
}

// The file a name stands for: a symbolic link (a reparse point) is followed
// to its final target; false where that cannot be found.
bool Endziel(const std::string& name, std::string& ziel)
{
    const DWORD attr = ::GetFileAttributesA(name.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_REPARSE_POINT)) {
        ziel = name;
        return true;
    }
    Griff h(::CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!h.gueltig())
        return false; // a link to nothing, or a loop
    char pfad[1024];
    const DWORD n = ::GetFinalPathNameByHandleA(h.get(), pfad, sizeof pfad, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0 || n >= sizeof pfad)
        return false;
    ziel.assign(pfad, n);
    return true;
}

// Errors of a replacement that another process's use of the file causes.
bool InBenutzung(DWORD fehler)
{
    return fehler == ERROR_SHARING_VIOLATION || fehler == ERROR_LOCK_VIOLATION || fehler == ERROR_ACCESS_DENIED;
}

} // namespace

void RaeumeZwischendateienAuf() noexcept
{
    // (a console's control handler runs on a thread of its own)
    FuerJedeZwischendatei([](const TZwischeneintrag& e) { ::DeleteFileA(e.Name); });
}

void RaeumeBeiAbbruchAuf() noexcept { ::SetConsoleCtrlHandler(BeimAbbruch, TRUE); }

struct Schreibdatei::Impl {
    std::string Name, Ziel, Zwischen; // as passed; the file replaced (a link's target); the new file
    TZwischeneintrag Eintrag;
    Griff H;
    bool Fertig = false;

    // The new file is given up: removed, and nothing more is written.
    void Verwerfen() noexcept
    {
        if (!Fertig) {
            H.Schliessen();
            if (!Zwischen.empty()) {
                ::DeleteFileA(Zwischen.c_str());
                MeldeZwischendateiAb(&Eintrag);
            }
        }
        Fertig = true;
    }
};

Schreibdatei::Schreibdatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.Name = name;
    if (name.empty() || !Endziel(name, d.Ziel))
        WirfErstellen(name);
    DWORD attr = ::GetFileAttributesA(d.Ziel.c_str());
    bool vorhanden = attr != INVALID_FILE_ATTRIBUTES;
    // a folder is no file, and a file that may not be written is not replaced either
    if (vorhanden && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        WirfErstellen(name);
    if (!vorhanden && (name.back() == '\\' || name.back() == '/'))
        WirfErstellen(name);

    // the new file takes the place of the old one with its attributes
    DWORD merkmale = FILE_ATTRIBUTE_NORMAL;
    if (vorhanden) {
        DWORD behalten = attr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                 FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (behalten)
            merkmale = behalten;
    }

    for (int versuch = 0; versuch < 100 && !d.H.gueltig(); ++versuch) {
        std::string zwischen = Zwischenname(d.Ziel);
        if (zwischen.size() >= sizeof d.Eintrag.Name)
            WirfErstellen(name);
        // nobody else may open the new file while it is written; it may be
        // removed, though, by the handler of an interrupt (BeimAbbruch)
        HANDLE neu =
            ::CreateFileA(zwischen.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, merkmale, nullptr);
        if (neu != INVALID_HANDLE_VALUE) {
            d.H.reset(neu);
            d.Zwischen = std::move(zwischen);
            std::memcpy(d.Eintrag.Name, d.Zwischen.c_str(), d.Zwischen.size() + 1);
            MeldeZwischendatei(&d.Eintrag);
        } else {
            DWORD fehler = ::GetLastError();
            if (fehler != ERROR_FILE_EXISTS && fehler != ERROR_ALREADY_EXISTS)
                WirfErstellen(name);
        }
    }
    if (!d.H.gueltig())
        WirfErstellen(name);
}

Schreibdatei::~Schreibdatei() { impl_->Verwerfen(); }

void Schreibdatei::Schreibe(std::span<const std::string_view> inhalt)
{
    Impl& d = *impl_;
    if (d.Fertig)
        WirfSchreiben();
    if (!SchreibeAlles(d.H.get(), inhalt)) {
        d.Verwerfen();
        WirfSchreiben();
    }
}

void Schreibdatei::Abschliessen()
{
    Impl& d = *impl_;
    if (d.Fertig)
        WirfSchreiben();
    if (!::FlushFileBuffers(d.H.get()) || !d.H.Schliessen()) {
        d.Verwerfen();
        WirfSchreiben();
    }
    // an old file that another process has open without letting it be
    // replaced is waited for, for a while
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(MIRELUND_WARTESEKUNDEN);
    auto pause = std::chrono::milliseconds(1);
    while (!::MoveFileExA(d.Zwischen.c_str(), d.Ziel.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD fehler = ::GetLastError();
        if (!InBenutzung(fehler)) {
            d.Verwerfen();
            WirfErstellen(d.Name);
        }
        if (std::chrono::steady_clock::now() >= bis) {
            d.Verwerfen();
            if (fehler == ERROR_ACCESS_DENIED)
                WirfErstellen(d.Name); // perhaps no use at all: not allowed
            WirfBelegt(d.Name);
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(2 * pause, std::chrono::milliseconds(50));
    }
    MeldeZwischendateiAb(&d.Eintrag);
    d.Fertig = true;
}

Vorhanden Vorhandenes(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    const DWORD attr = name.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesA(name.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY))
        return Vorhanden::Nichts;
    Griff h(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.gueltig()) {
        const DWORD fehler = ::GetLastError();
        return fehler == ERROR_ACCESS_DENIED || fehler == ERROR_SHARING_VIOLATION ? Vorhanden::Unlesbar
                                                                                  : Vorhanden::Nichts;
    }
    switch (::GetFileType(h.get())) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE:
    case FILE_TYPE_CHAR: return Vorhanden::Strom; // a pipe, NUL, the console
    default: return Vorhanden::Geraet;
    }
    return LiesAnfang(name, anzahl, anfang) ? Vorhanden::Datei : Vorhanden::Unlesbar;
}

bool LiesAnfang(const std::string& name, std::size_t anzahl, std::string& anfang)
{
    Griff h(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.gueltig() || ::GetFileType(h.get()) != FILE_TYPE_DISK)
        return false;
    std::string daten(anzahl, '\0');
    DWORD n = 0;
    if (!::ReadFile(h.get(), daten.data(), static_cast<DWORD>(anzahl), &n, nullptr))
        return false;
    daten.resize(n);
    anfang.swap(daten);
    return true;
}

// The work file is read in pieces through this.  A file on a disk is read
// at positions only, the place of Lies kept here: no file pointer is
// shared, so that several threads may read it at the same time.  A pipe or
// a device is read front to back as it comes.
struct Lesedatei::Impl {
    std::string Name;
    Griff H;
    TStand Stand;               // a file on a disk (read at positions): what it was when it was opened
    std::uint64_t Position = 0; // of Lies, on a disk
};

namespace {

// One call of ReadFile reads at most this much (a DWORD holds less than
// 4 GiB); larger reads are made of several.
constexpr std::size_t kLeseHoechstens = std::size_t{1} << 30;

// Reads up to anzahl bytes at the position of a file on a disk; 0 at its
// end.  Throws EFehler(Oeffnen) naming the file.
std::size_t LiesPlatte(const Lesedatei::Impl& d, std::uint64_t position, char* ziel, std::size_t anzahl)
{
    if (position > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
        return 0; // past any file
    const auto bisEnde = static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()) - position;
    if (anzahl > bisEnde)
        anzahl = static_cast<std::size_t>(bisEnde);
    std::size_t gelesen = 0;
    while (gelesen < anzahl) {
        const std::size_t rest = anzahl - gelesen;
        const DWORD schub = static_cast<DWORD>(rest < kLeseHoechstens ? rest : kLeseHoechstens);
        const std::uint64_t ab = position + gelesen;
        OVERLAPPED stelle{};
        stelle.Offset = static_cast<DWORD>(ab & 0xFFFFFFFFu);
        stelle.OffsetHigh = static_cast<DWORD>(ab >> 32);
        DWORD n = 0;
        if (!::ReadFile(d.H.get(), ziel + gelesen, schub, &n, &stelle)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            WirfOeffnen(d.Name);
        }
        gelesen += n;
        if (n < schub)
            break; // the end of the file
    }
    return gelesen;
}

} // namespace

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->Name = name;
    OeffneEingabe(name, impl_->H, impl_->Stand);
}

Lesedatei::~Lesedatei() = default;

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Stand.Platte ? impl_->Stand.Groesse : 0; }
bool Lesedatei::Regulaer() const noexcept { return impl_->Stand.Platte; }

void Lesedatei::Bestaetige(bool bisZumEnde, std::uint64_t gelesen)
{
    PruefeStand(impl_->Name, impl_->H.get(), impl_->Stand, bisZumEnde, gelesen);
}

TNulstelle Lesedatei::NulBei(std::uint64_t stelle) const noexcept { return Nulstelle(impl_->Stand, stelle); }

std::size_t Lesedatei::Lies(char* ziel, std::size_t anzahl)
{
    Impl& d = *impl_;
    if (d.Stand.Platte) {
        std::size_t n = LiesPlatte(d, d.Position, ziel, anzahl);
        d.Position += n;
        if (d.Position > d.Stand.Groesse)
            WirfGeaendert(d.Name); // it grows while it is read
        return n;
    }
    DWORD n = 0;
    if (!::ReadFile(d.H.get(), ziel, static_cast<DWORD>(anzahl < kLeseHoechstens ? anzahl : kLeseHoechstens), &n,
                    nullptr)) {
        DWORD fehler = ::GetLastError();
        if (fehler == ERROR_BROKEN_PIPE)
            return 0;                  // the writer has gone: the end
        if (fehler != ERROR_MORE_DATA) // a message longer than the piece: the rest follows
            WirfOeffnen(d.Name);
    }
    return n;
}

std::size_t Lesedatei::LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl)
{
    // a pipe or a device has no positions
    if (!impl_->Stand.Platte)
        WirfOeffnen(impl_->Name);
    return LiesPlatte(*impl_, position, ziel, anzahl);
}

} // namespace mirelund::plattform
