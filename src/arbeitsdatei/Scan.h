// The scan of a work file's lines 64 bytes at a time: it classifies the
// bytes and hands the token starts that may matter to the reader.  There is
// a scan for each way of classifying (plain code, SSE2, AVX2), each in a
// file of its own that is compiled for its processor; which of them a build
// has is set by the build, and which one runs is chosen at run time.
#pragma once

#include <cstdint>

namespace mirelund {

// What the scan hands its candidates to.
class TKandidaten {
public:
    // A token start t that may matter: a quote, or a letter that begins a
    // token of three or more bytes and can begin a key (or a key with a
    // letter dropped).  rest holds the bits
    // of the bytes from t on that are no part of an unquoted token, as far
    // as the 64 bytes go.  Returns null, or the end of t's line if the line
    // has been read to it.
    virtual const char* Kandidat(const char* t, std::uint64_t rest) = 0;

protected:
    ~TKandidaten() = default;
};

// Scans the lines in [p, grenze); p begins a line, grenze - 1 is a line
// end, and at least 64 readable bytes follow grenze.  False when a NUL
// ended the content: what follows it is not scanned.
using Scanfunktion = bool (*)(TKandidaten& leser, const char* p, const char* grenze);

enum class Scanart {
    Beste,   // the fastest one this build and processor have
    Einfach, // plain code
    Sse2,
    Avx2,
};

// The scan of the kind, or null where the build or the processor lacks it.
Scanfunktion Scan(Scanart art) noexcept;

// The scans of the kinds, each for its file.
bool ScanEinfach(TKandidaten& leser, const char* p, const char* grenze);
bool ScanSse2(TKandidaten& leser, const char* p, const char* grenze);
bool ScanAvx2(TKandidaten& leser, const char* p, const char* grenze);

} // namespace mirelund
