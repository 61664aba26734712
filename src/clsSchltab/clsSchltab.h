// The key table: seventeen code lists read from fixed columns, and the
// look-ups that turn codes of the work file into texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirelund {

// Records with a code and a designation.
struct TBezeichnungssatz {
    std::int32_t Schluessel = 0;
    std::string Bezeichnung;
};

struct TStelle : TBezeichnungssatz {};
struct TInstrumenttyp : TBezeichnungssatz {};
struct TLattentyp : TBezeichnungssatz {};
struct TMessart : TBezeichnungssatz {};
struct TBesonderheit : TBezeichnungssatz {};
struct TPunktart : TBezeichnungssatz {};
struct TWind : TBezeichnungssatz {};
struct TLuftfeuchte : TBezeichnungssatz {};
struct TVerkehr : TBezeichnungssatz {};
struct TBoden : TBezeichnungssatz {};
struct TLattenuntersatz : TBezeichnungssatz {};
struct TOrdnung : TBezeichnungssatz {};
struct TFehlergrenze : TBezeichnungssatz {};

struct TBeobachter {
    std::int32_t Schluessel = 0;
    std::string Name;
    std::int32_t StelleNr = 0;
};

struct TAblesefolge {
    std::int32_t Schluessel = 0;
    std::string Text1, Text2, Text3;
};

struct TInstrumentnr {
    std::int32_t Schluessel = 0;
    std::string Nummer;
    std::int32_t TypNr = 0;
};

struct TLattennr {
    std::int32_t Schluessel = 0;
    std::string Nummer1;
    std::int32_t TypNr1 = 0;
    std::string Nummer2;
    std::int32_t TypNr2 = 0;
};

struct TSchltab {
    std::string Dateiname;
    std::vector<TStelle> Stellen;                     // 1
    std::vector<TBeobachter> Beobachter;              // 2
    std::vector<TInstrumenttyp> Instrumenttypen;      // 3
    std::vector<TLattentyp> Lattentypen;              // 4
    std::vector<TAblesefolge> Ablesefolgen;           // 5
    std::vector<TInstrumentnr> Instrumentnummern;     // 6
    std::vector<TLattennr> Lattennummern;             // 7
    std::vector<TMessart> Messarten;                  // 8
    std::vector<TBesonderheit> Besonderheiten;        // 9
    std::vector<TPunktart> Punktarten;                // 10
    std::vector<TWind> Winde;                         // 11
    std::vector<TLuftfeuchte> Luftfeuchten;           // 12
    std::vector<TVerkehr> Verkehre;                   // 13
    std::vector<TBoden> Boeden;                       // 14
    std::vector<TLattenuntersatz> Lattenuntersaetze;  // 15
    std::vector<TOrdnung> Ordnungen;                  // 16
    std::vector<TFehlergrenze> Fehlergrenzen;         // 17
};

// Reads a key table file (Dateiname := dateiname).  Throws EFehler(Oeffnen)
// if the file cannot be read; no record is added then.
void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname);

// Reads the records from a key table's content.
void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt);

// Outputs of the look-ups, untrimmed, pointing into the key table.
struct TBeobachterText { std::string_view Name = "0", Stelle = "0"; };
struct TInstrumentText { std::string_view Nummer = "0", Typ = "0"; };
struct TLattenpaarText { std::string_view Nummer1 = "0", Typ1 = "0", Nummer2 = "0", Typ2 = "0"; };
struct TAblesefolgeText { std::string_view Text1 = "0", Text2 = "0", Text3 = "0"; };
struct TFehlergrenzeText { std::string_view Bezeichnung; };

// The look-ups on one loaded key table.  For every code the answer is that
// of a scan over the list in file order in which each matching record
// overwrites the outputs, so the last matching record wins; a join that
// finds nothing keeps the value the output had before.  The answers are
// gathered once, when the object is made, so each look-up costs O(1).
class TNachschlagen {
public:
    explicit TNachschlagen(const TSchltab& tabelle);

    TBeobachterText SucheBeobachter(std::int32_t code) const;
    TInstrumentText SucheInstrument(std::int32_t code) const;
    TLattenpaarText SucheLattenpaar(std::int32_t code) const;
    TAblesefolgeText SucheAblesefolge(std::int32_t code) const;
    TFehlergrenzeText SucheFehlergrenze(std::int32_t code) const;

private:
    std::unordered_map<std::int32_t, TBeobachterText> beobachter_;
    std::unordered_map<std::int32_t, TInstrumentText> instrumente_;
    std::unordered_map<std::int32_t, TLattenpaarText> lattenpaare_;
    std::unordered_map<std::int32_t, TAblesefolgeText> ablesefolgen_;
    std::unordered_map<std::int32_t, TFehlergrenzeText> fehlergrenzen_;
};

} // namespace mirelund
