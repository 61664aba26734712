#!/usr/bin/env bash
# The test suite under the sanitizers and memcheck (clang, valgrind).
#
# Usage: scripts/sanitizer.sh [asan] [tsan] [fuzz] [valgrind]   (default: all four)
#   asan      build-asan: every test under AddressSanitizer (with its leak
#             check) and UndefinedBehaviorSanitizer
#   tsan      build-tsan: Headerdaten from 32 threads under ThreadSanitizer
#   fuzz      build-fuzz: each fuzz target for MIRELUND_FUZZ_SEKUNDEN (20) s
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

# clang's runtimes of the sanitizers (the shared one of ASan for the library)
laufzeit=$(dirname "$(clang -print-file-name=libclang_rt.asan-x86_64.so)")

konfiguriere() { # folder, compile flags, link flags
  CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_C_FLAGS="$2" -DCMAKE_CXX_FLAGS="$2" \
    -DCMAKE_EXE_LINKER_FLAGS="$3" -DCMAKE_SHARED_LINKER_FLAGS="$3" >/dev/null
}

asan() {
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer (build-asan)"
  # the shared library cannot hold the runtime: all take the shared one
  konfiguriere build-asan \
    "-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1" \
    "-fsanitize=address,undefined -shared-libsan -Wl,-rpath,$laufzeit"
  cmake --build build-asan
  # verify_asan_link_order: the fault tests preload their shim before the runtime
  ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:detect_stack_use_after_return=1 \
  LSAN_OPTIONS=suppressions=$quelle/tests/robust/lsan.supp \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
}

tsan() {
  echo "== ThreadSanitizer (build-tsan)"
  # the static runtime: clang 14's shared one does not start on this system
  konfiguriere build-tsan "-fsanitize=thread -g -O1" "-fsanitize=thread"
  cmake --build build-tsan --target mirelund_nebenlaeufig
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
  valgrind -q --tool=helgrind --error-exitcode=99 "$threads"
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
