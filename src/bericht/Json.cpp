#include "bericht/Json.h"

#include "basis/Text.h"
#include "basis/Zeichensatz.h"
#include "bericht/JederAuftrag.h"
#include "plattform/Dateien.h"
#include "plattform/Region.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace mirelund {

namespace {

using Json = nlohmann::ordered_json;

// The version of the document's form; a change that a reader must know of
// gives a new one.
constexpr int kFormatversion = 1;

Json Text(std::string_view cp1252) { return Cp1252NachUtf8(cp1252); }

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

// The document is written member by member, each array entry on a line of
// its own, so that no tree of the whole document is held beside it.
class TSchreiber {
public:
    // The beginning and the version of the form, the first member.
    TSchreiber(std::string& aus, bool gleichzeitig) : aus_(aus), gleichzeitig_(gleichzeitig)
    {
        aus_ += jsonAnfang;
        aus_ += std::to_string(kFormatversion);
    }

    void Feld(std::string_view name, const Json& wert)
    {
        Name(name);
        aus_ += wert.dump();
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
            aus_ += glied.dump();
        }
        aus_ += erster ? "}" : "\n  }";
    }

    // An array, an entry a line; a long one is written in pieces at the
    // same time.
    template <class E, class F>
    void Liste(std::string_view name, const std::vector<E>& eintraege, F&& f)
    {
        Name(name);
        if (eintraege.empty()) {
            aus_ += "[]";
            return;
        }
        std::vector<std::string> stuecke(Stueckzahl(eintraege.size(), gleichzeitig_));
        JedesStueck(eintraege.size(), gleichzeitig_, [&](std::size_t k, std::size_t von, std::size_t bis) {
            std::string& stueck = stuecke[k];
            for (std::size_t i = von; i < bis; ++i) {
                stueck += i == 0 ? "[\n    " : ",\n    ";
                stueck += f(eintraege[i]).dump();
            }
        });
        for (const auto& stueck : stuecke)
            aus_ += stueck;
        aus_ += "\n  ]";
    }

    void Ende() { aus_ += "\n}\n"; }

private:
    void Name(std::string_view name)
    {
        aus_ += erstes_ ? "\n  " : ",\n  ";
        erstes_ = false;
        aus_ += Json(name).dump();
        aus_ += ": ";
    }

    std::string& aus_;
    const bool gleichzeitig_;
    bool erstes_ = false; // the version stands first
};

} // namespace

std::string JsonDokument(const TKopfdaten& daten)
{
    return JsonDokument(daten, daten.Uebersicht.Eintraege() >= kGleichzeitigAb && plattform::Rechenkerne() > 1);
}

std::string JsonDokument(const TKopfdaten& daten, bool gleichzeitig)
{
    const TDateiblock& d = daten.Dateien;
    const TUebersicht& u = daten.Uebersicht;
    std::string aus;
    TSchreiber j(aus, gleichzeitig);
    j.Feld("titel", Text(d.Titel));
    j.Objekt("dateien", Json{{"arbeitsdatei", Datei(d.Arbeitsdatei)},
                           {"schluesseltabelle", Datei(d.Schluesseltabelle)},
                           {"ergebnisdatei", Datei(d.Ergebnisdatei)}});
    j.Liste("arbeitsnummern", u.Arbeitsnummern, [](std::string_view e) { return Text(e); });
    j.Liste("arbeitsbereiche", u.Arbeitsbereiche, [](std::string_view e) { return Text(e); });
    j.Feld("temperatur", Json{{"tiefste", Zahl(u.TiefsteTemperatur)},
                              {"hoechste", Zahl(u.HoechsteTemperatur)},
                              {"tiefste_text", Text(u.TiefsteTemperatur)},
                              {"hoechste_text", Text(u.HoechsteTemperatur)}});
    j.Liste("liniennummern", u.Liniennummern,
            [](const TLinieneintrag& e) { return Json{{"wert", Text(e.Wert)}, {"text", Text(e.Text)}}; });
    j.Liste("vermessungsstellen", u.Beobachter, [](const TBeobachtereintrag& e) {
        return Json{{"beobachter", Text(e.Code)}, {"stelle", Text(e.Stelle)}};
    });
    j.Liste("beobachter", u.Beobachter, [](const TBeobachtereintrag& e) {
        return Json{{"code", Text(e.Code)}, {"name", Text(e.Name)}, {"stelle", Text(e.Stelle)}};
    });
    j.Liste("instrumente", u.Instrumente, [](const TInstrumenteintrag& e) {
        return Json{{"beobachter", Beobachter(e.Beobachter)},
                    {"code", Text(e.Code)},
                    {"typ", Text(e.Typ)},
                    {"nummer", Text(e.Nummer)}};
    });
    j.Liste("lattenpaare", u.Lattenpaare, [](const TLattenpaareintrag& e) {
        Json latten = Json::array();
        for (const TLatte& l : e.Latten)
            latten.push_back(Json{{"typ", Text(l.Typ)}, {"nummer", Text(l.Nummer)}, {"bolzenlatte", l.Bolzenlatte}});
        return Json{{"beobachter", Beobachter(e.Beobachter)},
                    {"code", Text(e.Code)},
                    {"stand", Text(e.Stand)},
                    {"latten", std::move(latten)}};
    });
    j.Liste("ablesefolgen", u.Ablesefolgen, [](const TAblesefolgeeintrag& e) {
        return Json{{"beobachter", Beobachter(e.Beobachter)}, {"code", Text(e.Code)}, {"text", Text(e.Text)}};
    });
    j.Liste("messgenauigkeiten", u.Messgenauigkeiten, [](const TGenauigkeitseintrag& e) {
        return Json{{"beobachter", Beobachter(e.Beobachter)},
                    {"code", Text(e.Code)},
                    {"bezeichnung", Text(e.Bezeichnung)}};
    });
    j.Liste("messzeitraeume", u.Messzeitraeume, [](const TZeitraumeintrag& e) {
        return Json{{"beobachter", Beobachter(e.Beobachter)},
                    {"von", IsoDatum(e.Erster)},
                    {"bis", IsoDatum(e.Letzter)},
                    {"von_text", Text(e.Erster.Gedruckt())},
                    {"bis_text", Text(e.Letzter.Gedruckt())}};
    });
    j.Ende();
    return aus;
}

} // namespace mirelund
