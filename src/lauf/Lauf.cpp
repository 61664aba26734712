#include "lauf/Lauf.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "bericht/Bericht.h"
#include "bericht/Berichtzeilen.h"
#include "bericht/Json.h"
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

std::string Text(const char* z) { return z ? z : ""; }

TErgebnis Mit(int code, std::string argument = {}, std::string datei = {})
{
    TErgebnis e;
    e.Code = code;
    e.Argument = std::move(argument);
    e.Datei = std::move(datei);
    return e;
}

// The working objects of one call, released in the order of their creation.
struct TArbeitsobjekte {
    std::unique_ptr<TStrecken> Strecken = std::make_unique<TStrecken>();
    std::unique_ptr<TSchltab> Schltab = std::make_unique<TSchltab>();

    ~TArbeitsobjekte()
    {
        Strecken.reset();
        Schltab.reset();
    }
};

// The argument checks, in this order: the work file exists (else 11), the
// key table exists (else 12), the result file has a name (else 19; only
// where a file is to be written).
TErgebnis Argumentpruefung(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                           const std::string* ergebnisdatei)
{
    TErgebnis e;
    if (!Existiert(arbeitsdatei))
        e = Mit(MIRELUND_KEINE_ARBEITSDATEI, arbeitsdatei, arbeitsdatei);
    else if (!Existiert(schluesseltabelle))
        e = Mit(MIRELUND_KEINE_SCHLUESSEL, schluesseltabelle, schluesseltabelle);
    else if (ergebnisdatei && ergebnisdatei->empty())
        e.Code = MIRELUND_KEIN_ERGEBNISNAME;
    return e;
}

// The code of a failure that ends a job, and the file it concerns where
// that is plain: the file that cannot be opened, the result file.
TErgebnis Fehlschlag(std::exception_ptr fehler, const std::string& ergebnisdatei) noexcept
{
    TErgebnis e;
    try {
        try {
            std::rethrow_exception(fehler);
        } catch (EFehler& f) {
            e.Code = f.Code();
            if (f.Art() == Fehlerart::Oeffnen)
                e.Datei = f.Argument();
            else if (f.Art() == Fehlerart::Erstellen || f.Art() == Fehlerart::Schreiben)
                e.Datei = ergebnisdatei;
            e.Argument = f.NimmArgument(); // the exception is not looked at again
        } catch (const std::bad_alloc&) {
            e.Code = MIRELUND_FEHLER_SPEICHER;
        } catch (...) {
            e.Code = MIRELUND_FEHLER_INTERN;
        }
    } catch (...) {
        // no room for the texts: the code alone
    }
    return e;
}

// What a run renders: the JSON document, or the report's lines.
struct TDarstellung {
    bool IstJson = false;
    std::string Json;
    TTextliste Zeilen;
};

// The work of a run up to the saving: both files loaded, the header data
// gathered and rendered.  befunde gets the findings of loading the key table
// where zahl is wanted.
TDarstellung Darstellung(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                         const std::string& ergebnisdatei, const std::string& titel, Form form, TStrecken& strecken,
                         TSchltab& schltab, TBefunde* befunde)
{
    LadeArbeitsdatei(strecken, arbeitsdatei);
    LadeSchluesseltabelle(schltab, schluesseltabelle, befunde);
    TKopfdaten daten;
    daten.Dateien = SammleDateiblock(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel);
    daten.Uebersicht = SammleUebersicht(strecken, schltab);
    TDarstellung d;
    d.IstJson = form == Form::Json;
    if (d.IstJson)
        d.Json = JsonDokument(daten);
    else
        SchreibeBericht(daten, d.Zeilen);
    return d;
}

// The bytes of the rendering in one piece.
std::string Inhalt(TDarstellung&& d) { return d.IstJson ? std::move(d.Json) : VerbindeZeilen(std::move(d.Zeilen)); }

// Saves the rendering.  The report's lines go in pieces: the short ones
// joined by the mebibyte, a long one (a value may be as long as the work
// file) as it stands, so that it is not held twice.
void Speichere(const std::string& ergebnisdatei, TDarstellung&& d)
{
    if (d.IstJson) {
        plattform::SpeichereDatei(ergebnisdatei, d.Json);
        return;
    }
    constexpr std::size_t kStueck = std::size_t{1} << 20;
    constexpr std::string_view crlf = "\r\n";
    std::vector<std::string> verbunden;              // the joined short lines, by pieces
    std::vector<std::pair<bool, std::size_t>> teile; // a long line (its number) or a piece of verbunden
    for (std::size_t i = 0; i < d.Zeilen.size(); ++i) {
        if (d.Zeilen[i].size() > kStueck) {
            teile.emplace_back(true, i);
            continue;
        }
        if (teile.empty() || teile.back().first || verbunden.back().size() > kStueck) {
            verbunden.emplace_back();
            teile.emplace_back(false, verbunden.size() - 1);
        }
        verbunden.back().append(d.Zeilen[i]).append(crlf);
        std::string().swap(d.Zeilen[i]); // copied: given up
    }
    std::vector<std::string_view> stuecke;
    stuecke.reserve(2 * teile.size());
    for (const auto& [lang, k] : teile) {
        if (lang) {
            stuecke.emplace_back(d.Zeilen[k]);
            stuecke.emplace_back(crlf);
        } else {
            stuecke.emplace_back(verbunden[k]);
        }
    }
    plattform::SpeichereDatei(ergebnisdatei, stuecke);
}

bool FormGueltig(Form form) { return form == Form::Bericht || form == Form::Json; }

} // namespace

std::string TErgebnis::Meldung() const { return FormatiereMeldung(Meldungsvorlage(Code), Argument); }

std::string TErgebnis::MeldungUtf8() const
{
    // a converted text of the work file is Windows-1252; a name is as the platform passes names
    return FormatiereMeldung(Cp1252NachUtf8(Meldungsvorlage(Code)), Code == MIRELUND_FEHLER_INTEGER
                                                                        ? Cp1252NachUtf8(Argument)
                                                                        : plattform::NameInUtf8(Argument));
}

TErgebnis Headerdaten(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisdateiZ,
                      const char* titelZ, TBefundzahl* zahl, Form form) noexcept
{
    std::string ergebnisdatei;
    try {
        const std::string arbeitsdatei = Text(arbeitsdateiZ);
        const std::string schluesseltabelle = Text(schluesseltabelleZ);
        ergebnisdatei = Text(ergebnisdateiZ);
        if (TErgebnis e = Argumentpruefung(arbeitsdatei, schluesseltabelle, &ergebnisdatei); e.Code != MIRELUND_OK)
            return e;
        if (!FormGueltig(form))
            return Mit(MIRELUND_FEHLER_INTERN);

        TArbeitsobjekte o;
        TBefunde befunde(0); // counted, not listed
        Speichere(ergebnisdatei, Darstellung(arbeitsdatei, schluesseltabelle, ergebnisdatei, Text(titelZ), form,
                                             *o.Strecken, *o.Schltab, zahl ? &befunde : nullptr));
        if (zahl) {
            // the result is saved: counting the findings can no longer fail the run
            try {
                TBefundzahl z = ZaehleInhalt(*o.Strecken, *o.Schltab);
                const TBefundzahl geladen = befunde.Zahl();
                z.Fehler += geladen.Fehler;
                z.Warnungen += geladen.Warnungen;
                *zahl = z;
            } catch (...) {
            }
        }
        return {};
    } catch (...) {
        return Fehlschlag(std::current_exception(), ergebnisdatei);
    }
}

TErgebnis Erzeuge(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisnameZ,
                  const char* titelZ, Form form) noexcept
{
    try {
        const std::string arbeitsdatei = Text(arbeitsdateiZ);
        const std::string schluesseltabelle = Text(schluesseltabelleZ);
        if (TErgebnis e = Argumentpruefung(arbeitsdatei, schluesseltabelle, nullptr); e.Code != MIRELUND_OK)
            return e;
        if (!FormGueltig(form))
            return Mit(MIRELUND_FEHLER_INTERN);
        TArbeitsobjekte o;
        TErgebnis e;
        e.Text = Inhalt(Darstellung(arbeitsdatei, schluesseltabelle, Text(ergebnisnameZ), Text(titelZ), form,
                                    *o.Strecken, *o.Schltab, nullptr));
        return e;
    } catch (...) {
        return Fehlschlag(std::current_exception(), {});
    }
}

TErgebnis Pruefe(const char* arbeitsdateiZ, const char* schluesseltabelleZ) noexcept
{
    try {
        const std::string arbeitsdatei = Text(arbeitsdateiZ);
        const std::string schluesseltabelle = Text(schluesseltabelleZ);
        if (TErgebnis e = Argumentpruefung(arbeitsdatei, schluesseltabelle, nullptr); e.Code != MIRELUND_OK)
            return e;
        // a file that cannot be read fails the call, as in Headerdaten
        TErgebnis e;
        e.Befunde = PruefeDateien(arbeitsdatei, schluesseltabelle, false);
        e.Code = Pruefstatus(e.Befunde);
        return e;
    } catch (...) {
        return Fehlschlag(std::current_exception(), {});
    }
}

TErgebnis Pruefdaten(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisdateiZ) noexcept
{
    std::string ergebnisdatei;
    try {
        ergebnisdatei = Text(ergebnisdateiZ);
        // the result file's name is checked before the files are read (19
        // after 11 and 12, as in Headerdaten)
        if (ergebnisdatei.empty()) {
            if (TErgebnis e = Argumentpruefung(Text(arbeitsdateiZ), Text(schluesseltabelleZ), &ergebnisdatei);
                e.Code != MIRELUND_OK)
                return e;
        }
        TErgebnis e = Pruefe(arbeitsdateiZ, schluesseltabelleZ);
        if (e.Code > 2)
            return e;
        TTextliste zeilen;
        zeilen.reserve(e.Befunde.size());
        for (const auto& b : e.Befunde)
            zeilen.push_back(Befundzeile(b));
        plattform::SpeichereDatei(ergebnisdatei, VerbindeZeilen(zeilen));
        return Mit(e.Code);
    } catch (...) {
        return Fehlschlag(std::current_exception(), ergebnisdatei);
    }
}

bool IstErgebnisanfang(std::string_view anfang) noexcept
{
    if (anfang.substr(0, jsonAnfang.size()) == jsonAnfang)
        return true;
    if (anfang.substr(0, trennlinie.size()) != trennlinie)
        return false;
    return anfang.size() == trennlinie.size() || anfang[trennlinie.size()] == '\r' || anfang[trennlinie.size()] == '\n';
}

namespace {

// True where the failure was placed.
bool Platziere(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle, const TWertmuster& wert)
{
    if (e.Code != MIRELUND_FEHLER_INTEGER)
        return false;
    // the check's first error of that value, without a list of the others
    auto b = ErsterFehlerMitWert(Text(arbeitsdatei), Text(schluesseltabelle), wert);
    if (!b)
        return false;
    e.Datei = b->Datei;
    e.Zeile = b->Zeile;
    e.Schluessel = b->Schluessel;
    return true;
}

} // namespace

void Verorte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle, const TWertmuster& wert) noexcept
{
    try {
        Platziere(e, arbeitsdatei, schluesseltabelle, wert);
    } catch (...) {
    }
}

void Verorte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle) noexcept
{
    try {
        if (e.Code == MIRELUND_FEHLER_INTEGER && Platziere(e, arbeitsdatei, schluesseltabelle, TWertmuster(e.Argument)))
            e.Wert = e.Argument; // the whole value, where the finding keeps its beginning
    } catch (...) {
    }
}

} // namespace mirelund
