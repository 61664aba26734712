#include "schluesseltabelle/Schltab.h"

#include "basis/Text.h"
#include "plattform/Dateien.h"

namespace mirelund {

namespace {

// Columns a to b of a line (from 1), cut short where the line ends.
std::string Text(std::string_view zeile, int a, int b)
{
    return std::string(Teiltext(zeile, a, b - a + 1));
}

std::int32_t Zahl(std::string_view zeile, int a, int b)
{
    return StrToIntLenient(Teiltext(zeile, a, b - a + 1));
}

template <class T>
void Bezeichnungssatz(std::vector<T>& liste, std::string_view z, int textEnde)
{
    T satz;
    satz.Schluessel = Zahl(z, 3, 4);
    satz.Bezeichnung = Text(z, 6, textEnde);
    liste.push_back(std::move(satz));
}

void LiesDatenzeile(TSchltab& t, int abschnitt, std::string_view z)
{
    switch (abschnitt) {
    case 1: {
        TStelle s;
        s.Schluessel = Zahl(z, 1, 4);
        s.Bezeichnung = Text(z, 6, 37);
        t.Stellen.push_back(std::move(s));
        break;
    }
    case 2:
        t.Beobachter.push_back({Zahl(z, 1, 4), Text(z, 6, 29), Zahl(z, 32, 35)});
        break;
    case 3: Bezeichnungssatz(t.Instrumenttypen, z, 29); break;
    case 4: Bezeichnungssatz(t.Lattentypen, z, 29); break;
    case 5:
        t.Ablesefolgen.push_back({Zahl(z, 4, 4), Text(z, 13, 21), Text(z, 28, 29), Text(z, 37, 45)});
        break;
    case 6:
        t.Instrumentnummern.push_back({Zahl(z, 1, 4), Text(z, 6, 13), Zahl(z, 15, 16)});
        break;
    case 7:
        t.Lattennummern.push_back({Zahl(z, 1, 4), Text(z, 6, 13), Zahl(z, 15, 16), Text(z, 26, 33), Zahl(z, 35, 36)});
        break;
    case 8: Bezeichnungssatz(t.Messarten, z, 45); break;
    case 9: Bezeichnungssatz(t.Besonderheiten, z, 37); break;
    case 10: Bezeichnungssatz(t.Punktarten, z, 37); break;
    case 11: Bezeichnungssatz(t.Winde, z, 37); break;
    case 12: Bezeichnungssatz(t.Luftfeuchten, z, 37); break;
    case 13: Bezeichnungssatz(t.Verkehre, z, 37); break;
    case 14: Bezeichnungssatz(t.Boeden, z, 37); break;
    case 15: Bezeichnungssatz(t.Lattenuntersaetze, z, 37); break;
    case 16: Bezeichnungssatz(t.Ordnungen, z, 37); break;
    case 17: Bezeichnungssatz(t.Fehlergrenzen, z, 45); break;
    default: break;
    }
}

} // namespace

void LiesSchluesseltabelle(TSchltab& tabelle, std::string_view inhalt)
{
    int abschnitt = 1;
    FuerJedeZeile(inhalt, [&](std::string_view zeile) {
        if (zeile.empty() || zeile[0] == '*')
            return;
        if (zeile.substr(0, 4) == " -99") {
            ++abschnitt;
            return;
        }
        if (abschnitt <= 17)
            LiesDatenzeile(tabelle, abschnitt, zeile);
    });
}

void LadeSchluesseltabelle(TSchltab& tabelle, const std::string& dateiname)
{
    tabelle.Dateiname = dateiname;
    std::string inhalt;
    plattform::LeseDatei(dateiname, inhalt);
    LiesSchluesseltabelle(tabelle, inhalt);
}

} // namespace mirelund
