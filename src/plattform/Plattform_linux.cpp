// Linux: POSIX files, the locale of the environment and ICU collation.
#include "plattform/Plattform.h"

#include "plattform/Uhrzeit.h"
#include "plattform/Zwischenname.h"

#include "plattform/Zeichensatz.h"
#include "text/Fehler.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

namespace mirelund::plattform {

namespace {

// ---------------------------------------------------------------------------
// Environment

// The first of the variables that is set and not empty, as newlocale("") reads them.
std::string Umgebungslocale(const char* kategorie)
{
    for (const char* var : {"LC_ALL", kategorie, "LANG"}) {
        const char* wert = std::getenv(var);
        if (wert && *wert)
            return wert;
    }
    return "C";
}

bool IstCLocale(const std::string& name)
{
    return name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// ---------------------------------------------------------------------------
// Regional settings, read once when the library is loaded

struct Regionaleinstellungen {
    std::string Datumsformat = "%d.%m.%Y"; // strftime picture of the short date
    Uhrformat Uhr;
    locale_t Locale = nullptr;        // for strftime_l of the date; null: C
    std::string Zeichensatz;          // codeset of the locale's texts
};

std::string NachCp1252(const std::string& text, const std::string& zeichensatz)
{
    bool ascii = true;
    for (unsigned char c : text)
        if (c >= 0x80) ascii = false;
    if (ascii || zeichensatz.empty() || zeichensatz == "CP1252" || zeichensatz == "ANSI_X3.4-1968")
        return text;
    if (zeichensatz == "UTF-8")
        return Utf8NachCp1252(text);
    iconv_t cd = iconv_open("CP1252//TRANSLIT", zeichensatz.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return text;
    std::string aus(text.size() * 4 + 16, '\0');
    char* ein = const_cast<char*>(text.data());
    std::size_t einRest = text.size();
    char* ziel = aus.data();
    std::size_t zielRest = aus.size();
    while (einRest > 0) {
        if (iconv(cd, &ein, &einRest, &ziel, &zielRest) == static_cast<std::size_t>(-1)) {
            if (errno == EILSEQ || errno == EINVAL) {
                if (zielRest == 0) break;
                *ziel++ = '?';
                --zielRest;
                ++ein;
                --einRest;
                continue;
            }
            break;
        }
    }
    iconv_close(cd);
    aus.resize(aus.size() - zielRest);
    return aus;
}

// Expands %r, %T and %R of a time picture into their parts.
std::string ErweitereZeitformat(const std::string& format, locale_t loc)
{
    std::string aus;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char d = format[i + 1];
            if (d == 'r') {
                const char* ampm = nl_langinfo_l(T_FMT_AMPM, loc);
                aus += (ampm && *ampm && std::strstr(ampm, "%r") == nullptr) ? ampm : "%I:%M:%S %p";
                ++i;
                continue;
            }
            if (d == 'T') { aus += "%H:%M:%S"; ++i; continue; }
            if (d == 'R') { aus += "%H:%M"; ++i; continue; }
            aus += format[i];
            aus += d;
            ++i;
            continue;
        }
        aus += format[i];
    }
    return aus;
}

void LiesZeitformat(Regionaleinstellungen& r, const std::string& format)
{
    std::size_t stunde = std::string::npos, designator = std::string::npos;
    char stundenart = 0;
    for (std::size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        char d = format[i + 1];
        // skip the E and O modifiers
        std::size_t k = i + 1;
        if ((d == 'E' || d == 'O') && k + 1 < format.size())
            d = format[++k];
        if (stunde == std::string::npos && (d == 'H' || d == 'I' || d == 'k' || d == 'l')) {
            stunde = k + 1;
            stundenart = d;
        } else if (designator == std::string::npos && (d == 'p' || d == 'P')) {
            designator = i;
        }
        i = k;
    }
    if (stunde == std::string::npos)
        return; // no hour in the picture: keep the defaults
    r.Uhr.Zwoelfstunden = stundenart == 'I' || stundenart == 'l';
    r.Uhr.FuehrendeNull = stundenart == 'H' || stundenart == 'I';
    auto naechste = format.find('%', stunde);
    r.Uhr.Zeittrenner = format.substr(stunde, naechste == std::string::npos ? std::string::npos : naechste - stunde);
    r.Uhr.DesignatorVorne = designator != std::string::npos && designator < stunde;
}

Regionaleinstellungen LiesRegionaleinstellungen()
{
    Regionaleinstellungen r;
    std::string name = Umgebungslocale("LC_TIME");
    if (IstCLocale(name))
        return r;
    locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
    if (!loc)
        return r;
    r.Locale = loc;
    const char* codeset = nl_langinfo_l(CODESET, loc);
    r.Zeichensatz = codeset ? codeset : "";
    const char* dfmt = nl_langinfo_l(D_FMT, loc);
    if (dfmt && *dfmt)
        r.Datumsformat = dfmt;
    const char* tfmt = nl_langinfo_l(T_FMT, loc);
    if (tfmt && *tfmt)
        LiesZeitformat(r, ErweitereZeitformat(tfmt, loc));
    r.Uhr.Zeittrenner = NachCp1252(r.Uhr.Zeittrenner, r.Zeichensatz);
    if (r.Uhr.Zwoelfstunden) {
        const char* am = nl_langinfo_l(AM_STR, loc);
        const char* pm = nl_langinfo_l(PM_STR, loc);
        r.Uhr.Vormittag = NachCp1252(am ? am : "", r.Zeichensatz);
        r.Uhr.Nachmittag = NachCp1252(pm ? pm : "", r.Zeichensatz);
    }
    return r;
}

// ---------------------------------------------------------------------------
// Collation, opened once when the library is loaded

std::string IcuLocalename()
{
    std::string name = Umgebungslocale("LC_COLLATE");
    if (IstCLocale(name))
        return "";
    auto ende = name.find_first_of(".@");
    return name.substr(0, ende);
}

UCollator* OeffneSortierung()
{
    UErrorCode status = U_ZERO_ERROR;
    std::string name = IcuLocalename();
    UCollator* coll = ucol_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        coll = ucol_open("", &status);
        if (U_FAILURE(status))
            return nullptr;
    }
    ucol_setStrength(coll, UCOL_SECONDARY);
    ucol_setAttribute(coll, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(coll, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    if (U_FAILURE(status)) {
        ucol_close(coll);
        return nullptr;
    }
    return coll;
}

struct Geladen {
    Regionaleinstellungen Region = LiesRegionaleinstellungen();
    UCollator* Vorlage = OeffneSortierung();
    ~Geladen()
    {
        if (Vorlage) ucol_close(Vorlage);
        if (Region.Locale) freelocale(Region.Locale);
    }
};

const Geladen geladen;

// ---------------------------------------------------------------------------
// Ranks of the bytes that weigh alone

using Rangtafel = std::array<unsigned char, 256>;

// The collation elements of a text; false if ICU fails.
bool Elemente(const UCollator* coll, const UChar* text, int32_t laenge, std::vector<int32_t>& ces)
{
    ces.clear();
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(coll, text, laenge, &status);
    if (U_FAILURE(status))
        return false;
    for (;;) {
        int32_t ce = ucol_next(it, &status);
        if (U_FAILURE(status) || ce == UCOL_NULLORDER)
            break;
        ces.push_back(ce);
    }
    ucol_closeElements(it);
    return U_SUCCESS(status);
}

// A text that consists of bytes with a rank only is ordered by its ranks
// byte for byte, as the collator orders it.  A byte has a rank if its
// character gives one collation element of its own, with a weight at the
// first level and the common weight at the second.  No contraction or
// prefix may occur in a text of ranked characters: of each whose characters
// all have a rank, one loses it.  Characters that compare equal (a and A, as case is ignored)
// share a rank.  Before the table is handed out, every text of one and two
// such bytes is ordered both ways and must come out the same; otherwise no
// byte has a rank.
Rangtafel BerechneRaenge(const UCollator* coll)
{
    Rangtafel raenge{};
    if (!coll)
        return raenge;
    std::vector<int32_t> ces;
    const UChar a = u'a';
    if (!Elemente(coll, &a, 1, ces) || ces.size() != 1)
        return raenge;
    const int32_t gemein = ucol_secondaryOrder(ces[0]);
    std::array<bool, 0x10000> allein{}; // the character gives one such element
    for (unsigned b = 1; b < 256; ++b) {
        const UChar c = Cp1252NachUnicode(static_cast<unsigned char>(b));
        allein[c] = Elemente(coll, &c, 1, ces) && ces.size() == 1 && ucol_primaryOrder(ces[0]) != 0 &&
                    ucol_secondaryOrder(ces[0]) == gemein;
    }

    UErrorCode status = U_ZERO_ERROR;
    USet* kontraktionen = uset_openEmpty();
    USet* erweiterungen = uset_openEmpty();
    ucol_getContractionsAndExpansions(coll, kontraktionen, erweiterungen, true, &status);
    std::vector<UChar> gebunden; // take no rank
    for (USet* menge : {kontraktionen, erweiterungen}) {
        const int32_t n = U_SUCCESS(status) ? uset_getItemCount(menge) : 0;
        for (int32_t i = 0; i < n && U_SUCCESS(status); ++i) {
            UChar32 von = 0, bis = 0;
            UChar zeichen[64];
            int32_t laenge = uset_getItem(menge, i, &von, &bis, zeichen, 64, &status);
            if (U_FAILURE(status) || laenge == 0)
                continue; // single characters: their elements have been looked at
            bool alle = true;
            for (int32_t k = 0; k < laenge; ++k)
                alle = alle && allein[zeichen[k]];
            if (!alle)
                continue;
            // Without one of its characters a contraction cannot occur; that
            // is a character other than a letter or digit where it has one.
            int32_t k = 0;
            while (k < laenge && zeichen[k] < 0x80 && std::isalnum(zeichen[k]))
                ++k;
            if (k < laenge)
                gebunden.push_back(zeichen[k]);
            else
                gebunden.insert(gebunden.end(), zeichen, zeichen + laenge);
        }
    }
    uset_close(kontraktionen);
    uset_close(erweiterungen);
    if (U_FAILURE(status))
        return raenge;
    for (UChar c : gebunden)
        allein[c] = false;

    std::vector<unsigned char> bytes;
    for (unsigned b = 1; b < 256; ++b)
        if (allein[Cp1252NachUnicode(static_cast<unsigned char>(b))])
            bytes.push_back(static_cast<unsigned char>(b));
    auto vergleiche = [coll](const UChar* x, int32_t nx, const UChar* y, int32_t ny) {
        return ucol_strcoll(coll, x, nx, y, ny);
    };
    auto zeichen = [](unsigned char b) { return Cp1252NachUnicode(b); };
    std::stable_sort(bytes.begin(), bytes.end(), [&](unsigned char x, unsigned char y) {
        const UChar ux = zeichen(x), uy = zeichen(y);
        return vergleiche(&ux, 1, &uy, 1) == UCOL_LESS;
    });
    unsigned rang = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const UChar vor = i ? zeichen(bytes[i - 1]) : 0, jetzt = zeichen(bytes[i]);
        if (i == 0 || vergleiche(&vor, 1, &jetzt, 1) != UCOL_EQUAL)
            ++rang;
        if (rang > 255)
            return Rangtafel{};
        raenge[bytes[i]] = static_cast<unsigned char>(rang);
    }

    // The proof on the texts of up to two bytes: the empty text, then for
    // each rank, in order, the bytes of that rank alone and then followed by
    // the bytes of each rank, in order.  That is the texts sorted by their
    // ranks; the collator must find every text after the one before it, and
    // equal to it where the ranks are equal.
    std::vector<std::vector<UChar>> gruppen; // the characters of each rank
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 0 || raenge[bytes[i]] != raenge[bytes[i - 1]])
            gruppen.emplace_back();
        gruppen.back().push_back(zeichen(bytes[i]));
    }
    UChar vorher[2] = {0, 0};
    int32_t vorherLaenge = 0;
    bool stimmt = true;
    auto folgt = [&](const UChar* text, int32_t laenge, bool gleich) {
        if (stimmt && vergleiche(vorher, vorherLaenge, text, laenge) != (gleich ? UCOL_EQUAL : UCOL_LESS))
            stimmt = false;
        vorher[0] = text[0];
        vorher[1] = laenge > 1 ? text[1] : 0;
        vorherLaenge = laenge;
    };
    for (const auto& erste : gruppen) {
        bool gleich = false;
        for (UChar x : erste) {
            folgt(&x, 1, gleich);
            gleich = true;
        }
        for (const auto& zweite : gruppen) {
            gleich = false;
            for (UChar x : erste)
                for (UChar y : zweite) {
                    const UChar paar[2] = {x, y};
                    folgt(paar, 2, gleich);
                    gleich = true;
                }
        }
        if (!stimmt)
            return Rangtafel{};
    }
    if (!stimmt)
        return Rangtafel{};
    return raenge;
}

// ---------------------------------------------------------------------------
// Files

bool Lokal(std::time_t t, std::tm& tm)
{
    return localtime_r(&t, &tm) != nullptr;
}

Zeitpunkt AusTm(const std::tm& tm)
{
    Zeitpunkt z;
    z.Jahr = tm.tm_year + 1900;
    z.Monat = tm.tm_mon + 1;
    z.Tag = tm.tm_mday;
    z.Stunde = tm.tm_hour;
    z.Minute = tm.tm_min;
    z.Sekunde = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    return z;
}

class Deskriptor {
public:
    explicit Deskriptor(int fd = -1) : fd_(fd) {}
    ~Deskriptor() { if (fd_ >= 0) ::close(fd_); }
    Deskriptor(const Deskriptor&) = delete;
    Deskriptor& operator=(const Deskriptor&) = delete;
    int get() const { return fd_; }
    void reset(int fd) { if (fd_ >= 0) ::close(fd_); fd_ = fd; }
private:
    int fd_;
};

// Writes everything; false with errno on failure.  A file size limit or a
// pipe whose reader has gone must not end the host process: SIGXFSZ and
// SIGPIPE are held back for this thread while writing and, if the write
// raised them, taken away again.
bool SchreibeAlles(int fd, std::string_view inhalt)
{
    sigset_t signale, alt, vorher;
    sigemptyset(&signale);
    sigaddset(&signale, SIGXFSZ);
    sigaddset(&signale, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &signale, &alt);
    sigpending(&vorher);

    bool ok = true;
    int fehler = 0;
    const char* p = inhalt.data();
    std::size_t rest = inhalt.size();
    while (rest > 0) {
        ssize_t n = ::write(fd, p, rest > (1u << 30) ? (1u << 30) : rest);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            fehler = errno;
            break;
        }
        if (n == 0) {
            ok = false;
            fehler = ENOSPC;
            break;
        }
        p += n;
        rest -= static_cast<std::size_t>(n);
    }

    sigset_t jetzt;
    sigpending(&jetzt);
    for (int signal : {SIGXFSZ, SIGPIPE}) {
        if (sigismember(&vorher, signal) == 1 || sigismember(&jetzt, signal) != 1)
            continue; // pending before, or not raised by us
        sigset_t eins;
        sigemptyset(&eins);
        sigaddset(&eins, signal);
        timespec null{};
        while (sigtimedwait(&eins, nullptr, &null) < 0 && errno == EINTR) {}
    }
    pthread_sigmask(SIG_SETMASK, &alt, nullptr);
    errno = fehler;
    return ok;
}

// A pipe, a device or a socket is written into as it is: replacing it by a
// file would take its place away (think of /dev/null or /dev/stdout).  A
// named pipe waits for its reader, as pipes do.
void SchreibeHinein(const std::string& name, const std::string& ziel, std::string_view inhalt)
{
    Deskriptor fd(::open(ziel.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        WirfErstellen(name);
    if (!SchreibeAlles(fd.get(), inhalt))
        WirfSchreiben();
}

std::string Ordner(const std::string& pfad)
{
    auto strich = pfad.rfind('/');
    if (strich == std::string::npos)
        return ".";
    if (strich == 0)
        return "/";
    return pfad.substr(0, strich);
}

std::string Zwischenname(const std::string& ziel)
{
    static std::atomic<unsigned> zaehler{0};
    auto strich = ziel.rfind('/');
    std::size_t kopf = strich == std::string::npos ? 0 : strich + 1;
    unsigned long x = static_cast<unsigned long>(::getpid()) * 2654435761u
                      ^ static_cast<unsigned long>(std::time(nullptr))
                      ^ (static_cast<unsigned long>(zaehler.fetch_add(1)) << 16)
                      ^ reinterpret_cast<std::uintptr_t>(&x);
    std::string_view z(ziel);
    return plattform::Zwischenname(z.substr(0, kopf), z.substr(kopf), 200, x);
}

} // namespace

bool Dateidatum(const std::string& name, Zeitpunkt& datum)
{
    struct stat st;
    if (name.empty() || ::stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    std::tm tm{};
    if (!Lokal(st.st_mtim.tv_sec, tm))
        return false;
    int jahr = tm.tm_year + 1900;
    if (jahr < 1980 || jahr > 2107)
        return false;
    datum = AusTm(tm);
    datum.Sekunde &= ~1;
    return true;
}

Zeitpunkt Jetzt()
{
    std::tm tm{};
    std::time_t t = std::time(nullptr);
    if (!Lokal(t, tm))
        return Zeitpunkt{1980, 1, 1, 0, 0, 0};
    return AusTm(tm);
}

std::string DatumZeitText(const Zeitpunkt& zeit)
{
    const Regionaleinstellungen& r = geladen.Region;
    std::tm tm{};
    tm.tm_year = zeit.Jahr - 1900;
    tm.tm_mon = zeit.Monat - 1;
    tm.tm_mday = zeit.Tag;
    tm.tm_hour = 12;
    std::tm kopie = tm;
    std::time_t t = timegm(&kopie); // fills weekday and day of the year
    if (t != static_cast<std::time_t>(-1)) {
        tm.tm_wday = kopie.tm_wday;
        tm.tm_yday = kopie.tm_yday;
    }
    tm.tm_hour = zeit.Stunde;
    tm.tm_min = zeit.Minute;
    tm.tm_sec = zeit.Sekunde;

    char puffer[256];
    std::size_t n = r.Locale ? strftime_l(puffer, sizeof puffer, r.Datumsformat.c_str(), &tm, r.Locale)
                             : std::strftime(puffer, sizeof puffer, r.Datumsformat.c_str(), &tm);
    std::string text = NachCp1252(std::string(puffer, n), r.Zeichensatz);

    return MitUhrzeit(std::move(text), zeit, r.Uhr);
}

void LeseDatei(const std::string& name, std::string& inhalt)
{
    // a named pipe waits for its writer, as pipes do: not waiting would
    // read an empty file when the writer comes a moment later
    Deskriptor fd(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        WirfOeffnen(name);
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        WirfOeffnen(name);
    // others may read the file meanwhile, but not write it
    if (::flock(fd.get(), LOCK_SH | LOCK_NB) != 0)
        WirfOeffnen(name);

    std::string daten;
    std::size_t gelesen = 0;
    std::size_t erwartet = S_ISREG(st.st_mode) && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    daten.resize(erwartet > 0 ? erwartet : 65536);
    char probe[4096]; // a full buffer grows only if the file goes on
    for (;;) {
        const bool voll = gelesen == daten.size();
        ssize_t n = voll ? ::read(fd.get(), probe, sizeof probe)
                         : ::read(fd.get(), daten.data() + gelesen, daten.size() - gelesen);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            WirfOeffnen(name);
        }
        if (n == 0)
            break;
        if (voll) {
            daten.resize(daten.size() + (daten.size() >> 1) + 65536);
            std::memcpy(daten.data() + gelesen, probe, static_cast<std::size_t>(n));
        }
        gelesen += static_cast<std::size_t>(n);
    }
    daten.resize(gelesen);
    inhalt.swap(daten);
}

// The work file is read in pieces through this; it opens the file as
// LeseDatei does.
struct Lesedatei::Impl {
    std::string Name;
    Deskriptor Fd;
    std::uint64_t Groesse = 0;
};

Lesedatei::Lesedatei(const std::string& name) : impl_(std::make_unique<Impl>())
{
    impl_->Name = name;
    // a named pipe waits for its writer, as in LeseDatei
    impl_->Fd.reset(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    int fd = impl_->Fd.get();
    if (fd < 0)
        WirfOeffnen(name);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
        WirfOeffnen(name);
    // others may read the file meanwhile, but not write it
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0)
        WirfOeffnen(name);
    if (S_ISREG(st.st_mode) && st.st_size > 0)
        impl_->Groesse = static_cast<std::uint64_t>(st.st_size);
}

Lesedatei::~Lesedatei() = default;

std::uint64_t Lesedatei::Groesse() const noexcept { return impl_->Groesse; }

std::size_t Lesedatei::LiesAb(std::uint64_t position, char* ziel, std::size_t anzahl)
{
    if (position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return 0;
    for (;;) {
        ssize_t n = ::pread(impl_->Fd.get(), ziel, anzahl, static_cast<off_t>(position));
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            WirfOeffnen(impl_->Name);
    }
}

std::size_t Lesedatei::Lies(char* ziel, std::size_t anzahl)
{
    for (;;) {
        ssize_t n = ::read(impl_->Fd.get(), ziel, anzahl);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            WirfOeffnen(impl_->Name);
    }
}

void SpeichereDatei(const std::string& name, std::string_view inhalt)
{
    if (name.empty())
        WirfErstellen(name);

    std::string ziel = name;
    struct stat lst;
    if (::lstat(name.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode)) {
        // replace the file the link points to, not the link
        if (char* echt = ::realpath(name.c_str(), nullptr)) {
            ziel = echt;
            std::free(echt);
        }
    }
    struct stat st;
    bool vorhanden = ::stat(ziel.c_str(), &st) == 0;
    if (vorhanden && S_ISDIR(st.st_mode))
        WirfErstellen(name);
    if (!vorhanden && ziel.back() == '/')
        WirfErstellen(name);
    // a file that may not be written is not replaced either
    if (vorhanden && ::access(ziel.c_str(), W_OK) != 0)
        WirfErstellen(name);
    if (vorhanden && !S_ISREG(st.st_mode)) {
        SchreibeHinein(name, ziel, inhalt);
        return;
    }

    // Nobody of ours may read or write the old file while it is replaced.
    Deskriptor alt(vorhanden ? ::open(ziel.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK) : -1);
    if (alt.get() >= 0 && ::flock(alt.get(), LOCK_EX | LOCK_NB) != 0)
        WirfErstellen(name);

    std::string zwischen;
    Deskriptor fd;
    for (int versuch = 0; versuch < 100 && fd.get() < 0; ++versuch) {
        zwischen = Zwischenname(ziel);
        int neu = ::open(zwischen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (neu >= 0)
            fd.reset(neu);
        else if (errno != EEXIST)
            WirfErstellen(name);
    }
    if (fd.get() < 0)
        WirfErstellen(name);

    auto verwerfen = [&] { ::unlink(zwischen.c_str()); };
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    if (vorhanden) {
        // the new file takes the place of the old one with its owner and rights
        if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
            // not allowed for others' files: the new file stays ours
        }
        (void)::fchmod(fd.get(), st.st_mode & 07777);
    }

    if (!SchreibeAlles(fd.get(), inhalt) || ::fsync(fd.get()) != 0) {
        verwerfen();
        WirfSchreiben();
    }
    if (::rename(zwischen.c_str(), ziel.c_str()) != 0) {
        verwerfen();
        WirfErstellen(name);
    }
    Deskriptor ordner(::open(Ordner(ziel).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (ordner.get() >= 0)
        (void)::fsync(ordner.get());
}

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

namespace {
constexpr std::size_t kGrosseSeite = 2 * 1024 * 1024;
std::size_t AufGrosseSeiten(std::size_t n) { return (n + kGrosseSeite - 1) / kGrosseSeite * kGrosseSeite; }
} // namespace

Grossspeicher::Grossspeicher(std::size_t groesse) : daten_(nullptr), groesse_(AufGrosseSeiten(groesse))
{
    if (groesse < kGrosseSeite) {
        // small: on small pages, of which only those written are cleared
        const auto seite = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        groesse_ = (groesse + seite - 1) / seite * seite;
        if (groesse_ == 0)
            groesse_ = seite;
        void* p = ::mmap(nullptr, groesse_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        daten_ = static_cast<char*>(p);
        return;
    }
    // one large page more than needed, and of that only the part that
    // begins on a large page's boundary
    void* p = ::mmap(nullptr, groesse_ + kGrosseSeite, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    char* anfang = static_cast<char*>(p);
    char* daten = anfang + (kGrosseSeite - reinterpret_cast<std::uintptr_t>(anfang) % kGrosseSeite) % kGrosseSeite;
    if (daten > anfang)
        ::munmap(anfang, static_cast<std::size_t>(daten - anfang));
    char* ende = anfang + groesse_ + kGrosseSeite;
    if (ende > daten + groesse_)
        ::munmap(daten + groesse_, static_cast<std::size_t>(ende - (daten + groesse_)));
    ::madvise(daten, groesse_, MADV_HUGEPAGE); // a wish: without it, small pages
    daten_ = daten;
}

Grossspeicher::~Grossspeicher()
{
    if (daten_)
        ::munmap(daten_, groesse_);
}

// ---------------------------------------------------------------------------


// ---------------------------------------------------------------------------
// Jobs at the same time

std::size_t Rechenkerne() noexcept
{
    // the processors this process may run on (taskset, a container's cpuset)
    cpu_set_t menge;
    if (::sched_getaffinity(0, sizeof menge, &menge) == 0) {
        int n = CPU_COUNT(&menge);
        if (n > 0)
            return static_cast<std::size_t>(n);
    }
    long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<std::size_t>(n) : 1;
}

namespace {

// Holds threads back until it is opened.
class TStartschranke {
public:
    void Warte()
    {
        std::unique_lock<std::mutex> sperre(mutex_);
        bedingung_.wait(sperre, [this] { return offen_; });
    }
    void Oeffne()
    {
        std::lock_guard<std::mutex> sperre(mutex_);
        offen_ = true;
        bedingung_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable bedingung_;
    bool offen_ = false;
};

} // namespace

void Gleichzeitig(std::size_t n, const std::function<void(std::size_t)>& auftrag)
{
    if (n == 0)
        return;
    // The threads begin together once all are there: a thread's start maps
    // its stack, which would otherwise wait for the page faults of those
    // already at work.
    TStartschranke schranke;
    std::vector<std::thread> threads;
    std::vector<std::size_t> uebrig; // jobs whose thread could not be started
    try {
        threads.reserve(n - 1);
        uebrig.reserve(n - 1);
    } catch (...) {
    }
    for (std::size_t i = 1; i < n; ++i) {
        try {
            threads.emplace_back([&auftrag, &schranke, i] {
                schranke.Warte();
                auftrag(i);
            });
        } catch (...) {
            try {
                uebrig.push_back(i);
            } catch (...) {
                schranke.Oeffne();
                auftrag(i); // not even room to note it: at once, the others go on meanwhile
            }
        }
    }
    schranke.Oeffne();
    auftrag(0);
    for (std::size_t i : uebrig)
        auftrag(i);
    for (auto& t : threads)
        t.join();
}

struct Sortierung::Impl {
    UCollator* Coll = nullptr;
    std::vector<UChar> Unicode;
};

Sortierung::Sortierung() : impl_(std::make_unique<Impl>())
{
    if (geladen.Vorlage) {
        UErrorCode status = U_ZERO_ERROR;
        impl_->Coll = ucol_clone(geladen.Vorlage, &status);
        if (U_FAILURE(status))
            impl_->Coll = nullptr;
    }
}

Sortierung::~Sortierung()
{
    if (impl_->Coll)
        ucol_close(impl_->Coll);
}

const unsigned char* Sortierung::Raenge() const
{
    if (!impl_->Coll)
        return nullptr;
    static const Rangtafel raenge = BerechneRaenge(geladen.Vorlage);
    static const bool welche = std::any_of(raenge.begin(), raenge.end(), [](unsigned char r) { return r != 0; });
    return welche ? raenge.data() : nullptr;
}

void Sortierung::Schluessel(std::string_view text, std::string& schluessel)
{
    if (!impl_->Coll) {
        // no collator at all: case-insensitive byte order
        schluessel.assign(text);
        for (auto& c : schluessel)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        return;
    }
    auto& u = impl_->Unicode;
    u.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        u[i] = Cp1252NachUnicode(static_cast<unsigned char>(text[i]));
    if (schluessel.size() < 64)
        schluessel.resize(64);
    for (;;) {
        int32_t n = ucol_getSortKey(impl_->Coll, u.data(), static_cast<int32_t>(u.size()),
                                    reinterpret_cast<uint8_t*>(schluessel.data()),
                                    static_cast<int32_t>(schluessel.size()));
        if (n <= 0) {
            schluessel.clear();
            return;
        }
        if (static_cast<std::size_t>(n) <= schluessel.size()) {
            schluessel.resize(static_cast<std::size_t>(n) - 1); // without the final NUL
            return;
        }
        schluessel.resize(static_cast<std::size_t>(n));
    }
}

} // namespace mirelund::plattform
