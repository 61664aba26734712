// The key table: seventeen code lists read from fixed columns.
#pragma once

#include "basis/Befund.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mirelund {

// Records with a code and a designation.
struct TBezeichnungssatz {
    std::int32_t Schluessel = 0;
    std::string Bezeichnung;
    std::uint64_t Zeile = 0; // of the record in the file, from 1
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
    std::uint64_t Zeile = 0;
};

struct TAblesefolge {
    std::int32_t Schluessel = 0;
    std::string Text1, Text2, Text3;
    std::uint64_t Zeile = 0;
};

struct TInstrumentnr {
    std::int32_t Schluessel = 0;
    std::string Nummer;
    std::int32_t TypNr = 0;
    std::uint64_t Zeile = 0;
};

struct TLattennr {
    std::int32_t Schluessel = 0;
    std::string Nummer1;
    std::int32_t TypNr1 = 0;
    std::string Nummer2;
    std::int32_t TypNr2 = 0;
    std::uint64_t Zeile = 0;
};

struct TSchltab {
    std::string Dateiname;
    std::vector<TStelle> Stellen;                    // 1
    std::vector<TBeobachter> Beobachter;             // 2
    std::vector<TInstrumenttyp> Instrumenttypen;     // 3
    std::vector<TLattentyp> Lattentypen;             // 4
    std::vector<TAblesefolge> Ablesefolgen;          // 5
    std::vector<TInstrumentnr> Instrumentnummern;    // 6
    std::vector<TLattennr> Lattennummern;            // 7
    std::vector<TMessart> Messarten;                 // 8
    std::vector<TBesonderheit> Besonderheiten;       // 9
    std::vector<TPunktart> Punktarten;               // 10
    std::vector<TWind> Winde;                        // 11
    std::vector<TLuftfeuchte> Luftfeuchten;          // 12
    std::vector<TVerkehr> Verkehre;                  // 13
    std::vector<TBoden> Boeden;                      // 14
    std::vector<TLattenuntersatz> Lattenuntersaetze; // 15
    std::vector<TOrdnung> Ordnungen;                 // 16
    std::vector<TFehlergrenze> Fehlergrenzen;        // 17
};

// The columns of the lists' records, from 1 to the last column of each.
struct TSpalte {
    std::string_view Name; // German, as the findings name it
    int Von, Bis;
    bool Zahl; // read as a code (leniently), else as text
};

struct TListenform {
    std::string_view Name; // German
    TSpalte Spalten[5];
    int Anzahl; // of the columns
};

// The seventeen lists in the order of the file.
extern const TListenform listenformen[17];

// Reads a key table file (Dateiname := dateiname).  Throws EFehler(Oeffnen)
// if the file cannot be read; no record is added then.  befunde, if given,
// gets the findings of the lines (see LiesSchluesseltabelle).
void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname, TBefunde* befunde = nullptr);

// Reads the records from a key table's content.  befunde, if given, gets
// the findings about its lines: a byte-order mark or UTF-8, lines that look
// like a work file or a report, tabs, code columns without a clean number,
// lines too short for their columns, a code twice in one list, fewer than
// seventeen list ends.
void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt, TBefunde* befunde = nullptr);

} // namespace mirelund
