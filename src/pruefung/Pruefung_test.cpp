// The checks of the sections: the short ways of the common section give
// the findings of the general way, on the odd sections too.
#include "pruefung/Pruefung.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "pruefung/Tabellenpruefung.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace mirelund {
namespace {

using namespace std::string_literals;

// A key table of lists 1 to 17; the " -99" after list ohneEnde (if any) left out.
std::string Schluesseltabelle(int ohneEnde = 0)
{
    const std::vector<std::string> listen[17] = {
        {"1010 Amt Nord"},
        {"0101 Erster Beobachter        1010", "0102 Zweite Beobachterin      1010",
         "70000 Ein langer Code         1010"},
        {"   1 Digitalnivellier"},
        {"   1 Invarlatte"},
        {"   1        RVVR           1        R1V1V2R2"},
        {"0011   345678  1", "0012   345912  1"},
        {"0501    24810  1            24809  1", "0502    31007  1            31015  1",
         "0503 9         1         X         1"},
        {"   1 Hin- und Rueckmessung"},
        {"   0 keine"},
        {"   1 Hoehenbolzen"},
        {"   0 windstill"},
        {"   1 trocken"},
        {"   0 kein"},
        {"   1 Asphalt"},
        {"   1 Frosch"},
        {"   1 I. Ordnung"},
        {"   1 0,3 mm", "   2 1,0 mm"},
    };
    std::string t;
    for (int l = 1; l <= 17; ++l) {
        t += "* " + std::to_string(l) + "\r\n";
        for (const auto& z : listen[l - 1])
            t += z + "\r\n";
        if (l != ohneEnde)
            t += " -99\r\n";
    }
    return t;
}

// A section: the common one's keys with their values, those of the case
// put in (a value "-" leaves the key out, a key the section lacks is added
// at its end), then the case's own lines.
std::string Strecke(const std::map<std::string, std::string>& werte = {}, const std::string& zeilen = "")
{
    static const std::vector<std::pair<std::string, std::string>> gewoehnlich = {
        {"ARB_NR", "2007-014"}, {"DATUM", "15032007"}, {"INSTR", "0011"},    {"LATTEN", "0501"},
        {"LA_STAND", "1"},      {"BEOB", "0101"},      {"GENAU", "1"},       {"ABLFOLGE", "1"},
        {"LU_TEMP", "8"},       {"P_ANF", "3546001"},  {"P_END", "3546002"}, {"BEDECK", "\"heiter\""},
    };
    std::string s = "VERSION,14\r\n";
    auto zeile = [&](const std::string& k, const std::string& v) {
        if (v != "-")
            s += k + "," + v + "\r\n";
    };
    for (const auto& [k, v] : gewoehnlich)
        zeile(k, werte.count(k) ? werte.at(k) : v);
    for (const auto& w : werte)
        if (std::none_of(gewoehnlich.begin(), gewoehnlich.end(), [&](const auto& g) { return g.first == w.first; }))
            zeile(w.first, w.second);
    return s + zeilen + "STPKT,1,ZW,41,R1,2.71403,V1,1.89865\r\n";
}

struct Fall {
    const char* name;
    std::string strecke;
    bool sauber; // the check finds nothing
};

void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

const std::string lang(70000, '1');

const Fall faelle[] = {
    {"Gewoehnlich", Strecke(), true},
    {"ZweiStellen", Strecke({{"INSTR", "12"}, {"LATTEN", "0502"}, {"GENAU", "2"}}), true},
    {"ZehnZiffern", Strecke({{"INSTR", "0000000011"}}), true},
    {"BeobachterDreiStellen", Strecke({{"BEOB", "101"}}), false},
    {"BeobachterFuenfStellen", Strecke({{"BEOB", "70000"}}), false},
    {"BeobachterKeineZahl", Strecke({{"BEOB", "01A1"}}), false},
    {"BeobachterHex", Strecke({{"BEOB", "$065"}}), true},
    {"BeobachterVorzeichen", Strecke({{"BEOB", "+101"}}), true},
    {"BeobachterMitLeerzeichen", Strecke({{"BEOB", "\" 101\""}}), true},
    {"BeobachterLeer", Strecke({{"BEOB", "\"\""}}), false},
    {"BeobachterFehlt", Strecke({{"BEOB", "-"}}), false},
    {"BeobachterUnbekannt", Strecke({{"BEOB", "0199"}}), false},
    {"InstrumentUnbekannt", Strecke({{"INSTR", "0099"}}), false},
    {"InstrumentLeer", Strecke({{"INSTR", "-"}}), false},
    {"InstrumentNegativ", Strecke({{"INSTR", "-11"}}), false},
    {"InstrumentZuGross", Strecke({{"INSTR", "2147483648"}}), false},
    {"InstrumentLang", Strecke({{"INSTR", lang}}), false},
    {"InstrumentSteuerzeichen", Strecke({{"INSTR", "\"00"s + '\x01' + "1\""}}), false},
    {"InstrumentTab", Strecke({{"INSTR", "\"00\t1\""}}), false},
    {"InstrumentNul", Strecke({{"INSTR", "\"00"s + '\0' + "11\""}}), false},
    {"LattenDreiStellen", Strecke({{"LATTEN", "501"}}), false},
    {"LattenFuenfStellen", Strecke({{"LATTEN", "05011"}}), true},
    {"LattenFuenfStellenStandZwei", Strecke({{"LATTEN", "05012"}, {"LA_STAND", "-"}}), true},
    {"LattenLeer", Strecke({{"LATTEN", "-"}}), false},
    {"LattenUnbekannt", Strecke({{"LATTEN", "0599"}}), false},
    {"LattenMitUngueltigerNummer", Strecke({{"LATTEN", "0503"}}), true},
    {"LattenBeobachterDreiStellen", Strecke({{"BEOB", "101"}, {"LATTEN", "05011"}}), false},
    {"StandNull", Strecke({{"LA_STAND", "0"}}), false},
    {"StandZwei", Strecke({{"LA_STAND", "2"}}), true},
    {"StandZwoelf", Strecke({{"LA_STAND", "12"}}), true},
    {"StandX", Strecke({{"LA_STAND", "X"}}), false},
    {"StandFehlt", Strecke({{"LA_STAND", "-"}}), false},
    {"StandFehltOhneBeobachter", Strecke({{"LA_STAND", "-"}, {"BEOB", "X"}}), false},
    {"AblesefolgeUnbekannt", Strecke({{"ABLFOLGE", "7"}}), false},
    {"GenauLeer", Strecke({{"GENAU", "\"\""}}), false},
    {"GenauUnbekannt", Strecke({{"GENAU", "9"}}), false},
    {"TemperaturKomma", Strecke({{"LU_TEMP", "2.5"}}), false},
    {"TemperaturMinus", Strecke({{"LU_TEMP", "-4"}}), true},
    {"TemperaturLeer", Strecke({{"LU_TEMP", "\"\""}}), true},
    {"TemperaturStrich", Strecke({{"LU_TEMP", "\"-\""}}), false},
    {"DatumUngueltig", Strecke({{"DATUM", "30022005"}}), false},
    {"DatumSchalttag", Strecke({{"DATUM", "29022004"}}), true},
    {"DatumKurz", Strecke({{"DATUM", "1.1.2005"}}), false},
    {"DatumFehlt", Strecke({{"DATUM", "-"}}), false},
    {"PunkteKurz", Strecke({{"P_ANF", "123"}, {"P_END", "-"}}), false},
    {"Utf8InBedeckung", Strecke({{"BEDECK", "\"heiter \xC3\xA4\""}}), false},
    {"Cp1252InBedeckung", Strecke({{"BEDECK", "\"heiter \xE4\""}}), true},
    {"Utf8InBeobachter", Strecke({{"BEOB", "\"01\xC3\xA4\""}}), false},
    {"Utf8AmEndeLang", Strecke({{"ARB_NR", lang + "\xE2\x82\xAC"}}), false},
    {"Utf8Kurz", Strecke({{"WIND", "\xC3\xA4"}}), false},
    {"Utf8VornInDrei", Strecke({{"WIND", "\xC3\xA4X"}}), false},
    {"Utf8HintenInDrei", Strecke({{"WIND", "X\xC3\xA4"}}), false},
    {"Utf8InNeun", Strecke({{"WIND", "ABCDEFG\xC3\xA4"}}), false},
    {"Utf8InFuenf", Strecke({{"WIND", "ABC\xC3\xA4"}}), false},
    {"Utf8ImLetztenSchluessel", Strecke({{"P_END", "\"3546\xC3\xA4\""}}), false},
    {"Utf8InZweiWerten", Strecke({{"BODEN", "\xC3\xA4"}, {"LINIE(S)", "\"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\""}}), false},
    {"HoheBytesKeinUtf8", Strecke({{"WIND", "\xC3\xC3"}, {"BESOND", "\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4\xA4"}}), true},
    {"SchluesselZweimalGleich", Strecke({}, "BEOB,0101\r\n"), true},
    {"SchluesselZweimal", Strecke({}, "BEOB,0102\r\n"), false},
    {"Beinahe", Strecke({}, "BEOBB,0101\r\n"), false},
    {"OhneWerte", "VERSION\r\n", false},
};

class Streckenpruefung : public ::testing::TestWithParam<Fall> {};

// The findings of both ways, kept and counted; sauber: whether there are
// none (-1: not asked).
void Vergleiche(const std::string& arbeit, const std::string& tabelle, int sauber)
{
    TStrecken strecken;
    strecken.Dateiname = "arbeit.txt";
    LiesArbeitsdatei(strecken, arbeit);
    TSchltab schltab;
    LiesSchluesseltabelle(schltab, tabelle);
    for (std::size_t grenze : {kBefundeHoechstens, std::size_t{2}, std::size_t{0}}) {
        SCOPED_TRACE(grenze);
        const TInhaltsbild allgemein = Inhaltsbild(strecken, schltab, grenze, true);
        const TInhaltsbild kurz = Inhaltsbild(strecken, schltab, grenze, false);
        EXPECT_EQ(kurz.Befunde, allgemein.Befunde);
        EXPECT_EQ(kurz.Weitere.Fehler, allgemein.Weitere.Fehler);
        EXPECT_EQ(kurz.Weitere.Warnungen, allgemein.Weitere.Warnungen);
        EXPECT_EQ(kurz.Paare, allgemein.Paare);
        if (grenze == kBefundeHoechstens && sauber >= 0) {
            EXPECT_EQ(allgemein.Befunde.empty() && allgemein.Weitere.Fehler + allgemein.Weitere.Warnungen == 0,
                      sauber == 1)
                << (allgemein.Befunde.empty() ? "" : allgemein.Befunde.front());
        }
    }
}

TEST_P(Streckenpruefung, KurzWieAllgemein)
{
    const Fall& f = GetParam();
    // between common sections, with a complete key table and with lists
    // that run into the next ones (the codes of some lists are then not looked up)
    const std::string arbeit = Strecke() + f.strecke + Strecke({{"LATTEN", "0502"}});
    Vergleiche(arbeit, Schluesseltabelle(), f.sauber ? 1 : 0);
    for (int offen : {2, 5, 6})
        Vergleiche(arbeit, Schluesseltabelle(offen), -1);
}

INSTANTIATE_TEST_SUITE_P(Faelle, Streckenpruefung, ::testing::ValuesIn(faelle),
                         [](const auto& fall) { return std::string(fall.param.name); });

// Every case in one file: the findings kept up to the limit, in order, and
// the first UTF-8 value, whatever way each section takes.
TEST(Streckenpruefung, AlleFaelleInEinerDatei)
{
    std::string arbeit;
    for (const Fall& f : faelle)
        if (f.strecke.find('\0') == std::string::npos) // (a NUL ends the content)
            arbeit += f.strecke + Strecke();
    Vergleiche(arbeit, Schluesseltabelle(), 0);
    Vergleiche(arbeit, "* keine Schluesseltabelle\r\n", -1);
}

// Codes and dates with each byte in each place: where the short way takes
// a byte for a digit, the general way does too, and a date is a day with
// digits only.
TEST(Streckenpruefung, JedesByteInCodeUndDatum)
{
    for (std::size_t stelle = 0; stelle < 4; ++stelle) {
        std::string arbeit;
        for (int b = 1; b < 256; ++b) {
            if (b == '"' || b == '\r' || b == '\n')
                continue;
            std::string code = "0101", datum = "15032007";
            code[stelle] = static_cast<char>(b);
            datum[stelle + 4] = static_cast<char>(b); // (with a digit: the years 7 to 9999)
            arbeit += Strecke({{"BEOB", "\"" + code + "\""}}) + Strecke({{"INSTR", "\"" + code + "\""}});

            TStrecken strecken;
            LiesArbeitsdatei(strecken, Strecke({{"DATUM", "\"" + datum + "\""}}));
            TSchltab schltab;
            LiesSchluesseltabelle(schltab, Schluesseltabelle());
            const TInhaltsbild bild = Inhaltsbild(strecken, schltab, kBefundeHoechstens, false);
            EXPECT_EQ(bild.Befunde.size(), b >= '0' && b <= '9' ? 0u : 1u) << b << " at " << stelle;
        }
        Vergleiche(arbeit, Schluesseltabelle(), 0);
    }
}

// The codes looked up as bits and those past them, as a search finds them.
TEST(Codes, BitsWieSuche)
{
    const std::vector<std::int32_t> menge = {
        -70000, -1, 0, 1, 63, 64, 4095, TCodes::kFlach - 1, TCodes::kFlach, TCodes::kFlach + 1, 2147483647};
    const TCodes codes(menge);
    for (std::int32_t c : {-2147483647 - 1, -70000, -2, -1, 0, 1, 2, 62, 63, 64, 65, 4095, 4096, TCodes::kFlach - 2,
                           TCodes::kFlach - 1, TCodes::kFlach, TCodes::kFlach + 1, TCodes::kFlach + 2, 2147483647})
        EXPECT_EQ(codes.count(c), std::binary_search(menge.begin(), menge.end(), c)) << c;
    const TCodes leer({});
    EXPECT_FALSE(leer.count(0));
    EXPECT_FALSE(leer.count(TCodes::kFlach - 1));
}

} // namespace
} // namespace mirelund
