// The exports of the library.
#include "mirelund.h"

#include "basis/Zeichensatz.h"
#include "lauf/Lauf.h"

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// The result object of the interface for integrating hosts: a run's
// outcome with every text it hands out.
struct mirelund_ergebnis {
    mirelund::TErgebnis Ergebnis; // its Text is set only by a successful mirelund_erzeugen
    // The failure's value is its Argument (a code that is no integer, placed),
    // which is then not held a second time.
    bool WertIstArgument = false;
    std::vector<std::string> BefundtexteUtf8;

    // The messages, made when first asked for (that of a long value is as
    // long): several threads may ask at once, and the first one made stays.
    const std::string& Meldung(bool utf8) const
    {
        std::atomic<const std::string*>& meldung = meldungen_[utf8 ? 1 : 0];
        if (const std::string* da = meldung.load(std::memory_order_acquire))
            return *da;
        std::unique_ptr<const std::string> neu;
        try {
            if (Ergebnis.Code != MIRELUND_OK && !(istPruefung_ && Ergebnis.Code <= 2))
                neu = std::make_unique<const std::string>(utf8 ? Ergebnis.MeldungUtf8() : Ergebnis.Meldung());
        } catch (...) {
        }
        if (!neu)
            return leer_; // none, or no room for it
        const std::string* erwartet = nullptr;
        if (meldung.compare_exchange_strong(erwartet, neu.get(), std::memory_order_acq_rel))
            return *neu.release();
        return *erwartet; // another thread's came first
    }

    explicit mirelund_ergebnis(bool istPruefung) : istPruefung_(istPruefung) {}
    ~mirelund_ergebnis()
    {
        for (auto& m : meldungen_)
            delete m.load();
    }
    mirelund_ergebnis(const mirelund_ergebnis&) = delete;
    mirelund_ergebnis& operator=(const mirelund_ergebnis&) = delete;

private:
    const bool istPruefung_;
    mutable std::atomic<const std::string*> meldungen_[2] = {nullptr, nullptr}; // Windows-1252, UTF-8
    const std::string leer_;
};

namespace {

constexpr char versionstext[] = MIRELUND_VERSION;
constexpr char freigabedatum[] = MIRELUND_RELEASE_DATE;
constexpr char herausgeber[] = MIRELUND_ISSUER;

#define MIRELUND_ALS_TEXT_(x) #x
#define MIRELUND_ALS_TEXT(x) MIRELUND_ALS_TEXT_(x)
static_assert(std::string_view(versionstext) ==
                  MIRELUND_ALS_TEXT(MIRELUND_VER_MAJOR) "." MIRELUND_ALS_TEXT(MIRELUND_VER_MINOR),
              "MIRELUND_VERSION is major.minor of the version numbers");

// A failure of code 22 is placed where the host wants a result object (the
// files are read once more for it).
mirelund::Ortung OrtungFuer(mirelund_ergebnis** ergebnis) noexcept
{
    return ergebnis ? mirelund::Ortung::Verortet : mirelund::Ortung::Keine;
}

// Hands the outcome out as a result object, where the host wants one; the
// run's code in any case.  A failure of a run gets its message.
int Ausgeben(mirelund::TErgebnis&& e, bool istPruefung, mirelund_ergebnis** ergebnis) noexcept
{
    const int code = e.Code;
    if (!ergebnis)
        return code;
    *ergebnis = nullptr;
    try {
        auto objekt = std::make_unique<mirelund_ergebnis>(istPruefung);
        objekt->WertIstArgument = e.Verortet;
        objekt->BefundtexteUtf8.reserve(e.Befunde.size());
        for (const auto& b : e.Befunde)
            objekt->BefundtexteUtf8.push_back(mirelund::Cp1252NachUtf8(b.Text));
        objekt->Ergebnis = std::move(e);
        *ergebnis = objekt.release();
        return code;
    } catch (...) {
        return MIRELUND_FEHLER_SPEICHER;
    }
}

const char* Leer(const std::string* text) noexcept { return text ? text->c_str() : ""; }

} // namespace

extern "C" {

MIRELUND_API const char* MIRELUND_CALL Version(void) { return versionstext; }

MIRELUND_API void MIRELUND_CALL Info(char* version, char* date, char* issuer)
{
    // exactly the text and its NUL; null buffers are skipped
    if (version)
        std::memcpy(version, versionstext, sizeof versionstext);
    if (date)
        std::memcpy(date, freigabedatum, sizeof freigabedatum);
    if (issuer)
        std::memcpy(issuer, herausgeber, sizeof herausgeber);
}

MIRELUND_API int MIRELUND_CALL Headerdaten(const char* workFile, const char* keyTable, const char* resultFile,
                                           const char* title)
{
    return mirelund::Headerdaten(workFile, keyTable, resultFile, title).Code;
}

MIRELUND_API int MIRELUND_CALL Pruefdaten(const char* workFile, const char* keyTable, const char* resultFile)
{
    return mirelund::Pruefdaten(workFile, keyTable, resultFile).Code;
}

MIRELUND_API int MIRELUND_CALL mirelund_erzeugen(const char* workFile, const char* keyTable, const char* resultName,
                                                 const char* title, int form, mirelund_ergebnis** ergebnis)
{
    return Ausgeben(mirelund::Erzeuge(workFile, keyTable, resultName, title, static_cast<mirelund::Form>(form),
                                      OrtungFuer(ergebnis)),
                    false, ergebnis);
}

MIRELUND_API int MIRELUND_CALL mirelund_schreiben(const char* workFile, const char* keyTable, const char* resultFile,
                                                  const char* title, int form, mirelund_ergebnis** ergebnis)
{
    return Ausgeben(mirelund::Headerdaten(workFile, keyTable, resultFile, title, nullptr,
                                          static_cast<mirelund::Form>(form), OrtungFuer(ergebnis)),
                    false, ergebnis);
}

MIRELUND_API int MIRELUND_CALL mirelund_pruefen(const char* workFile, const char* keyTable,
                                                mirelund_ergebnis** ergebnis)
{
    return Ausgeben(mirelund::Pruefe(workFile, keyTable), true, ergebnis);
}

MIRELUND_API void MIRELUND_CALL mirelund_freigeben(mirelund_ergebnis* ergebnis) { delete ergebnis; }

MIRELUND_API int MIRELUND_CALL mirelund_code(const mirelund_ergebnis* ergebnis)
{
    return ergebnis ? ergebnis->Ergebnis.Code : 0;
}

MIRELUND_API const char* MIRELUND_CALL mirelund_text(const mirelund_ergebnis* ergebnis, size_t* laenge)
{
    const bool da = ergebnis && !ergebnis->Ergebnis.Text.empty();
    if (laenge)
        *laenge = da ? ergebnis->Ergebnis.Text.size() : 0;
    return da ? ergebnis->Ergebnis.Text.c_str() : nullptr;
}

MIRELUND_API const char* MIRELUND_CALL mirelund_meldung(const mirelund_ergebnis* ergebnis)
{
    return Leer(ergebnis ? &ergebnis->Meldung(false) : nullptr);
}

MIRELUND_API const char* MIRELUND_CALL mirelund_meldung_utf8(const mirelund_ergebnis* ergebnis)
{
    return Leer(ergebnis ? &ergebnis->Meldung(true) : nullptr);
}

MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerdatei(const mirelund_ergebnis* ergebnis)
{
    return Leer(ergebnis ? &ergebnis->Ergebnis.Datei : nullptr);
}

MIRELUND_API uint64_t MIRELUND_CALL mirelund_fehlerzeile(const mirelund_ergebnis* ergebnis)
{
    return ergebnis ? ergebnis->Ergebnis.Zeile : 0;
}

MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerschluessel(const mirelund_ergebnis* ergebnis)
{
    return Leer(ergebnis ? &ergebnis->Ergebnis.Schluessel : nullptr);
}

MIRELUND_API const char* MIRELUND_CALL mirelund_fehlerwert(const mirelund_ergebnis* ergebnis)
{
    if (!ergebnis)
        return "";
    return ergebnis->WertIstArgument ? ergebnis->Ergebnis.Argument.c_str() : "";
}

MIRELUND_API size_t MIRELUND_CALL mirelund_befunde(const mirelund_ergebnis* ergebnis)
{
    return ergebnis ? ergebnis->Ergebnis.Befunde.size() : 0;
}

MIRELUND_API int MIRELUND_CALL mirelund_befund_lesen(const mirelund_ergebnis* ergebnis, size_t index,
                                                     mirelund_befund* befund)
{
    if (!ergebnis || !befund || index >= ergebnis->Ergebnis.Befunde.size() ||
        befund->groesse < offsetof(mirelund_befund, datei) + sizeof befund->datei)
        return 0;
    const mirelund::TBefund& b = ergebnis->Ergebnis.Befunde[index];
    mirelund_befund voll{};
    voll.datei = b.Datei.c_str();
    voll.zeile = b.Zeile;
    voll.schwere = b.Art == mirelund::Schwere::Fehler ? MIRELUND_FEHLER : MIRELUND_WARNUNG;
    voll.text = b.Text.c_str();
    voll.text_utf8 = ergebnis->BefundtexteUtf8[index].c_str();
    voll.schluessel = b.Schluessel.c_str();
    voll.wert = b.Wert.c_str();
    // each member that fits wholly, the size field itself left as the host set it
#define MIRELUND_FUELLE(feld)                                                                                          \
    if (offsetof(mirelund_befund, feld) + sizeof voll.feld <= befund->groesse)                                         \
        befund->feld = voll.feld;
    MIRELUND_FUELLE(datei)
    MIRELUND_FUELLE(zeile)
    MIRELUND_FUELLE(schwere)
    MIRELUND_FUELLE(text)
    MIRELUND_FUELLE(text_utf8)
    MIRELUND_FUELLE(schluessel)
    MIRELUND_FUELLE(wert)
#undef MIRELUND_FUELLE
    return 1;
}

} // extern "C"
