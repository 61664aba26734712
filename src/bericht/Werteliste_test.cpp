#include "bericht/Werteliste.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mirelund {
namespace {

std::vector<std::string> Eintraege(const TWerteliste& liste)
{
    std::vector<std::string> e;
    liste.FuerJeden([&](std::string_view t) { e.emplace_back(t); });
    return e;
}

// The entries of a list of the texts ordered for reading, long lists in
// pieces at the same time.
std::vector<std::string> GleichzeitigGeordnet(const std::vector<std::string>& texte, plattform::Sortierung& sortierung)
{
    TWerteliste liste(sortierung);
    for (const auto& t : texte)
        liste.Hinzufuegen(t);
    liste.NurNochLesen(true);
    std::vector<std::string> e;
    for (std::size_t i = 0; i < liste.Anzahl(); ++i)
        e.emplace_back(liste.AnStelle(i));
    return e;
}

// The texts ordered by their keys, of equal keys the first.
std::vector<std::string> NachSchluesseln(const std::vector<std::string>& texte,
                                         const std::vector<std::string>& schluessel)
{
    std::vector<std::size_t> folge(texte.size());
    for (std::size_t i = 0; i < folge.size(); ++i)
        folge[i] = i;
    std::stable_sort(folge.begin(), folge.end(),
                     [&](std::size_t a, std::size_t b) { return schluessel[a] < schluessel[b]; });
    std::vector<std::string> soll;
    for (std::size_t k = 0; k < folge.size(); ++k)
        if (k == 0 || schluessel[folge[k]] != schluessel[folge[k - 1]])
            soll.push_back(texte[folge[k]]);
    return soll;
}

// The tests run with German regional settings.
TEST(Werteliste, OrdnungUndDuplikate)
{
    struct Fall {
        std::vector<std::string> hinzu;
        std::vector<std::string> liste;
    };
    const Fall faelle[] = {
        {{}, {}},
        {{"9", "10"}, {"10", "9"}},
        {{"2", "10", "1", "100", "02"}, {"02", "1", "10", "100", "2"}},
        {{"b", "A", "B", "a"}, {"A", "b"}},
        {{"abc", "ABC", "Abc"}, {"abc"}},
        {{"x", "", "y", ""}, {"", "x", "y"}},
        {{"3825", "3826", "3825"}, {"3825", "3826"}},
        {{"A B", "AB", "A-B", "A"}, {"A", "A B", "A-B", "AB"}},
        {{"Z", "9", "-", " "}, {" ", "-", "9", "Z"}},
        // accents count, case does not: a before \xE4 (a umlaut) before b
        {{"b", "\xE4", "a"}, {"a", "\xE4", "b"}},
        {{"\xC4", "\xE4"}, {"\xC4"}},
        {{"\xE4", "\xC4"}, {"\xE4"}},
        {{"e", "\xE9", "\xC9", "E", "f"}, {"e", "\xE9", "f"}},
        {{"(1)234b", "(1)234a", "(1)234", "(1)234xx", "(1)234XX"}, {"(1)234", "(1)234a", "(1)234b", "(1)234xx"}},
        {{"(3)12", "-1", "0815", "A12"}, {"-1", "(3)12", "0815", "A12"}},
        // the collation passes over control characters other than tab, CR and LF
        {{"0101",
          "\x01"
          "0101",
          "01\x1F"
          "01"},
         {"0101"}},
        {{"\x01"
          "0101",
          "0101"},
         {"\x01"
          "0101"}},
        {{"0101", "\t0101"}, {"\t0101", "0101"}},
    };
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    for (const auto& f : faelle) {
        liste.Leeren();
        for (const auto& t : f.hinzu)
            liste.Hinzufuegen(t);
        EXPECT_EQ(Eintraege(liste), f.liste) << testing::PrintToString(f.hinzu);
        EXPECT_EQ(liste.Anzahl(), f.liste.size());
        // the same order from the list ordered as a whole, as a platform without keys orders it
        const std::vector<std::string_view> texte(f.hinzu.begin(), f.hinzu.end());
        std::vector<std::uint32_t> erste;
        sortierung.OrdneListe(texte, erste);
        std::vector<std::string> geordnet;
        for (std::uint32_t i : erste)
            geordnet.push_back(f.hinzu[i]);
        EXPECT_EQ(geordnet, f.liste) << "OrdneListe " << testing::PrintToString(f.hinzu);
    }
}

// Many entries: the list grows many times, and texts come again after that.
// For texts of digits the order is the byte order.
TEST(Werteliste, VieleEintraege)
{
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    for (int runde = 0; runde < 2; ++runde) {
        liste.Leeren();
        std::set<std::string> soll;
        std::uint32_t x = 12345 + static_cast<std::uint32_t>(runde);
        for (int i = 0; i < 5000; ++i) {
            x = x * 1103515245u + 12345u;
            std::string text = std::to_string((x >> 8) % 1500);
            if (i % 3 == 0)
                text = "1234567890" + text; // long common beginnings
            liste.Hinzufuegen(text);
            soll.insert(text);
        }
        EXPECT_EQ(Eintraege(liste), std::vector<std::string>(soll.begin(), soll.end())) << runde;
        EXPECT_EQ(liste.Anzahl(), soll.size());
    }
    // after growing, the first of texts equal but for case still stays
    liste.Leeren();
    for (int i = 0; i < 300; ++i)
        liste.Hinzufuegen(std::string(1, 'x').append(std::to_string(i)));
    for (int i = 0; i < 300; ++i)
        liste.Hinzufuegen(std::string(1, 'X').append(std::to_string(i)));
    auto e = Eintraege(liste);
    ASSERT_EQ(e.size(), 300u);
    EXPECT_TRUE(std::all_of(e.begin(), e.end(), [](const std::string& t) { return t[0] == 'x'; }));
}

// The ranks of the bytes order and merge texts of ranked bytes exactly as
// the collation keys do: random texts of such bytes, with their prefixes,
// the empty text and texts that differ only in case.
TEST(Werteliste, RaengeOrdnenWieDieSchluessel)
{
    plattform::Sortierung sortierung;
    const unsigned char* raenge = sortierung.Raenge();
    ASSERT_NE(raenge, nullptr); // German regional settings: digits and letters have ranks
    for (char z : std::string("09AZaz()-/ ")) {
        const auto c = static_cast<unsigned char>(z);
        EXPECT_NE(raenge[c], 0) << c;
    }
    auto rang = [&](char c) { return raenge[static_cast<unsigned char>(c)]; };
    EXPECT_EQ(rang('a'), rang('A'));
    EXPECT_LT(rang('9'), rang('A'));
    EXPECT_EQ(raenge[0xE4], 0); // a umlaut weighs at the second level too
    std::string alphabet;
    for (unsigned b = 1; b < 256; ++b)
        if (raenge[b])
            alphabet += static_cast<char>(b);
    ASSERT_GT(alphabet.size(), 60u);

    std::vector<std::string> texte{""};
    std::uint32_t x = 4711;
    auto zufall = [&](std::uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    const std::string klein = "aA1(-";
    for (int i = 0; i < 4000; ++i) {
        // a few bytes often, so that texts share beginnings and are equal but for case
        const std::string& aus = i % 2 ? klein : alphabet;
        std::string t;
        for (std::uint32_t n = zufall(7); n > 0; --n)
            t += aus[zufall(static_cast<std::uint32_t>(aus.size()))];
        texte.push_back(t);
        if (!t.empty())
            texte.push_back(t.substr(0, zufall(static_cast<std::uint32_t>(t.size()))));
    }
    auto rangtext = [&](const std::string& t) {
        std::string r;
        for (char c : t)
            r += static_cast<char>(raenge[static_cast<unsigned char>(c)]);
        return r;
    };
    std::vector<std::string> schluessel(texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i)
        sortierung.Schluessel(texte[i], schluessel[i]);
    std::size_t gleich = 0;
    for (std::size_t i = 0; i < texte.size(); ++i)
        for (std::size_t j = i % 50; j < texte.size(); j += 50) {
            int soll = schluessel[i].compare(schluessel[j]);
            int ist = rangtext(texte[i]).compare(rangtext(texte[j]));
            ASSERT_EQ((soll > 0) - (soll < 0), (ist > 0) - (ist < 0))
                << testing::PrintToString(texte[i]) << " " << testing::PrintToString(texte[j]);
            gleich += soll == 0 && texte[i] != texte[j];
        }
    EXPECT_GT(gleich, 0u); // texts equal but for case were among them

    // the list gives what the keys give, first of the equal texts included;
    // it is long enough to be ordered by the ranks
    std::set<std::string> verschieden(texte.begin(), texte.end());
    while (verschieden.size() < TWerteliste::kRaengeAb + 1000) {
        std::string t;
        for (std::uint32_t n = 1 + zufall(9); n > 0; --n)
            t += alphabet[zufall(static_cast<std::uint32_t>(alphabet.size()))];
        texte.push_back(t);
        verschieden.insert(t);
        schluessel.emplace_back();
        sortierung.Schluessel(t, schluessel.back());
    }
    TWerteliste liste(sortierung);
    for (const auto& t : texte)
        liste.Hinzufuegen(t);
    const std::vector<std::string> soll = NachSchluesseln(texte, schluessel);
    EXPECT_EQ(Eintraege(liste), soll);
    EXPECT_EQ(GleichzeitigGeordnet(texte, sortierung), soll); // sorted in pieces and merged
}

// Keys of at most eight bytes are sorted by their digits, longer ones by
// comparison: a list of short texts gives the order of their collation keys,
// first of equal texts included, in one piece and in pieces, and the same
// with a longer text among them, long enough for the ranks and short.
TEST(Werteliste, KurzeSchluesselWieLange)
{
    plattform::Sortierung sortierung;
    ASSERT_NE(sortierung.Raenge(), nullptr); // found: short lists take them too
    const std::string zeichen = "aAbB019()- "; // bytes with a rank
    std::uint32_t x = 815;
    auto zufall = [&](std::uint32_t n) {
        x = x * 1103515245u + 12345u;
        return (x >> 8) % n;
    };
    for (std::size_t anzahl : {std::size_t{300}, TWerteliste::kRaengeAb + 5000}) {
        std::vector<std::string> texte;
        for (std::size_t i = 0; i < anzahl; ++i) {
            std::string t;
            for (std::uint32_t n = zufall(9); n > 0; --n) // up to eight bytes
                t += zeichen[zufall(static_cast<std::uint32_t>(zeichen.size()))];
            texte.push_back(t);
        }
        std::vector<std::string> schluessel(texte.size());
        for (std::size_t i = 0; i < texte.size(); ++i)
            sortierung.Schluessel(texte[i], schluessel[i]);
        std::vector<std::string> soll = NachSchluesseln(texte, schluessel);
        ASSERT_GT(soll.size(), 100u);

        TWerteliste liste(sortierung);
        for (const auto& t : texte)
            liste.Hinzufuegen(t);
        EXPECT_EQ(Eintraege(liste), soll) << anzahl;
        EXPECT_EQ(GleichzeitigGeordnet(texte, sortierung), soll) << anzahl;

        const std::string laenger = "zzzzzzzzz"; // nine bytes: after every other text
        texte.push_back(laenger);
        soll.push_back(laenger);
        EXPECT_EQ(GleichzeitigGeordnet(texte, sortierung), soll) << anzahl;
    }
}

// Texts whose keys begin alike for longer than a list keeps of them: the
// order is that of their whole keys, the first of equal texts included, in
// a short list (collation keys) and one long enough for the ranks.
TEST(Werteliste, LangeGleichBeginnendeTexte)
{
    plattform::Sortierung sortierung;
    std::vector<std::string> lang;
    for (const std::string& anfang : {std::string(40, 'a'), std::string(70, 'a'), std::string(300, '\xE4')})
        for (const char* ende : {"", "b", "B", "a", "\xE4",
                                 "\xC4"
                                 "b",
                                 "1", "ab"}) {
            for (const char* mitte : {"", "A", "a"}) { // "A" and "a": equal but for case
                std::string t = anfang;
                t.append(mitte).append(ende);
                lang.push_back(t);
            }
        }
    for (std::size_t fueller : {std::size_t{0}, TWerteliste::kRaengeAb}) {
        SCOPED_TRACE(fueller);
        std::vector<std::string> texte = lang;
        for (std::size_t i = 0; i < fueller; ++i)
            texte.push_back(std::to_string(i).insert(0, 1, 'Z'));
        std::vector<std::string> schluessel(texte.size());
        for (std::size_t i = 0; i < texte.size(); ++i)
            sortierung.Schluessel(texte[i], schluessel[i]);
        TWerteliste liste(sortierung);
        for (const auto& t : texte)
            liste.Hinzufuegen(t);
        const std::vector<std::string> soll = NachSchluesseln(texte, schluessel);
        ASSERT_LT(soll.size(), texte.size()); // some texts were equal but for case
        EXPECT_EQ(Eintraege(liste), soll);
        EXPECT_EQ(GleichzeitigGeordnet(texte, sortierung), soll);
    }
}

// A long list: a text without ranks after the list has been read orders it
// again by the collation keys of all texts; a short list takes collation
// keys from the start.
TEST(Werteliste, TextOhneRangNachDemLesen)
{
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    std::vector<std::string> soll;
    for (std::size_t i = 0; i < TWerteliste::kRaengeAb; ++i)
        soll.push_back(std::string(1, 'B').append(std::to_string(10000 + i)));
    for (const char* t : {"b", "a", "A"})
        liste.Hinzufuegen(t);
    for (const auto& t : soll)
        liste.Hinzufuegen(t);
    soll.insert(soll.begin(), {"a", "b"});
    EXPECT_EQ(Eintraege(liste), soll);
    liste.Hinzufuegen("\xE4");
    liste.Hinzufuegen("\xC4");
    liste.Hinzufuegen("B");
    soll.insert(soll.begin() + 1, "\xE4");
    EXPECT_EQ(Eintraege(liste), soll);

    for (auto hinzu : {std::vector<std::string>{"\xE4", "a"}, std::vector<std::string>{"b", "a", "\xE4"}}) {
        liste.Leeren();
        for (const auto& t : hinzu)
            liste.Hinzufuegen(t);
        std::sort(hinzu.begin(), hinzu.end(), [](const std::string& x, const std::string& y) {
            return (x == "\xE4" ? "a2" : x) < (y == "\xE4" ? "a2" : y);
        });
        EXPECT_EQ(Eintraege(liste), hinzu);
    }
}

TEST(Werteliste, LeerenVergisstAuchDieGesehenenTexte)
{
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    liste.Hinzufuegen("a");
    liste.Leeren();
    EXPECT_EQ(Eintraege(liste), std::vector<std::string>{});
    liste.Hinzufuegen("A");
    liste.Hinzufuegen("a");
    EXPECT_EQ(Eintraege(liste), std::vector<std::string>{"A"});
}

// The entries of a list of texts, each with the place in the texts where
// the text of its number first came: the texts added to one list, or run
// after run each to a list of its own that the first then takes over.
// gleichzeitig: taken over and ordered in pieces at the same time.
using TErstes = std::vector<std::pair<std::string, std::size_t>>;
TErstes MitErstem(const std::vector<std::vector<std::string>>& stuecke, bool inStuecken, bool gleichzeitig)
{
    plattform::Sortierung sortierung;
    std::vector<std::unique_ptr<TWerteliste>> listen;
    listen.push_back(std::make_unique<TWerteliste>(sortierung));
    std::vector<std::size_t> erstes; // per number
    std::size_t ort = 0, vorher = 0;
    for (const auto& stueck : stuecke) {
        if (inStuecken && &stueck != &stuecke.front()) {
            vorher += listen.back()->Hinzugefuegt();
            listen.push_back(std::make_unique<TWerteliste>(sortierung));
        }
        for (const std::string& t : stueck) {
            if (vorher + listen.back()->Hinzufuegen(t) == erstes.size())
                erstes.push_back(ort);
            ++ort;
        }
    }
    std::vector<TWerteliste*> teile;
    for (std::size_t k = 1; k < listen.size(); ++k)
        teile.push_back(listen[k].get());
    TWerteliste& liste = *listen.front();
    liste.Uebernimm(teile, gleichzeitig);
    for (const TWerteliste* t : teile)
        EXPECT_EQ(t->Hinzugefuegt(), 0u); // left empty
    liste.NurNochLesen(gleichzeitig);
    TErstes e;
    for (std::size_t i = 0; i < liste.Anzahl(); ++i)
        e.emplace_back(liste.AnStelle(i), erstes.at(liste.NummerAnStelle(i)));
    return e;
}

// Texts that compare equal but differ in their bytes, or are the same
// bytes, in different runs: the one that came first stays, with the number
// of its first coming, as in one list of all the texts.
TEST(Werteliste, StueckeWieEineListe)
{
    const std::string lang(70, 'a'); // keys cut short
    const std::vector<std::vector<std::vector<std::string>>> faelle = {
        {{"b", "A"}, {"a", "B"}},
        {{"x"}, {"x"}, {"X", "x"}},
        {{"a", "b"}, {}, {"B", "c"}, {}},
        {{}, {"a"}},
        {{"(1)234xx"}, {"(1)234XX", "(1)234"}, {"(1)234", "(1)234xX"}},
        {{"0101"},
         {"\x01"
          "0101"}},
        {{"\x01"
          "0101"},
         {"0101", "\x01"
                  "0101"}},
        {{"", "e"}, {"", "\xE9", "E"}, {"\xC9", "e"}},
        {{lang + "b"}, {lang + "B", lang}, {lang + "b", lang + "\xC4"}},
        {{"\xC4", "z"}, {"Z", "\xE4"}},
    };
    for (const auto& stuecke : faelle)
        for (bool gleichzeitig : {false, true}) {
            const TErstes soll = MitErstem(stuecke, false, false);
            EXPECT_EQ(MitErstem(stuecke, true, gleichzeitig), soll)
                << testing::PrintToString(stuecke) << (gleichzeitig ? " at the same time" : "");
            EXPECT_EQ(MitErstem(stuecke, false, gleichzeitig), soll) << testing::PrintToString(stuecke);
        }
    // long enough to be ordered by ranks, and with a text without a rank
    for (bool ohneRang : {false, true}) {
        std::vector<std::vector<std::string>> stuecke(4);
        std::uint32_t z = 4711;
        for (std::size_t i = 0; i < 120000; ++i) {
            z = z * 1103515245u + 12345u;
            std::string t = "(3)" + std::to_string((z >> 8) % 90000);
            if ((z >> 4) % 3 == 0)
                t += (z >> 6) % 2 ? "ab" : "AB"; // equal but for case, in any of the runs
            if (ohneRang && i == 70000)
                t += "\x01";
            stuecke[i * stuecke.size() / 120000].push_back(t);
        }
        const TErstes soll = MitErstem(stuecke, false, false);
        ASSERT_GT(soll.size(), TWerteliste::kRaengeAb);
        for (bool gleichzeitig : {false, true})
            EXPECT_TRUE(MitErstem(stuecke, true, gleichzeitig) == soll) << ohneRang << gleichzeitig;
    }
}

// The distinct values byte for byte, numbered in the order in which they
// first come: texts that begin alike, differ in one byte only, in the
// bytes that two overlapping loads share, or only past the eighth byte, NUL
// bytes and empty texts; and a list that grows many times.
TEST(Rohwerte, NummernInDerReihenfolgeDesErstenAuftretens)
{
    const std::string lang(70000, 'x');
    std::string langAnders = lang;
    langAnders[69999] = 'y';
    const std::vector<std::string> texte = {
        "",
        "a",
        "ab",
        "abc",
        "abcd",
        "abcde",
        "abcdefg",
        "abcdefgh",
        "abcdefghi",
        "abcdefghj",
        std::string("abcdefgh\0", 9),
        std::string("\0", 1),
        std::string("\0\0", 2),
        "abdc",
        "bacd",
        "abcdefghijklmnop",
        "abcdefghijklmnoq",
        "abcdefghijklmnopq",
        "abcdefghijklmnopr",
        "abcdefghijklmnopqr",
        "\xE4\xF6",
        "\xE4\xF7",
        lang,
        langAnders,
        "aBc",
        "ab c",
    };
    // each text twice, the second time a copy elsewhere
    std::vector<std::string> kopien = texte;
    TRohwerte liste;
    for (std::size_t i = 0; i < texte.size(); ++i)
        EXPECT_EQ(liste.Nummer(texte[i]), i) << i;
    for (std::size_t i = texte.size(); i-- > 0;)
        EXPECT_EQ(liste.Nummer(kopien[i]), i) << i;
    ASSERT_EQ(liste.Anzahl(), texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i)
        EXPECT_EQ(liste.Text(i), texte[i]);

    // growing: a hundred thousand numbers, each looked up again after all
    std::vector<std::string> zahlen;
    for (int i = 0; i < 100000; ++i)
        zahlen.push_back(std::to_string(i * 7919 % 100003));
    TRohwerte viele;
    TPaarliste paare;
    for (std::size_t i = 0; i < zahlen.size(); ++i) {
        ASSERT_EQ(viele.Nummer(zahlen[i]), i);
        ASSERT_EQ(paare.Nummer(static_cast<std::uint32_t>(i % 300), static_cast<std::uint32_t>(i / 300)), i);
    }
    for (std::size_t i = 0; i < zahlen.size(); ++i) {
        ASSERT_EQ(viele.Nummer(std::string(zahlen[i])), i);
        ASSERT_EQ(paare.Nummer(static_cast<std::uint32_t>(i % 300), static_cast<std::uint32_t>(i / 300)), i);
        ASSERT_EQ(paare.Erste(i), i % 300);
        ASSERT_EQ(paare.Zweite(i), i / 300);
    }
    EXPECT_EQ(paare.Nummer(0, 100000), zahlen.size()); // a pair not seen
}

// Two texts compared in words as memcmp compares them: of every length up
// to 40, equal, and different in any one byte (to a NUL byte, to one of
// 128 or more, or by its lowest bit), the others NUL or high bytes too.
TEST(Werteliste, GleicheBytesWieMemcmp)
{
    for (std::size_t n = 0; n <= 40; ++n)
        for (const char fuell : {'\0', 'a', '\xE4'}) {
            std::string a(n, fuell);
            for (std::size_t i = 0; i < n; ++i)
                a[i] = static_cast<char>(fuell + static_cast<char>(i % 3));
            const std::string gleich = a; // elsewhere
            EXPECT_TRUE(GleicheBytes(a.data(), gleich.data(), n)) << n;
            for (std::size_t i = 0; i < n; ++i)
                for (const char anders : {'\0', '\x80', static_cast<char>(a[i] ^ 1)}) {
                    if (anders == a[i])
                        continue;
                    std::string b = a;
                    b[i] = anders;
                    EXPECT_FALSE(GleicheBytes(a.data(), b.data(), n)) << n << " " << i;
                }
        }
}

// Texts whose hashes are all the same are told apart by their bytes alone:
// of 7, 8, 9, 16 and 17 bytes that differ in their last byte only, in their
// first only, with NUL bytes and bytes of 128 or more.
TEST(Werteliste, GleicheHashesVerschiedeneTexte)
{
    std::vector<std::string> texte;
    for (const std::size_t n : {std::size_t{7}, std::size_t{8}, std::size_t{9}, std::size_t{16}, std::size_t{17}})
        for (const char letztes : {'x', 'y', '\0', '\xFF'}) {
            std::string t(n, 'a');
            t[n - 1] = letztes;
            texte.push_back(t);
            t[0] = '\x80';
            texte.push_back(t);
        }
    texte.push_back(std::string("a\0", 2));
    texte.push_back("a");
    texte.push_back("");
    plattform::Sortierung sortierung;
    TWerteliste liste(sortierung);
    for (std::size_t i = 0; i < texte.size(); ++i)
        EXPECT_EQ(liste.Hinzufuegen(texte[i], 42), i) << i;
    for (std::size_t i = texte.size(); i-- > 0;)
        EXPECT_EQ(liste.Hinzufuegen(std::string(texte[i]), 42), i) << i;
    ASSERT_EQ(liste.Hinzugefuegt(), texte.size());
    for (std::size_t i = 0; i < texte.size(); ++i)
        EXPECT_EQ(liste.Hinzugefuegter(i), texte[i]);
}

} // namespace
} // namespace mirelund
