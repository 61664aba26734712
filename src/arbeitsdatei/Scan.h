// The scan of a work file's lines 64 bytes at a time: it classifies the
// bytes, finds the token starts that may matter and reads the keys among
// them with their values, calling on the reader only for what is rare.
// There is a scan for each way of classifying (plain code, SSE2, AVX2,
// AVX-512), each in a file of its own that is compiled for its processor;
// which of them a build has is set by the build, and which one runs is
// chosen at run time.
#pragma once

namespace mirelund {

class TLeser;

namespace scan {
// The loop of a scan and its step for a candidate (Scanschleife.h), for a
// way of classifying bytes; the reader and the stores it writes let it in.
template <class Klassen>
struct TScan;
} // namespace scan

// Scans the lines in [p, grenze) for the reader; p begins a line,
// grenze - 1 is a line end, and at least 64 readable bytes follow grenze.
// False when a NUL ended the content: what follows it is not scanned.
using Scanfunktion = bool (*)(TLeser& leser, const char* p, const char* grenze);

enum class Scanart {
    Beste,   // the fastest one this build and processor have
    Einfach, // plain code
    Sse2,
    Avx2,
    Avx512, // AVX-512BW
};

// The scan of the kind, or null where the build or the processor lacks it.
Scanfunktion Scan(Scanart art) noexcept;

// The scans of the kinds, each for its file.
bool ScanEinfach(TLeser& leser, const char* p, const char* grenze);
bool ScanSse2(TLeser& leser, const char* p, const char* grenze);
bool ScanAvx2(TLeser& leser, const char* p, const char* grenze);
bool ScanAvx512(TLeser& leser, const char* p, const char* grenze);

} // namespace mirelund
