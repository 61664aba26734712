#include "bericht/Bericht.h"

#include "basis/Fehler.h"
#include "bericht/Berichtzeilen.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

namespace mirelund {

namespace {

std::string Dateidatumtext(const std::string& name)
{
    plattform::Zeitpunkt datum;
    if (!plattform::Dateidatum(name, datum))
        WirfDatum();
    return plattform::DatumZeitText(datum);
}

} // namespace

void SchreibeDateiblock(TTextliste& bericht, const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                        const std::string& ergebnisdatei, const std::string& titel)
{
    bericht.push_back(trennlinie);
    bericht.push_back(titel);
    bericht.push_back(trennlinie);
    bericht.push_back("Arbeitsdatei:");
    bericht.push_back(Eingerueckt(arbeitsdatei));
    bericht.push_back(Eingerueckt(Dateidatumtext(arbeitsdatei)));
    bericht.push_back("Schl\xFCsseltabelle:");
    bericht.push_back(Eingerueckt(schluesseltabelle));
    bericht.push_back(Eingerueckt(Dateidatumtext(schluesseltabelle)));
    bericht.push_back("Ergebnisdatei:");
    bericht.push_back(Eingerueckt(ergebnisdatei));
    bericht.push_back(Eingerueckt(plattform::DatumZeitText(plattform::Jetzt())));
}

void ErzeugeBericht(const TStrecken& strecken, const TSchltab& schltab, TTextliste& bericht,
                    const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                    const std::string& ergebnisdatei, const std::string& titel)
{
    SchreibeDateiblock(bericht, arbeitsdatei, schluesseltabelle, ergebnisdatei, titel);
    SchreibeUebersicht(strecken, schltab, bericht);
    bericht.push_back(trennlinie);
}

} // namespace mirelund
