// Shared by the fuzz targets: a check that ends the run with a message, so
// that the fuzzer keeps the input, and the entry points of libFuzzer.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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
