// Whole-report cases, kept as data so that every build of the library runs
// the same cases against the same expected bytes.
//
// A case is a folder under tests/faelle with
//   arbeit.txt      the work file (default: the bundled sample's)
//   schluessel.txt  the key table (default: the bundled sample's)
//   erwartet.txt    the expected report (its line 12, the current time, is not compared)
//   titel.txt       optional: the title (default: the folder's name)
//   code.txt        optional: the expected return code (default 0); with a
//                   code other than 0 no result file may be written
// The files are copied into a fresh folder, the work file gets the time
// 21.06.2007 09:05:04 and the key table 21.06.2007 14:03:09, and the call is
// Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", title) there;
// the same report must come from mirelund_schreiben into the file and from
// mirelund_erzeugen in memory.
#include "Hilfen.h"
#include "mirelund.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace testhilfen;

std::vector<std::string> AlleFaelle()
{
    std::vector<std::string> namen;
    for (const auto& e : fs::directory_iterator(MIRELUND_FAELLE))
        if (e.is_directory())
            namen.push_back(e.path().filename().string());
    std::sort(namen.begin(), namen.end());
    return namen;
}

class Faelle : public ::testing::TestWithParam<std::string> {};

TEST_P(Faelle, BerichtStimmtBytegenau)
{
    const fs::path quelle = fs::path(MIRELUND_FAELLE) / GetParam();
    auto optional = [&](const char* name, std::string vorgabe) {
        return fs::exists(quelle / name) ? LiesDatei((quelle / name).string()) : vorgabe;
    };
    std::string titel = optional("titel.txt", GetParam());
    int code = std::stoi(optional("code.txt", "0"));

    TempOrdner ordner;
    for (const char* name : {"arbeit.txt", "schluessel.txt"}) {
        fs::path datei = fs::exists(quelle / name) ? quelle / name : fs::path(MIRELUND_BEISPIELE) / name;
        fs::copy_file(datei, ordner.Pfad() / name);
    }
    SetzeZeit(ordner / "arbeit.txt", 2007, 6, 21, 9, 5, 4);
    SetzeZeit(ordner / "schluessel.txt", 2007, 6, 21, 14, 3, 9);

    // the three ways to the report: its bytes, or nullopt where no file was written
    enum Weg { Alt, Schreiben, Erzeugen };
    for (Weg weg : {Alt, Schreiben, Erzeugen}) {
        SCOPED_TRACE(weg == Alt ? "Headerdaten" : weg == Schreiben ? "mirelund_schreiben" : "mirelund_erzeugen");
        fs::path vorher = fs::current_path();
        fs::current_path(ordner.Pfad());
        int rc = 0;
        std::string ist;
        mirelund_ergebnis* e = nullptr;
        if (weg == Alt)
            rc = Headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel.c_str());
        else if (weg == Schreiben)
            rc = mirelund_schreiben("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel.c_str(),
                                    MIRELUND_FORM_BERICHT, &e);
        else
            rc = mirelund_erzeugen("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel.c_str(),
                                   MIRELUND_FORM_BERICHT, &e);
        fs::current_path(vorher);
        if (weg != Alt) {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(mirelund_code(e), rc);
            std::size_t laenge = 1;
            const char* text = mirelund_text(e, &laenge);
            EXPECT_EQ(text != nullptr, weg == Erzeugen && rc == 0);
            if (text)
                ist.assign(text, laenge);
            // a failure has its message
            EXPECT_EQ(std::string(mirelund_meldung(e)).empty(), rc == 0);
            mirelund_freigeben(e);
        }

        ASSERT_EQ(rc, code);
        if (code != 0) {
            EXPECT_EQ(ordner.Eintraege(), (std::vector<std::string>{"arbeit.txt", "schluessel.txt"}));
            continue;
        }
        if (weg != Erzeugen) {
            ist = LiesDatei(ordner / "ergebnis.txt");
            fs::remove(ordner / "ergebnis.txt");
        } else {
            EXPECT_FALSE(Existiert(ordner / "ergebnis.txt"));
        }
        std::string soll = LiesDatei((quelle / "erwartet.txt").string());
        auto istZeilen = Zeilen(ist), sollZeilen = Zeilen(soll);
        ASSERT_GE(istZeilen.size(), 12u);
        ASSERT_GE(sollZeilen.size(), 12u);
        EXPECT_TRUE(std::regex_match(istZeilen[11], std::regex(R"(  \d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?)")))
            << istZeilen[11];
        istZeilen[11] = sollZeilen[11];
        EXPECT_EQ(istZeilen, sollZeilen);
        // every line, the last one too, ends with CR LF
        EXPECT_EQ(ist.size() - Zeilen(ist)[11].size(), soll.size() - Zeilen(soll)[11].size());
        EXPECT_TRUE(ist.size() >= 2 && ist.compare(ist.size() - 2, 2, "\r\n") == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(, Faelle, ::testing::ValuesIn(AlleFaelle()), [](const auto& fall) {
    std::string n = fall.param;
    for (auto& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return n;
});

} // namespace
