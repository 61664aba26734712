#!/usr/bin/env bash
# Builds mirelund (the preset release, folder build-release) and runs it on
# the bundled sample; shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh basis
cmake --preset release >/dev/null
cmake --build --preset release
./build-release/mirelund examples/arbeit.txt examples/schluessel.txt build-release/ergebnis.txt "Beispielauswertung"
echo "Report in build-release/ergebnis.txt:"
iconv -f WINDOWS-1252 -t UTF-8 build-release/ergebnis.txt | tr -d '\r'
