#!/usr/bin/env bash
# Builds the page in the browser: the library for WebAssembly with
# Emscripten (preset web, build folder build-wasm), the page in build-web:
# index.html and mirelund.js (the worker's script with the module inside),
# nothing else.  Open build-web/index.html in a browser, or serve the folder.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh web # Emscripten, CMake, Ninja, nlohmann-json
# Emscripten's tools find their Node modules (acorn) here when the node in
# PATH is not Debian's
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --preset web >/dev/null
cmake --build --preset web -j "${MIRELUND_JOBS:-$(nproc)}"
ls -l build-web
