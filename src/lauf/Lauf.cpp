#include "lauf/Lauf.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Befund.h"
#include "basis/Fehler.h"
#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "bericht/Bericht.h"
#include "bericht/Berichtzeilen.h"
#include "bericht/Json.h"
#include "bericht/Kopfdaten.h"
#include "bericht/Vorernte.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"
#include "pruefung/Pruefung.h"
#include "schluesseltabelle/Schltab.h"

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <optional>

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
// Vorernte: the summary's runs gathered while the work file is read.
struct TArbeitsobjekte {
    std::unique_ptr<TStrecken> Strecken = std::make_unique<TStrecken>();
    std::unique_ptr<TSchltab> Schltab = std::make_unique<TSchltab>();
    std::unique_ptr<TVorernte> Vorernte = std::make_unique<TVorernte>();

    ~TArbeitsobjekte()
    {
        Strecken.reset();
        Schltab.reset();
        Vorernte.reset();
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
            e.Grund = f.Grund();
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

// Where a run's rendering goes when it is saved: into the result file,
// which is saved as a whole or not at all.  The bytes are handed on in
// batches (Schub) of kSchub bytes (a long text as one of its own); the file is
// created only once more than kPuffer bytes have come, so that a report of
// ordinary size is saved as one piece at the end.  A failure to create or
// write it is kept until Ende, so that a failure of the gathering that
// comes after it is the one reported, as when the whole report is made
// before it is saved.
class TAblage final : public TAusgabe {
public:
    explicit TAblage(const std::string& ergebnisdatei) : TAusgabe(kSchub), ergebnisdatei_(ergebnisdatei) { Neu(); }

    // Everything that has come is saved; a failure kept is thrown now.
    void Ende()
    {
        Abgeben();
        Schreibe();
        if (fehler_)
            std::rethrow_exception(fehler_);
        datei_->Abschliessen();
    }

private:
    static constexpr std::size_t kSchub = std::size_t{1} << 20, kPuffer = std::size_t{16} << 20;

    // Room for a piece and the line that ends it.
    void Neu() { bytes_.reserve(2 * kSchub); }

    void Abgeben() override
    {
        if (bytes_.empty())
            return;
        Nimm(std::move(bytes_));
        bytes_ = std::string();
        Neu();
    }

    void Lang(std::string&& text) override { Nimm(std::move(text)); }

    void Nimm(std::string&& schub)
    {
        gepuffert_ += schub.size();
        schuebe_.push_back(std::move(schub));
        if (gepuffert_ > kPuffer)
            Schreibe();
    }

    void Schreibe()
    {
        if (!fehler_) {
            try {
                if (!datei_)
                    datei_ = std::make_unique<plattform::Schreibdatei>(ergebnisdatei_);
                const std::vector<std::string_view> schuebe(schuebe_.begin(), schuebe_.end());
                datei_->Schreibe(schuebe);
            } catch (...) {
                fehler_ = std::current_exception();
                datei_.reset(); // its new file is removed; the old one keeps its bytes
            }
        }
        schuebe_.clear();
        gepuffert_ = 0;
    }

    std::string ergebnisdatei_;
    std::unique_ptr<plattform::Schreibdatei> datei_;
    std::exception_ptr fehler_;
    std::vector<std::string> schuebe_; // not yet written
    std::size_t gepuffert_ = 0;
};

// The rendering of a form; null for a number that is no form.
const TDarstellung* Darstellung(Form form) noexcept
{
    static const TTextbericht bericht;
    static const TJsonDokument json;
    switch (form) {
    case Form::Bericht: return &bericht;
    case Form::Json: return &json;
    }
    return nullptr;
}

// The files of a run loaded, the summary's runs gathered meanwhile where
// the work file is read in areas.  befunde gets the findings of loading the
// key table where zahl is wanted.
void Lade(const std::string& arbeitsdatei, const std::string& schluesseltabelle, TArbeitsobjekte& o, TBefunde* befunde)
{
    LadeArbeitsdatei(*o.Strecken, arbeitsdatei, 0, Scanart::Beste, nullptr, nullptr, o.Vorernte.get());
    LadeSchluesseltabelle(*o.Schltab, schluesseltabelle, befunde);
}

// The header data of the loaded files gathered and rendered into aus.
void Stelle(const std::string& arbeitsdatei, const std::string& schluesseltabelle, const std::string& ergebnisdatei,
            const std::string& titel, Form form, TArbeitsobjekte& o, TAusgabe& aus)
{
    const TDateiblock block = SammleDateiblock(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel);
    Stelle(block, *o.Strecken, *o.Schltab, *Darstellung(form), aus, Sammelweise::NachGroesse, o.Vorernte.get());
}

// The numbers of the findings of a check of the loaded files, those of
// loading the key table (geladen) added; nothing where they cannot be had.
std::optional<TBefundzahl> Gezaehlt(const TStrecken& strecken, const TSchltab& schltab,
                                    const TBefunde& geladen) noexcept
{
    try {
        TBefundzahl z = ZaehleInhalt(strecken, schltab);
        z.Fehler += geladen.Zahl().Fehler;
        z.Warnungen += geladen.Zahl().Warnungen;
        return z;
    } catch (...) {
        return std::nullopt;
    }
}

bool FormGueltig(Form form) { return Darstellung(form) != nullptr; }

void Orte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle, Ortung ortung) noexcept;

} // namespace

std::string TErgebnis::Meldung() const { return FormatiereMeldung(Vorlage(), Argument); }

std::string TErgebnis::MeldungUtf8(Dateinamen namen) const
{
    const std::string vorlage = Cp1252NachUtf8(Vorlage());
    if (Code == MIRELUND_FEHLER_INTEGER)
        return FormatiereMeldung(vorlage, Cp1252NachUtf8(Argument));
    return FormatiereMeldung(vorlage, namen == Dateinamen::InUtf8 ? plattform::NameInUtf8(Argument) : Argument);
}

TErgebnis Headerdaten(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisdateiZ,
                      const char* titelZ, TBefundzahl* zahl, Form form, Ortung ortung) noexcept
{
    TErgebnis ergebnis = [&]() noexcept -> TErgebnis {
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
            auto ablage = std::make_unique<TAblage>(ergebnisdatei);
            Lade(arbeitsdatei, schluesseltabelle, o, zahl ? &befunde : nullptr);
            const std::string titel = Text(titelZ);
            auto speichere = [&] {
                Stelle(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel, form, o, *ablage);
                ablage->Ende();
            };
            if (!zahl) {
                speichere();
                return {};
            }
            // The findings are counted beside the gathering, rendering and
            // saving, on the processors these leave idle (not where the
            // summary is gathered part by part to keep its room small: the
            // count's room would come on top).  The count only reads the
            // loaded files, and its numbers come into the run only once the
            // result is saved: a failure of the count is no failure of the
            // run, and the run fails as it would alone.
            std::optional<TBefundzahl> gezaehlt;
            std::exception_ptr fehler;
            std::atomic<bool> gescheitert{false};
            std::function<void(std::size_t)> beide;
            if (plattform::Rechenkerne() > 1 && !UebersichtInTeilen(*o.Strecken)) {
                try {
                    beide = [&](std::size_t i) {
                        if (i == 0) {
                            try {
                                speichere();
                            } catch (...) {
                                fehler = std::current_exception();
                                gescheitert = true;
                            }
                        } else if (!gescheitert) { // (not after a failed save on the same thread)
                            gezaehlt = Gezaehlt(*o.Strecken, *o.Schltab, befunde);
                        }
                    };
                } catch (const std::bad_alloc&) {
                    // no room to hand on the jobs: one after the other
                }
            }
            if (!beide) {
                speichere();
            } else {
                plattform::Gleichzeitig(2, beide);
                if (fehler) {
                    try {
                        std::rethrow_exception(fehler);
                    } catch (const std::bad_alloc&) {
                        // perhaps for the room the count took meanwhile: once
                        // more alone, so that the count never fails the run
                        gezaehlt.reset();
                        ablage.reset(); // (its room first)
                        ablage = std::make_unique<TAblage>(ergebnisdatei);
                        speichere();
                    }
                }
            }
            if (!gezaehlt) // the result is saved: counting the findings can no longer fail the run
                gezaehlt = Gezaehlt(*o.Strecken, *o.Schltab, befunde);
            if (gezaehlt)
                *zahl = *gezaehlt;
            return {};
        } catch (...) {
            return Fehlschlag(std::current_exception(), ergebnisdatei);
        }
    }();
    Orte(ergebnis, arbeitsdateiZ, schluesseltabelleZ, ortung);
    return ergebnis;
}

TErgebnis Erzeuge(const char* arbeitsdateiZ, const char* schluesseltabelleZ, const char* ergebnisnameZ,
                  const char* titelZ, Form form, Ortung ortung) noexcept
{
    TErgebnis ergebnis = [&]() noexcept -> TErgebnis {
        try {
            const std::string arbeitsdatei = Text(arbeitsdateiZ);
            const std::string schluesseltabelle = Text(schluesseltabelleZ);
            if (TErgebnis e = Argumentpruefung(arbeitsdatei, schluesseltabelle, nullptr); e.Code != MIRELUND_OK)
                return e;
            if (!FormGueltig(form))
                return Mit(MIRELUND_FEHLER_INTERN);
            TArbeitsobjekte o;
            TSpeicherausgabe speicher;
            Lade(arbeitsdatei, schluesseltabelle, o, nullptr);
            Stelle(arbeitsdatei, schluesseltabelle, Text(ergebnisnameZ), Text(titelZ), form, o, speicher);
            TErgebnis e;
            e.Text = std::move(speicher.Text());
            return e;
        } catch (...) {
            return Fehlschlag(std::current_exception(), {});
        }
    }();
    Orte(ergebnis, arbeitsdateiZ, schluesseltabelleZ, ortung);
    return ergebnis;
}

TErgebnis Pruefe(const char* arbeitsdateiZ, const char* schluesseltabelleZ, Unlesbar unlesbar) noexcept
{
    try {
        const std::string arbeitsdatei = Text(arbeitsdateiZ);
        const std::string schluesseltabelle = Text(schluesseltabelleZ);
        const bool alsBefund = unlesbar == Unlesbar::Befund;
        if (!alsBefund)
            if (TErgebnis e = Argumentpruefung(arbeitsdatei, schluesseltabelle, nullptr); e.Code != MIRELUND_OK)
                return e;
        // a file that cannot be read fails the call, as in Headerdaten, or is a finding
        TErgebnis e;
        e.Befunde = PruefeDateien(arbeitsdatei, schluesseltabelle, alsBefund);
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

std::string MitOrt(const TErgebnis& e, const std::string& meldung)
{
    const std::string laenge = e.Wertlaenge > 0 ? std::to_string(e.Wertlaenge) + " Zeichen" : "";
    // (a value that is empty because its key is missing says so)
    const std::string schluessel = e.SchluesselFehlt ? e.Schluessel + " fehlt in der Strecke" : e.Schluessel;
    const std::string zusatz = e.Zeile > 0 ? schluessel + (laenge.empty() ? "" : ", " + laenge) : laenge;
    const std::string ort = e.Zeile > 0 ? e.Datei + ":" + std::to_string(e.Zeile) + ": " : "";
    return ort + meldung + (zusatz.empty() ? "" : " (" + zusatz + ")");
}

Fremd FremdeDatei(const std::string& name) noexcept
{
    try {
        std::string anfang;
        switch (plattform::Vorhandenes(name, trennlinie.size() + 2, anfang)) {
        case plattform::Vorhanden::Nichts:
        case plattform::Vorhanden::Strom: return Fremd::Nein;
        case plattform::Vorhanden::Unlesbar: return Fremd::Unlesbar;
        case plattform::Vorhanden::Geraet: return Fremd::Geraet;
        case plattform::Vorhanden::Datei: break;
        }
        return !anfang.empty() && !IstErgebnisanfang(anfang) ? Fremd::KeinErgebnis : Fremd::Nein;
    } catch (...) {
        return Fremd::Unlesbar;
    }
}

void RaeumeBeiAbbruchAuf() noexcept { plattform::RaeumeBeiAbbruchAuf(); }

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
    e.Verortet = true;
    e.SchluesselFehlt = b->Wert.empty() && b->Text.rfind(b->Schluessel + " fehlt", 0) == 0;
    return true;
}

bool Verorte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle, const TWertmuster& wert) noexcept
{
    try {
        return Platziere(e, arbeitsdatei, schluesseltabelle, wert);
    } catch (...) {
        return false;
    }
}

void Orte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle, Ortung ortung) noexcept
{
    if (ortung == Ortung::Keine || e.Code != MIRELUND_FEHLER_INTEGER)
        return;
    if (ortung == Ortung::Gekuerzt && e.Argument.size() > kZitatHoechstens) {
        try {
            const TWertmuster wert(e.Argument);
            e.Wertlaenge = e.Argument.size();
            {
                std::string kurz = e.Argument.substr(0, kZitatHoechstens) + "\x85";
                e.Argument.swap(kurz);
            } // the long one is given up here, before the files are read again
            Verorte(e, arbeitsdatei, schluesseltabelle, wert);
        } catch (...) {
        }
        return;
    }
    Verorte(e, arbeitsdatei, schluesseltabelle);
}

} // namespace

bool Verorte(TErgebnis& e, const char* arbeitsdatei, const char* schluesseltabelle) noexcept
{
    try {
        return Verorte(e, arbeitsdatei, schluesseltabelle, TWertmuster(e.Argument));
    } catch (...) {
        return false;
    }
}

} // namespace mirelund
