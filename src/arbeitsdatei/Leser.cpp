#include "arbeitsdatei/Leser.h"

#include "arbeitsdatei/Lesepuffer.h"
#include "basis/Kommatext.h"

#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace mirelund {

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

void TLeser::Setze(Feld feld, std::string_view text)
{
    if (aktuell_ == vorspann_) {
        aktuell_->*feld = strecken_.BewahreGross(text.data(), text.size());
        ++strecken_.Vorspannwerte;
    } else {
        aktuell_->*feld = strecken_.BewahreOffen(text);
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
    buch_->Anfaenge.push_back(Zeile(stelle));
}

// Whether only blanks stand between the start of the line and t.
bool TLeser::ErstesInZeile(const char* t) const noexcept
{
    while (t > anfang_ && IstZwischenraum(t[-1]))
        --t;
    return t == anfang_ || t[-1] == '\r' || t[-1] == '\n';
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
    if (feld == &TStrecke::Formatversion && ErstesInZeile(t)) {
        aktuell_ = &strecken_.Neu();
        if (buch_)
            BucheAnfang(t);
    }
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
    if (IstZeilenende(*v))
        return nullptr;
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
    if (aktuell_ != vorspann_) {
        aktuell_->*feld = strecken_.BewahreOffen(v, wertlaenge); // the content goes on for 64 bytes at least
    } else {
        aktuell_->*feld = strecken_.BewahreGross(v, wertlaenge);
        ++strecken_.Vorspannwerte;
    }
    if (buch_)
        BucheWert(schluessel, t);
}

void TLeser::ErstesToken(std::string_view token, const char* zeile)
{
    const int k = token.size() == 7 ? schluesselindex.NummerZu(token.data(), token.size()) : -1;
    if (k >= 0 && kopfschluessel[k].Ziel == &TStrecke::Formatversion) {
        aktuell_ = &strecken_.Neu();
        if (buch_)
            BucheAnfang(zeile);
    }
}

// The rest of a line from p by the comma-text rules, one token after the
// other; offen is the place in kopfschluessel of the token before p if it
// was a key, else -1.  Returns the end of the line.
const char* TLeser::Langsam(const char* p, int offen, bool erstes)
{
    const char* ende = Zeilenende(p);
    const char* zeile = p;
    ZerlegeKommatext(std::string_view(p, static_cast<std::size_t>(ende - p)), puffer_, [&](std::string_view token) {
        if (erstes) {
            erstes = false;
            ErstesToken(token, zeile);
            if (!aktuell_)
                return false;
        }
        if (offen >= 0) {
            Setze(kopfschluessel[offen].Ziel, token);
            if (buch_)
                BucheWert(offen, zeile);
        }
        offen = schluesselindex.NummerZu(token.data(), token.size());
        return true;
    });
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
