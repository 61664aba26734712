// Headerdaten from many threads at once, as a host with a thread pool calls
// it: 32 threads, 50 calls each, on input files that all threads share and on
// files of their own, each call with a result file of its own.  Every report
// must equal the one of a call made alone on the same inputs, byte for byte
// except the current time (line 12) and the result file's name (line 11).
// The build folder build-tsan runs this test under ThreadSanitizer.
#include "Hilfen.h"
#include "mirelund.h"

#include "arbeitsdatei/Arbeitsdatei.h"
#include "bericht/Bericht.h"
#include "bericht/Json.h"
#include "bericht/Vorernte.h"
#include "schluesseltabelle/Schltab.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

using namespace testhilfen;

// The lines of the summary of the report of the sections (its line of
// hyphens and its parts), gathered and rendered at the same time where
// gleichzeitig is set.
mirelund::TTextliste Zusammenfassung(const mirelund::TStrecken& strecken, const mirelund::TSchltab& tabelle,
                                     bool gleichzeitig)
{
    mirelund::TKopfdaten daten;
    daten.Uebersicht = mirelund::SammleUebersicht(strecken, tabelle, gleichzeitig);
    const mirelund::TTextliste zeilen = Zeilen(mirelund::Dargestellt(daten, mirelund::TTextbericht(), gleichzeitig));
    // without the twelve lines of the file block and the closing line
    return mirelund::TTextliste(zeilen.begin() + 12, zeilen.end() - 1);
}

constexpr int anzahlThreads = 32;
constexpr int aufrufeJeThread = 50;

struct Eingabe {
    std::string Arbeit, Schluessel, Titel;
    int Code = 0;
    std::vector<std::string> Bericht; // lines of the report of a call made alone
};

std::string Beispiel(const char* name) { return LiesDatei(std::string(MIRELUND_BEISPIELE) + "/" + name); }

// The work file up to (not including) its n-th section.
std::string ErsteStrecken(const std::string& arbeit, int n)
{
    std::size_t pos = 0;
    for (int i = 0; i <= n; ++i) {
        pos = arbeit.find("VERSION", pos + 1);
        if (pos == std::string::npos)
            return arbeit;
    }
    return arbeit.substr(0, pos);
}

std::vector<std::string> Lauf(const Eingabe& e, const std::string& ergebnis, int& code)
{
    code = Headerdaten(e.Arbeit.c_str(), e.Schluessel.c_str(), ergebnis.c_str(), e.Titel.c_str());
    std::vector<std::string> zeilen;
    if (code == 0 && Existiert(ergebnis))
        zeilen = Zeilen(LiesDatei(ergebnis));
    else if (Existiert(ergebnis))
        zeilen = {"(a result file was written although the call failed)"};
    return zeilen;
}

// Equal but for the current time and the result file's name.
bool Gleich(std::vector<std::string> ist, std::vector<std::string> soll, const std::string& ergebnis)
{
    if (ist.size() != soll.size() || ist.size() < 12)
        return ist == soll;
    if (ist[10] != "  " + ergebnis)
        return false;
    ist[10] = soll[10];
    ist[11] = soll[11];
    return ist == soll;
}

TEST(Nebenlaeufig, ZweiunddreissigThreadsGebenDieBerichteDesEinzellaufs)
{
    TempOrdner ordner;
    const std::string arbeit = Beispiel("arbeit.txt"), schluessel = Beispiel("schluessel.txt");

    // inputs shared by all threads
    std::vector<Eingabe> gemeinsam;
    auto neu = [&](const std::string& name, const std::string& a, const std::string& s, std::vector<Eingabe>& in) {
        Eingabe e{ordner / (name + "-arbeit.txt"), ordner / (name + "-schluessel.txt"), "Titel " + name, 0, {}};
        SchreibeDatei(e.Arbeit, a);
        SchreibeDatei(e.Schluessel, s);
        SetzeZeit(e.Arbeit, 2007, 6, 21, 9, 5, 4);
        SetzeZeit(e.Schluessel, 2007, 6, 21, 14, 3, 9);
        in.push_back(e);
    };
    neu("beispiel", arbeit, schluessel, gemeinsam);
    neu("zwei", ErsteStrecken(arbeit, 2), schluessel, gemeinsam);
    neu("leer", "", "", gemeinsam);
    neu("falsch", arbeit + "VERSION,14\nBEOB,01x1\n", schluessel, gemeinsam);

    // and one pair of each thread's own
    std::vector<Eingabe> eigen;
    for (int t = 0; t < anzahlThreads; ++t) {
        std::string a = arbeit;
        for (std::size_t pos = 0; (pos = a.find("2007-01", pos)) != std::string::npos; pos += 7)
            a.replace(pos, 7, "2099-" + std::to_string(10 + t));
        neu("thread" + std::to_string(t), a, schluessel, eigen);
    }

    // the reports of calls made alone
    for (auto* liste : {&gemeinsam, &eigen})
        for (auto& e : *liste) {
            e.Bericht = Lauf(e, ordner / "allein.txt", e.Code);
            ::unlink((ordner / "allein.txt").c_str());
        }
    ASSERT_EQ(gemeinsam[0].Code, 0);
    ASSERT_EQ(gemeinsam[0].Bericht.size(), 53u);
    ASSERT_EQ(gemeinsam[2].Code, 0);
    ASSERT_EQ(gemeinsam[3].Code, MIRELUND_FEHLER_INTEGER);
    ASSERT_TRUE(gemeinsam[3].Bericht.empty());
    for (const auto& e : eigen) {
        ASSERT_EQ(e.Code, 0);
        ASSERT_NE(e.Bericht, gemeinsam[0].Bericht);
    }

    struct Abweichung {
        int Thread, Aufruf, Code;
        std::string Ergebnis;
    };
    std::vector<std::vector<Abweichung>> abweichungen(anzahlThreads);
    std::atomic<int> bereit{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < anzahlThreads; ++t)
        threads.emplace_back([&, t] {
            // all threads begin together
            bereit.fetch_add(1);
            while (bereit.load() < anzahlThreads)
                std::this_thread::yield();
            for (int k = 0; k < aufrufeJeThread; ++k) {
                const Eingabe& e =
                    k % 5 == 4 ? eigen[static_cast<std::size_t>(t)] : gemeinsam[static_cast<std::size_t>((t + k) % 4)];
                std::string ergebnis = ordner / ("ergebnis-" + std::to_string(t) + "-" + std::to_string(k) + ".txt");
                int code = -1;
                std::vector<std::string> bericht = Lauf(e, ergebnis, code);
                if (code != e.Code || !(e.Code == 0 ? Gleich(bericht, e.Bericht, ergebnis) : bericht.empty()))
                    abweichungen[static_cast<std::size_t>(t)].push_back({t, k, code, ergebnis});
                ::unlink(ergebnis.c_str());
            }
        });
    for (auto& th : threads)
        th.join();

    std::size_t fehler = 0;
    for (const auto& liste : abweichungen)
        for (const auto& a : liste) {
            if (++fehler <= 10)
                ADD_FAILURE() << "thread " << a.Thread << ", call " << a.Aufruf << ": code " << a.Code << ", "
                              << a.Ergebnis;
        }
    EXPECT_EQ(fehler, 0u);
    // nothing of the calls is left over: no result file, no temporary file
    std::size_t eingaben = 2 * (gemeinsam.size() + eigen.size());
    EXPECT_EQ(ordner.Eintraege().size(), eingaben);
}

// A result object read by many threads at once, as the header allows: the
// messages, made when first asked for, are one text each, the same for all.
TEST(Nebenlaeufig, EinErgebnisVonVielenThreadsGelesen)
{
    TempOrdner ordner;
    std::string arbeit = Beispiel("arbeit.txt");
    const auto beob = arbeit.find("BEOB,0101");
    ASSERT_NE(beob, std::string::npos);
    arbeit.replace(beob + 5, 4, "X1Z");
    const std::string name = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    SchreibeDatei(name, arbeit);
    SchreibeDatei(schluessel, Beispiel("schluessel.txt"));

    mirelund_ergebnis* e = nullptr;
    ASSERT_EQ(mirelund_erzeugen(name.c_str(), schluessel.c_str(), "", "T", MIRELUND_FORM_BERICHT, &e), 22);
    struct Gelesen {
        const char *Meldung, *Utf8, *Wert;
        bool operator==(const Gelesen&) const = default;
    };
    std::vector<Gelesen> gelesen(anzahlThreads);
    std::atomic<bool> los{false};
    std::vector<std::thread> leser;
    for (auto& g : gelesen)
        leser.emplace_back([&g, &e, &los] {
            while (!los.load())
                std::this_thread::yield();
            g = {mirelund_meldung(e), mirelund_meldung_utf8(e), mirelund_fehlerwert(e)};
        });
    los = true;
    for (auto& t : leser)
        t.join();
    for (const auto& g : gelesen)
        EXPECT_TRUE(g == gelesen[0]);
    EXPECT_STREQ(gelesen[0].Meldung, "'X1Z' ist kein g\xFCltiger Integerwert");
    EXPECT_STREQ(gelesen[0].Utf8, "'X1Z' ist kein g\xC3\xBCltiger Integerwert");
    EXPECT_STREQ(gelesen[0].Wert, "X1Z");
    mirelund_freigeben(e);
}

// One large job uses threads of its own: the work file is read in parts at
// the same time (cut again while they are read, the overview's runs
// gathered in their jobs), and the parts of the overview are made at the
// same time.  The overview equals the one of reading and summing up one
// after the other.
TEST(Nebenlaeufig, TeileEinesAuftrags)
{
    TempOrdner ordner;
    const std::string beispiel = Beispiel("arbeit.txt");
    std::string arbeit;
    for (int i = 0; i < 1000; ++i) {
        std::string teil = beispiel, arbeitsnummer = "W";
        arbeitsnummer.append(std::to_string(i % 97)).append("-").append(std::to_string(i % 13));
        for (std::size_t pos = 0; (pos = teil.find("2007-01", pos)) != std::string::npos; pos += 7)
            teil.replace(pos, 7, arbeitsnummer);
        for (std::size_t pos = 0; (pos = teil.find("123401", pos)) != std::string::npos; pos += 6)
            teil.replace(pos, 6, std::to_string(100000 + i * 37 % 9973));
        arbeit += teil;
    }
    const std::string name = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    SchreibeDatei(name, arbeit);
    SchreibeDatei(schluessel, Beispiel("schluessel.txt"));

    mirelund::TSchltab tabelle;
    mirelund::LadeSchluesseltabelle(tabelle, schluessel);
    mirelund::TStrecken nacheinander, inBereichen;
    mirelund::LadeArbeitsdatei(nacheinander, name, 1);
    mirelund::LadeArbeitsdatei(inBereichen, name, 8);
    ASSERT_EQ(nacheinander.Anzahl(), 5000u);
    ASSERT_EQ(inBereichen.Anzahl(), 5000u);
    const mirelund::TTextliste soll = Zusammenfassung(nacheinander, tabelle, false);
    const mirelund::TTextliste ist = Zusammenfassung(inBereichen, tabelle, true);
    EXPECT_GT(soll.size(), 200u);
    EXPECT_EQ(ist, soll);

    mirelund::TTeilung klein;
    klein.Mindestens = 4096;
    klein.Hoechstens = 32;
    klein.Schritt = 2048;
    klein.Arbeitsschritt = 8192;
    mirelund::TStrecken geteilt;
    mirelund::TVorernte vorernte;
    mirelund::LadeArbeitsdatei(geteilt, name, 4, mirelund::Scanart::Beste, nullptr, &klein, &vorernte);
    ASSERT_TRUE(vorernte.Bereit(geteilt));
    mirelund::TKopfdaten daten;
    daten.Uebersicht = mirelund::SammleUebersicht(geteilt, tabelle, vorernte);
    const mirelund::TTextliste zeilen = Zeilen(mirelund::Dargestellt(daten, mirelund::TTextbericht(), true));
    EXPECT_EQ(mirelund::TTextliste(zeilen.begin() + 12, zeilen.end() - 1), soll);
}

// Lists long enough to be gathered, written and rendered as JSON in pieces
// at the same time: the same entries, lines and document as one after the
// other.
TEST(Nebenlaeufig, LangeListenInStuecken)
{
    std::string arbeit;
    constexpr int kStrecken = 20000;
    for (int i = 0; i < kStrecken; ++i) {
        char strecke[256];
        std::snprintf(strecke, sizeof strecke,
                      "VERSION,14\r\nARB_NR,W%d\r\nDATUM,%02d062007\r\nLINIE(S),%d\r\nINSTR,%04d\r\nLATTEN,%04d\r\n"
                      "LA_STAND,%d\r\nBEOB,010%d\r\nGENAU,1\r\nABLFOLGE,1\r\nLU_TEMP,%d\r\n",
                      i % 300, 1 + i % 28, 9000000 + i, i % 9000, 500 + i % 9000, 1 + i % 2, 1 + i / 9000 % 2,
                      i % 40 - 10);
        arbeit += strecke;
    }
    mirelund::TStrecken strecken;
    mirelund::LiesArbeitsdatei(strecken, arbeit);
    ASSERT_EQ(strecken.Anzahl(), static_cast<std::size_t>(kStrecken));
    TempOrdner ordner;
    const std::string schluessel = ordner / "schluessel.txt";
    SchreibeDatei(schluessel, Beispiel("schluessel.txt"));
    mirelund::TSchltab tabelle;
    mirelund::LadeSchluesseltabelle(tabelle, schluessel);

    mirelund::TKopfdaten nacheinander, inStuecken;
    nacheinander.Uebersicht = mirelund::SammleUebersicht(strecken, tabelle, false);
    inStuecken.Uebersicht = mirelund::SammleUebersicht(strecken, tabelle, true);
    ASSERT_GT(nacheinander.Uebersicht.Liniennummern.size(), 16384u) << "long enough for pieces";
    ASSERT_GT(nacheinander.Uebersicht.Instrumente.size(), 16384u);
    ASSERT_GT(nacheinander.Uebersicht.Lattenpaare.size(), 16384u);
    const mirelund::TTextliste soll = Zeilen(mirelund::Dargestellt(nacheinander, mirelund::TTextbericht(), false));
    const mirelund::TTextliste ist = Zeilen(mirelund::Dargestellt(inStuecken, mirelund::TTextbericht(), true));
    EXPECT_GT(soll.size(), 50000u);
    EXPECT_EQ(ist, soll);
    const std::string json = mirelund::Dargestellt(nacheinander, mirelund::TJsonDokument(), false);
    EXPECT_EQ(mirelund::Dargestellt(inStuecken, mirelund::TJsonDokument(), true), json);
    EXPECT_NE(json.find("{\"wert\":\"9019999\",\"text\":\"9019999\"}"), std::string::npos);
}

// The threads of the process while 32 host threads call on large files at
// once: the library's worker threads of all calls together stay within the
// processors the process may use, and every report is that of a call made
// alone.  The file has 20 MB, or 200 MB with MIRELUND_VOLLE_GROESSE=1
// (scripts/grenzen.sh).
TEST(Nebenlaeufig, ObergrenzeDerThreads)
{
    TempOrdner ordner;
    const std::string beispiel = Beispiel("arbeit.txt");
    const char* voll = std::getenv("MIRELUND_VOLLE_GROESSE");
    const std::size_t groesse = (voll && *voll && std::string(voll) != "0" ? std::size_t{200} : 20) << 20;
    std::string arbeit;
    arbeit.reserve(groesse + beispiel.size());
    while (arbeit.size() < groesse) // read in parts, summed up in parts
        arbeit += beispiel;
    const std::string name = ordner / "arbeit.txt", schluessel = ordner / "schluessel.txt";
    SchreibeDatei(name, arbeit);
    SchreibeDatei(schluessel, Beispiel("schluessel.txt"));
    int code = -1;
    const Eingabe e{name, schluessel, "T", 0, {}};
    const std::vector<std::string> allein = Lauf(e, ordner / "allein.txt", code);
    ASSERT_EQ(code, 0);

    auto threadsDesProzesses = [] {
        std::ifstream status("/proc/self/status");
        for (std::string zeile; std::getline(status, zeile);)
            if (zeile.rfind("Threads:", 0) == 0)
                return std::stoi(zeile.substr(8));
        return -1;
    };
    const int vorher = threadsDesProzesses();
    ASSERT_GT(vorher, 0);
    std::atomic<bool> fertig{false};
    std::atomic<int> hoechstens{0};
    std::thread zaehler([&] {
        while (!fertig.load()) {
            int n = threadsDesProzesses();
            if (n > hoechstens.load())
                hoechstens.store(n);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::atomic<int> abweichend{0};
    std::vector<std::thread> hosts;
    for (int t = 0; t < anzahlThreads; ++t)
        hosts.emplace_back([&, t] {
            for (int k = 0; k < 3; ++k) {
                const std::string ergebnis = ordner / ("e-" + std::to_string(t) + "-" + std::to_string(k) + ".txt");
                int c = -1;
                if (!Gleich(Lauf(e, ergebnis, c), allein, ergebnis) || c != 0)
                    abweichend.fetch_add(1);
                ::unlink(ergebnis.c_str());
            }
        });
    for (auto& h : hosts)
        h.join();
    fertig.store(true);
    zaehler.join();
    EXPECT_EQ(abweichend.load(), 0);
    // the main thread, the counter, the hosts and the budget; and 2 for
    // threads whose join has returned while the kernel still takes them
    // down (a join returns when the thread's id is cleared, which comes
    // before its task leaves the list)
    const int grenze = vorher + 1 + anzahlThreads + static_cast<int>(std::thread::hardware_concurrency()) + 2;
    EXPECT_LE(hoechstens.load(), grenze) << "threads before: " << vorher
                                         << ", at most while calling: " << hoechstens.load();
    EXPECT_GT(hoechstens.load(), vorher + anzahlThreads / 2) << "the host threads were not seen";
}

} // namespace
