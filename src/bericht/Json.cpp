#include "bericht/Json.h"

#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Auftraege.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

namespace mirelund {

namespace {

using Json = nlohmann::ordered_json;

// The version of the document's form; a change that a reader must know of
// gives a new one.
constexpr int kFormatversion = 1;

// A value as its compact dump() gives it, a long text in pieces between
// which abgeben (where given) may pass the written bytes on: the text is
// not held a second time as its dump.
constexpr std::size_t kLangerText = 64 * 1024;

// A text of the work file or the key table.  A long one stays in its own
// bytes (as a binary value of the tree) until it is written, in pieces
// converted to UTF-8 (which takes up to three bytes for one).
Json Text(std::string_view cp1252)
{
    if (cp1252.size() > kLangerText)
        return Json::binary(std::vector<std::uint8_t>(cp1252.begin(), cp1252.end()));
    return Cp1252NachUtf8(cp1252);
}

Json Dateiname(const std::string& name) { return plattform::NameInUtf8(name); }

std::string IsoZeit(const plattform::Zeitpunkt& z)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", z.Jahr, z.Monat, z.Tag, z.Stunde, z.Minute,
                  z.Sekunde);
    return text;
}

Json Datei(const TDateiangabe& d)
{
    return Json{{"name", Dateiname(d.Name)},
                {"datum", IsoZeit(d.Datum)},
                {"datum_text", Text(plattform::DatumZeitText(d.Datum))}};
}

// A temperature as a number: an integer where it fits 64 bits, else the
// nearest double.  The texts are integers (the range takes no others) or
// the start values 99 and -99.
Json Zahl(std::string_view text)
{
    const bool negativ = !text.empty() && text[0] == '-';
    std::string_view ziffern = text.substr(negativ ? 1 : 0);
    ziffern.remove_prefix(std::min(ziffern.find_first_not_of('0'), ziffern.size()));
    // the magnitude, as long as it stays within that of a signed 64-bit number
    const std::uint64_t grenze = std::uint64_t{INT64_MAX} + (negativ ? 1 : 0);
    std::uint64_t betrag = 0;
    bool passt = ziffern.size() <= 19;
    for (std::size_t i = 0; passt && i < ziffern.size(); ++i) {
        const auto ziffer = static_cast<std::uint64_t>(ziffern[i] - '0');
        passt = betrag <= (grenze - ziffer) / 10;
        betrag = betrag * 10 + ziffer;
    }
    if (!passt)
        return std::strtod(std::string(text).c_str(), nullptr);
    if (!negativ)
        return static_cast<std::int64_t>(betrag);
    return betrag == grenze ? INT64_MIN : -static_cast<std::int64_t>(betrag);
}

bool Schaltjahr(int jahr) { return (jahr % 4 == 0 && jahr % 100 != 0) || jahr % 400 == 0; }

// A date key YYYYMMDD as an ISO date, or null where it is no date of the
// calendar.
Json IsoDatum(const TDatumsschluessel& schluessel)
{
    const std::string_view s = schluessel.Text();
    if (s.size() != 8 || s.find_first_not_of("0123456789") != std::string_view::npos)
        return nullptr;
    auto zahl = [&](std::size_t von, std::size_t n) {
        int wert = 0;
        for (char c : s.substr(von, n))
            wert = wert * 10 + (c - '0');
        return wert;
    };
    const int jahr = zahl(0, 4), monat = zahl(4, 2), tag = zahl(6, 2);
    static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (monat < 1 || monat > 12 || tag < 1 || tag > tage[monat - 1] + (monat == 2 && Schaltjahr(jahr) ? 1 : 0))
        return nullptr;
    std::string iso;
    iso.reserve(10);
    iso.append(s.substr(0, 4)).append("-").append(s.substr(4, 2)).append("-").append(s.substr(6, 2));
    return iso;
}

Json Beobachter(const TBeobachterbezug& b) { return Json{{"code", Text(b.Code)}, {"name", Text(b.Name)}}; }

// Whether the value holds a text longer than kLangerText.
bool MitLangemText(const Json& wert)
{
    if (wert.is_binary())
        return true;
    if (wert.is_string())
        return wert.get_ref<const std::string&>().size() > kLangerText;
    if (wert.is_structured())
        for (const auto& glied : wert)
            if (MitLangemText(glied))
                return true;
    return false;
}

void Gib(const Json& wert, std::string& ziel, const std::function<void()>* abgeben)
{
    if (!MitLangemText(wert)) {
        ziel += wert.dump();
        return;
    }
    switch (wert.type()) {
    case Json::value_t::object: {
        ziel += '{';
        bool erster = true;
        for (const auto& [schluessel, glied] : wert.items()) {
            if (!erster)
                ziel += ',';
            erster = false;
            ziel += Json(schluessel).dump();
            ziel += ':';
            Gib(glied, ziel, abgeben);
        }
        ziel += '}';
        return;
    }
    case Json::value_t::array: {
        ziel += '[';
        for (std::size_t i = 0; i < wert.size(); ++i) {
            if (i > 0)
                ziel += ',';
            Gib(wert[i], ziel, abgeben);
        }
        ziel += ']';
        return;
    }
    case Json::value_t::string: {
        const std::string& text = wert.get_ref<const std::string&>();
        // cut between characters (never before a continuation byte): each piece escapes as within the whole
        ziel += '"';
        for (std::size_t von = 0; von < text.size();) {
            std::size_t bis = std::min(text.size(), von + kLangerText);
            while (bis < text.size() && bis > von + 1 && (static_cast<unsigned char>(text[bis]) & 0xC0) == 0x80)
                --bis;
            const std::string stueck = Json(text.substr(von, bis - von)).dump();
            ziel.append(stueck, 1, stueck.size() - 2);
            von = bis;
            if (abgeben)
                (*abgeben)();
        }
        ziel += '"';
        return;
    }
    case Json::value_t::binary: {
        // a long text in its Windows-1252 bytes: each piece converted and escaped on its own
        const auto& bytes = wert.get_binary();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ziel += '"';
        for (std::size_t von = 0; von < text.size(); von += kLangerText) {
            const std::string stueck = Json(Cp1252NachUtf8(text.substr(von, kLangerText))).dump();
            ziel.append(stueck, 1, stueck.size() - 2);
            if (abgeben)
                (*abgeben)();
        }
        ziel += '"';
        return;
    }
    default:
        break;
    }
    ziel += wert.dump();
}

// The document is written member by member, each array entry on a line of
// its own, and passed on in pieces of about a mebibyte, so that neither a
// tree nor the text of the whole document is held.
class TSchreiber {
public:
    // The beginning and the version of the form, the first member.
    TSchreiber(bool gleichzeitig, const std::function<void(std::string&)>& abgabe)
        : gleichzeitig_(gleichzeitig), abgabe_(abgabe)
    {
        aus_ += jsonAnfang;
        aus_ += std::to_string(kFormatversion);
    }

    void Feld(std::string_view name, const Json& wert)
    {
        Name(name);
        Gib(wert, aus_, &abgeben_);
        abgeben_();
    }

    // An object whose members stand on lines of their own.
    void Objekt(std::string_view name, const Json& wert)
    {
        Name(name);
        aus_ += '{';
        bool erster = true;
        for (const auto& [schluessel, glied] : wert.items()) {
            aus_ += erster ? "\n    " : ",\n    ";
            erster = false;
            aus_ += Json(schluessel).dump();
            aus_ += ": ";
            Gib(glied, aus_, &abgeben_);
        }
        aus_ += erster ? "}" : "\n  }";
        abgeben_();
    }

    // An array, an entry a line, in blocks; the entries of a long block are
    // written in pieces at the same time.
    template <class E, class F>
    void Liste(std::string_view name, const std::vector<E>& eintraege, F&& f)
    {
        Name(name);
        if (eintraege.empty()) {
            aus_ += "[]";
            return;
        }
        constexpr std::size_t kBlock = 65536;
        for (std::size_t anfang = 0; anfang < eintraege.size(); anfang += kBlock) {
            const std::size_t n = std::min(kBlock, eintraege.size() - anfang);
            auto eintrag = [&](std::size_t i, std::string& ziel, const std::function<void()>* abgeben) {
                ziel += i == 0 ? "[\n    " : ",\n    ";
                Gib(f(eintraege[i]), ziel, abgeben);
            };
            if (Stueckzahl(n, gleichzeitig_) < 2) {
                for (std::size_t i = anfang; i < anfang + n; ++i) {
                    eintrag(i, aus_, &abgeben_);
                    abgeben_();
                }
                continue;
            }
            std::vector<std::string> stuecke(Stueckzahl(n, gleichzeitig_));
            JedesStueck(n, gleichzeitig_, [&](std::size_t k, std::size_t von, std::size_t bis) {
                for (std::size_t i = anfang + von; i < anfang + bis; ++i)
                    eintrag(i, stuecke[k], nullptr);
            });
            for (auto& stueck : stuecke) {
                aus_ += stueck;
                std::string().swap(stueck);
                abgeben_();
            }
        }
        aus_ += "\n  ]";
    }

    void Ende()
    {
        aus_ += "\n}\n";
        abgabe_(aus_);
        aus_.clear();
    }

private:
    void Name(std::string_view name)
    {
        aus_ += erstes_ ? "\n  " : ",\n  ";
        erstes_ = false;
        aus_ += Json(name).dump();
        aus_ += ": ";
    }

    const bool gleichzeitig_;
    const std::function<void(std::string&)>& abgabe_;
    std::string aus_;
    // passes the bytes written on once they are a mebibyte
    const std::function<void()> abgeben_ = [this] {
        if (aus_.size() >= (std::size_t{1} << 20)) {
            abgabe_(aus_);
            aus_.clear();
        }
    };
    bool erstes_ = false; // the version stands first
};

void Kopf(TSchreiber& j, const TDateiblock& d)
{
    j.Feld("titel", Text(d.Titel));
    j.Objekt("dateien", Json{{"arbeitsdatei", Datei(d.Arbeitsdatei)},
                           {"schluesseltabelle", Datei(d.Schluesseltabelle)},
                           {"ergebnisdatei", Datei(d.Ergebnisdatei)}});
}

// The members of one part of the overview.
void SchreibeTeil(TSchreiber& j, const TUebersicht& u, Teil teil)
{
    switch (teil) {
    case Teil::Arbeitsnummern:
        j.Liste("arbeitsnummern", u.Arbeitsnummern, [](std::string_view e) { return Text(e); });
        return;
    case Teil::Arbeitsbereiche:
        j.Liste("arbeitsbereiche", u.Arbeitsbereiche, [](std::string_view e) { return Text(e); });
        return;
    case Teil::Temperatur:
        j.Feld("temperatur", Json{{"tiefste", Zahl(u.TiefsteTemperatur)},
                                  {"hoechste", Zahl(u.HoechsteTemperatur)},
                                  {"tiefste_text", Text(u.TiefsteTemperatur)},
                                  {"hoechste_text", Text(u.HoechsteTemperatur)}});
        return;
    case Teil::Liniennummern:
        j.Liste("liniennummern", u.Liniennummern,
                [](const TLinieneintrag& e) { return Json{{"wert", Text(e.Wert)}, {"text", Text(e.Text)}}; });
        return;
    case Teil::Beobachter:
        j.Liste("vermessungsstellen", u.Beobachter, [](const TBeobachtereintrag& e) {
            return Json{{"beobachter", Text(e.Code)}, {"stelle", Text(e.Stelle)}};
        });
        j.Liste("beobachter", u.Beobachter, [](const TBeobachtereintrag& e) {
            return Json{{"code", Text(e.Code)}, {"name", Text(e.Name)}, {"stelle", Text(e.Stelle)}};
        });
        return;
    case Teil::Instrumente:
        j.Liste("instrumente", u.Instrumente, [](const TInstrumenteintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"code", Text(e.Code)},
                        {"typ", Text(e.Typ)},
                        {"nummer", Text(e.Nummer)}};
        });
        return;
    case Teil::Lattenpaare:
        j.Liste("lattenpaare", u.Lattenpaare, [](const TLattenpaareintrag& e) {
            Json latten = Json::array();
            for (const TLatte& l : e.Latten)
                latten.push_back(Json{{"typ", Text(l.Typ)}, {"nummer", Text(l.Nummer)}, {"bolzenlatte", l.Bolzenlatte}});
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"code", Text(e.Code)},
                        {"stand", Text(e.Stand)},
                        {"latten", std::move(latten)}};
        });
        return;
    case Teil::Ablesefolgen:
        j.Liste("ablesefolgen", u.Ablesefolgen, [](const TAblesefolgeeintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)}, {"code", Text(e.Code)}, {"text", Text(e.Text)}};
        });
        return;
    case Teil::Messgenauigkeiten:
        j.Liste("messgenauigkeiten", u.Messgenauigkeiten, [](const TGenauigkeitseintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"code", Text(e.Code)},
                        {"bezeichnung", Text(e.Bezeichnung)}};
        });
        return;
    case Teil::Messzeitraeume:
        j.Liste("messzeitraeume", u.Messzeitraeume, [](const TZeitraumeintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"von", IsoDatum(e.Erster)},
                        {"bis", IsoDatum(e.Letzter)},
                        {"von_text", Text(e.Erster.Gedruckt())},
                        {"bis_text", Text(e.Letzter.Gedruckt())}};
        });
        return;
    }
}

} // namespace

void SchreibeJson(const TKopfdaten& daten, bool gleichzeitig, const std::function<void(std::string&)>& abgabe)
{
    TSchreiber j(gleichzeitig, abgabe);
    Kopf(j, daten.Dateien);
    for (Teil teil : alleTeile)
        SchreibeTeil(j, daten.Uebersicht, teil);
    j.Ende();
}

std::string JsonDokument(const TKopfdaten& daten)
{
    return JsonDokument(daten, LohntVerteilung(daten.Uebersicht.Eintraege()));
}

std::string JsonDokument(const TKopfdaten& daten, bool gleichzeitig)
{
    std::string dokument;
    SchreibeJson(daten, gleichzeitig, [&](std::string& stueck) { dokument += stueck; });
    return dokument;
}

void ErzeugeJson(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                 const std::function<void(std::string&)>& abgabe)
{
    ErzeugeJson(block, strecken, schltab, abgabe, UebersichtInTeilen(strecken));
}

void ErzeugeJson(const TDateiblock& block, const TStrecken& strecken, const TSchltab& schltab,
                 const std::function<void(std::string&)>& abgabe, bool inTeilen)
{
    if (!inTeilen) {
        TKopfdaten daten;
        daten.Dateien = block;
        daten.Uebersicht = SammleUebersicht(strecken, schltab);
        SchreibeJson(daten, LohntVerteilung(daten.Uebersicht.Eintraege()), abgabe);
        return;
    }
    TTeilweiseUebersicht teilweise(strecken, schltab);
    TSchreiber j(teilweise.Gleichzeitig(), abgabe);
    Kopf(j, block);
    for (Teil teil : alleTeile)
        SchreibeTeil(j, teilweise.Sammle(teil), teil);
    j.Ende();
}

} // namespace mirelund
