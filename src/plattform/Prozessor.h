// What the processor offers beyond the build's baseline, asked once at run
// time.  Linux: Prozessor_linux.cpp, Windows: Prozessor_windows.cpp.
#pragma once

namespace mirelund::plattform {

// Whether code built for SSE2 may run here (always with 64-bit x86).
bool HatSse2() noexcept;

// Whether code built for AVX2 (with BMI1 and BMI2) may run here.
bool HatAvx2() noexcept;

// Whether code built for AVX-512BW (with AVX-512F, BMI1 and BMI2) may run here.
bool HatAvx512bw() noexcept;

} // namespace mirelund::plattform
