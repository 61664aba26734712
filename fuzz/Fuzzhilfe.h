// Shared by the fuzz targets: a check that ends the run with a message, so
// that the fuzzer keeps the input, and the entry points of libFuzzer.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* daten, std::size_t groesse);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzzhilfe {

// Shows a text with its bytes escaped, at most 200 of them.
inline std::string Zeige(std::string_view text)
{
    std::string aus = "\"";
    std::size_t n = 0;
    for (char zeichen : text) {
        const auto c = static_cast<unsigned char>(zeichen);
        if (++n > 200) {
            aus += "...";
            break;
        }
        if (c >= 32 && c < 127 && c != '\\' && c != '"') {
            aus += static_cast<char>(c);
        } else {
            char puffer[8];
            std::snprintf(puffer, sizeof puffer, "\\x%02X", c);
            aus += puffer;
        }
    }
    return aus + "\" (" + std::to_string(text.size()) + " bytes)";
}

[[noreturn]] inline void Fehlschlag(const char* datei, int zeile, const char* bedingung, const std::string& info)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", datei, zeile, bedingung, info.c_str());
    std::abort();
}

} // namespace fuzzhilfe

#define PRUEFE(bedingung, info)                                                                                        \
    do {                                                                                                               \
        if (!(bedingung))                                                                                              \
            ::fuzzhilfe::Fehlschlag(__FILE__, __LINE__, #bedingung, (info));                                           \
    } while (0)

namespace fuzzhilfe {

// Writes the bytes as the whole content of a file.
inline void Schreibe(const std::string& name, std::string_view bytes)
{
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    PRUEFE(fd >= 0, name + ": " + std::strerror(errno));
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        PRUEFE(n > 0, name + ": " + std::strerror(errno));
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
}

} // namespace fuzzhilfe

namespace fuzzhilfe {

// The bytes of a file, or false where it cannot be read.
inline bool Lies(const std::string& name, std::string& inhalt)
{
    inhalt.clear();
    FILE* f = std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    char puffer[65536];
    std::size_t n;
    while ((n = std::fread(puffer, 1, sizeof puffer, f)) > 0)
        inhalt.append(puffer, n);
    const bool gut = std::ferror(f) == 0;
    std::fclose(f);
    return gut;
}

// The targets on a pair of files take the work file, the separator line
// below and the key table; without the separator the input is the work
// file alone and the key table is empty.
constexpr std::string_view trenner = "\n#SCHLUESSELTABELLE#\n";

inline std::pair<std::string_view, std::string_view> Teile(std::string_view eingabe)
{
    if (auto pos = eingabe.find(trenner); pos != std::string_view::npos)
        return {eingabe.substr(0, pos), eingabe.substr(pos + trenner.size())};
    return {eingabe, {}};
}

// A folder of this process for the files of the inputs, in memory where
// /dev/shm can be written (a run syncs the files it saves), removed with
// what it holds when the process ends.
inline const std::string& Ordner()
{
    static const std::string ordner = [] {
        std::string basis =
            ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path().string();
        std::string muster = basis + "/mirelund-fuzz-XXXXXX";
        PRUEFE(::mkdtemp(muster.data()) != nullptr, muster + ": " + std::strerror(errno));
        return muster;
    }();
    static const bool aufgeraeumt = std::atexit([] {
                                        std::error_code ec;
                                        std::filesystem::remove_all(Ordner(), ec);
                                    }) == 0;
    (void)aufgeraeumt;
    return ordner;
}

// The work file and the key table of the inputs, as files in the folder.
struct TDateipaar {
    std::string Arbeit = Ordner() + "/arbeit.txt";
    std::string Schluessel = Ordner() + "/schluessel.txt";

    // Writes the two files of an input; gives their contents.
    std::pair<std::string_view, std::string_view> Schreibe(const std::uint8_t* daten, std::size_t groesse) const
    {
        const auto teile = Teile(std::string_view(reinterpret_cast<const char*>(daten), groesse));
        fuzzhilfe::Schreibe(Arbeit, teile.first);
        fuzzhilfe::Schreibe(Schluessel, teile.second);
        return teile;
    }
};

// The lines of a file's content as an editor counts them: CR LF, LF and CR
// each end one line, a last line without an end counts.  The readers take
// the content up to its first NUL byte, so the lines end there.
inline std::vector<std::string_view> Zeilen(std::string_view inhalt)
{
    inhalt = inhalt.substr(0, inhalt.find('\0'));
    std::vector<std::string_view> zeilen;
    std::size_t von = 0;
    for (std::size_t i = 0; i < inhalt.size(); ++i)
        if (inhalt[i] == '\r' || inhalt[i] == '\n') {
            zeilen.push_back(inhalt.substr(von, i - von));
            if (inhalt[i] == '\r' && i + 1 < inhalt.size() && inhalt[i + 1] == '\n')
                ++i;
            von = i + 1;
        }
    if (von < inhalt.size())
        zeilen.push_back(inhalt.substr(von));
    return zeilen;
}

// The line on which a content's first NUL byte stands, as an editor counts
// it (after a line break: the line that begins with it); 0 without one.  The
// check warns there, also where the line holds nothing before the NUL.
inline std::size_t NulZeile(std::string_view inhalt)
{
    const std::size_t nul = inhalt.find('\0');
    if (nul == std::string_view::npos)
        return 0;
    const std::size_t vorher = Zeilen(inhalt.substr(0, nul)).size();
    const bool amZeilenanfang = nul == 0 || inhalt[nul - 1] == '\r' || inhalt[nul - 1] == '\n';
    return amZeilenanfang ? vorher + 1 : vorher;
}

// Whether a finding is the warning about the first NUL byte.
inline bool IstNulBefund(std::string_view text) { return text.starts_with("NUL-Byte"); }

// A report (CR LF) without the text of its line nr (from 1): the lines that
// may differ between two runs (the time of line 12).
inline std::string OhneZeile(const std::string& text, std::size_t nr)
{
    std::size_t von = 0;
    for (std::size_t i = 1; i < nr && von != std::string::npos; ++i)
        if ((von = text.find("\r\n", von)) != std::string::npos)
            von += 2;
    const std::size_t bis = von == std::string::npos ? von : text.find("\r\n", von);
    return bis == std::string::npos ? text : text.substr(0, von) + text.substr(bis);
}

// The lines of a report (CR LF) under a heading, up to the next heading or
// separator line.
inline std::size_t ZeilenUnter(const std::string& bericht, std::string_view ueberschrift)
{
    std::size_t n = 0;
    bool darunter = false;
    for (std::size_t von = 0; von < bericht.size();) {
        std::size_t bis = bericht.find("\r\n", von);
        if (bis == std::string::npos)
            bis = bericht.size();
        std::string_view zeile(bericht.data() + von, bis - von);
        if (zeile.substr(0, 2) != "  ")
            darunter = zeile == ueberschrift;
        else if (darunter)
            ++n;
        von = bis + 2;
    }
    return n;
}

// The JSON document (parsed, a nlohmann::json) has for each list as many
// entries as the report of the same files has lines under its heading.
template <class Json>
void PruefeListen(const std::string& bericht, const Json& d, const std::string& info)
{
    auto zeilen = [&](const char* liste, std::size_t n) { return (d.at(liste).size() + n - 1) / n; };
    const std::pair<std::string_view, std::size_t> je[] = {
        {"Arbeitsnummer(n):", zeilen("arbeitsnummern", 7)},
        {"Arbeitsbereich (TK25):", zeilen("arbeitsbereiche", 11)},
        {"Linien- Schleifennummer(n):", zeilen("liniennummern", 7)},
        {"Vermessungsstelle(n):", d.at("vermessungsstellen").size()},
        {"Beobachter:", d.at("beobachter").size()},
        {"Instrument(e):", d.at("instrumente").size()},
        {"Lattenpaar(e):", 2 * d.at("lattenpaare").size()},
        {"Ablesefolge(n):", d.at("ablesefolgen").size()},
        {"Vorg. Messgenauigkeit(en):", d.at("messgenauigkeiten").size()},
        {"Messzeitraum:", d.at("messzeitraeume").size()},
    };
    for (const auto& [ueberschrift, anzahl] : je)
        PRUEFE(ZeilenUnter(bericht, ueberschrift) == anzahl,
               info + ": " + std::string(ueberschrift) + " has " + std::to_string(ZeilenUnter(bericht, ueberschrift)) +
                   " lines, the JSON " + std::to_string(anzahl) + " entries for them");
}

} // namespace fuzzhilfe
