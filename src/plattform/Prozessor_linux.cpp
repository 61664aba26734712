// Linux: the processor's features, from the compiler's run-time detection.
#include "plattform/Prozessor.h"

namespace mirelund::plattform {

// Settles each answer at compile time where the target decides it, and otherwise by a detection
// that runs on the first call and is then kept in a function-local static.
bool HatSse2() noexcept
{
#if defined(__x86_64__) || defined(__SSE2__)
    return true;
#elif defined(__i386__) && (defined(__GNUC__) || defined(__clang__))
    static const bool hat = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("sse2") != 0;
    }();
    return hat;
#else
    return false;
#endif
}

bool HatAvx2() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const bool hat = [] {
        // Fills the data __builtin_cpu_supports reads, which is needed when this runs before the
        // constructors.
        __builtin_cpu_init();
        // All three must be present: AVX2 without BMI1 or BMI2 gives false.
        return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
               __builtin_cpu_supports("bmi2") != 0;
    }();
    return hat;
#else
    return false;
#endif
}

bool HatAvx512bw() noexcept
{
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // (the compiler's detection also asks whether the system saves the registers)
    static const bool hat = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0 &&
               __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0;
    }();
    return hat;
#else
    return false;
#endif
}

} // namespace mirelund::plattform
