/*
 * Drives a rendering from start to end: Beginne, then Gib for the parts in the order of alleTeile,
 * then Beende. One Stelle takes finished header data; the other takes the sections and either
 * gathers the whole summary first and passes it to the former, or gathers and renders it part by
 * part. Whichever way is taken, the parts reach aus in the same order.
 */
#include "bericht/Darstellung.h"

#include "basis/Fehler.h"
#include "bericht/Vorernte.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

namespace mirelund {

namespace {

TDateiangabe Eingabedatei(const std::string& name)
{
    TDateiangabe datei{name, {}};
    // The date is filled in by the call, and false means that it could not be had.
    if (!plattform::Dateidatum(name, datei.Datum))
        WirfDatum();
    return datei;
}

} // namespace

TDateiblock SammleDateiblock(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                             const std::string& ergebnisdatei, const std::string& titel)
{
    TDateiblock block;
    block.Titel = titel;
    block.Arbeitsdatei = Eingabedatei(arbeitsdatei);
    block.Schluesseltabelle = Eingabedatei(schluesseltabelle);
    // The result file gets the current time; unlike the input files, it is not looked up on disk.
    block.Ergebnisdatei = {ergebnisdatei, plattform::Jetzt()};
    return block;
}

void Stelle(const TKopfdaten& daten, const TDarstellung& darstellung, TAusgabe& aus, bool gleichzeitig)
{
    darstellung.Beginne(daten.Dateien, aus);
    if (!darstellung.TeileEinzeln()) {
        for (Teil teil : alleTeile) {
            darstellung.Gib(teil, daten.Uebersicht, gleichzeitig, aus);
            aus.Weiter();
        }
    } else if (!gleichzeitig) {
        for (Teil teil : alleTeile) {
            TStueckausgabe t(aus);
            darstellung.Gib(teil, daten.Uebersicht, false, t);
            t.GibAn(aus);
        }
    } else {
        // Each task writes to an output of its own, made beforehand, so the vector does not change
        // while they run. The pointers are needed because a TAusgabe cannot be copied or moved.
        std::vector<std::unique_ptr<TStueckausgabe>> teile;
        for (std::size_t i = 0; i < kTeileDerUebersicht; ++i)
            teile.push_back(std::make_unique<TStueckausgabe>(aus));
        JederAuftrag(kTeileDerUebersicht, true,
                     [&](std::size_t i) { darstellung.Gib(alleTeile[i], daten.Uebersicht, true, *teile[i]); });
        // Handing on in list order makes the result independent of which part was finished first.
        for (auto& t : teile)
            t->GibAn(aus);
    }
    darstellung.Beende(aus);
}

std::string Dargestellt(const TKopfdaten& daten, const TDarstellung& darstellung, bool gleichzeitig)
{
    TSpeicherausgabe aus;
    Stelle(daten, darstellung, aus, gleichzeitig);
    // Text() gives a reference to the member, so without the move the whole text would be copied.
    return std::move(aus.Text());
}

void Stelle(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
            const TDarstellung& darstellung, TAusgabe& aus, Sammelweise weise, TVorernte* vorernte)
{
    const bool inTeilen =
        weise == Sammelweise::NachGroesse ? UebersichtInTeilen(strecken) : weise == Sammelweise::InTeilen;
    // Here the summary is complete before Beginne writes, so a failure in gathering leaves aus
    // untouched. Part by part, a later part can fail after earlier bytes have gone out.
    if (!inTeilen) {
        TKopfdaten daten;
        daten.Dateien = block;
        daten.Uebersicht =
            vorernte ? SammleUebersicht(strecken, schltab, *vorernte) : SammleUebersicht(strecken, schltab);
        Stelle(daten, darstellung, aus, LohntVerteilung(daten.Uebersicht.Eintraege()));
        return;
    }
    if (vorernte)
        vorernte->Leeren(); // its room first
    darstellung.Beginne(block, aus);
    TTeilweiseUebersicht teilweise(strecken, schltab);
    for (Teil teil : alleTeile) {
        darstellung.Gib(teil, teilweise.Sammle(teil), teilweise.Gleichzeitig(), aus);
        aus.Weiter();
    }
    darstellung.Beende(aus);
}

} // namespace mirelund
