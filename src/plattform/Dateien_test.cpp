#include "plattform/Dateien.h"

#include "basis/Fehler.h"
#include "basis/Text.h"

#include "Hilfen.h"

#include <gtest/gtest.h>

namespace mirelund {
namespace {

TEST(Dateien, TextlisteSpeichernUndLaden)
{
    testhilfen::TempOrdner ordner;
    std::string datei = ordner / "liste.txt";

    plattform::SpeichereDatei(datei, VerbindeZeilen({"a", "", "b"}));
    EXPECT_EQ(testhilfen::LiesDatei(datei), "a\r\n\r\nb\r\n");

    std::string inhalt = "alt";
    plattform::LeseDatei(datei, inhalt);
    TTextliste geladen;
    FuerJedeZeile(inhalt, [&](std::string_view zeile) { geladen.emplace_back(zeile); });
    EXPECT_EQ(geladen, (TTextliste{"a", "", "b"}));

    plattform::SpeichereDatei(datei, VerbindeZeilen({}));
    EXPECT_EQ(testhilfen::LiesDatei(datei), "");
    EXPECT_EQ(ordner.Eintraege(), std::vector<std::string>{"liste.txt"});

    // in pieces, empty ones among them, one after the other; also into a device
    const std::string lang(3 << 20, 'L');
    const std::vector<std::string_view> stuecke = {"", "a\r\n", lang, "", "\r\nb", ""};
    plattform::SpeichereDatei(datei, stuecke);
    EXPECT_EQ(testhilfen::LiesDatei(datei), "a\r\n" + lang + "\r\nb");
    plattform::SpeichereDatei("/dev/null", stuecke);
    plattform::SpeichereDatei(datei, std::vector<std::string_view>{});
    EXPECT_EQ(testhilfen::LiesDatei(datei), "");
    EXPECT_EQ(ordner.Eintraege(), std::vector<std::string>{"liste.txt"});
}

// Saved as the pieces come: until Abschliessen the old file keeps its bytes
// beside the new one; given up without it, the new file is gone and the old
// one is as it was; after a failure nothing more is written.
TEST(Dateien, SchreibdateiGanzOderGarNicht)
{
    testhilfen::TempOrdner ordner;
    const std::string datei = ordner / "ergebnis.txt";
    plattform::SpeichereDatei(datei, std::string_view("alt"));
    {
        plattform::Schreibdatei neu(datei);
        neu.Schreibe("erstes ");
        neu.Schreibe(std::vector<std::string_view>{"zweites ", "", "drittes"});
        EXPECT_EQ(testhilfen::LiesDatei(datei), "alt");
        // the new file has a name beside the old one only where the file system makes none without
        EXPECT_EQ(ordner.Eintraege().size(), testhilfen::DateienOhneNamen(ordner.Pfad()) ? 1u : 2u);
        neu.Abschliessen();
        EXPECT_THROW(neu.Schreibe("mehr"), EFehler);
    }
    EXPECT_EQ(testhilfen::LiesDatei(datei), "erstes zweites drittes");
    {
        plattform::Schreibdatei aufgegeben(datei);
        aufgegeben.Schreibe("halb");
    }
    EXPECT_EQ(testhilfen::LiesDatei(datei), "erstes zweites drittes");
    EXPECT_EQ(ordner.Eintraege(), std::vector<std::string>{"ergebnis.txt"});

    try {
        plattform::Schreibdatei ordnerlos(ordner / "fehlt/ergebnis.txt");
        ADD_FAILURE() << "created in a folder that does not exist";
    } catch (const EFehler& f) {
        EXPECT_EQ(f.Art(), Fehlerart::Erstellen);
    }
    {
        plattform::Schreibdatei geraet("/dev/full");
        try {
            geraet.Schreibe("voll");
            ADD_FAILURE() << "written into a full device";
        } catch (const EFehler& f) {
            EXPECT_EQ(f.Art(), Fehlerart::Schreiben);
        }
        EXPECT_THROW(geraet.Abschliessen(), EFehler);
    }
}

TEST(Dateien, LesefehlerLaesstInhaltUnveraendert)
{
    testhilfen::TempOrdner ordner;
    std::string inhalt = "bleibt";
    std::string name = ordner / "fehlt.txt";
    try {
        plattform::LeseDatei(name, inhalt);
        FAIL() << "no error";
    } catch (const EFehler& f) {
        EXPECT_EQ(f.Art(), Fehlerart::Oeffnen);
        EXPECT_EQ(f.Meldung(), "Datei " + name +
                                   " kann nicht ge\xF6"
                                   "ffnet werden");
    }
    EXPECT_EQ(inhalt, "bleibt");
    EXPECT_THROW(plattform::LeseDatei(ordner.Pfad().string(), inhalt), EFehler); // a folder
    EXPECT_EQ(inhalt, "bleibt");
}

} // namespace
} // namespace mirelund
