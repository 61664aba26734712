/*
 * Composes small key tables as text, reads them with LiesSchluesseltabelle and checks the records
 * and look-ups that result. A table is a run of 17 sections in fixed order, so the meaning of a
 * line depends on how many " -99" lines stand before it; Tabelle, Spalten and Latten build such
 * texts, and Anzahlen reduces a table that was read to one count per section. The first group of
 * tests works on TSchltab directly: kinds of line, field columns, codes, line numbers and the
 * lifetime of the kept content. The second group reads through the helper struct Nachschlagen and
 * checks defaults, repeated codes, joins between sections and the order within a staff pair.
 * Expected texts keep their blanks, because fields are cut by column and not trimmed.
 */
#include "schluesseltabelle/Nachschlagen.h"
#include "schluesseltabelle/Schltab.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace mirelund {
namespace {

using namespace std::string_literals;

// A key table of the given sections (data lines only), each closed by " -99".
std::string Tabelle(const std::vector<std::vector<std::string>>& abschnitte)
{
    std::string inhalt;
    for (const auto& abschnitt : abschnitte) {
        // A section without lines still gets its closing line below, so the sections after it keep
        // their number: {{}, {}, {"x"}} puts x into section 3.
        for (const auto& zeile : abschnitt)
            inhalt += zeile + "\r\n";
        inhalt += " -99\r\n";
    }
    return inhalt;
}

// A data line with each text placed from its column on (columns from 1),
// blanks between them, nothing after the last.  An empty text is left out,
// so the line may end before its column.
std::string Spalten(const std::vector<std::pair<std::size_t, std::string>>& teile)
{
    std::string zeile;
    for (const auto& [spalte, text] : teile) {
        if (text.empty())
            continue;
        // Pads up to the column before the text. Without this, replace would throw
        // std::out_of_range for a position past the end of the line.
        if (zeile.size() < spalte - 1)
            zeile.resize(spalte - 1, ' ');
        // Overwrites what already stands in these columns and lengthens the line where the text
        // runs past its end. Columns count from 1 and string positions from 0, hence the minus 1.
        zeile.replace(spalte - 1, text.size(), text);
    }
    return zeile;
}

// A line of section 7: code from column 1, then number and type code of the first staff from
// columns 6 and 15, and of the second from 26 and 35. An empty t2 makes the line end with the
// second number, which is how the tests get a missing type code.
std::string Latten(std::string code, std::string n1, std::string t1, std::string n2, std::string t2)
{
    return Spalten({{1, code}, {6, n1}, {15, t1}, {26, n2}, {35, t2}});
}

// The number of records per section in file order, so element i belongs to section i + 1. The
// tests compare whole arrays, which also shows a record that landed in the wrong section.
std::array<std::size_t, 17> Anzahlen(const TSchltab& t)
{
    return {t.Stellen.size(),       t.Beobachter.size(),   t.Instrumenttypen.size(),
            t.Lattentypen.size(),   t.Ablesefolgen.size(), t.Instrumentnummern.size(),
            t.Lattennummern.size(), t.Messarten.size(),    t.Besonderheiten.size(),
            t.Punktarten.size(),    t.Winde.size(),        t.Luftfeuchten.size(),
            t.Verkehre.size(),      t.Boeden.size(),       t.Lattenuntersaetze.size(),
            t.Ordnungen.size(),     t.Fehlergrenzen.size()};
}

// Checks which lines count as records, which end a section and which are skipped, by the number of
// records alone.
TEST(Schluesseltabelle, ZeilenartenUndAbschnitte)
{
    using A = std::array<std::size_t, 17>;
    // One record in each of the 17 sections. The last case appends more lines to it, and the
    // expected counts stay the same: nothing after the end of section 17 is read.
    std::string siebzehn;
    for (int i = 1; i <= 17; ++i)
        siebzehn += "   1 x\r\n -99\r\n";
    struct Fall {
        std::string inhalt;
        A anzahlen;
    };
    // A section ends at a line that begins with blank, minus, 9, 9; what follows is ignored, so "
    // -99xyz" ends it too, while "-99" in column 1, " -9" and a tab before -99 are records. A star
    // makes a comment only in column 1, and an empty line is skipped, but a line of one blank is a
    // record. In "2\n\r -99" the LF and the CR are two breaks with an empty line between them. The
    // s suffix keeps the bytes behind the NUL, so that case shows reading stops there.
    const Fall faelle[] = {
        {"", A{}},
        {"\r\n\r\n", A{}},
        {"0001 A\r\n0002 B\r\n   3 C\r\n", A{3}},
        {"-99\r\n", A{1}},
        {" -99xyz\r\n1 B\r\n", A{0, 1}},
        {"* -99\r\n1 A\r\n", A{1}},
        {" * kein Kommentar\r\n", A{1}},
        {"*\r\n**\r\n", A{}},
        {" \r\n", A{1}},
        {" -9\r\n", A{1}},
        {"\t-99\r\n", A{1}},
        {" -99\r\n -99\r\n1\r\n", A{0, 0, 1}},
        {" -99", A{}},
        {"1\r -99\n2\n\r -99\r\n3", A{1, 1, 1}},
        {"1\0 -99\r\n2\r\n"s, A{1}},
        {siebzehn, A{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {siebzehn + "1 danach\r\n -99\r\n2\r\n* k\r\n", A{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const auto& f : faelle) {
        TSchltab t;
        LiesSchluesseltabelle(t, f.inhalt);
        // PrintToString shows line breaks and other control characters in escaped form, so the
        // failing case can be recognised in the message.
        EXPECT_EQ(Anzahlen(t), f.anzahlen) << testing::PrintToString(f.inhalt);
    }
}

// Lines that look like an end mark or like nothing at all still give records, with code 0 for
// blank columns and whatever blanks fall into the text columns.
TEST(Schluesseltabelle, SonderzeilenAlsDatensaetze)
{
    TSchltab t;
    // Four records for section 1, then one for section 2. The text starts in column 6, so 6 blanks
    // leave a text of one blank, 40 blanks are cut to the field width of 32, and 20 blanks leave
    // 15 of the 24 columns of a name.
    LiesSchluesseltabelle(t, "-99\r\n \r\n      \r\n" + std::string(40, ' ') + "\r\n -99\r\n" + std::string(20, ' ') +
                                 "\r\n");
    ASSERT_EQ(t.Stellen.size(), 4u);
    EXPECT_EQ(t.Stellen[0].Schluessel, -99);
    EXPECT_EQ(t.Stellen[0].Bezeichnung, "");
    EXPECT_EQ(t.Stellen[1].Schluessel, 0);
    EXPECT_EQ(t.Stellen[1].Bezeichnung, "");
    EXPECT_EQ(t.Stellen[2].Bezeichnung, " ");
    EXPECT_EQ(t.Stellen[3].Bezeichnung, std::string(32, ' '));
    ASSERT_EQ(t.Beobachter.size(), 1u);
    EXPECT_EQ(t.Beobachter[0].Schluessel, 0);
    EXPECT_EQ(t.Beobachter[0].Name, std::string(15, ' '));
    // The line ends at column 20, before the office columns 32 to 35, and a number field that is
    // not there reads as 0.
    EXPECT_EQ(t.Beobachter[0].StelleNr, 0);
}

TEST(Schluesseltabelle, Spalten)
{
    // Every column of a line carries a letter of its own, so each field shows
    // exactly which columns it was cut from.
    const std::string lineal = "123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQ";
    // Lays a code, and if wanted a second number, over the ruler at offsets counted from 0. Code
    // and number replace as many characters as they have, so the other columns do not shift.
    auto zeile = [&](std::string code, std::size_t ab = 0, std::string zahl = "", std::size_t bei = 0) {
        std::string z = lineal;
        z.replace(ab, code.size(), code);
        if (!zahl.empty())
            z.replace(bei, zahl.size(), zahl);
        return z;
    };
    std::vector<std::vector<std::string>> abschnitte(17);
    abschnitte[0] = {zeile("0042")};
    abschnitte[1] = {zeile("0043", 0, "1234", 31)};
    // Offset 31 is column 32, the first of the four office columns.
    abschnitte[2] = {zeile("44", 2)};
    // Columns 1 and 2 keep the ruler's "12", so a code read from column 1 would give 1244 instead
    // of 44.
    abschnitte[3] = {zeile("45", 2)};
    abschnitte[4] = {zeile("6", 3)};
    // Section 5 has a code of one digit in column 4. The ruler's 3 before it and 5 behind it would
    // show up in the number if the field were cut too wide.
    abschnitte[5] = {zeile("0047", 0, "12", 14)};
    // Type codes in columns 15-16 and, by the second replace, 35-36.
    abschnitte[6] = {zeile("0048", 0, "12", 14).replace(34, 2, "34")};
    // Sections 8 to 17 get the codes 47 to 56, so a code names its section: 40 plus the index in
    // abschnitte.
    for (int i = 7; i < 17; ++i)
        abschnitte[static_cast<std::size_t>(i)] = {zeile(std::to_string(40 + i), 2)};

    TSchltab t;
    LiesSchluesseltabelle(t, Tabelle(abschnitte));
    ASSERT_EQ(Anzahlen(t), (std::array<std::size_t, 17>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));

    EXPECT_EQ(t.Stellen[0].Schluessel, 42);
    EXPECT_EQ(t.Stellen[0].Bezeichnung, lineal.substr(5, 32));
    EXPECT_EQ(t.Beobachter[0].Schluessel, 43);
    EXPECT_EQ(t.Beobachter[0].Name, lineal.substr(5, 24));
    EXPECT_EQ(t.Beobachter[0].StelleNr, 1234);
    EXPECT_EQ(t.Instrumenttypen[0].Schluessel, 44);
    EXPECT_EQ(t.Instrumenttypen[0].Bezeichnung, lineal.substr(5, 24));
    EXPECT_EQ(t.Lattentypen[0].Schluessel, 45);
    EXPECT_EQ(t.Lattentypen[0].Bezeichnung, lineal.substr(5, 24));
    EXPECT_EQ(t.Ablesefolgen[0].Schluessel, 6);
    EXPECT_EQ(t.Ablesefolgen[0].Text1, lineal.substr(12, 9));
    EXPECT_EQ(t.Ablesefolgen[0].Text2, lineal.substr(27, 2));
    EXPECT_EQ(t.Ablesefolgen[0].Text3, lineal.substr(36, 9));
    EXPECT_EQ(t.Instrumentnummern[0].Schluessel, 47);
    EXPECT_EQ(t.Instrumentnummern[0].Nummer, lineal.substr(5, 8));
    EXPECT_EQ(t.Instrumentnummern[0].TypNr, 12);
    EXPECT_EQ(t.Lattennummern[0].Schluessel, 48);
    EXPECT_EQ(t.Lattennummern[0].Nummer1, lineal.substr(5, 8));
    EXPECT_EQ(t.Lattennummern[0].TypNr1, 12);
    EXPECT_EQ(t.Lattennummern[0].Nummer2, lineal.substr(25, 8));
    EXPECT_EQ(t.Lattennummern[0].TypNr2, 34);
    EXPECT_EQ(t.Messarten[0].Schluessel, 47);
    // Sections 8 and 17 have texts of 40 columns, the sections 9 to 16 between them texts of 32.
    EXPECT_EQ(t.Messarten[0].Bezeichnung, lineal.substr(5, 40));
    // These eight lists share one record type and one layout, so a single loop can check them.
    // Their order here must be the section order, since the expected code is 48 + i.
    const std::vector<TBezeichnungssatz> mitte = {t.Besonderheiten[0],    t.Punktarten[0], t.Winde[0],
                                                  t.Luftfeuchten[0],      t.Verkehre[0],   t.Boeden[0],
                                                  t.Lattenuntersaetze[0], t.Ordnungen[0]};
    for (std::size_t i = 0; i < mitte.size(); ++i) {
        EXPECT_EQ(mitte[i].Schluessel, static_cast<std::int32_t>(48 + i)) << "section " << 9 + i;
        EXPECT_EQ(mitte[i].Bezeichnung, lineal.substr(5, 32)) << "section " << 9 + i;
    }
    EXPECT_EQ(t.Fehlergrenzen[0].Schluessel, 56);
    EXPECT_EQ(t.Fehlergrenzen[0].Bezeichnung, lineal.substr(5, 40));
}

// Lines that end inside or before a field: the field is then shorter or empty and is not filled up
// with blanks. Blanks that do stand in the line are kept.
TEST(Schluesseltabelle, KurzeZeilenUndUngetrimmteTexte)
{
    std::vector<std::vector<std::string>> abschnitte(17);
    // The first line is exactly 37 columns long and so fills the text field to its last column.
    // "0002" and "0003 " both end before column 6 and have an empty text.
    abschnitte[0] = {"0001   Amt mit Blanks" + std::string(16, ' '), "0002", "0003 ", "0004 A\tB"};
    // The second and third line put their number at column 30, two columns too early. Of "1020"
    // the digits in columns 32 and 33 are read, which gives office 20; of "10" nothing is left,
    // which gives 0.
    abschnitte[1] = {"0101 Fuenfzehn Zeich", Spalten({{1, "0102"}, {6, "Name"}, {30, "10"}}),
                     Spalten({{1, "0103"}, {6, "Name"}, {30, "1020"}})};
    abschnitte[4] = {Spalten({{4, "1"}, {13, "RV"}}), Spalten({{4, "2"}, {13, "RVVR12345"}, {28, "R1"}, {37, "R1V1"}})};
    // The first line ends within the second number, the second one at column 20, before that
    // number begins.
    abschnitte[6] = {Latten("0501", "   24810", " 1", "2480", ""),
                     Spalten({{1, "0502"}, {6, "   24810"}, {15, " 1"}, {17, "    "}})};
    TSchltab t;
    LiesSchluesseltabelle(t, Tabelle(abschnitte));

    ASSERT_EQ(t.Stellen.size(), 4u);
    EXPECT_EQ(t.Stellen[0].Bezeichnung, "  Amt mit Blanks" + std::string(16, ' '));
    EXPECT_EQ(t.Stellen[1].Schluessel, 2);
    EXPECT_EQ(t.Stellen[1].Bezeichnung, "");
    EXPECT_EQ(t.Stellen[2].Bezeichnung, "");
    EXPECT_EQ(t.Stellen[3].Bezeichnung, "A\tB");

    ASSERT_EQ(t.Beobachter.size(), 3u);
    EXPECT_EQ(t.Beobachter[0].Name, "Fuenfzehn Zeich");
    EXPECT_EQ(t.Beobachter[0].StelleNr, 0);
    EXPECT_EQ(t.Beobachter[1].Name, "Name" + std::string(20, ' '));
    EXPECT_EQ(t.Beobachter[1].StelleNr, 0); // columns 30-31 are not read
    EXPECT_EQ(t.Beobachter[2].StelleNr, 20);

    ASSERT_EQ(t.Ablesefolgen.size(), 2u);
    EXPECT_EQ(t.Ablesefolgen[0].Text1, "RV");
    EXPECT_EQ(t.Ablesefolgen[0].Text2, "");
    EXPECT_EQ(t.Ablesefolgen[0].Text3, "");
    EXPECT_EQ(t.Ablesefolgen[1].Text1, "RVVR12345");
    EXPECT_EQ(t.Ablesefolgen[1].Text2, "R1");
    EXPECT_EQ(t.Ablesefolgen[1].Text3, "R1V1");

    ASSERT_EQ(t.Lattennummern.size(), 2u);
    EXPECT_EQ(t.Lattennummern[0].Nummer2, "2480");
    EXPECT_EQ(t.Lattennummern[0].TypNr2, 0);
    EXPECT_EQ(t.Lattennummern[1].Nummer2, "");
    EXPECT_EQ(t.Lattennummern[1].TypNr1, 1);
}

// Shows how a code field is read when it is not a plain number; no content makes the reading fail.
TEST(Schluesseltabelle, NachsichtigeCodes)
{
    struct Fall {
        std::string codespalten; // columns 1-4 of a section 1 line
        std::int32_t schluessel;
    };
    // Leading blanks are skipped, but a tab is not, so "\t123" gives 0. The prefixes $, x and 0x
    // mean hexadecimal: "X7FG" reads 7F, stops at G and gives 127. Digits before a character that
    // does not fit still count, but the sign is then lost: "-5ab" gives 5, while "  -5" is read to
    // its end and gives -5.
    const Fall faelle[] = {
        {"0012", 12},  {"  12", 12}, {"12  ", 12}, {"12AB", 12}, {"$1F ", 31},   {"0x1A", 26},   {"x12 ", 18},
        {"X7FG", 127}, {"-5ab", 5},  {"  -5", -5}, {"+003", 3},  {"abc ", 0},    {"    ", 0},    {"1 2 ", 1},
        {"\t123", 0},  {"0x  ", 0},  {"$   ", 0},  {"-   ", 0},  {"9999", 9999}, {"-999", -999}, {"0X10", 16},
    };
    for (const auto& f : faelle) {
        TSchltab t;
        // The 5 stands in column 5, which belongs to neither field: it must not turn 0012 into
        // 00125, nor appear in the name.
        LiesSchluesseltabelle(t, f.codespalten + "5Name\r\n");
        ASSERT_EQ(t.Stellen.size(), 1u);
        EXPECT_EQ(t.Stellen[0].Schluessel, f.schluessel) << "'" << f.codespalten << "'";
        EXPECT_EQ(t.Stellen[0].Bezeichnung, "Name");
    }

    // the code of sections 3, 4 and 8 to 17 stands in columns 3-4, of section 5 in column 4
    TSchltab t;
    // Of "9912" columns 3-4 give 12, and of "ab7x" they give 7. In section 5 column 4 alone
    // counts: "9997" gives 7, "   A" gives 0, and in "  1x" the 1 lies outside the field and the x
    // has no digits after it, so the code is 0.
    LiesSchluesseltabelle(t, Tabelle({{}, {}, {"9912 Typ", "ab7x Typ"}, {}, {"9997 X", "   A X", "  1x X"}}));
    ASSERT_EQ(t.Instrumenttypen.size(), 2u);
    EXPECT_EQ(t.Instrumenttypen[0].Schluessel, 12);
    EXPECT_EQ(t.Instrumenttypen[1].Schluessel, 7);
    ASSERT_EQ(t.Ablesefolgen.size(), 3u);
    EXPECT_EQ(t.Ablesefolgen[0].Schluessel, 7);
    EXPECT_EQ(t.Ablesefolgen[1].Schluessel, 0);
    EXPECT_EQ(t.Ablesefolgen[2].Schluessel, 0);
}

// The records are read from their lines on every pass: across comments,
// empty lines and every kind of line break, and from the kept place of every
// 256th record on for the index operator.
TEST(Schluesseltabelle, SaetzeUndIhreZeilen)
{
    struct Satz {
        std::int32_t code;
        std::string bezeichnung;
        // Number of the line in the whole content, counted from 1, with comments, empty lines and
        // end marks included.
        std::uint64_t zeile;
    };
    const std::string_view umbrueche[] = {"\r\n", "\n", "\r"};
    std::string inhalt = "* Liste 1\r\n";
    std::uint64_t zeile = 1;
    std::vector<Satz> soll;
    // 700 records are enough to pass the kept places at 256 and 512 and to go on well beyond the
    // last one.
    for (std::int32_t i = 0; i < 700; ++i) {
        if (i % 7 == 3) {
            inhalt += "* Kommentar\n";
            ++zeile;
        }
        if (i % 11 == 5) {
            // Both forms begin with CR, so they stay a line of their own even if the record before
            // ended with CR.
            inhalt += i % 2 ? "\r\n" : "\r"; // (an LF after a CR would join them)
            ++zeile;
        }
        const std::string bezeichnung = "Stelle " + std::to_string(i * 13);
        // Codes from 1000 to 1699 have four digits throughout, so the text always starts in column
        // 6.
        inhalt += std::to_string(1000 + i) + " " + bezeichnung;
        inhalt += umbrueche[static_cast<std::size_t>(i) % 3];
        soll.push_back({1000 + i, bezeichnung, ++zeile});
    }
    // The second end mark closes section 2 without records, so the last line belongs to section 3.
    // It is the third line after the last record, hence zeile + 3 below.
    inhalt += " -99\r\n -99\r\n   7 Typ\r\n";

    TSchltab t;
    LiesSchluesseltabelle(t, inhalt);
    ASSERT_EQ(t.Stellen.size(), soll.size());
    std::size_t i = 0;
    for (const auto& satz : t.Stellen) {
        // Stops the test before soll is read past its end, should the iteration give more records
        // than size() says.
        ASSERT_LT(i, soll.size());
        EXPECT_EQ(satz.Schluessel, soll[i].code) << i;
        EXPECT_EQ(satz.Bezeichnung, soll[i].bezeichnung) << i;
        EXPECT_EQ(satz.Zeile, soll[i].zeile) << i;
        ++i;
    }
    EXPECT_EQ(i, soll.size());
    // The first and the last record and the neighbours of 256 and 512, where the index operator
    // changes from one kept place to the next.
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{255}, std::size_t{256}, std::size_t{257},
                          std::size_t{511}, std::size_t{512}, std::size_t{699}}) {
        EXPECT_EQ(t.Stellen[k].Schluessel, soll[k].code) << k;
        EXPECT_EQ(t.Stellen[k].Bezeichnung, soll[k].bezeichnung) << k;
        EXPECT_EQ(t.Stellen[k].Zeile, soll[k].zeile) << k;
    }
    ASSERT_EQ(t.Instrumenttypen.size(), 1u);
    EXPECT_EQ(t.Instrumenttypen[0].Schluessel, 7);
    EXPECT_EQ(t.Instrumenttypen[0].Zeile, zeile + 3);

    // the codes of a list, sorted, each once
    LiesSchluesseltabelle(t, "0003 C\r\n0001 A\r\n* 0002\r\n0003 D\r\n  -5 X\r\n0001 B\r\n");
    // The same table is read a second time, and nothing of the 700 earlier codes remains. The
    // comment line "* 0002" adds no code, and -5 is sorted as a signed number.
    EXPECT_EQ(t.Stellen.Codes(), (std::vector<std::int32_t>{-5, 1, 3}));
    EXPECT_TRUE(t.Beobachter.Codes().empty());
}

// The records and the look-ups point into the content the table keeps: they
// stay valid when the table is moved or copied and the old one reads another
// content or is gone.
TEST(Schluesseltabelle, SaetzeBleibenNachVerschieben)
{
    TSchltab alt;
    LiesSchluesseltabelle(alt, Tabelle({{"0001 A"}, {Spalten({{1, "0101"}, {6, "Kurz"}, {32, "1"}})}}));
    // Built before the move, so it has to go on working while the table it was made from changes
    // hands and content.
    const TNachschlagen nachschlagen(alt);
    TSchltab neu = std::move(alt);
    auto kopie = std::make_unique<TSchltab>(neu);
    // A copy of the list alone, taken from a table that is destroyed a few lines further on. It
    // must still give its record then.
    const auto stellen = kopie->Stellen;
    const std::string zweite = Tabelle({{"0002 B"}, {Spalten({{1, "0202"}, {6, "Anders"}, {32, "2"}})}});
    LiesSchluesseltabelle(alt, zweite); // a moved-from table is read anew
    kopie.reset();

    ASSERT_EQ(neu.Stellen.size(), 1u);
    EXPECT_EQ(neu.Stellen[0].Bezeichnung, "A");
    ASSERT_EQ(neu.Beobachter.size(), 1u);
    EXPECT_EQ(neu.Beobachter[0].Name, "Kurz" + std::string(20, ' '));
    ASSERT_EQ(stellen.size(), 1u);
    EXPECT_EQ(stellen[0].Bezeichnung, "A");
    EXPECT_EQ(nachschlagen.SucheBeobachter(101).Name, "Kurz" + std::string(20, ' '));
    EXPECT_EQ(nachschlagen.SucheBeobachter(101).Stelle, "A");
    // Code 202 exists in the new content of alt. The default "0" shows that the look-up still
    // works on the content it was built from.
    EXPECT_EQ(nachschlagen.SucheBeobachter(202).Name, "0");

    // the old table holds the records of its new content only
    ASSERT_EQ(alt.Stellen.size(), 1u);
    EXPECT_EQ(alt.Stellen[0].Bezeichnung, "B");
    ASSERT_EQ(alt.Beobachter.size(), 1u);
    EXPECT_EQ(alt.Beobachter[0].Schluessel, 202);
}

// ---------------------------------------------------------------------------
// Look-ups

struct Nachschlagen {
    // Declared before n, so it is destroyed after it.
    TSchltab tabelle;
    // A pointer, because the look-up can be built only after the constructor has read the table.
    std::unique_ptr<TNachschlagen> n;
    explicit Nachschlagen(const std::vector<std::vector<std::string>>& abschnitte)
    {
        LiesSchluesseltabelle(tabelle, Tabelle(abschnitte));
        n = std::make_unique<TNachschlagen>(tabelle);
    }
    // Lets a test write n->SucheBeobachter(code) as if n were the look-up itself.
    const TNachschlagen* operator->() const { return n.get(); }
};

// A code without a record gives "0" in each text of the first four look-ups, but an empty text for
// SucheFehlergrenze. The smallest and largest code go the same way.
TEST(Nachschlagen, VorgabenAufLeererTabelle)
{
    Nachschlagen n({});
    for (std::int32_t code : {0, 1, -1, INT32_MIN, INT32_MAX}) {
        auto b = n->SucheBeobachter(code);
        EXPECT_EQ(b.Name, "0");
        EXPECT_EQ(b.Stelle, "0");
        auto i = n->SucheInstrument(code);
        EXPECT_EQ(i.Nummer, "0");
        EXPECT_EQ(i.Typ, "0");
        auto l = n->SucheLattenpaar(code);
        EXPECT_EQ(l.Nummer1, "0");
        EXPECT_EQ(l.Typ1, "0");
        EXPECT_EQ(l.Nummer2, "0");
        EXPECT_EQ(l.Typ2, "0");
        auto a = n->SucheAblesefolge(code);
        EXPECT_EQ(a.Text1, "0");
        EXPECT_EQ(a.Text2, "0");
        EXPECT_EQ(a.Text3, "0");
        EXPECT_EQ(n->SucheFehlergrenze(code).Bezeichnung, "");
    }
}

// Joins an observer with the office named in its record. Records of one code are applied in file
// order: each sets the name, but the office changes only when its code is found.
TEST(Nachschlagen, BeobachterMitStelle)
{
    // For code 103 the first record sets "Amt Sued"; the second, with the unknown office 7777,
    // sets the name "Dann" and leaves the office. For 104 the x stands in column 29, the last one
    // of the name. Names are 24 long where an office code or blanks follow in the line, but "Leer"
    // ends with its line and stays short.
    Nachschlagen n(
        {{"1010 Amt Nord   ", "1020 Amt Sued", "1010 Amt Nord neu", "   0 Ohne Code"},
         {Spalten({{1, "0101"}, {6, "Erster"}, {32, "1010"}}), Spalten({{1, "0102"}, {6, "Ohne Stelle"}, {32, "7777"}}),
          Spalten({{1, "0103"}, {6, "Zuerst"}, {32, "1020"}}), Spalten({{1, "0103"}, {6, "Dann"}, {32, "7777"}}),
          Spalten({{1, "0104"}, {6, "Alt"}, {32, "1020"}}), Spalten({{1, "0104"}, {6, "Neu"}, {29, "x"}, {32, "1010"}}),
          "     Leer", Spalten({{1, "0106"}, {6, "Stelle Null"}, {32, "    "}})}});
    struct Fall {
        std::int32_t code;
        std::string name, stelle;
    };
    const Fall faelle[] = {
        {101, "Erster" + std::string(18, ' '), "Amt Nord neu"},    // the last office record of the code wins
        {102, "Ohne Stelle" + std::string(13, ' '), "0"},          // office code unknown: default
        {103, "Dann" + std::string(20, ' '), "Amt Sued"},          // join finds nothing: earlier value stays
        {104, "Neu" + std::string(20, ' ') + "x", "Amt Nord neu"}, // last record wins
        {0, "Leer", "Ohne Code"},                                  // blank code and office columns are 0
        {106, "Stelle Null" + std::string(13, ' '), "Ohne Code"},  // blank office columns are office 0
        {105, "0", "0"},
    };
    for (const auto& f : faelle) {
        auto b = n->SucheBeobachter(f.code);
        EXPECT_EQ(b.Name, f.name) << f.code;
        EXPECT_EQ(b.Stelle, f.stelle) << f.code;
    }
}

// The same rules for instruments, which are joined with their type, and for reading sequences and
// error limits, which have no join.
TEST(Nachschlagen, InstrumentAblesefolgeFehlergrenze)
{
    std::vector<std::vector<std::string>> a(17);
    a[2] = {"   1 Typ eins", "   2 Typ zwei", "   2 Typ zwei neu"};
    // The second record of code 1 is short. Its missing texts become empty and do not keep the
    // values of the first record, unlike a join that finds nothing.
    a[4] = {Spalten({{4, "1"}, {13, "RVVR"}, {28, "1"}, {37, "R1V1V2R2"}}), Spalten({{4, "1"}, {13, "RRVV"}}),
            "   3  "};
    a[5] = {Spalten({{1, "0011"}, {6, "  345678"}, {15, " 1"}}), Spalten({{1, "0012"}, {6, "  345912"}, {15, " 9"}}),
            Spalten({{1, "0013"}, {6, "  111111"}, {15, " 2"}}), Spalten({{1, "0013"}, {6, "  222222"}, {15, "99"}})};
    // The last line has a code and no text.
    a[16] = {"   1 Grenze eins", "   1 Grenze eins neu", "   2"};
    Nachschlagen n(a);

    EXPECT_EQ(n->SucheInstrument(11).Nummer, "  345678");
    EXPECT_EQ(n->SucheInstrument(11).Typ, "Typ eins");
    EXPECT_EQ(n->SucheInstrument(12).Nummer, "  345912");
    EXPECT_EQ(n->SucheInstrument(12).Typ, "0");
    EXPECT_EQ(n->SucheInstrument(13).Nummer, "  222222");
    // Type 2 of the first record was found and type 99 of the second was not, so the earlier type
    // stays beside the newer number.
    EXPECT_EQ(n->SucheInstrument(13).Typ, "Typ zwei neu");

    auto f1 = n->SucheAblesefolge(1);
    EXPECT_EQ(f1.Text1, "RRVV");
    EXPECT_EQ(f1.Text2, "");
    EXPECT_EQ(f1.Text3, "");
    auto f3 = n->SucheAblesefolge(3);
    // A record without texts gives empty texts, whereas code 2, which has no record, gives the
    // default "0".
    EXPECT_EQ(f3.Text1, "");
    EXPECT_EQ(n->SucheAblesefolge(2).Text1, "0");

    EXPECT_EQ(n->SucheFehlergrenze(1).Bezeichnung, "Grenze eins neu");
    EXPECT_EQ(n->SucheFehlergrenze(2).Bezeichnung, "");
    // Code 2 has a record without text and code 3 has none; the result does not tell them apart.
    EXPECT_EQ(n->SucheFehlergrenze(3).Bezeichnung, "");
}

// A pair is returned with the smaller number first, compared byte by byte as text and not by
// value. An exchange moves each type along with its number.
TEST(Nachschlagen, LattenpaarInOrdinalerOrdnung)
{
    std::vector<std::vector<std::string>> a(17);
    a[3] = {"   1 Typ A", "   2 Typ B", "   3 Typ C"};
    a[6] = {
        Latten("0001", "   24810", " 1", "   24809", " 2"), // right-aligned, first greater: exchanged
        Latten("0002", "   24809", " 1", "   24810", " 2"), // already in order
        Latten("0003", "9       ", " 1", "10      ", " 2"), // left-aligned 9 and 10: exchanged, 10 first
        Latten("0004", "   24810", " 1", "   24810", " 2"), // equal: kept
        Latten("0005", "   24810", " 1", "   24810", ""),   // equal, second type code missing
        Latten("0006", "24810   ", " 1", "24810", ""),      // second cut short: it is the smaller
        Latten("0007", "   24810", "88", "   24809", "99"), // unknown types, still ordered
        Latten("0008", "    1000", " 1", "     200", " 2"), // right-aligned: blank before digit
        Latten("0009", "1000    ", " 1", "200     ", " 2"), // left-aligned: '1' before '2'
        Latten("0010", "   11111", " 1", "   22222", " 2"), // twice, types known: the second record
        Latten("0010", "   44444", " 3", "   33333", " 1"),
        Latten("0011", "     200", " 1", "     100", " 2"), // twice: the exchange belongs to each record
        Latten("0011", "     300", "77", "     400", " 3"),
        Latten("0012", "     200", " 1", "     100", " 2"),
        Latten("0012", "     500", "77", "     400", "77"),
        Latten("0013", "   24810", " 1", "", ""), // only the first staff
    };
    Nachschlagen n(a);
    struct Fall {
        std::int32_t code;
        std::string_view nummer1, typ1, nummer2, typ2;
    };
    // In case 12 the first record ends as 100/Typ B, 200/Typ A after its exchange. The second sets
    // 500 and 400 but finds no type 77, giving 500/Typ B, 400/Typ A, and the exchange then makes
    // 400/Typ A, 500/Typ B. In case 13 the missing second number is an empty text, smaller than
    // any other, so it moves to the front with its default type. Code 14 has no record.
    const Fall faelle[] = {
        {1, "   24809", "Typ B", "   24810", "Typ A"},
        {2, "   24809", "Typ A", "   24810", "Typ B"},
        {3, "10      ", "Typ B", "9       ", "Typ A"},
        {4, "   24810", "Typ A", "   24810", "Typ B"},
        {5, "   24810", "Typ A", "   24810", "0"},
        {6, "24810", "0", "24810   ", "Typ A"},
        {7, "   24809", "0", "   24810", "0"},
        {8, "     200", "Typ B", "    1000", "Typ A"},
        {9, "1000    ", "Typ A", "200     ", "Typ B"},
        {10, "   33333", "Typ A", "   44444", "Typ C"},
        // after the first record: 100/Typ B, 200/Typ A; the second sets 300 and
        // keeps Typ B (no type 77), sets 400/Typ C, no exchange
        {11, "     300", "Typ B", "     400", "Typ C"},
        // the second record keeps both types of the first, then is exchanged
        {12, "     400", "Typ A", "     500", "Typ B"},
        {13, "", "0", "   24810", "Typ A"},
        {14, "0", "0", "0", "0"},
    };
    for (const auto& f : faelle) {
        auto l = n->SucheLattenpaar(f.code);
        EXPECT_EQ(l.Nummer1, f.nummer1) << f.code;
        EXPECT_EQ(l.Typ1, f.typ1) << f.code;
        EXPECT_EQ(l.Nummer2, f.nummer2) << f.code;
        EXPECT_EQ(l.Typ2, f.typ2) << f.code;
    }
}

} // namespace
} // namespace mirelund
