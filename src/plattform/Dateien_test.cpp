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
