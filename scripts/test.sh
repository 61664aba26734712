#!/usr/bin/env bash
# Builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh alle
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELUND_TESTS=ON
cmake --build build
ctest --test-dir build --output-on-failure -j "$(nproc)"
# the 32-bit Windows DLL under Wine, and the same reports as the Linux build
tests/wine/run.sh build
# the sanitizers, the fuzz targets for a short time, memcheck on the command line
MIRELUND_CLI=build/mirelund scripts/sanitizer.sh
