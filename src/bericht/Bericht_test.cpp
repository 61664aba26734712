#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Zeichensatz.h"
#include "bericht/Bericht.h"
#include "bericht/Ernte.h"
#include "bericht/Json.h"
#include "bericht/Vorernte.h"
#include "schluesseltabelle/Schltab.h"

#include "basis/Fehler.h"
#include "basis/Text.h"

#include "Hilfen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

namespace mirelund {
namespace {

const char* const tabelle = "1010 Amt\r\n -99\r\n"
                            "0101 Anna                      1010\r\n -99\r\n"
                            "   1 Digital\r\n -99\r\n   1 Invar\r\n -99\r\n   1        RVVR\r\n -99\r\n"
                            "0011   345678  1\r\n -99\r\n0501    24810  1            24809  1\r\n -99\r\n";

// The lines of the bytes of a report.
TTextliste Zeilen(const std::string& bytes)
{
    TTextliste zeilen;
    for (std::size_t von = 0; von < bytes.size();) {
        const std::size_t ende = bytes.find("\r\n", von);
        zeilen.push_back(bytes.substr(von, ende - von));
        von = ende + 2;
    }
    return zeilen;
}

// The lines of the summary of the report of the sections (its line of
// hyphens and its parts), gathered and rendered at the same time where
// gleichzeitig is set.
TTextliste Zusammenfassung(const TStrecken& strecken, const TSchltab& schltab, bool gleichzeitig)
{
    TKopfdaten daten;
    daten.Uebersicht = SammleUebersicht(strecken, schltab, gleichzeitig);
    TTextliste zeilen = Zeilen(Dargestellt(daten, TTextbericht(), gleichzeitig));
    // without the twelve lines of the file block and the closing line
    return TTextliste(zeilen.begin() + 12, zeilen.end() - 1);
}

TTextliste Uebersicht(std::string arbeit)
{
    TStrecken strecken;
    LiesArbeitsdatei(strecken, std::move(arbeit));
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    return Zusammenfassung(strecken, schltab, LohntVerteilung(strecken.Anzahl()));
}

std::string Strecke(std::string_view beob, std::string_view datum)
{
    return "VERSION,14\r\nBEOB," + std::string(beob) + ",INSTR,0011,LATTEN,0501,GENAU,1,ABLFOLGE,1,DATUM," +
           std::string(datum) + "\r\n";
}

// With the collation of the Linux build, an observer code that differs from
// an earlier one only in a control character is the same entry: it is never
// converted (it would fail), and the measuring period looks only at the
// sections whose code is the listed one byte for byte.
// The range of temperatures, compared as numbers where they are short:
// the same texts (the first of equal values) as compared by their digits,
// in one run and in two runs taken together, at the edge of 18 digits,
// with leading zeros, -0 and texts that are no integers.
TEST(Uebersicht, TemperaturenWieNachIhrenZiffern)
{
    const std::vector<std::vector<std::string>> faelle = {
        {},
        {"12", "-3", "12", "-3", "012", "-03"},
        {"99", "-99", "100", "-100"},
        {"-0", "0", "00", "-00"},
        {"1.5", "", "-", "+5", " 5", "5 ", "x", "00x", "0-5", "-00 "},
        {"999999999999999999", "1000000000000000000", "0999999999999999999", "-1000000000000000000"},
        {"123456789012345678901234567890", "5", "-123456789012345678901234567890", "-5",
         "000000000000000000000000000000000000000007"},
        {"99999999999999999999", "-99999999999999999999", "99999999999999999998", "99999999999999999999"},
        {"-000000000000000000000000000000", "-1", "0000000000000000000000000000000000000001"},
    };
    for (const auto& texte : faelle) {
        // by the digits, one after the other
        std::string_view tiefste = "99", hoechste = "-99";
        for (const std::string& t : texte)
            if (IstGanzzahl(t)) {
                if (VergleicheGanzzahl(t, tiefste) < 0)
                    tiefste = t;
                if (VergleicheGanzzahl(t, hoechste) > 0)
                    hoechste = t;
            }
        for (std::size_t teilung = 0; teilung <= texte.size(); ++teilung) {
            TTemperaturen vorn, hinten;
            for (std::size_t i = 0; i < texte.size(); ++i)
                (i < teilung ? vorn : hinten).Nimm(texte[i]);
            vorn.Nimm(hinten);
            for (const std::string& t : texte) // the same values again change nothing
                vorn.Nimm(t);
            EXPECT_EQ(vorn.Tiefste.data(), tiefste.data()) << testing::PrintToString(texte) << " " << teilung;
            EXPECT_EQ(vorn.Hoechste.data(), hoechste.data()) << testing::PrintToString(texte) << " " << teilung;
        }
    }
}

TEST(Uebersicht, CodeMitSteuerzeichenIstDasFruehereEintrag)
{
    TTextliste b = Uebersicht(Strecke("0101", "01062007") + Strecke("\"\x01"
                                                                    "0101\"",
                                                                    "05062007"));
    auto zeitraum = std::find(b.begin(), b.end(), "Messzeitraum:");
    ASSERT_NE(zeitraum, b.end());
    ASSERT_NE(zeitraum + 1, b.end());
    EXPECT_EQ(zeitraum[1], "  Anna = 01.06.2007 bis 01.06.2007");
    EXPECT_EQ(std::count(b.begin(), b.end(), "  Amt"), 1);

    // the other way round, the code with the control character is listed and fails
    EXPECT_THROW(Uebersicht(Strecke("\"\x01"
                                    "0101\"",
                                    "05062007") +
                            Strecke("0101", "01062007")),
                 EFehler);
}

// Many sections of random codes, so that the long lists are also worked
// through in pieces.
std::string VieleStrecken(int anzahl = 40000)
{
    std::string arbeit;
    std::uint32_t z = 12345;
    auto zufall = [&](std::uint32_t n) {
        z = z * 1103515245u + 12345u;
        return (z >> 8) % n;
    };
    for (int i = 0; i < anzahl; ++i) {
        char zeile[200];
        std::snprintf(zeile, sizeof zeile,
                      "VERSION,14\r\nARB_NR,%u,LINIE(S),1%03u%02u,P_ANF,%04u1,P_END,%04u2,LU_TEMP,%d\r\n"
                      "BEOB,%04u,INSTR,%u,LATTEN,%u,LA_STAND,%u,GENAU,%u,ABLFOLGE,%u,DATUM,%02u%02u20%02u\r\n",
                      zufall(20000), zufall(40), zufall(30), zufall(90), zufall(90), static_cast<int>(zufall(60)) - 30,
                      1 + zufall(8998), zufall(60), zufall(60), zufall(3), zufall(5), zufall(4), 1 + zufall(28),
                      1 + zufall(12), zufall(30));
        arbeit += zeile;
        // now and then temperatures equal in value but not in bytes, or no integer, and dates of other lengths
        static const char* const selten[] = {"LU_TEMP,-0", "LU_TEMP,00",    "LU_TEMP,-030",    "LU_TEMP,029",
                                             "LU_TEMP,+5", "DATUM,1012020", "DATUM,311299991", "DATUM,",
                                             "LINIE(S),",  "BEOB,"};
        if (i % 997 == 0)
            arbeit += std::string(selten[zufall(10)]) + "\r\n";
        // line numbers whose display texts compare equal but differ in a control character, far apart
        // in the file (in different pieces of the sections where they are shared): the first stays
        if (i % 1009 == 3) {
            const bool mit = (i / 1009) % 2 != 0;
            const char* const sonst = ",BEOB,0101,INSTR,1,LATTEN,0501,GENAU,1,ABLFOLGE,1";
            std::snprintf(zeile, sizeof zeile,
                          "VERSION,14\r\nLINIE(S),\"3A%sB%u\"%s\r\nVERSION,14\r\nLINIE(S),\"L%u%s\"%s\r\n",
                          mit ? "\x01" : "", (i / 1009) % 5, sonst, (i / 1009) % 3, mit ? "\x01" : "", sonst);
            arbeit += zeile;
        }
    }
    return arbeit;
}

struct Fall {
    std::string Arbeit;
    int Code;
    std::string Argument; // of the failure
};

// Sound; failing in the instruments and later parts; in the staff pairs (no
// LATTEN) and later; only in the precisions; two bad instrument codes, first
// and last in the list's order (in different pieces): the first in the
// list's order fails.
std::vector<Fall> Faelle(int anzahl = 40000)
{
    const std::string arbeit = VieleStrecken(anzahl);
    return {
        {arbeit, 0, ""},
        {arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1X,GENAU,2Y\r\n", 22, "1X"},
        {arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1,GENAU,2Y\r\n", 22, ""},
        {arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1,LATTEN,0501,ABLFOLGE,1,GENAU,2Y\r\n", 22, "2Y"},
        {arbeit + "VERSION,14\r\nBEOB,9999,INSTR,2Y\r\nVERSION,14\r\nBEOB,0000,INSTR,1X\r\n", 22, "1X"},
    };
}

// The parts of the overview made at the same time give the lines of making
// them one after the other, and the failure of the first part that fails.
TEST(Uebersicht, GleichzeitigWieNacheinander)
{
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    auto bericht = [&](const std::string& inhalt, bool gleichzeitig, int& code, std::string& argument) {
        TStrecken strecken;
        LiesArbeitsdatei(strecken, inhalt);
        TTextliste zeilen;
        code = 0;
        argument.clear();
        try {
            zeilen = Zusammenfassung(strecken, schltab, gleichzeitig);
        } catch (const EFehler& f) {
            code = f.Code();
            argument = f.Argument();
        }
        return zeilen;
    };
    const std::vector<Fall> faelle = Faelle();
    for (std::size_t f = 0; f < faelle.size(); ++f) {
        int code1, code2;
        std::string arg1, arg2;
        TTextliste nacheinander = bericht(faelle[f].Arbeit, false, code1, arg1);
        TTextliste gleichzeitig = bericht(faelle[f].Arbeit, true, code2, arg2);
        EXPECT_EQ(code1, faelle[f].Code) << f;
        EXPECT_EQ(arg1, faelle[f].Argument) << f;
        EXPECT_EQ(code2, code1) << f;
        EXPECT_EQ(arg2, arg1) << f;
        if (code1 == 0) {
            EXPECT_GT(nacheinander.size(), 50000u);
            EXPECT_EQ(gleichzeitig, nacheinander);
        }
    }
    // of line numbers equal but for case, that of the first section, with its value
    TStrecken strecken;
    LiesArbeitsdatei(strecken, faelle[0].Arbeit);
    for (bool gleichzeitig : {false, true}) {
        const TUebersicht u = SammleUebersicht(strecken, schltab, gleichzeitig);
        std::vector<std::string> gefunden;
        for (const TLinieneintrag& l : u.Liniennummern)
            if (l.Text.substr(0, 4) == "(3)A" || l.Text.substr(0, 1) == "L")
                gefunden.push_back(std::string(l.Wert) + "=" + std::string(l.Text));
        const std::vector<std::string> soll = {"3AB0=(3)AB0",
                                               "3A\x01"
                                               "B1=(3)A\x01"
                                               "B1",
                                               "3AB2=(3)AB2",
                                               "3A\x01"
                                               "B3=(3)A\x01"
                                               "B3",
                                               "3AB4=(3)AB4",
                                               "L0=L0",
                                               "L1\x01=L1\x01",
                                               "L2=L2"};
        EXPECT_EQ(gefunden, soll) << gleichzeitig;
    }
}

// Gathered while the work file is read in areas, each area's sections as it
// is read and those at the areas' borders once they are joined, the
// summary is that of the sections, and so is its failure: wherever the
// borders fall (the areas cut again while they are read), in the lines of
// a section that set its values after lines without any (whose area then
// has no section of its own), before a NUL that ends the content, and
// where the file's first area has no section.
TEST(Uebersicht, AusBereichenWieAusStrecken)
{
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    testhilfen::TempOrdner ordner;
    const std::string name = ordner / "arbeit.txt";
    std::vector<Fall> faelle = Faelle(6000);
    std::string fueller;
    while (fueller.size() < 100000)
        fueller += "STPKT,1,ZW,30,R1,0.51750,V1,2.06328,R2,0.70239,V2,0.47931\r\n";
    const std::string arbeit = faelle[0].Arbeit;
    faelle.push_back({arbeit + "VERSION,14\r\nLINIE(S),99\r\n" + fueller +
                          "BEOB,0101,INSTR,1,LATTEN,0501,GENAU,1,ABLFOLGE,1,LU_TEMP,77\r\n" + fueller +
                          "DATUM,01012001\r\n" + arbeit.substr(arbeit.find("VERSION", arbeit.size() / 2)),
                      0, ""});
    faelle.push_back({arbeit.substr(0, arbeit.size() / 3) + std::string(1, '\0') + arbeit, 0, ""});
    faelle.push_back({fueller + fueller + fueller + fueller + arbeit, 0, ""}); // the first area without a section
    TTeilung klein;
    klein.Mindestens = 4096;
    klein.Hoechstens = 40;
    klein.Schritt = 1024;
    klein.Arbeitsschritt = 8192;
    const TTeilung* const teilungen[] = {nullptr, &klein};
    for (std::size_t f = 0; f < faelle.size(); ++f) {
        testhilfen::SchreibeDatei(name, faelle[f].Arbeit);
        for (const TTeilung* teilung : teilungen) {
            SCOPED_TRACE(testing::Message() << "case " << f << (teilung ? ", cut again" : ""));
            TStrecken strecken;
            TVorernte vorernte;
            LadeArbeitsdatei(strecken, name, 5, Scanart::Beste, nullptr, teilung, &vorernte);
            ASSERT_TRUE(vorernte.Bereit(strecken));
            TTextliste zeilen[2];
            int code[2] = {0, 0};
            std::string argument[2];
            for (int vorab : {0, 1}) {
                try {
                    TKopfdaten daten;
                    daten.Uebersicht = vorab ? SammleUebersicht(strecken, schltab, vorernte)
                                             : SammleUebersicht(strecken, schltab, false);
                    zeilen[vorab] = Zeilen(Dargestellt(daten, TTextbericht(), false));
                } catch (const EFehler& e) {
                    code[vorab] = e.Code();
                    argument[vorab] = e.Argument();
                }
            }
            EXPECT_EQ(code[0], faelle[f].Code);
            EXPECT_EQ(code[1], code[0]);
            EXPECT_EQ(argument[1], argument[0]);
            if (code[0] == 0) {
                EXPECT_GT(zeilen[0].size(), 8000u);
                EXPECT_EQ(zeilen[1], zeilen[0]);
            }
            EXPECT_FALSE(vorernte.Bereit(strecken)); // taken by the summary
        }
    }
}

// Keeps what is handed on, and counts how often bytes are handed on: from
// 4 KiB on.
class TZaehlausgabe final : public TAusgabe {
public:
    TZaehlausgabe() : TAusgabe(4096) {}
    std::string Alles() const { return inhalt_ + bytes_; }
    std::size_t Uebergaben = 0;

private:
    void Abgeben() override
    {
        if (bytes_.empty())
            return;
        inhalt_ += bytes_;
        bytes_.clear();
        ++Uebergaben;
    }
    void Lang(std::string&& text) override
    {
        inhalt_ += text;
        ++Uebergaben;
    }
    std::string inhalt_;
};

// Gathered and passed on part by part, the report and the document are
// those made at once, byte for byte, and so is the failure.  A work number
// longer than a piece of the document, with characters of two and three
// bytes in UTF-8 and escaped ones at the pieces' edges, stands in it as one
// text.
TEST(Uebersicht, InTeilenWieAmStueck)
{
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    TDateiblock block;
    block.Titel = "Titel";
    block.Arbeitsdatei.Name = "arbeit.txt";
    block.Schluesseltabelle.Name = "schluessel.txt";
    block.Ergebnisdatei.Name = "ergebnis.txt";

    std::string lang;
    for (std::size_t i = 0; lang.size() < 200000; ++i)
        lang += i % 7 == 0 ? "\x80" : (i % 5 == 0 ? "\xE4" : (i % 11 == 0 ? "\\\\" : "AB"));
    std::vector<Fall> faelle = Faelle();
    faelle.push_back(
        {faelle[0].Arbeit + "VERSION,14\r\nBEOB,0101,INSTR,1,LATTEN,0501,ABLFOLGE,1,GENAU,1,ARB_NR," + lang + "\r\n", 0,
         ""});

    for (std::size_t f = 0; f < faelle.size(); ++f) {
        TStrecken strecken;
        LiesArbeitsdatei(strecken, faelle[f].Arbeit);
        for (bool json : {false, true}) {
            std::string inhalt[2];
            int code[2] = {0, 0};
            std::string argument[2];
            std::size_t stuecke[2] = {0, 0};
            for (bool inTeilen : {false, true}) {
                TZaehlausgabe aus;
                try {
                    const TTextbericht bericht;
                    const TJsonDokument dokument;
                    Stelle(block, strecken, schltab, json ? static_cast<const TDarstellung&>(dokument) : bericht, aus,
                           inTeilen ? Sammelweise::InTeilen : Sammelweise::Ganz);
                } catch (const EFehler& e) {
                    code[inTeilen] = e.Code();
                    argument[inTeilen] = e.Argument();
                }
                inhalt[inTeilen] = aus.Alles();
                stuecke[inTeilen] = aus.Uebergaben;
            }
            SCOPED_TRACE(testing::Message() << "case " << f << (json ? ", JSON" : ", report"));
            EXPECT_EQ(code[0], faelle[f].Code);
            EXPECT_EQ(code[1], code[0]);
            EXPECT_EQ(argument[1], argument[0]);
            if (code[0] != 0)
                continue;
            if (!json)
                for (std::size_t k : {std::size_t{0}, std::size_t{1}}) {
                    // handed on in batches as it is rendered (a batch of 4 KiB here), a part made at
                    // once as well, never a long part in one text
                    EXPECT_GT(stuecke[k], inhalt[0].size() / (4 * 4096)) << (k ? "part by part" : "at once");
                }
            EXPECT_GT(inhalt[0].size(), 500000u);
            EXPECT_TRUE(inhalt[1] == inhalt[0]);
            if (json && f + 1 == faelle.size()) {
                const auto dokument = nlohmann::json::parse(inhalt[1]);
                const auto& nummern = dokument.at("arbeitsnummern");
                EXPECT_EQ(std::count(nummern.begin(), nummern.end(), Cp1252NachUtf8(lang)), 1);
            }
        }
    }
}

} // namespace
} // namespace mirelund
