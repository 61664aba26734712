#include "arbeitsdatei/Leser.h"

#include "arbeitsdatei/Lesepuffer.h"
#include "basis/Befund.h"
#include "basis/Kommatext.h"
#include "basis/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mirelund {

namespace scan {
namespace {
constexpr TVektorkonstanten Vektorkonstanten() noexcept
{
    TVektorkonstanten k{};
    for (int i = 0; i < 16; ++i) {
        k.A[i] = 'a';
        k.Z[i] = 'z' - 'a';
        k.Bit5[i] = 0x20;
        k.Quote[i] = '"';
        k.Cr[i] = '\r';
        k.Lf[i] = '\n';
    }
    return k;
}
} // namespace
constinit const TVektorkonstanten vektorkonstanten = Vektorkonstanten();
} // namespace scan

namespace {

// Blanks within a line (1 to 32 without CR and LF).
inline bool IstZwischenraum(char c) noexcept { return IstBlank(c) && c != '\r' && c != '\n'; }

const char* Zeilenende(const char* p) noexcept
{
    while (!IstZeilenende(*p))
        ++p;
    return p;
}

std::size_t TokenLaenge(const char* t) noexcept
{
    const char* e = t;
    while (!IstBlank(*e) && *e != ',' && *e != '\0')
        ++e;
    return static_cast<std::size_t>(e - t);
}

} // namespace

TLeser::TLeser(TStrecken& strecken, TStrecke* vorspann, Scanfunktion scan)
    : strecken_(strecken), aktuell_(vorspann), vorspann_(vorspann), scan_(scan ? scan : Scan(Scanart::Beste))
{
}

void TLeser::Setze(Feld feld, std::string_view text, const char* stelle)
{
    std::string_view& ziel = aktuell_->*feld;
    const std::string_view alt = ziel;
    if (aktuell_ == vorspann_) {
        ziel = strecken_.BewahreGross(text.data(), text.size());
        ++strecken_.Vorspannwerte;
    } else {
        ziel = strecken_.BewahreOffen(text);
    }
    if (alt.data() != nullptr && alt != ziel) [[unlikely]]
        Doppelt(Schluesselnummer(feld), alt, ziel, stelle);
}

TAuffaellig& TLeser::Auffaellig()
{
    const std::uint32_t nummer =
        aktuell_ == vorspann_ ? TZeilenbuch::kVorspann : static_cast<std::uint32_t>(strecken_.Anzahl() - 1);
    auto& liste = strecken_.Auffaellig;
    if (liste.empty() || liste.back().Strecke != nummer)
        liste.push_back({nummer});
    return liste.back();
}

bool TLeser::Kommentarzeile(const char* stelle) noexcept
{
    // back to the line's start, or to the place asked for last if it is in the same line
    const char* p = stelle;
    while (p > anfang_ && p != kommentarBis_ && !IstZeilenende(p[-1]))
        --p;
    if (p != kommentarBis_ || p == anfang_ || IstZeilenende(p[-1])) {
        while (IstZwischenraum(*p))
            ++p;
        kommentar_ = *p == '*';
    }
    kommentarBis_ = stelle;
    return kommentar_;
}

void TLeser::Fremd(const char* t, std::size_t laenge, const char* stelle)
{
    const TBeinahe b = Beinahe(t, laenge);
    if (b.Schluessel < 0 || Kommentarzeile(stelle))
        return;
    ++Auffaellig().Beinahe;
    if (buch_ && gewaehlt_ && aktuell_ != vorspann_ && schreibfehler_ < TZeilenbuch::kSchreibfehlerHoechstens) {
        ++schreibfehler_;
        std::string text(t, std::min(laenge, kWertHoechstens));
        GrossInPlace(text.data(), text.size());
        buch_->Schreibfehler.push_back({Zeile(stelle),
                                        0,
                                        static_cast<std::uint32_t>(strecken_.Anzahl() - 1),
                                        static_cast<std::uint8_t>(b.Schluessel),
                                        b.Zeichen,
                                        b.Vor,
                                        false,
                                        std::move(text),
                                        {}});
    }
}

void TLeser::OhneWert(int schluessel, const char* stelle)
{
    if (Kommentarzeile(stelle))
        return;
    ++Auffaellig().Beinahe;
    if (buch_ && gewaehlt_ && aktuell_ != vorspann_ && schreibfehler_ < TZeilenbuch::kSchreibfehlerHoechstens) {
        ++schreibfehler_;
        buch_->Schreibfehler.push_back({Zeile(stelle),
                                        0,
                                        static_cast<std::uint32_t>(strecken_.Anzahl() - 1),
                                        static_cast<std::uint8_t>(schluessel),
                                        '\n',
                                        0,
                                        false,
                                        std::string(kopfschluessel[schluessel].Name),
                                        {}});
    }
}

void TLeser::Doppelt(int schluessel, std::string_view alt, std::string_view neu, const char* stelle)
{
    Auffaellig().Doppelt = true;
    if (buch_ && gewaehlt_ && aktuell_ != vorspann_ && schreibfehler_ < TZeilenbuch::kSchreibfehlerHoechstens) {
        ++schreibfehler_;
        buch_->Schreibfehler.push_back({Zeile(stelle), gesetzt_[schluessel],
                                        static_cast<std::uint32_t>(strecken_.Anzahl() - 1),
                                        static_cast<std::uint8_t>(schluessel), 0, 0, true, std::string(KurzerWert(neu)),
                                        std::string(KurzerWert(alt))});
    }
}

#ifdef __SSE2__
namespace {

// The number of bits set (POPCNT is no baseline instruction).
inline std::uint64_t Bits(std::uint64_t x) noexcept
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return (x * 0x0101010101010101u) >> 56;
}

} // namespace
#endif

std::uint64_t TLeser::Zeile(const char* t) noexcept
{
    // A CR ends a line, and so does an LF but after a CR.
    const char* p = gezaehlt_;
    std::uint64_t n = 0;
    std::uint64_t cr = crVorher_ ? 1 : 0; // the byte before p is a CR
#ifdef __SSE2__
    // where every processor of the target has SSE2: 64 bytes at a time
    const __m128i wr = _mm_set1_epi8('\r'), wl = _mm_set1_epi8('\n');
    for (; t - p >= 64; p += 64) {
        std::uint64_t r = 0, l = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
            r |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wr))))
                 << (16 * k);
            l |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, wl))))
                 << (16 * k);
        }
        n += Bits(r) + Bits(l & ~((r << 1) | cr));
        cr = r >> 63;
    }
#endif
    for (; p < t; ++p) {
        n += *p == '\r' || (*p == '\n' && !cr) ? 1 : 0;
        cr = *p == '\r';
    }
    crVorher_ = cr != 0;
    if (t > gezaehlt_)
        gezaehlt_ = t;
    buch_->Zeilenenden += n;
    return buch_->Zeilenenden + 1;
}

void TLeser::BucheWert(int schluessel, const char* stelle)
{
    if (!gewaehlt_)
        return;
    const auto nummer = static_cast<std::uint8_t>(schluessel);
    if (aktuell_ != vorspann_)
        gesetzt_[nummer] = Zeile(stelle);
    const Feld feld = kopfschluessel[schluessel].Ziel;
    // the values before the first section of an area are all kept: which
    // of them count is known when the areas are joined
    const bool vorspann = aktuell_ == vorspann_;
    if (!vorspann && !TZeilenbuch::Behalten(nummer, aktuell_->*feld))
        return;
    // a value set belongs to the area's lines before its first section, or to its last section
    const TZeilenbuch::TGesetzt eintrag{
        Zeile(stelle), vorspann ? TZeilenbuch::kVorspann : static_cast<std::uint32_t>(strecken_.Anzahl() - 1), nummer};
    buch_->Gesetzt.push_back(eintrag);
}

void TLeser::BucheAnfang(const char* stelle)
{
    if (buch_->Beschraenkt) {
        // the sections advance in file order, and so does the choice
        const std::size_t nummer = strecken_.Anzahl() - 1;
        const auto& auswahl = buch_->Auswahl;
        while (naechste_ < auswahl.size() && auswahl[naechste_] < nummer)
            ++naechste_;
        gewaehlt_ = naechste_ < auswahl.size() && auswahl[naechste_] == nummer;
        if (!gewaehlt_)
            return;
    }
    for (auto& z : gesetzt_)
        z = 0;
    schreibfehler_ = 0;
    buch_->Anfaenge.push_back(Zeile(stelle));
}

// Whether only blanks stand between the start of the line and t.
bool TLeser::ErstesInZeile(const char* t) const noexcept
{
    while (t > anfang_ && IstZwischenraum(t[-1]))
        --t;
    return t == anfang_ || t[-1] == '\r' || t[-1] == '\n';
}

TStrecke& TLeser::Beginne(const char* stelle)
{
    aktuell_ = &strecken_.Neu();
    eigen_ = buch_ ? nullptr : aktuell_;
    if (buch_)
        BucheAnfang(stelle);
    return *aktuell_;
}

const char* TLeser::Anfuehrung(const char* t)
{
    bool erstes = ErstesInZeile(t);
    if (!erstes && !aktuell_)
        return Zeilenende(t);
    return Langsam(t, -1, erstes);
}

const char* TLeser::Schluessel(const char* t, std::size_t laenge, int schluessel, std::uint64_t rest)
{
    const Feld feld = kopfschluessel[schluessel].Ziel;
    if (feld == &TStrecke::Formatversion && ErstesInZeile(t))
        Beginne(t);
    if (!aktuell_) {
        ++strecken_.VorDemErsten;
        if (buch_ && buch_->VorDemErsten.size() < buch_->VorDemErstenHoechstens)
            buch_->VorDemErsten.push_back({Zeile(t), TZeilenbuch::kVorspann, static_cast<std::uint8_t>(schluessel)});
        return nullptr;
    }
    // the token after the key, if the line has one
    const char* v = t + laenge;
    while (IstZwischenraum(*v))
        ++v;
    if (*v == ',') {
        ++v;
        while (IstZwischenraum(*v))
            ++v;
    }
    if (IstZeilenende(*v)) {
        // (a value that spells a key, and VERSION alone, are no slips)
        if (t != wert_ && schluessel != 0)
            OhneWert(schluessel, t);
        return nullptr;
    }
    if (*v == '"')
        return Langsam(v, schluessel, false);
    // where the value ends within the 64 bytes, the bits say so
    const auto abstand = static_cast<std::size_t>(v - t);
    const std::uint64_t danach = abstand < 64 ? rest >> abstand : 0;
    Wert(t, v, danach ? static_cast<std::size_t>(std::countr_zero(danach)) : TokenLaenge(v), schluessel);
    return nullptr;
}

void TLeser::Wert(const char* t, const char* v, std::size_t wertlaenge, int schluessel)
{
    const Feld feld = kopfschluessel[schluessel].Ziel;
    std::string_view& ziel = aktuell_->*feld;
    const std::string_view alt = ziel;
    if (aktuell_ != vorspann_) {
        ziel = strecken_.BewahreOffen(v, wertlaenge); // the content goes on for 64 bytes at least
    } else {
        ziel = strecken_.BewahreGross(v, wertlaenge);
        ++strecken_.Vorspannwerte;
    }
    wert_ = v;
    if (alt.data() != nullptr && alt != ziel) [[unlikely]]
        Doppelt(schluessel, alt, ziel, t);
    if (buch_)
        BucheWert(schluessel, t);
}

void TLeser::ErstesToken(std::string_view token, const char* zeile)
{
    const int k = token.size() == 7 ? schluesselindex.NummerZu(token.data(), token.size()) : -1;
    if (k >= 0 && kopfschluessel[k].Ziel == &TStrecke::Formatversion)
        Beginne(zeile);
}

// The rest of a line from p by the comma-text rules, one token after the
// other; offen is the place in kopfschluessel of the token before p if it
// was a key, else -1.  Returns the end of the line.
const char* TLeser::Langsam(const char* p, int offen, bool erstes)
{
    const char* ende = Zeilenende(p);
    const char* zeile = p;
    bool letzterIstWert = offen >= 0; // the last token is the value of a key
    ZerlegeKommatext(std::string_view(p, static_cast<std::size_t>(ende - p)), puffer_, [&](std::string_view token) {
        if (erstes) {
            erstes = false;
            ErstesToken(token, zeile);
            if (!aktuell_)
                return false;
        }
        const bool wert = offen >= 0;
        letzterIstWert = wert;
        if (wert) {
            Setze(kopfschluessel[offen].Ziel, token, zeile);
            if (buch_)
                BucheWert(offen, zeile);
        }
        offen = schluesselindex.NummerZu(token.data(), token.size());
        if (offen < 0 && !wert && aktuell_)
            Fremd(token.data(), token.size(), zeile);
        return true;
    });
    if (aktuell_ && offen > 0 && !letzterIstWert)
        OhneWert(offen, zeile);
    return ende;
}

bool LiesLadungen(TLeser& leser, const std::function<std::size_t(char* ziel, std::size_t n)>& lies,
                  std::uint64_t* nulBei)
{
    // Loads of 128 KiB: the buffer stays in the processor's cache, and
    // the system's read-ahead keeps pace (larger reads are slower).
    constexpr std::size_t ladung = 128 * 1024;
    TLesepuffer puffer(4 * ladung);
    std::uint64_t geliefert = 0; // bytes lies gave
    // the offset of the NUL that ended the content in the data of the buffer
    auto nul = [&](const char* daten, std::size_t n) {
        if (nulBei) {
            const void* stelle = std::memchr(daten, '\0', n);
            *nulBei = geliefert - puffer.Belegt() +
                      static_cast<std::uint64_t>(stelle ? static_cast<const char*>(stelle) - daten : 0);
        }
        return false;
    };
    for (;;) {
        char* ziel = puffer.Platz(ladung);
        std::size_t n = lies(ziel, ladung);
        if (n == 0)
            break;
        geliefert += n;
        const std::size_t neu = puffer.Belegt(); // the bytes before it hold no line end
        puffer.Dazu(n);
        char* daten = puffer.Daten();
        std::size_t grenze = puffer.Belegt();
        std::memset(daten + grenze, '\n', kNachlauf);
        while (grenze > neu && !IstZeilenende(daten[grenze - 1]))
            --grenze;
        if (grenze == neu)
            continue;
        if (!leser.Zeilen(daten, daten + grenze))
            return nul(daten, grenze); // nothing after it is read
        puffer.Verbrauche(grenze);
    }
    if (puffer.Belegt() > 0) {
        char* daten = puffer.Daten();
        std::memset(daten + puffer.Belegt(), '\n', kNachlauf);
        if (!leser.Zeilen(daten, daten + puffer.Belegt() + 1))
            return nul(daten, puffer.Belegt());
    }
    return true;
}

} // namespace mirelund
