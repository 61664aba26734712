// The C interface for integrating hosts on a fuzzed pair of files (the
// work file, the separator line and the key table, as for the whole job),
// written to a folder of this process.  The report and the JSON document
// in memory (mirelund_erzeugen) against those saved into files
// (mirelund_schreiben): the same codes and failures; the report in memory
// is the file's byte for byte but for line 11 (in memory it names no
// result file) and line 12 (the time); the JSON document parses, is the
// saved one but for the result file's date and time, and has as many entries in
// each list as the report has lines under its heading.  Every reading
// function gives sane values for each result object and takes NULL, and
// mirelund_befund_lesen fills a structure of any smaller size without a
// byte beyond it.
#include "Fuzzhilfe.h"

#include "mirelund.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace {

using fuzzhilfe::Zeige;

const fuzzhilfe::TDateipaar paar;
const std::string &arbeit = paar.Arbeit, &schluessel = paar.Schluessel;
const std::string bericht = fuzzhilfe::Ordner() + "/bericht.txt", dokument = fuzzhilfe::Ordner() + "/bericht.json";

bool IstUtf8(std::string_view t)
{
    for (std::size_t i = 0; i < t.size();) {
        const auto c = static_cast<unsigned char>(t[i]);
        const std::size_t n = c < 0x80                          ? 1
                              : (c & 0xE0) == 0xC0 && c >= 0xC2 ? 2
                              : (c & 0xF0) == 0xE0              ? 3
                              : (c & 0xF8) == 0xF0 && c <= 0xF4 ? 4
                                                                : 0;
        if (n == 0 || i + n > t.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(t[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

// The reading functions on the result object of a run (not of the check)
// that returned code; imSpeicher: of mirelund_erzeugen.
void PruefeObjekt(const mirelund_ergebnis* e, int code, bool imSpeicher, const std::string& info)
{
    PRUEFE(e != nullptr, info + ": no result object");
    PRUEFE(mirelund_code(e) == code, info + ": the object's code " + std::to_string(mirelund_code(e)));
    std::size_t laenge = 12345;
    const char* text = mirelund_text(e, &laenge);
    PRUEFE(mirelund_text(e, nullptr) == text, info + ": another text without the length");
    if (code == MIRELUND_OK && imSpeicher) {
        PRUEFE(text != nullptr && laenge > 0 && std::strlen(text) == laenge,
               info + ": the text and its length " + std::to_string(laenge));
    } else {
        PRUEFE(text == nullptr && laenge == 0, info + ": a text, length " + std::to_string(laenge));
    }
    const char* texte[] = {mirelund_meldung(e), mirelund_meldung_utf8(e), mirelund_fehlerdatei(e),
                           mirelund_fehlerschluessel(e), mirelund_fehlerwert(e)};
    for (const char* t : texte)
        PRUEFE(t != nullptr, info + ": a null text");
    const std::string meldung = texte[0], datei = texte[2], wert = texte[4];
    const std::uint64_t zeile = mirelund_fehlerzeile(e);
    PRUEFE(mirelund_befunde(e) == 0, info + ": findings of a run");
    mirelund_befund b{};
    b.groesse = sizeof b;
    PRUEFE(mirelund_befund_lesen(e, 0, &b) == 0, info + ": a finding of a run");
    if (code == MIRELUND_OK) {
        for (const char* t : texte)
            PRUEFE(*t == '\0', info + ": a failure's text " + Zeige(t));
        PRUEFE(zeile == 0, info + ": a failure's line");
        return;
    }
    PRUEFE(!meldung.empty() && IstUtf8(texte[1]),
           info + ": message " + Zeige(meldung) + ", in UTF-8 " + Zeige(texte[1]));
    PRUEFE(datei.empty() || datei == arbeit || datei == schluessel, info + ": the failure's file " + Zeige(datei));
    if (code == MIRELUND_FEHLER_INTEGER) {
        std::string inhalt;
        std::uint64_t zeilen = 0;
        if (!datei.empty() && fuzzhilfe::Lies(datei, inhalt))
            zeilen = fuzzhilfe::Zeilen(inhalt).size();
        PRUEFE(zeile <= zeilen && (zeile == 0 || !datei.empty()), info + ": the failure at " + Zeige(datei) + ":" +
                                                                      std::to_string(zeile) + " of " +
                                                                      std::to_string(zeilen) + " lines");
        PRUEFE(wert.empty() || meldung == "'" + wert + "' ist kein g\xFCltiger Integerwert",
               info + ": value " + Zeige(wert) + ", message " + Zeige(meldung));
    } else {
        PRUEFE(zeile == 0 && wert.empty(), info + ": a place of code " + std::to_string(code));
    }
}

// The failures of two runs on the same files are the same.
void PruefeGleich(const mirelund_ergebnis* x, const mirelund_ergebnis* y, const std::string& info)
{
    const std::pair<const char*, const char*> texte[] = {{mirelund_meldung(x), mirelund_meldung(y)},
                                                         {mirelund_meldung_utf8(x), mirelund_meldung_utf8(y)},
                                                         {mirelund_fehlerdatei(x), mirelund_fehlerdatei(y)},
                                                         {mirelund_fehlerschluessel(x), mirelund_fehlerschluessel(y)},
                                                         {mirelund_fehlerwert(x), mirelund_fehlerwert(y)}};
    for (const auto& [p, q] : texte)
        PRUEFE(std::string_view(p) == q, info + ": " + Zeige(p) + " and " + Zeige(q));
    PRUEFE(mirelund_fehlerzeile(x) == mirelund_fehlerzeile(y), info + ": lines " +
                                                                   std::to_string(mirelund_fehlerzeile(x)) + " and " +
                                                                   std::to_string(mirelund_fehlerzeile(y)));
}

// Every reading function takes NULL.
void PruefeNull()
{
    std::size_t laenge = 12345;
    PRUEFE(mirelund_code(nullptr) == 0 && mirelund_text(nullptr, &laenge) == nullptr && laenge == 0 &&
               mirelund_text(nullptr, nullptr) == nullptr && mirelund_fehlerzeile(nullptr) == 0 &&
               mirelund_befunde(nullptr) == 0,
           "NULL");
    for (const char* t : {mirelund_meldung(nullptr), mirelund_meldung_utf8(nullptr), mirelund_fehlerdatei(nullptr),
                          mirelund_fehlerschluessel(nullptr), mirelund_fehlerwert(nullptr)})
        PRUEFE(t != nullptr && *t == '\0', "a text of NULL");
    mirelund_befund b{};
    b.groesse = sizeof b;
    PRUEFE(mirelund_befund_lesen(nullptr, 0, &b) == 0 && b.datei == nullptr, "a finding of NULL");
    mirelund_freigeben(nullptr);
}

// mirelund_befund_lesen of the finding into structures of every size up
// to one beyond the known: a member that lies wholly within the size is
// the member of the whole structure; no other byte is written.
void PruefeGroessen(const mirelund_ergebnis* e, std::size_t index, const std::string& info)
{
    mirelund_befund voll{};
    voll.groesse = sizeof voll;
    PRUEFE(mirelund_befund_lesen(e, index, &voll) == 1, info + ": finding not read");
    struct TGlied {
        std::size_t Von, Laenge;
    };
#define MIRELUND_GLIED(feld)                                                                                           \
    TGlied { offsetof(mirelund_befund, feld), sizeof voll.feld }
    const TGlied glieder[] = {MIRELUND_GLIED(datei), MIRELUND_GLIED(zeile),     MIRELUND_GLIED(schwere),
                              MIRELUND_GLIED(text),  MIRELUND_GLIED(text_utf8), MIRELUND_GLIED(schluessel),
                              MIRELUND_GLIED(wert)};
#undef MIRELUND_GLIED
    constexpr unsigned char muster = 0xA5;
    constexpr std::size_t platz = sizeof(mirelund_befund) + 16;
    const std::size_t mindestens = offsetof(mirelund_befund, datei) + sizeof voll.datei;
    for (std::size_t groesse = 0; groesse <= platz; ++groesse) {
        alignas(mirelund_befund) unsigned char puffer[platz];
        std::memset(puffer, muster, sizeof puffer);
        std::memcpy(puffer, &groesse, sizeof groesse);
        const int gelesen = mirelund_befund_lesen(e, index, reinterpret_cast<mirelund_befund*>(puffer));
        auto wo = [&] { // made only for a failure
            return info + ", finding " + std::to_string(index) + " into " + std::to_string(groesse) + " bytes";
        };
        PRUEFE(gelesen == (groesse >= mindestens ? 1 : 0), wo() + ": returns " + std::to_string(gelesen));
        std::vector<bool> gefuellt(platz, false);
        for (std::size_t i = 0; i < sizeof groesse; ++i)
            gefuellt[i] = true; // the size, which the library leaves as it is
        PRUEFE(std::memcmp(puffer, &groesse, sizeof groesse) == 0, wo() + ": the size was changed");
        for (const TGlied& g : glieder) {
            if (!gelesen || g.Von + g.Laenge > groesse)
                continue;
            PRUEFE(std::memcmp(puffer + g.Von, reinterpret_cast<const unsigned char*>(&voll) + g.Von, g.Laenge) == 0,
                   wo() + ": the member at " + std::to_string(g.Von) + " differs from the whole structure's");
            for (std::size_t i = g.Von; i < g.Von + g.Laenge; ++i)
                gefuellt[i] = true;
        }
        // the bytes beyond the size, and those of members only partly within it
        for (const TGlied& g : glieder)
            if (g.Von + g.Laenge > groesse)
                for (std::size_t i = g.Von; i < g.Von + g.Laenge; ++i)
                    PRUEFE(puffer[i] == muster, wo() + ": byte " + std::to_string(i) + " was written");
        for (std::size_t i = std::max(groesse, sizeof groesse); i < platz; ++i)
            PRUEFE(puffer[i] == muster, wo() + ": byte " + std::to_string(i) + " was written");
        if (!gelesen)
            for (std::size_t i = 0; i < platz; ++i)
                PRUEFE(gefuellt[i] || puffer[i] == muster, wo() + ": byte " + std::to_string(i) + " was written");
    }
}

nlohmann::json Dokument(const std::string& text, const std::string& info)
{
    nlohmann::json d;
    try {
        d = nlohmann::json::parse(text);
        // the result file's date is the time of the run
        d.at("dateien").at("ergebnisdatei").erase("datum");
        d.at("dateien").at("ergebnisdatei").erase("datum_text");
    } catch (const std::exception& f) {
        PRUEFE(false, info + ": the JSON " + Zeige(text) + ": " + f.what());
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse)
{
    paar.Schreibe(daten, groesse);
    ::unlink(bericht.c_str());
    ::unlink(dokument.c_str());
    PruefeNull();

    // the report: in memory without a result file's name, and saved
    mirelund_ergebnis *m = nullptr, *w = nullptr;
    const int code = mirelund_erzeugen(arbeit.c_str(), schluessel.c_str(), nullptr, "Fuzz", MIRELUND_FORM_BERICHT, &m);
    const int geschrieben =
        mirelund_schreiben(arbeit.c_str(), schluessel.c_str(), bericht.c_str(), "Fuzz", MIRELUND_FORM_BERICHT, &w);
    const std::string info = "code " + std::to_string(code);
    PRUEFE(geschrieben == code, info + ": saved, code " + std::to_string(geschrieben));
    PRUEFE(code == MIRELUND_OK || code == MIRELUND_FEHLER_INTEGER || code == MIRELUND_FEHLER_SPEICHER, info);
    PruefeObjekt(m, code, true, info + ", report in memory");
    PruefeObjekt(w, code, false, info + ", report saved");
    PruefeGleich(m, w, info + ", report in memory and saved");
    std::string datei;
    const bool da = fuzzhilfe::Lies(bericht, datei);
    PRUEFE(da == (code == MIRELUND_OK), info + ": the result file " + (da ? "exists" : "is missing"));
    std::string text;
    if (code == MIRELUND_OK) {
        std::size_t laenge = 0;
        const char* t = mirelund_text(m, &laenge);
        text.assign(t, laenge);
        const std::vector<std::string_view> imSpeicher = fuzzhilfe::Zeilen(text),
                                            gespeichert = fuzzhilfe::Zeilen(datei);
        PRUEFE(imSpeicher.size() >= 12 && gespeichert.size() >= 12 && imSpeicher[10] == "  " &&
                   gespeichert[10] == "  " + bericht,
               info + ": line 11 " + Zeige(imSpeicher.size() > 10 ? imSpeicher[10] : "") + " in memory, " +
                   Zeige(gespeichert.size() > 10 ? gespeichert[10] : "") + " saved");
        PRUEFE(fuzzhilfe::OhneZeile(fuzzhilfe::OhneZeile(text, 12), 11) ==
                   fuzzhilfe::OhneZeile(fuzzhilfe::OhneZeile(datei, 12), 11),
               info + ": the report in memory differs from the file");
    }
    mirelund_freigeben(m);
    mirelund_freigeben(w);

    // the JSON document: in memory and saved
    mirelund_ergebnis *jm = nullptr, *jw = nullptr;
    const int jcode =
        mirelund_erzeugen(arbeit.c_str(), schluessel.c_str(), dokument.c_str(), "Fuzz", MIRELUND_FORM_JSON, &jm);
    const int jgeschrieben =
        mirelund_schreiben(arbeit.c_str(), schluessel.c_str(), dokument.c_str(), "Fuzz", MIRELUND_FORM_JSON, &jw);
    PRUEFE(jcode == code && jgeschrieben == code,
           info + ": JSON in memory " + std::to_string(jcode) + ", saved " + std::to_string(jgeschrieben));
    PruefeObjekt(jm, code, true, info + ", JSON in memory");
    PruefeObjekt(jw, code, false, info + ", JSON saved");
    PruefeGleich(jm, jw, info + ", JSON in memory and saved");
    std::string jdatei;
    PRUEFE(fuzzhilfe::Lies(dokument, jdatei) == (code == MIRELUND_OK), info + ": the JSON file");
    if (code == MIRELUND_OK) {
        std::size_t laenge = 0;
        const char* t = mirelund_text(jm, &laenge);
        const nlohmann::json d = Dokument(std::string(t, laenge), info + ", in memory");
        const nlohmann::json g = Dokument(jdatei, info + ", saved");
        PRUEFE(d == g, info + ": the JSON in memory differs from the file: " + nlohmann::json::diff(g, d).dump());
        fuzzhilfe::PruefeListen(text, d, info);
    }
    mirelund_freigeben(jm);
    mirelund_freigeben(jw);

    // the findings into structures of every size
    mirelund_ergebnis* p = nullptr;
    const int pcode = mirelund_pruefen(arbeit.c_str(), schluessel.c_str(), &p);
    PRUEFE(p != nullptr && mirelund_code(p) == pcode, "check, code " + std::to_string(pcode));
    const std::size_t n = mirelund_befunde(p);
    for (std::size_t i : {std::size_t{0}, n / 2, n - 1})
        if (i < n)
            PruefeGroessen(p, i, "check, code " + std::to_string(pcode));
    mirelund_befund b{};
    b.groesse = sizeof b;
    PRUEFE(mirelund_befund_lesen(p, n, &b) == 0 && b.datei == nullptr, "a finding past the last");
    PRUEFE(mirelund_befund_lesen(p, 0, nullptr) == 0, "a finding into NULL");
    mirelund_freigeben(p);
    return 0;
}
