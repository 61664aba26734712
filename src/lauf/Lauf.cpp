#include "lauf/Lauf.h"

#include "mirelund.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "bericht/Bericht.h"
#include "plattform/Dateien.h"
#include "pruefung/Pruefung.h"
#include "schluesseltabelle/Schltab.h"

#include <exception>
#include <memory>
#include <new>

namespace mirelund {

namespace {

bool Existiert(const std::string& name)
{
    plattform::Zeitpunkt datum;
    return plattform::Dateidatum(name, datum);
}

// The three working objects of one call, released in the order of their creation.
struct TArbeitsobjekte {
    std::unique_ptr<TStrecken> Strecken;
    std::unique_ptr<TSchltab> Schltab;
    std::unique_ptr<TTextliste> Bericht;

    ~TArbeitsobjekte()
    {
        Strecken.reset();
        Schltab.reset();
        Bericht.reset();
    }
};

} // namespace

namespace {

// The argument checks, in this order: the work file exists (else 11), the
// key table exists (else 12), the result file has a name (else 19).
int Argumentpruefung(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                     const std::string& ergebnisdatei)
{
    if (!Existiert(arbeitsdatei))
        return MIRELUND_KEINE_ARBEITSDATEI;
    if (!Existiert(schluesseltabelle))
        return MIRELUND_KEINE_SCHLUESSEL;
    if (ergebnisdatei.empty())
        return MIRELUND_KEIN_ERGEBNISNAME;
    return MIRELUND_OK;
}

// The code of a failure that ends a job.
TErgebnis Fehlschlag(std::exception_ptr fehler) noexcept
{
    try {
        std::rethrow_exception(fehler);
    } catch (const EFehler& f) {
        try {
            return {f.Code(), f.Argument()};
        } catch (...) {
            return {f.Code(), {}};
        }
    } catch (const std::bad_alloc&) {
        return {MIRELUND_FEHLER_SPEICHER, {}};
    } catch (...) {
        return {MIRELUND_FEHLER_INTERN, {}};
    }
}

} // namespace

std::string TErgebnis::Meldung() const
{
    Fehlerart art;
    if (!IstFehlercode(Code, art))
        return {};
    return FormatiereMeldung(Meldungsvorlage(art), Argument);
}

TErgebnis Headerdaten(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisdateiZ,
                      const char* titelZ, TBefundzahl* zahl) noexcept
{
    try {
        const std::string arbeitsdatei = arbeitsdateiZ ? arbeitsdateiZ : "";
        const std::string schluesseltabelle = schluesseltabelleZ ? schluesseltabelleZ : "";
        const std::string ergebnisdatei = ergebnisdateiZ ? ergebnisdateiZ : "";
        const std::string titel = titelZ ? titelZ : "";

        if (const int code = Argumentpruefung(arbeitsdatei, schluesseltabelle, ergebnisdatei); code != MIRELUND_OK)
            return {code, {}};

        TArbeitsobjekte objekte;
        objekte.Strecken = std::make_unique<TStrecken>();
        objekte.Schltab = std::make_unique<TSchltab>();
        objekte.Bericht = std::make_unique<TTextliste>();

        TBefunde befunde;
        LadeArbeitsdatei(*objekte.Strecken, arbeitsdatei);
        LadeSchluesseltabelle(*objekte.Schltab, schluesseltabelle, zahl ? &befunde : nullptr);
        ErzeugeBericht(*objekte.Strecken, *objekte.Schltab, *objekte.Bericht, arbeitsdatei, schluesseltabelle,
                       ergebnisdatei, titel);
        plattform::SpeichereDatei(ergebnisdatei, VerbindeZeilen(*objekte.Bericht));
        if (zahl) {
            // the report is saved: counting the findings can no longer fail the run
            try {
                objekte.Bericht.reset();
                TBefundzahl z;
                PruefeInhalt(*objekte.Strecken, *objekte.Schltab, nullptr, befunde, &z);
                for (const auto& b : befunde)
                    ++(b.Art == Schwere::Fehler ? z.Fehler : z.Warnungen);
                *zahl = z;
            } catch (...) {
            }
        }
        return {MIRELUND_OK, {}};
    } catch (...) {
        return Fehlschlag(std::current_exception());
    }
}

TErgebnis Pruefdaten(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisdateiZ) noexcept
{
    try {
        const std::string arbeitsdatei = arbeitsdateiZ ? arbeitsdateiZ : "";
        const std::string schluesseltabelle = schluesseltabelleZ ? schluesseltabelleZ : "";
        const std::string ergebnisdatei = ergebnisdateiZ ? ergebnisdateiZ : "";
        if (const int code = Argumentpruefung(arbeitsdatei, schluesseltabelle, ergebnisdatei); code != MIRELUND_OK)
            return {code, {}};

        // a file that cannot be read fails the call, as in Headerdaten
        const TBefunde befunde = PruefeDateien(arbeitsdatei, schluesseltabelle, false);
        TTextliste zeilen;
        zeilen.reserve(befunde.size());
        for (const auto& b : befunde)
            zeilen.push_back(Befundzeile(b));
        plattform::SpeichereDatei(ergebnisdatei, VerbindeZeilen(zeilen));
        return {Pruefstatus(befunde), {}};
    } catch (...) {
        return Fehlschlag(std::current_exception());
    }
}

} // namespace mirelund
