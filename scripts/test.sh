#!/usr/bin/env bash
# Builds everything and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh alle
# the preset tests: Release with the tests, in the folder build
cmake --preset tests
cmake --build --preset tests
ctest --preset tests -j "$(nproc)"
# the 32-bit and the 64-bit Windows DLL under Wine, and the same reports as
# the Linux build
tests/wine/run.sh --arch i686 build
tests/wine/run.sh --arch x86_64 build
# both DLLs under load: a large work file, calls from several host threads at once
tests/wine/last.sh --arch i686 build
tests/wine/last.sh --arch x86_64 build
# the page in the browser (WebAssembly) in headless Chromium against the Linux build
tests/web/run.sh build
# the sanitizers, the fuzz targets for a short time, memcheck on the command line
MIRELUND_CLI=build/mirelund scripts/sanitizer.sh
