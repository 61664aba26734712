// Text lists, comma-text splitting and the work file reader, each against a
// plain second reading written here from the rules:
//  - lines end at CR, LF or CR LF; the first NUL ends the content; a line
//    break at the very end adds no empty line;
//  - tokens are separated by blanks (bytes 1 to 32) and commas; a token that
//    begins with a double quote runs to the first quote that does not begin
//    a pair "" (a pair stands for one quote) or to the end of the line;
//  - a line whose first token is VERSION begins a section; within a section
//    every token but the last that is a header key sets its field to the
//    token after it.
// The near misses of keys and the keys given a second value that the reader
// notes of the sections are the same whether the file is read in memory,
// from the file or in parts at the same time.
#include "Fuzzhilfe.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "basis/Kommatext.h"
#include "basis/Text.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using fuzzhilfe::Schreibe;
using fuzzhilfe::Zeige;

std::vector<std::string> Zeilen(std::string_view inhalt)
{
    std::vector<std::string> zeilen;
    std::string zeile;
    bool offen = false; // a line has begun that has no line break yet
    for (std::size_t i = 0; i < inhalt.size() && inhalt[i] != '\0'; ++i) {
        char c = inhalt[i];
        if (c == '\r' || c == '\n') {
            zeilen.push_back(zeile);
            zeile.clear();
            offen = false;
            if (c == '\r' && i + 1 < inhalt.size() && inhalt[i + 1] == '\n')
                ++i;
        } else {
            zeile += c;
            offen = true;
        }
    }
    if (offen)
        zeilen.push_back(zeile);
    return zeilen;
}

bool Blank(char c) { return c != 0 && static_cast<unsigned char>(c) <= 32; }

std::vector<std::string> Tokens(const std::string& z)
{
    std::vector<std::string> tokens;
    std::size_t i = 0, n = z.size();
    auto ueberspringe = [&] {
        while (i < n && Blank(z[i]))
            ++i;
    };
    ueberspringe();
    while (i < n) {
        std::string t;
        if (z[i] == '"') {
            ++i;
            while (i < n) {
                if (z[i] == '"' && i + 1 < n && z[i + 1] == '"') {
                    t += '"';
                    i += 2;
                } else if (z[i] == '"') {
                    ++i;
                    break;
                } else {
                    t += z[i++];
                }
            }
        } else {
            while (i < n && z[i] != ',' && !Blank(z[i]))
                t += z[i++];
        }
        tokens.push_back(t);
        ueberspringe();
        if (i < n && z[i] == ',') {
            ++i;
            ueberspringe();
        }
    }
    return tokens;
}

std::string Gross(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

using Feld = std::string_view mirelund::TStrecke::*;
struct Schluessel {
    const char* Name;
    Feld Ziel;
};
const Schluessel schluessel[] = {
    {"VERSION", &mirelund::TStrecke::Formatversion},
    {"ARB_NR", &mirelund::TStrecke::ArbNr},
    {"DATUM", &mirelund::TStrecke::Datum},
    {"ZEIT(B)", &mirelund::TStrecke::ZeitB},
    {"LINIE(S)", &mirelund::TStrecke::Linie},
    {"INSTR", &mirelund::TStrecke::Instr},
    {"LA_STAND", &mirelund::TStrecke::LaStand},
    {"LA_TEIL", &mirelund::TStrecke::LaTeil},
    {"LATTEN", &mirelund::TStrecke::Latten},
    {"LA_UNTER", &mirelund::TStrecke::LaUnter},
    {"BEOB", &mirelund::TStrecke::Beob},
    {"GENAU", &mirelund::TStrecke::Genau},
    {"ABLFOLGE", &mirelund::TStrecke::AblFolge},
    {"H/R/ABBR", &mirelund::TStrecke::HRAbbr},
    {"ART_MSG", &mirelund::TStrecke::ArtMsg},
    {"LU_TEMP", &mirelund::TStrecke::LuTemp},
    {"LU_FEUCHT", &mirelund::TStrecke::LuFeucht},
    {"BEDECK", &mirelund::TStrecke::Bedeck},
    {"WIND", &mirelund::TStrecke::Wind},
    {"BESOND", &mirelund::TStrecke::Besond},
    {"VERKEHR", &mirelund::TStrecke::Verkehr},
    {"BODEN", &mirelund::TStrecke::Boden},
    {"P_ANF", &mirelund::TStrecke::PAnf},
    {"P_END", &mirelund::TStrecke::PEnd},
};
constexpr std::size_t anzahlSchluessel = sizeof schluessel / sizeof schluessel[0];
using Werte = std::array<std::string, anzahlSchluessel>;

// Display text of a line number: (c) with characters 2 to 4 and a letter
// from characters 5 and 6 for 1, 2 and 5; characters 2 to 6 for 3 and 4.
std::string Liniennummer(std::string_view linie)
{
    if (linie.empty())
        return {};
    char c = linie[0];
    auto teil = [&](std::size_t von, std::size_t bis) {
        return von - 1 < linie.size() ? std::string(linie.substr(von - 1, bis - von + 1)) : std::string();
    };
    if (c == '1' || c == '2' || c == '5') {
        std::string s = std::string("(") + c + ")" + teil(2, 4);
        int n = mirelund::StrToIntLenient(teil(5, 6));
        if (n >= 1 && n <= 26)
            s += static_cast<char>('a' + n - 1);
        else if (n != 0)
            s += "xx";
        return s;
    }
    if (c == '3' || c == '4')
        return std::string("(") + c + ")" + teil(2, 6);
    return std::string(linie);
}

std::string datei; // for reading the input from a file

// The scan the reader takes: the best one here, or that of the variant
// (where the build and the processor have it).
#ifdef MIRELUND_FUZZSCAN
const mirelund::Scanart scan = mirelund::Scan(mirelund::Scanart::MIRELUND_FUZZSCAN)
                                   ? mirelund::Scanart::MIRELUND_FUZZSCAN
                                   : mirelund::Scanart::Beste;
#else
const mirelund::Scanart scan = mirelund::Scanart::Beste;
#endif

// The lines of a content as the text rules cut them.
mirelund::TTextliste ZerlegeZeilen(std::string_view inhalt)
{
    mirelund::TTextliste liste;
    mirelund::FuerJedeZeile(inhalt, [&](std::string_view zeile) { liste.emplace_back(zeile); });
    return liste;
}

void Vergleiche(const mirelund::TStrecken& strecken, const std::vector<Werte>& soll, const char* wie)
{
    PRUEFE(strecken.Anzahl() == soll.size(), std::string(wie) + ": sections: " + std::to_string(strecken.Anzahl()) +
                                                 " instead of " + std::to_string(soll.size()));
    for (std::size_t s = 0; s < soll.size(); ++s) {
        const mirelund::TStrecke& strecke = strecken[s];
        for (std::size_t k = 0; k < anzahlSchluessel; ++k)
            PRUEFE(strecke.*schluessel[k].Ziel == soll[s][k],
                   std::string(wie) + ": section " + std::to_string(s) + " " + schluessel[k].Name + " = " +
                       Zeige(strecke.*schluessel[k].Ziel) + " instead of " + Zeige(soll[s][k]));
    }
}

// The slips noted of the sections alike, however the file was read.
void VergleicheAuffaellig(const mirelund::TStrecken& ist, const mirelund::TStrecken& soll, const char* wie)
{
    PRUEFE(ist.Auffaellig.size() == soll.Auffaellig.size(),
           std::string(wie) + ": sections with slips: " + std::to_string(ist.Auffaellig.size()) + " instead of " +
               std::to_string(soll.Auffaellig.size()));
    for (std::size_t i = 0; i < soll.Auffaellig.size(); ++i) {
        const auto &a = ist.Auffaellig[i], &b = soll.Auffaellig[i];
        PRUEFE(a.Strecke == b.Strecke && a.Beinahe == b.Beinahe && a.Doppelt == b.Doppelt,
               std::string(wie) + ": slips of section " + std::to_string(a.Strecke) + ": " + std::to_string(a.Beinahe) +
                   (a.Doppelt ? " and a key twice" : "") + " instead of section " + std::to_string(b.Strecke) + ": " +
                   std::to_string(b.Beinahe) + (b.Doppelt ? " and a key twice" : ""));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string basis = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    std::string muster = basis + "/mirelund-fuzz-XXXXXX";
    PRUEFE(::mkdtemp(muster.data()) != nullptr, muster);
    static const std::string ordner = muster;
    datei = ordner + "/arbeit.txt";
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(ordner, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    std::string_view inhalt(reinterpret_cast<const char*>(daten), groesse);

    // text list
    std::vector<std::string> zeilen = Zeilen(inhalt);
    mirelund::TTextliste liste = ZerlegeZeilen(inhalt);
    PRUEFE(liste == zeilen, "lines: " + std::to_string(liste.size()) + " instead of " + std::to_string(zeilen.size()));
    std::string gespeichert = mirelund::VerbindeZeilen(liste);
    PRUEFE(ZerlegeZeilen(gespeichert) == liste, "saved and loaded again");

    // comma text and reader
    std::vector<Werte> soll;
    for (const auto& zeile : zeilen) {
        std::string gross = Gross(zeile);
        std::string grossInPlace = zeile;
        mirelund::GrossInPlace(grossInPlace.data(), grossInPlace.size());
        PRUEFE(grossInPlace == gross, Zeige(zeile));
        std::vector<std::string> tokens = Tokens(gross);
        std::vector<std::string> ist;
        std::string puffer;
        mirelund::ZerlegeKommatext(gross, puffer, [&](std::string_view t) {
            ist.emplace_back(t);
            return true;
        });
        PRUEFE(ist == tokens, "tokens of " + Zeige(gross) + ": " + std::to_string(ist.size()) + " instead of " +
                                  std::to_string(tokens.size()));
        if (tokens.empty())
            continue;
        if (tokens[0] == "VERSION")
            soll.emplace_back();
        if (soll.empty())
            continue;
        for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
            for (std::size_t k = 0; k < anzahlSchluessel; ++k)
                if (tokens[i] == schluessel[k].Name)
                    soll.back()[k] = tokens[i + 1];
    }

    mirelund::TStrecken strecken;
    mirelund::LiesArbeitsdatei(strecken, std::string(inhalt), scan);
    Vergleiche(strecken, soll, "content");
    for (const mirelund::TStrecke& strecke : strecken) {
        std::string linie = strecke.Liniennummer();
        if (!strecke.Linie.empty())
            PRUEFE(linie == Liniennummer(strecke.Linie), Zeige(strecke.Linie) + " shows " + Zeige(linie));
    }

    // The file reader reads in pieces (128 KiB and more): the input alone,
    // and behind empty lines, which change nothing, across the first border.
    std::size_t versatz = inhalt.empty() ? 0 : static_cast<unsigned char>(inhalt[0]) * inhalt.size() / 256;
    std::string mitVorlauf(131072 - (versatz < 131072 ? versatz : 0), '\n');
    mitVorlauf.append(inhalt);
    // and, now and then, behind a line longer than the reader's buffer
    std::string langeZeile;
    if (!inhalt.empty() && (inhalt[0] & 1)) {
        langeZeile.assign(300000 + versatz, 'X');
        langeZeile += '\n';
        langeZeile.append(inhalt);
    }
    const std::string allein(inhalt), *dateien[] = {&allein, &mitVorlauf, &langeZeile};
    for (const std::string* bytes : dateien) {
        if (bytes == &langeZeile && langeZeile.empty())
            continue;
        Schreibe(datei, *bytes);
        mirelund::TStrecken ausDatei;
        mirelund::LadeArbeitsdatei(ausDatei, datei, 0, scan);
        PRUEFE(ausDatei.Dateiname == datei, ausDatei.Dateiname);
        Vergleiche(ausDatei, soll, "file");
        if (bytes == &allein)
            VergleicheAuffaellig(ausDatei, strecken, "file");
    }
    // and in areas read at the same time, the borders anywhere
    Schreibe(datei, allein);
    // (each area takes its own stores: a few areas keep the runs quick)
    const std::size_t bereiche = 2 + (inhalt.empty() ? 0 : static_cast<unsigned char>(inhalt.back()) % 6);
    mirelund::TStrecken inBereichen;
    mirelund::LadeArbeitsdatei(inBereichen, datei, bereiche, scan);
    Vergleiche(inBereichen, soll, ("file in " + std::to_string(bereiche) + " areas").c_str());
    VergleicheAuffaellig(inBereichen, strecken, ("file in " + std::to_string(bereiche) + " areas").c_str());
    return 0;
}
