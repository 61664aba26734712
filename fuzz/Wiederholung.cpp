// Runs the inputs named on the command line through a fuzz target once each,
// without the fuzzer: files, or folders of files.  Options (arguments that
// begin with "-") are ignored, so the same command line serves the libFuzzer
// build.  Used by the regression tests of builds without libFuzzer.
#include "Fuzzhilfe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

int Laufe(const std::filesystem::path& datei)
{
    std::ifstream f(datei, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "cannot read %s\n", datei.c_str());
        return 1;
    }
    std::vector<char> daten((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(daten.data()), daten.size());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int fehler = 0;
    std::size_t anzahl = 0;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg.empty() || arg[0] == '-')
            continue;
        std::filesystem::path pfad(argv[i]);
        if (std::filesystem::is_directory(pfad)) {
            std::vector<std::filesystem::path> dateien;
            for (const auto& e : std::filesystem::directory_iterator(pfad))
                if (e.is_regular_file())
                    dateien.push_back(e.path());
            std::sort(dateien.begin(), dateien.end());
            for (const auto& d : dateien) {
                fehler |= Laufe(d);
                ++anzahl;
            }
        } else {
            fehler |= Laufe(pfad);
            ++anzahl;
        }
    }
    std::printf("%zu inputs run\n", anzahl);
    return fehler;
}
