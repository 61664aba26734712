#!/usr/bin/env bash
# The test suite under the sanitizers and memcheck (clang, valgrind).
#
# Usage: scripts/sanitizer.sh [asan] [tsan] [fuzz] [valgrind]   (default: all four)
#   asan      the preset asan (build-asan): every test under AddressSanitizer
#             (with its leak check) and UndefinedBehaviorSanitizer
#   tsan      the preset tsan (build-tsan): Headerdaten from 32 threads under
#             ThreadSanitizer
#   fuzz      the preset fuzz (build-fuzz): each fuzz target for
#             MIRELUND_FUZZ_SEKUNDEN (20) s
#   valgrind  the command line of build (MIRELUND_CLI) under memcheck on the
#             bundled sample and on a work file with a bad code: no error, no
#             leak; the test of 32 threads of that build under helgrind
set -euo pipefail
cd "$(dirname "$0")/.."
quelle=$PWD
schritte=("$@")
[ ${#schritte[@]} -gt 0 ] || schritte=(asan tsan fuzz valgrind)
jobs=$(nproc)
export LC_ALL=de_DE.UTF-8 TZ=UTC

asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
  # the shared library cannot hold the runtime: all take clang's shared one
  # (cmake/Sanitizer.cmake finds it and links it)
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  # The test preset sets the sanitizers' options: the leak check with
  # tests/robust/lsan.supp, UBSan's stack traces and halt on error, and
  # verify_asan_link_order=0 since the fault tests preload their shim before
  # the runtime.
  ctest --preset asan -j "$jobs"
}

tsan() {
  echo "== ThreadSanitizer (build-tsan)"
  # the static runtime: clang 14's shared one does not start on this system
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan # the preset builds mirelund_nebenlaeufig only
  TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$quelle/tests/robust/tsan.supp" \
    build-tsan/mirelund_nebenlaeufig
}

fuzz() {
  echo "== fuzz targets (build-fuzz)"
  scripts/fuzz.sh "${MIRELUND_FUZZ_SEKUNDEN:-20}"
}

valgrind_lauf() {
  echo "== valgrind memcheck"
  local cli=${MIRELUND_CLI:-build/mirelund}
  if [ ! -x "$cli" ]; then
    echo "no command line program $cli: build it first (scripts/test.sh builds build/) or set MIRELUND_CLI" >&2
    return 1
  fi
  cli=$(realpath "$cli")
  local ordner
  ordner=$(mktemp -d)
  trap 'rm -rf "$ordner"' RETURN
  local vg=(valgrind -q --error-exitcode=99 --leak-check=full
            --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible)
  cp examples/arbeit.txt examples/schluessel.txt "$ordner/"
  (cd "$ordner" && "${vg[@]}" "$cli" arbeit.txt schluessel.txt ergebnis.txt Beispiel)
  [ -s "$ordner/ergebnis.txt" ]
  # the failure path: the job ends with code 22 and releases everything
  printf 'VERSION,14,BEOB,01x1\n' > "$ordner/falsch.txt"
  local rc=0
  (cd "$ordner" && "${vg[@]}" "$cli" falsch.txt schluessel.txt ergebnis2.txt 2>/dev/null) || rc=$?
  if [ "$rc" -ne 22 ]; then echo "memcheck on the failure path: exit status $rc" >&2; return 1; fi
  [ ! -e "$ordner/ergebnis2.txt" ]
  echo "memcheck: no error, no leak"

  # ThreadSanitizer does not see into ICU, which is not instrumented; helgrind
  # checks every instruction, ICU's collators included
  echo "== valgrind helgrind: Headerdaten from 32 threads"
  local threads=${MIRELUND_NEBENLAEUFIG:-$(dirname "$cli")/mirelund_nebenlaeufig}
  # (the count of the threads of 32 calls on large files is no business of
  # helgrind's, and would take it long)
  # (glibc's reuse of cached thread stacks, which threads made by other
  # threads get, is no race: tests/robust/helgrind.supp)
  valgrind -q --tool=helgrind --error-exitcode=99 --suppressions="$quelle/tests/robust/helgrind.supp" "$threads" \
    --gtest_filter=-Nebenlaeufig.ObergrenzeDerThreads
}

for s in "${schritte[@]}"; do
  case $s in
    asan) asan ;;
    tsan) tsan ;;
    fuzz) fuzz ;;
    valgrind) valgrind_lauf ;;
    *) echo "unknown step $s" >&2; exit 64 ;;
  esac
done
