#!/usr/bin/env bash
# Builds everything and runs all tests, phase by phase.
#
# A phase that fails does not stop the later ones. At the end comes one line
# per phase (its name, passed or failed, and for phases that run ctest the
# counts of their tests), then a last line "N passed, M failed" over the
# phases. The exit status is 1 when any phase failed, else 0.
#
# A phase is one line below: phase NAME COMMAND [ARGUMENTS...]
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

protokolle=build-log/test
rm -rf "$protokolle"
mkdir -p "$protokolle"
zusammenfassung=()
bestanden=0
fehlgeschlagen=0

# The counts of every ctest run in a phase's output, summed: "P passed, F failed, S skipped of T tests".
ctest_zahlen() {
  awk '
    /^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+/ { gesamt += $NF; fehler += $4; gefunden = 1 }
    /^[ \t]*[0-9]+ - .*\(Skipped\)$/ { skip++ }
    END { if (gefunden) printf "%d passed, %d failed, %d skipped of %d tests", gesamt - fehler - skip, fehler, skip, gesamt }
  ' "$1"
}

phase() {
  local name=$1
  shift
  local protokoll=$protokolle/$name.log
  echo "=== phase $name: $*"
  "$@" 2>&1 | tee "$protokoll"
  local status=${PIPESTATUS[0]}
  local ergebnis=passed
  if [ "$status" -eq 0 ]; then
    bestanden=$((bestanden + 1))
  else
    ergebnis="failed (exit status $status)"
    fehlgeschlagen=$((fehlgeschlagen + 1))
  fi
  local zahlen
  zahlen=$(ctest_zahlen "$protokoll")
  zusammenfassung+=("$(printf '%-14s %s%s' "$name" "$ergebnis" "${zahlen:+ ($zahlen)}")")
  echo "=== phase $name: $ergebnis"
}

baue_tests() { cmake --preset tests && cmake --build --preset tests; }
# the README's first command, installing into a prefix of its own; the installed program runs
beispiel() { scripts/beispiel.sh "$PWD/$protokolle/praefix" && "$protokolle/praefix/bin/mirelund" --version; }

if [ "$(id -u)" -eq 0 ]; then
  echo "Running as root: the tests of files root may read and write anyway (a read-only result file or folder, an unreadable input) are skipped."
fi

# the packages the tests need (apt-get, as root or through sudo)
phase dependencies scripts/abhaengigkeiten.sh alle
# the preset tests: Release with the tests, in the folder build
phase build baue_tests
phase ctest ctest --preset tests -j "$(nproc)"
phase example beispiel
# the 32-bit and the 64-bit Windows DLL under Wine, and the same reports as the Linux build
phase wine-i686 tests/wine/run.sh --arch i686 build
phase wine-x86_64 tests/wine/run.sh --arch x86_64 build
# both DLLs under load: a large work file, calls from several host threads at once
phase load-i686 tests/wine/last.sh --arch i686 build
phase load-x86_64 tests/wine/last.sh --arch x86_64 build
# the page in the browser (WebAssembly) in headless Chromium against the Linux build
phase web tests/web/run.sh build
# the release packages (scripts/pakete.sh) as a user gets them
phase packages tests/pakete/run.sh
# the sanitizers, the fuzz targets for a short time, memcheck and helgrind on the build
phase asan scripts/sanitizer.sh asan
phase tsan scripts/sanitizer.sh tsan
phase fuzz scripts/sanitizer.sh fuzz
phase valgrind env MIRELUND_CLI=build/mirelund scripts/sanitizer.sh valgrind

echo
echo "=== summary (logs in $protokolle/)"
for zeile in "${zusammenfassung[@]}"; do
  echo "$zeile"
done
if [ "$(id -u)" -eq 0 ]; then
  echo "(run as root: some tests were skipped, see above)"
fi
echo "$bestanden passed, $fehlgeschlagen failed"
[ "$fehlgeschlagen" -eq 0 ]
