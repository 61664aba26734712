// Windows: Win32 files, the user's regional settings and the system collation.
#include "plattform/Plattform.h"

#include "plattform/Uhrzeit.h"
#include "plattform/Zwischenname.h"

#include "text/Fehler.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstdint>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace mirelund::plattform {

namespace {

// ---------------------------------------------------------------------------
// Regional settings, read once when the library is loaded

std::string Gebietsschemawert(LCTYPE art, const char* vorgabe)
{
    char puffer[256];
    int n = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, art, puffer, sizeof puffer);
    if (n <= 0)
        return vorgabe;
    return std::string(puffer, static_cast<std::size_t>(n - 1)); // without the NUL
}

struct Regionaleinstellungen {
    std::string Datumsformat;  // short date picture: d, M, y, g, quoted text
    Uhrformat Uhr;
    std::string Monate[12], Monatskurz[12];
    std::string Tage[7], Tagekurz[7]; // Monday first, as the settings count
    std::string Aera;                 // of the user's calendar
};

Regionaleinstellungen LiesRegionaleinstellungen()
{
    Regionaleinstellungen r;
    r.Datumsformat = Gebietsschemawert(LOCALE_SSHORTDATE, "dd.MM.yyyy");
    if (r.Datumsformat.empty())
        r.Datumsformat = "dd.MM.yyyy";
    r.Uhr.Zeittrenner = Gebietsschemawert(LOCALE_STIME, ":");
    r.Uhr.FuehrendeNull = Gebietsschemawert(LOCALE_ITLZERO, "1") != "0";
    r.Uhr.Zwoelfstunden = Gebietsschemawert(LOCALE_ITIME, "1") == "0";
    r.Uhr.DesignatorVorne = Gebietsschemawert(LOCALE_ITIMEMARKPOSN, "0") == "1";
    r.Uhr.Vormittag = Gebietsschemawert(LOCALE_S1159, "");
    r.Uhr.Nachmittag = Gebietsschemawert(LOCALE_S2359, "");
    for (int i = 0; i < 12; ++i) {
        r.Monate[i] = Gebietsschemawert(LOCALE_SMONTHNAME1 + i, "");
        r.Monatskurz[i] = Gebietsschemawert(LOCALE_SABBREVMONTHNAME1 + i, "");
    }
    for (int i = 0; i < 7; ++i) {
        r.Tage[i] = Gebietsschemawert(LOCALE_SDAYNAME1 + i, "");
        r.Tagekurz[i] = Gebietsschemawert(LOCALE_SABBREVDAYNAME1 + i, "");
    }
    std::string kalender = Gebietsschemawert(LOCALE_ICALENDARTYPE, "1");
    char aera[80];
    int n = ::GetCalendarInfoA(LOCALE_USER_DEFAULT, static_cast<CALID>(std::atoi(kalender.c_str())), CAL_SERASTRING,
                               aera, sizeof aera, nullptr);
    if (n > 0)
        r.Aera.assign(aera, static_cast<std::size_t>(n - 1));
    return r;
}

const Regionaleinstellungen region = LiesRegionaleinstellungen();

// Day of the week, 0 for Monday.
int Wochentag(int jahr, int monat, int tag)
{
    // days since 1 March of year 0 of the proleptic Gregorian calendar
    int j = monat <= 2 ? jahr - 1 : jahr;
    int era = (j >= 0 ? j : j - 399) / 400;
    int jdE = j - era * 400;
    int mp = (monat + 9) % 12;
    int tdJ = (153 * mp + 2) / 5 + tag - 1;
    int tdE = jdE * 365 + jdE / 4 - jdE / 100 + tdJ;
    long long tage = static_cast<long long>(era) * 146097 + tdE - 719468; // since 1970-01-01, a Thursday
    long long w = (tage + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

void Zahl(std::string& aus, int wert, int stellen)
{
    char puffer[16];
    std::snprintf(puffer, sizeof puffer, "%0*d", stellen, wert);
    aus += puffer;
}

// The date by a short date picture: d, dd (day), ddd, dddd (name of the
// day), M, MM (month), MMM, MMMM (name of the month), y, yy (year of the
// century), yyy and more (the whole year), g, gg (era), text in single
// quotes ('' for a quote itself); every other character stands for itself.
std::string FormatiereDatum(const std::string& bild, const Zeitpunkt& z)
{
    std::string aus;
    std::size_t i = 0;
    while (i < bild.size()) {
        char c = bild[i];
        if (c == '\'') {
            ++i;
            while (i < bild.size()) {
                if (bild[i] == '\'') {
                    if (i + 1 < bild.size() && bild[i + 1] == '\'') {
                        aus += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                aus += bild[i++];
            }
            continue;
        }
        if (c != 'd' && c != 'M' && c != 'y' && c != 'g') {
            aus += c;
            ++i;
            continue;
        }
        std::size_t n = 0;
        while (i < bild.size() && bild[i] == c) {
            ++i;
            ++n;
        }
        bool monatOk = z.Monat >= 1 && z.Monat <= 12;
        switch (c) {
        case 'd':
            if (n <= 2)
                Zahl(aus, z.Tag, static_cast<int>(n));
            else
                aus += (n == 3 ? region.Tagekurz : region.Tage)[Wochentag(z.Jahr, z.Monat, z.Tag)];
            break;
        case 'M':
            if (n <= 2)
                Zahl(aus, z.Monat, static_cast<int>(n));
            else if (monatOk)
                aus += (n == 3 ? region.Monatskurz : region.Monate)[z.Monat - 1];
            break;
        case 'y':
            if (n <= 2)
                Zahl(aus, z.Jahr % 100, static_cast<int>(n));
            else
                Zahl(aus, z.Jahr, 4);
            break;
        default:
            aus += region.Aera;
            break;
        }
    }
    return aus;
}

// ---------------------------------------------------------------------------
// Files

class Griff {
public:
    explicit Griff(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
    ~Griff() { Schliessen(); }
    Griff(const Griff&) = delete;
    Griff& operator=(const Griff&) = delete;
    HANDLE get() const { return h_; }
    void reset(HANDLE neu) { Schliessen(); h_ = neu; }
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
    std::uint32_t x = static_cast<std::uint32_t>(::GetCurrentProcessId()) * 2654435761u
                      ^ static_cast<std::uint32_t>(::GetTickCount())
                      ^ (static_cast<std::uint32_t>(::InterlockedIncrement(&zaehler)) << 16)
                      ^ static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&x));
    LARGE_INTEGER takt;
    if (::QueryPerformanceCounter(&takt))
        x ^= static_cast<std::uint32_t>(takt.QuadPart) * 40503u;
    return plattform::Zwischenname(kopf, std::string_view(ziel).substr(kopf.size()), 100, x);
}

bool SchreibeAlles(HANDLE h, std::string_view inhalt)
{
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    while (rest > 0) {
        DWORD stueck = rest > (1u << 30) ? (1u << 30) : static_cast<DWORD>(rest);
        DWORD geschrieben = 0;
        if (!::WriteFile(h, p, stueck, &geschrieben, nullptr) || geschrieben == 0)
            return false;
        p += geschrieben;
        rest -= geschrieben;
    }
    return true;
}

} // namespace

bool Dateidatum(const std::string& name, Zeitpunkt& datum)
{
    WIN32_FILE_ATTRIBUTE_DATA attr;
    if (name.empty() || !::GetFileAttributesExA(name.c_str(), GetFileExInfoStandard, &attr)
        || (attr.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    FILETIME lokal;
    SYSTEMTIME st;
    WORD tag = 0, zeit = 0;
    if (!::FileTimeToLocalFileTime(&attr.ftLastWriteTime, &lokal) || !::FileTimeToSystemTime(&lokal, &st)
        || st.wYear < 1980 || st.wYear > 2107 || !::FileTimeToDosDateTime(&lokal, &tag, &zeit))
        return false;
    datum.Jahr = (tag >> 9) + 1980;
    datum.Monat = (tag >> 5) & 15;
    datum.Tag = tag & 31;
    datum.Stunde = zeit >> 11;
    datum.Minute = (zeit >> 5) & 63;
    datum.Sekunde = (zeit & 31) * 2;
    return true;
}

Zeitpunkt Jetzt()
{
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    Zeitpunkt z;
    z.Jahr = st.wYear;
    z.Monat = st.wMonth;
    z.Tag = st.wDay;
    z.Stunde = st.wHour;
    z.Minute = st.wMinute;
    z.Sekunde = st.wSecond > 59 ? 59 : st.wSecond;
    return z;
}

std::string DatumZeitText(const Zeitpunkt& zeit)
{
    const Regionaleinstellungen& r = region;
    std::string text = FormatiereDatum(r.Datumsformat, zeit);
    return MitUhrzeit(std::move(text), zeit, r.Uhr);
}

void LeseDatei(const std::string& name, std::string& inhalt)
{
    // others may read the file meanwhile, but not write it
    Griff h(::CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!h.gueltig())
        WirfOeffnen(name);

    std::string daten;
    LARGE_INTEGER groesse;
    std::size_t erwartet = 0;
    if (::GetFileSizeEx(h.get(), &groesse) && groesse.QuadPart > 0
        && static_cast<unsigned long long>(groesse.QuadPart) < (static_cast<unsigned long long>(1) << 31))
        erwartet = static_cast<std::size_t>(groesse.QuadPart);
    daten.resize(erwartet > 0 ? erwartet : 65536);
    std::size_t gelesen = 0;
    for (;;) {
        if (gelesen == daten.size())
            daten.resize(daten.size() + (daten.size() >> 1) + 65536);
        std::size_t frei = daten.size() - gelesen;
        DWORD stueck = frei > (1u << 30) ? (1u << 30) : static_cast<DWORD>(frei);
        DWORD n = 0;
        if (!::ReadFile(h.get(), daten.data() + gelesen, stueck, &n, nullptr))
            WirfOeffnen(name);
        if (n == 0)
            break;
        gelesen += n;
    }
    daten.resize(gelesen);
    inhalt.swap(daten);
}

void SpeichereDatei(const std::string& name, std::string_view inhalt)
{
    if (name.empty())
        WirfErstellen(name);
    DWORD attr = ::GetFileAttributesA(name.c_str());
    bool vorhanden = attr != INVALID_FILE_ATTRIBUTES;
    // a folder is no file, and a file that may not be written is not replaced either
    if (vorhanden && (attr & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        WirfErstellen(name);
    if (!vorhanden && (name.back() == '\\' || name.back() == '/'))
        WirfErstellen(name);

    // the new file takes the place of the old one with its attributes
    DWORD merkmale = FILE_ATTRIBUTE_NORMAL;
    if (vorhanden) {
        DWORD behalten = attr & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                                 | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
        if (behalten)
            merkmale = behalten;
    }

    std::string zwischen;
    Griff h;
    for (int versuch = 0; versuch < 100 && !h.gueltig(); ++versuch) {
        zwischen = Zwischenname(name);
        // nobody else may open the new file while it is written
        HANDLE neu = ::CreateFileA(zwischen.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, merkmale, nullptr);
        if (neu != INVALID_HANDLE_VALUE) {
            h.reset(neu);
        } else {
            DWORD fehler = ::GetLastError();
            if (fehler != ERROR_FILE_EXISTS && fehler != ERROR_ALREADY_EXISTS)
                WirfErstellen(name);
        }
    }
    if (!h.gueltig())
        WirfErstellen(name);

    auto verwerfen = [&] {
        h.Schliessen();
        ::DeleteFileA(zwischen.c_str());
    };
    if (!SchreibeAlles(h.get(), inhalt) || !::FlushFileBuffers(h.get())) {
        verwerfen();
        WirfSchreiben();
    }
    if (!h.Schliessen()) {
        ::DeleteFileA(zwischen.c_str());
        WirfSchreiben();
    }

    if (!::MoveFileExA(zwischen.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(zwischen.c_str());
        WirfErstellen(name);
    }
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

// The DLL runs its jobs one after the other on the calling thread: a
// 32-bit host's address space is small, and the compiler's runtime for
// this target has no threads of its own.
std::size_t Rechenkerne() noexcept { return 1; }

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    for (std::size_t i = 0; i < n; ++i)
        auftrag(i);
}

Grossspeicher::Grossspeicher(std::size_t groesse)
    : daten_(static_cast<char*>(std::calloc(groesse ? groesse : 1, 1))), groesse_(groesse)
{
    if (!daten_)
        throw std::bad_alloc();
}

Grossspeicher::~Grossspeicher()
{
    std::free(daten_);
}

// ---------------------------------------------------------------------------

struct Sortierung::Impl {
    std::string Text; // the text with its NUL, as the system wants it
};

Sortierung::Sortierung() : impl_(std::make_unique<Impl>()) {}

Sortierung::~Sortierung() = default;

const unsigned char* Sortierung::Raenge() const
{
    return nullptr; // every text takes the system's key
}

void Sortierung::Schluessel(std::string_view text, std::string& schluessel)
{
    // The sort key of the comparison CompareStringA(LOCALE_USER_DEFAULT,
    // NORM_IGNORECASE): comparing two keys byte by byte orders and merges the
    // texts as that comparison does.  Lines hold no NUL, so the text ends at
    // its own.
    impl_->Text.assign(text);
    const DWORD art = LCMAP_SORTKEY | NORM_IGNORECASE;
    if (schluessel.size() < 64 + 4 * text.size())
        schluessel.resize(64 + 4 * text.size());
    for (int versuch = 0; versuch < 2; ++versuch) {
        int n = ::LCMapStringA(LOCALE_USER_DEFAULT, art, impl_->Text.c_str(), -1, schluessel.data(),
                               static_cast<int>(schluessel.size()));
        if (n > 0) {
            schluessel.resize(static_cast<std::size_t>(n) - 1); // without the final NUL
            return;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            break;
        n = ::LCMapStringA(LOCALE_USER_DEFAULT, art, impl_->Text.c_str(), -1, nullptr, 0);
        if (n <= 0)
            break;
        schluessel.resize(static_cast<std::size_t>(n));
    }
    // no key from the system: case-insensitive byte order
    schluessel.assign(text);
    for (auto& c : schluessel)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

} // namespace mirelund::plattform
