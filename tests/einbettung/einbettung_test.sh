#!/usr/bin/env bash
# mirelund added to a parent project with add_subdirectory: the parent
# configures without GoogleTest (finding it is forbidden) and without a
# build type, its checks (eltern/CMakeLists.txt) hold, and its host, built
# against mirelund::mirelund, writes the report of the bundled sample.
# Environment: QUELLE (source), ARBEIT (scratch folder), CMAKE,
# CMAKE_GENERATOR, CC, CXX.
set -euo pipefail
fehler() { echo "FAILED: $*" >&2; exit 1; }
rm -rf "$ARBEIT"
mkdir -p "$ARBEIT"
"$CMAKE" -S "$QUELLE/tests/einbettung/eltern" -B "$ARBEIT/bau" -G "$CMAKE_GENERATOR" \
  -DCMAKE_C_COMPILER="$CC" -DCMAKE_CXX_COMPILER="$CXX" \
  -DMIRELUND_QUELLE="$QUELLE" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$ARBEIT/konfiguration.log" 2>&1 \
  || { cat "$ARBEIT/konfiguration.log" >&2; fehler "the parent does not configure"; }
"$CMAKE" --build "$ARBEIT/bau" >"$ARBEIT/bau.log" 2>&1 || { tail -40 "$ARBEIT/bau.log" >&2; fehler "the parent does not build"; }
# only the library's own parts are built for the parent
if grep -qE 'mirelund_(tests|aussen|generator)|fuzz_' "$ARBEIT/bau.log"; then
  fehler "the parent built mirelund's tests or tools"
fi
cp -p "$QUELLE/examples/arbeit.txt" "$QUELLE/examples/schluessel.txt" "$ARBEIT/"
gast=$(find "$ARBEIT/bau" -name gast -type f -perm -u+x | head -n 1)
[ -n "$gast" ] || fehler "no host gast"
(cd "$ARBEIT" && "$gast" arbeit.txt schluessel.txt ergebnis.txt) || fehler "the host failed"
[ "$(sed -n 2p "$ARBEIT/ergebnis.txt")" = $'Eingebettet\r' ] || fehler "the report has not the host's title"
echo "einbettung: ok"
