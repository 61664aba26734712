#!/usr/bin/env bash
# Builds mirelund and runs it on the bundled sample; shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh basis
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELUND_TESTS=OFF >/dev/null
cmake --build build
./build/mirelund examples/arbeit.txt examples/schluessel.txt build/ergebnis.txt "Beispielauswertung"
echo "Bericht in build/ergebnis.txt:"
iconv -f WINDOWS-1252 -t UTF-8 build/ergebnis.txt | tr -d '\r'
