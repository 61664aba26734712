#include "colStrecken/colStrecken.h"

#include "plattform/Plattform.h"
#include "text/Text.h"

#include <cstring>

namespace mirelund {

char* TStrecken::UebernimmInhalt(std::string inhalt)
{
    inhalt_ = std::move(inhalt);
    return inhalt_.data();
}

std::vector<std::string> ZerlegeKommatext(std::string_view zeile)
{
    std::string kopie(zeile);
    std::vector<std::string> tokens;
    ZerlegeKommatextInPlace(kopie.data(), kopie.data() + kopie.size(),
                            [&](std::string_view t) { tokens.emplace_back(t); });
    return tokens;
}

namespace {

using Feld = std::string_view TStrecke::*;

struct Kopfschluessel {
    std::string_view Name;
    Feld Ziel;
};

constexpr Kopfschluessel kopfschluessel[] = {
    {"VERSION", &TStrecke::Formatversion}, {"ARB_NR", &TStrecke::ArbNr},
    {"DATUM", &TStrecke::Datum},           {"ZEIT(B)", &TStrecke::ZeitB},
    {"LINIE(S)", &TStrecke::Linie},        {"INSTR", &TStrecke::Instr},
    {"LA_STAND", &TStrecke::LaStand},      {"LA_TEIL", &TStrecke::LaTeil},
    {"LATTEN", &TStrecke::Latten},         {"LA_UNTER", &TStrecke::LaUnter},
    {"BEOB", &TStrecke::Beob},             {"GENAU", &TStrecke::Genau},
    {"ABLFOLGE", &TStrecke::AblFolge},     {"H/R/ABBR", &TStrecke::HRAbbr},
    {"ART_MSG", &TStrecke::ArtMsg},        {"LU_TEMP", &TStrecke::LuTemp},
    {"LU_FEUCHT", &TStrecke::LuFeucht},    {"BEDECK", &TStrecke::Bedeck},
    {"WIND", &TStrecke::Wind},             {"BESOND", &TStrecke::Besond},
    {"VERKEHR", &TStrecke::Verkehr},       {"BODEN", &TStrecke::Boden},
    {"P_ANF", &TStrecke::PAnf},            {"P_END", &TStrecke::PEnd},
};

// The field of a header key, or null.  Keys are 4 to 9 bytes long and begin
// with a letter, which rules out the readings of the set-up lines at once.
Feld FeldZu(std::string_view token) noexcept
{
    if (token.size() < 4 || token.size() > 9)
        return nullptr;
    char c = token[0];
    if (c < 'A' || c > 'Z')
        return nullptr;
    for (const auto& k : kopfschluessel)
        if (k.Name.size() == token.size() && k.Name[0] == c &&
            std::memcmp(k.Name.data(), token.data(), token.size()) == 0)
            return k.Ziel;
    return nullptr;
}

} // namespace

void LiesArbeitsdatei(TStrecken& strecken, std::string inhalt)
{
    std::size_t laenge = BisNul(inhalt).size();
    inhalt.resize(laenge);
    char* basis = strecken.UebernimmInhalt(std::move(inhalt));
    std::string_view alles(basis, laenge);
    GrossInPlace(basis, alles.size());

    TStrecke* aktuell = nullptr;
    FuerJedeZeile(alles, [&](std::string_view zeile) {
        char* anfang = basis + (zeile.data() - alles.data());
        bool erstes = true;
        Feld offen = nullptr; // the key of the previous token, if it was one
        ZerlegeKommatextInPlace(anfang, anfang + zeile.size(), [&](std::string_view token) {
            if (erstes) {
                erstes = false;
                if (token == "VERSION")
                    aktuell = &strecken.Neu();
            }
            if (!aktuell)
                return;
            if (offen)
                aktuell->*offen = token;
            offen = FeldZu(token);
        });
    });
}

void LadeArbeitsdatei(TStrecken& strecken, const std::string& dateiname)
{
    strecken.Dateiname = dateiname;
    std::string inhalt;
    plattform::LeseDatei(dateiname, inhalt);
    LiesArbeitsdatei(strecken, std::move(inhalt));
}

} // namespace mirelund
