/*
 * Judges the lines of a key table in one pass: whether they look like a report or a work file
 * instead, and which list runs into the next one for want of its list end. Formen tells from the
 * columns alone which lists a line can belong to, as a set of bits, and Listenbild compares that
 * set with the current list and the one after it. What it remembers of a list's lines starts
 * afresh at each ' -99', while an open list, once found, stands for the rest of the pass.
 */
#include "schluesseltabelle/Listenform.h"

#include "basis/Text.h"

namespace mirelund {

namespace {

// von and bis count from 1 and are both included: 15 to 16 becomes substr(14, 2). A von past the
// end gives an empty text, where substr could throw.
std::string_view Spalten(std::string_view z, std::size_t von, std::size_t bis)
{
    return von > z.size() ? std::string_view() : z.substr(von - 1, bis - von + 1);
}

bool Leer(std::string_view t)
{
    for (char c : t)
        if (c != ' ')
            return false;
    return true;
}

bool Zahl(std::string_view t)
{
    std::int32_t z = 0;
    return !Leer(t) && LiesZahl(Trimme(t), z);
}

// The lists (bit k: list k + 1) whose lines can have the shape of z.
std::uint32_t Formen(std::string_view z)
{
    constexpr std::uint32_t alle = (1u << 17) - 1;
    const std::string_view code = Spalten(z, 1, 4);
    if (code.size() == 4 && Zahl(code) && code[0] != ' ' && Leer(Spalten(z, 5, 5))) {
        // The first match decides, so the shapes that ask for more come first: a line with numbers
        // in 15-16 and 35-36 would otherwise end as list 1 or 2.
        if (Zahl(Spalten(z, 15, 16)) && Zahl(Spalten(z, 35, 36)))
            return 1u << 6;
        if (Zahl(Spalten(z, 15, 16)) && Leer(Spalten(z, 17, z.size())))
            return 1u << 5;
        if (Zahl(Spalten(z, 32, 35)))
            return 1u << 1;
        return 1u << 0;
    }
    if (code.size() == 4 && Leer(code.substr(0, 3)) && Zahl(code.substr(3)) && Leer(Spalten(z, 5, 12)) &&
        !Leer(Spalten(z, 13, 13)))
        return 1u << 4;
    if (code.size() == 4 && Leer(code.substr(0, 2)) && Zahl(code.substr(2)) && !Leer(Spalten(z, 6, 6)))
        return alle & ~((1u << 0) | (1u << 1) | (1u << 4) | (1u << 5) | (1u << 6));
    // All bits set means that the shape says nothing; Listenbild does not take such a line for the
    // start of the next list.
    return alle;
}

} // namespace

TListenbild Listenbild(std::string_view inhalt)
{
    TListenbild bild;
    int liste = 1;
    std::uint64_t nr = 0;
    bool erste = true, form = false; // the list's lines so far had its own shape
    std::int32_t letzter = 0;
    std::uint64_t kommentar = 0; // the line of a comment that names the next list
    FuerJedeZeile(inhalt, [&](std::string_view z) {
        ++nr;
        if (nr == 1 && z == std::string_view("======================================================================"))
            bild.Art = TListenbild::Art::Bericht;
        if (bild.Art == TListenbild::Art::Schluesseltabelle) {
            const std::string_view erstes = Trimme(z.substr(0, z.find_first_of(", \t")));
            if (erstes.size() == 7) {
                std::string gross(erstes);
                GrossInPlace(gross.data(), gross.size());
                if (gross == "VERSION") {
                    bild.Art = TListenbild::Art::Arbeitsdatei;
                    bild.Zeile = nr;
                }
            }
        }
        if (z.empty())
            return;
        if (z[0] == '*') {
            // a comment that names the next list ("* 3: Instrumenttypen") while this one has lines
            std::size_t k = 1;
            while (k < z.size() && z[k] == ' ')
                ++k;
            std::int32_t nummer = 0;
            const std::size_t von = k;
            // The bound stops the loop after three digits at the latest, so a long row of digits
            // cannot overflow nummer.
            while (k < z.size() && z[k] >= '0' && z[k] <= '9' && nummer < 100)
                nummer = nummer * 10 + (z[k++] - '0');
            if (k > von && (k == z.size() || z[k] == ':' || z[k] == ' ' || z[k] == '.') && !bild.Offen && liste < 17 &&
                !erste && nummer == liste + 1)
                kommentar = nr;
            return;
        }
        if (z.substr(0, 4) == " -99") {
            ++bild.Listenenden;
            ++liste;
            kommentar = 0;
            erste = true;
            form = false;
            return;
        }
        if (liste > 17)
            return;
        if (bild.Offen) {
            ++bild.Betroffen;
            return;
        }
        if (liste == 17)
            return;
        if (kommentar) {
            bild.Offen = liste;
            bild.Ab = nr;
            ++bild.Betroffen;
            return;
        }
        const std::uint32_t f = Formen(z);
        const bool eigene = f & (1u << (liste - 1)), naechste = f & (1u << liste);
        const std::int32_t code = StrToIntLenient(Spalten(z, 1, 4));
        const bool bekannt = f != (1u << 17) - 1;
        const bool gleich = bekannt && eigene && naechste; // the two lists' lines look alike
        // Two signs that the next list has begun: the line fits that list and not this one, or it
        // fits both and its code does not rise. In list 3, the codes 1, 2, 3 and then 1 give Offen
        // = 3, as list 4 has the same columns. Neither counts once a line of this list has strayed
        // from its shape.
        if (!erste && form && ((!eigene && naechste && bekannt) || (gleich && code <= letzter))) {
            bild.Offen = liste;
            bild.Ab = nr;
            ++bild.Betroffen;
            return;
        }
        form = erste ? eigene : form && eigene;
        erste = false;
        letzter = code;
    });
    // With all seventeen list ends present none is missing, so what the shapes suggested is
    // dropped.
    if (bild.Listenenden >= 17)
        bild.Offen = 0, bild.Ab = 0, bild.Betroffen = 0;
    return bild;
}

} // namespace mirelund
