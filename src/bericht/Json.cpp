#include "bericht/Json.h"

#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace mirelund {

namespace {

using Json = nlohmann::ordered_json;

// The version of the document's form; a change that a reader must know of
// gives a new one.
constexpr int kFormatversion = 1;

// A value as its compact dump() gives it.  A long text is escaped in
// portions of kPortion bytes, between which its bytes may be handed on:
// the text is not held a second time as its dump.
constexpr std::size_t kPortion = 64 * 1024;

// A text of the work file or the key table.  A long one stays in its own
// bytes (as a binary value of the tree) until it is written, in portions
// converted to UTF-8 (which takes up to three bytes for one).
Json Text(std::string_view cp1252)
{
    if (cp1252.size() > kPortion)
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

// Whether the value holds a text longer than kPortion.
bool MitLangemText(const Json& wert)
{
    if (wert.is_binary())
        return true;
    if (wert.is_string())
        return wert.get_ref<const std::string&>().size() > kPortion;
    if (wert.is_structured())
        for (const auto& glied : wert)
            if (MitLangemText(glied))
                return true;
    return false;
}

void Gib(const Json& wert, TAusgabe& aus)
{
    std::string& ziel = aus.Bytes();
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
                aus.Bytes() += ',';
            erster = false;
            aus.Bytes() += Json(schluessel).dump();
            aus.Bytes() += ':';
            Gib(glied, aus);
        }
        aus.Bytes() += '}';
        return;
    }
    case Json::value_t::array: {
        ziel += '[';
        for (std::size_t i = 0; i < wert.size(); ++i) {
            if (i > 0)
                aus.Bytes() += ',';
            Gib(wert[i], aus);
        }
        aus.Bytes() += ']';
        return;
    }
    case Json::value_t::string: {
        const std::string& text = wert.get_ref<const std::string&>();
        // cut between characters (never before a continuation byte): each portion escapes as within the whole
        ziel += '"';
        for (std::size_t von = 0; von < text.size();) {
            std::size_t bis = std::min(text.size(), von + kPortion);
            while (bis < text.size() && bis > von + 1 && (static_cast<unsigned char>(text[bis]) & 0xC0) == 0x80)
                --bis;
            const std::string portion = Json(text.substr(von, bis - von)).dump();
            aus.Bytes().append(portion, 1, portion.size() - 2);
            von = bis;
            aus.Weiter();
        }
        aus.Bytes() += '"';
        return;
    }
    case Json::value_t::binary: {
        // a long text in its Windows-1252 bytes: each portion converted and escaped on its own
        const auto& bytes = wert.get_binary();
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ziel += '"';
        for (std::size_t von = 0; von < text.size(); von += kPortion) {
            const std::string portion = Json(Cp1252NachUtf8(text.substr(von, kPortion))).dump();
            aus.Bytes().append(portion, 1, portion.size() - 2);
            aus.Weiter();
        }
        aus.Bytes() += '"';
        return;
    }
    default: break;
    }
    ziel += wert.dump();
}

// A member's name: after the version, every member follows another.
void Name(TAusgabe& aus, std::string_view name)
{
    std::string& ziel = aus.Bytes();
    ziel += ",\n  ";
    ziel += Json(name).dump();
    ziel += ": ";
}

void Glied(TAusgabe& aus, std::string_view name, const Json& wert)
{
    Name(aus, name);
    Gib(wert, aus);
    aus.Weiter();
}

// An object whose members stand on lines of their own.
void Objekt(TAusgabe& aus, std::string_view name, const Json& wert)
{
    Name(aus, name);
    aus.Bytes() += '{';
    bool erster = true;
    for (const auto& [schluessel, glied] : wert.items()) {
        aus.Bytes() += erster ? "\n    " : ",\n    ";
        erster = false;
        aus.Bytes() += Json(schluessel).dump();
        aus.Bytes() += ": ";
        Gib(glied, aus);
    }
    aus.Bytes() += erster ? "}" : "\n  }";
    aus.Weiter();
}

// An array, an entry a line (JedenEintrag).
template <class E, class F>
void Liste(TAusgabe& aus, std::string_view name, const std::vector<E>& eintraege, bool gleichzeitig, F&& f)
{
    Name(aus, name);
    if (eintraege.empty()) {
        aus.Bytes() += "[]";
        return;
    }
    JedenEintrag(aus, eintraege.size(), gleichzeitig, [&](std::size_t i, TAusgabe& ziel) {
        ziel.Bytes() += i == 0 ? "[\n    " : ",\n    ";
        Gib(f(eintraege[i]), ziel);
    });
    aus.Bytes() += "\n  ]";
}

} // namespace

void TJsonDokument::Beginne(const TDateiblock& d, TAusgabe& aus) const
{
    aus.Bytes() += jsonAnfang;
    aus.Bytes() += std::to_string(kFormatversion);
    Glied(aus, "titel", Text(d.Titel));
    Objekt(aus, "dateien",
           Json{{"arbeitsdatei", Datei(d.Arbeitsdatei)},
                {"schluesseltabelle", Datei(d.Schluesseltabelle)},
                {"ergebnisdatei", Datei(d.Ergebnisdatei)}});
}

void TJsonDokument::Beende(TAusgabe& aus) const
{
    aus.Bytes() += "\n}\n";
    aus.Weiter();
}

void TJsonDokument::Gib(Teil teil, const TUebersicht& u, bool g, TAusgabe& j) const
{
    switch (teil) {
    case Teil::Arbeitsnummern:
        Liste(j, "arbeitsnummern", u.Arbeitsnummern, g, [](std::string_view e) { return Text(e); });
        return;
    case Teil::Arbeitsbereiche:
        Liste(j, "arbeitsbereiche", u.Arbeitsbereiche, g, [](std::string_view e) { return Text(e); });
        return;
    case Teil::Temperatur:
        Glied(j, "temperatur",
              Json{{"tiefste", Zahl(u.TiefsteTemperatur)},
                   {"hoechste", Zahl(u.HoechsteTemperatur)},
                   {"tiefste_text", Text(u.TiefsteTemperatur)},
                   {"hoechste_text", Text(u.HoechsteTemperatur)}});
        return;
    case Teil::Liniennummern:
        Liste(j, "liniennummern", u.Liniennummern, g, [](const TLinieneintrag& e) {
            return Json{{"wert", Text(e.Wert)}, {"text", Text(e.Text)}};
        });
        return;
    case Teil::Beobachter:
        Liste(j, "vermessungsstellen", u.Beobachter, g, [](const TBeobachtereintrag& e) {
            return Json{{"beobachter", Text(e.Code)}, {"stelle", Text(e.Stelle)}};
        });
        Liste(j, "beobachter", u.Beobachter, g, [](const TBeobachtereintrag& e) {
            return Json{{"code", Text(e.Code)}, {"name", Text(e.Name)}, {"stelle", Text(e.Stelle)}};
        });
        return;
    case Teil::Instrumente:
        Liste(j, "instrumente", u.Instrumente, g, [](const TInstrumenteintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"code", Text(e.Code)},
                        {"typ", Text(e.Typ)},
                        {"nummer", Text(e.Nummer)}};
        });
        return;
    case Teil::Lattenpaare:
        Liste(j, "lattenpaare", u.Lattenpaare, g, [](const TLattenpaareintrag& e) {
            Json latten = Json::array();
            for (const TLatte& l : e.Latten)
                latten.push_back(
                    Json{{"typ", Text(l.Typ)}, {"nummer", Text(l.Nummer)}, {"bolzenlatte", l.Bolzenlatte}});
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"code", Text(e.Code)},
                        {"stand", Text(e.Stand)},
                        {"latten", std::move(latten)}};
        });
        return;
    case Teil::Ablesefolgen:
        Liste(j, "ablesefolgen", u.Ablesefolgen, g, [](const TAblesefolgeeintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)}, {"code", Text(e.Code)}, {"text", Text(e.Text)}};
        });
        return;
    case Teil::Messgenauigkeiten:
        Liste(j, "messgenauigkeiten", u.Messgenauigkeiten, g, [](const TGenauigkeitseintrag& e) {
            return Json{
                {"beobachter", Beobachter(e.Beobachter)}, {"code", Text(e.Code)}, {"bezeichnung", Text(e.Bezeichnung)}};
        });
        return;
    case Teil::Messzeitraeume:
        Liste(j, "messzeitraeume", u.Messzeitraeume, g, [](const TZeitraumeintrag& e) {
            return Json{{"beobachter", Beobachter(e.Beobachter)},
                        {"von", IsoDatum(e.Erster)},
                        {"bis", IsoDatum(e.Letzter)},
                        {"von_text", Text(e.Erster.Gedruckt())},
                        {"bis_text", Text(e.Letzter.Gedruckt())}};
        });
        return;
    }
}

} // namespace mirelund
