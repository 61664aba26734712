#!/usr/bin/env bash
# The fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, libFuzzer).
#
# Usage: scripts/fuzz.sh [SEKUNDEN [ZIEL...]]
#   builds the preset fuzz (build-fuzz), makes the corpora from the seeds in
#   fuzz/saat, the bundled sample and the report cases, and runs each target
#   (default: all, at the same time) for SEKUNDEN seconds (default 20).  The targets:
#   arbeitsdatei, schluesseltabelle, zahl, headerdaten, the work file
#   reader with its plainer scans, arbeitsdatei_sse2 and arbeitsdatei_einfach,
#   the JSON document against the text report, headerdaten_json, and on the
#   same inputs (a work file, the line #SCHLUESSELTABELLE#, a key table) the
#   check through the C interface, pruefen, and the C interface's report, JSON
#   and reading functions, api.  Findings go to
#   build-fuzz/funde/<target>/, logs to build-fuzz/log/<target>.log.  The exit
#   status is not 0 when a target found a fault.
# Environment: MIRELUND_FUZZ_BUILD (another build folder for the preset),
#   MIRELUND_FUZZ_OPTIONEN (further libFuzzer options, e.g. "-jobs=4 -workers=4").
set -euo pipefail
cd "$(dirname "$0")/.."
quelle=$PWD
build=${MIRELUND_FUZZ_BUILD:-build-fuzz}
sekunden=${1:-20}
shift || true
ziele=("$@")
[ ${#ziele[@]} -gt 0 ] || ziele=(arbeitsdatei schluesseltabelle zahl headerdaten arbeitsdatei_sse2 arbeitsdatei_einfach
  headerdaten_json pruefen api)

# the preset fuzz: clang, ASan and UBSan, coverage for libFuzzer
konfiguration=(--preset fuzz) bau=(--preset fuzz)
if [ -n "${MIRELUND_FUZZ_BUILD:-}" ]; then
  konfiguration+=(-B "$build") bau=("$build")
fi
cmake "${konfiguration[@]}" >/dev/null
cmake --build "${bau[@]}" --target $(printf 'fuzz_%s ' "${ziele[@]}")

# --- corpora: seeds, the sample and every report case, and the cases'
# work files and key tables together for the targets on a pair of files
korpus=$build/korpus
paare=(headerdaten pruefen api)
mkdir -p "$korpus"/{arbeitsdatei,schluesseltabelle,zahl} "${paare[@]/#/$korpus/}"
for z in arbeitsdatei schluesseltabelle zahl "${paare[@]}"; do
  cp -f fuzz/saat/$z/* "$korpus/$z/" 2>/dev/null || true
done
n=0
for fall in examples tests/faelle/*; do
  n=$((n + 1))
  a=$fall/arbeit.txt; [ -f "$a" ] || a=examples/arbeit.txt
  s=$fall/schluessel.txt; [ -f "$s" ] || s=examples/schluessel.txt
  cp -f "$a" "$korpus/arbeitsdatei/fall$n"
  cp -f "$s" "$korpus/schluesseltabelle/fall$n"
  { cat "$a"; printf '\n#SCHLUESSELTABELLE#\n'; cat "$s"; } > "$korpus/headerdaten/fall$n"
  cp -f "$korpus/headerdaten/fall$n" "$korpus/pruefen/fall$n"
  cp -f "$korpus/headerdaten/fall$n" "$korpus/api/fall$n"
done
# the codes and numbers that the sample's lines carry
grep -oE '[-+$0-9A-Fa-fx]{1,12}' examples/arbeit.txt | sort -u | head -200 | while read -r t; do
  printf '%s' "$t" > "$korpus/zahl/beispiel-$(printf '%s' "$t" | md5sum | cut -c1-12)"
done

# --- runs
mkdir -p "$build/log"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LC_ALL=de_DE.UTF-8 TZ=UTC
pids=()
for z in "${ziele[@]}"; do
  art=${z%%_*} # the variants of a target share its seeds and dictionary
  # the targets of the C interface take the whole job's dictionary, and
  # smaller inputs: each runs the check and the job on files more than once
  woerterbuch=$art laenge=65536
  case $art in pruefen | api) woerterbuch=headerdaten laenge=8192 ;; esac
  mkdir -p "$build/funde/$z" "$korpus/$z"
  [ "$art" = "$z" ] || cp -f "$korpus/$art"/* "$korpus/$z/"
  # Each target in a folder of its own: with -jobs, libFuzzer writes the
  # jobs' logs (fuzz-N.log) into the current folder.
  rm -rf "$build/log/$z.jobs"
  mkdir -p "$build/log/$z.jobs"
  abs=$(cd "$build" && pwd) korpusabs=$(cd "$korpus/$z" && pwd)
  # shellcheck disable=SC2086
  (cd "$build/log/$z.jobs" && exec "$abs/fuzz_$z" -max_total_time="$sekunden" -max_len="$laenge" -timeout=25 \
    -rss_limit_mb=4096 -print_final_stats=1 -dict="$quelle/fuzz/$woerterbuch.dict" -artifact_prefix="$abs/funde/$z/" \
    ${MIRELUND_FUZZ_OPTIONEN:-} "$korpusabs") > "$build/log/$z.log" 2>&1 &
  pids+=($!)
done
fehler=0
for i in "${!ziele[@]}"; do
  z=${ziele[$i]}
  if wait "${pids[$i]}"; then
    # with -jobs the jobs' logs, which the main log repeats; else the main log
    logs=("$build/log/$z.jobs"/fuzz-*.log)
    [ -e "${logs[0]}" ] || logs=("$build/log/$z.log")
    echo "fuzz_$z: $(cat "${logs[@]}" | awk '/^stat::number_of_executed_units/ { n += $2 }
      /^stat::average_exec_per_sec/ { r += $2 } / cov: / { for (i = 1; i < NF; ++i) if ($i == "cov:") c = $(i + 1) }
      END { printf "%d runs, %d exec/s, cov %d", n, r, c }'), no finding"
  else
    echo "fuzz_$z: FINDING, see $build/log/$z.log and $build/funde/$z/" >&2
    tail -n 40 "$build/log/$z.log" >&2
    fehler=1
  fi
done
exit $fehler
