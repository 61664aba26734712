// A rendering of the header data (the text report, Bericht.h; the JSON
// document, Json.h) and the one way the header data are gathered and
// rendered through it.  A new form is a class that implements TDarstellung.
#pragma once

#include "arbeitsdatei/Strecken.h"
#include "bericht/Ausgabe.h"
#include "bericht/Kopfdaten.h"
#include "plattform/Auftraege.h"
#include "schluesseltabelle/Schltab.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace mirelund {

// Renders the file block, then each part of the summary in the order of
// Teil, then the end.  The parts may be rendered at the same time, each
// into an output of its own: Gib must not change the object.
class TDarstellung {
public:
    virtual ~TDarstellung() = default;
    // The beginning, with the file block.
    virtual void Beginne(const TDateiblock& block, TAusgabe& aus) const = 0;
    // One part of the overview's entries (the other parts' lists may be
    // empty); long lists are rendered in pieces at the same time where
    // gleichzeitig is set (JedenEintrag), with the same bytes.
    virtual void Gib(Teil teil, const TUebersicht& uebersicht, bool gleichzeitig, TAusgabe& aus) const = 0;
    // The end.
    virtual void Beende(TAusgabe& aus) const = 0;
    // Whether the parts of an overview gathered whole are rendered each into
    // memory of its own and handed on whole, at the same time where
    // worthwhile; else one after the other straight into the output, their
    // long lists in pieces at the same time.
    virtual bool TeileEinzeln() const noexcept = 0;
};

// How the overview is gathered: all parts at once, one part after the
// other (each rendered before the next is gathered, TTeilweiseUebersicht),
// or as UebersichtInTeilen says for the sections.
enum class Sammelweise {
    NachGroesse,
    Ganz,
    InTeilen
};

// Gathers the header data of the loaded files (the file block given) and
// renders them through darstellung into aus.  Throws EFehler(Integer) when a
// code is no integer: at once, or part by part once the parts before the
// failing one are rendered.
// vorernte, if given: the runs gathered while the sections were read.
void Stelle(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
            const TDarstellung& darstellung, TAusgabe& aus, Sammelweise weise = Sammelweise::NachGroesse,
            TVorernte* vorernte = nullptr);

// Renders gathered header data: where gleichzeitig is set, the parts
// (TeileEinzeln) or their long lists at the same time, with the same bytes.
void Stelle(const TKopfdaten& daten, const TDarstellung& darstellung, TAusgabe& aus, bool gleichzeitig);

// The same into memory.
std::string Dargestellt(const TKopfdaten& daten, const TDarstellung& darstellung, bool gleichzeitig);

// The file block: reads the file dates of the two input files and the
// current time.  Throws EFehler(Datum) when an input file has no file date
// any more.
TDateiblock SammleDateiblock(const std::string& arbeitsdatei, const std::string& schluesseltabelle,
                             const std::string& ergebnisdatei, const std::string& titel);

// For the renderers: eintrag(i, ausgabe) for the entries 0 to n - 1, in
// order, in blocks of kBlock; the entries of a long block are rendered in
// pieces at the same time where gleichzeitig is set, each piece into memory
// of its own that is then handed to aus.
template <class F>
void JedenEintrag(TAusgabe& aus, std::size_t n, bool gleichzeitig, F&& eintrag)
{
    constexpr std::size_t kBlock = 65536;
    for (std::size_t anfang = 0; anfang < n; anfang += kBlock) {
        const std::size_t m = std::min(kBlock, n - anfang);
        const std::size_t stuecke = Stueckzahl(m, gleichzeitig);
        if (stuecke < 2) {
            for (std::size_t i = anfang; i < anfang + m; ++i) {
                eintrag(i, aus);
                aus.Weiter();
            }
            continue;
        }
        std::vector<std::unique_ptr<TStueckausgabe>> stueck;
        for (std::size_t k = 0; k < stuecke; ++k)
            stueck.push_back(std::make_unique<TStueckausgabe>(aus));
        JedesStueck(m, gleichzeitig, [&](std::size_t k, std::size_t von, std::size_t bis) {
            for (std::size_t i = anfang + von; i < anfang + bis; ++i) {
                eintrag(i, *stueck[k]);
                stueck[k]->Weiter();
            }
        });
        for (auto& s : stueck)
            s->GibAn(aus);
    }
}

} // namespace mirelund
