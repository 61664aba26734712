#!/usr/bin/env bash
# Benchmark of the main job against `wc -l` and `cat` on the same generated
# files.  Modes:
#   bench/run.sh [--runs N] [--sizes "BYTES ..."]   speed and memory (default: 100 MB and 1 GB)
#   bench/run.sh --scaling [--runs N] [--base BYTES] 1x against 8x, also 100,000 observers and
#                                                    work numbers and the adversarial file
#   bench/run.sh --smoke                             small files, checks only that the job succeeds
#                                                    and that several processors give the report of one
#   bench/run.sh --wine [--runs N] [--sizes ...]     the 32-bit and the 64-bit DLL under Wine against
#                                                    the Linux command line (default: 1 GB)
#   bench/run.sh --json [--runs N] [--sizes ...]     the JSON document (--json) against the text
#                                                    report, both with --still (default: 1 GB)
#   bench/run.sh --pruefen [--runs N] [--sizes ...]  the check (--pruefen) and a run that counts the
#                                                    findings against a run with --still (default: 1 GB)
# Options: --build-dir DIR (default build-bench; built with the preset bench,
#            Release, if missing),
#          --work-dir DIR (default: a new folder under /tmp, removed at the end),
#          --main FILE (another build of the command line, to compare with).
set -euo pipefail
cd "$(dirname "$0")/.."

modus=speed
runs=5
sizes="100000000 1000000000"
sizes_gegeben=""
base=128000000
build=build-bench # the folder of the preset bench
konfiguration=(--preset bench) bau=(--preset bench)
work=""
anderes=""

while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) modus=smoke ;;
    --scaling) modus=scaling ;;
    --pruefen) modus=pruefen; sizes=${sizes_gegeben:-1000000000} ;;
    --json) modus=json; sizes=${sizes_gegeben:-1000000000} ;;
    --wine) modus=wine; sizes=${sizes_gegeben:-1000000000} ;;
    --runs) runs=$2; shift ;;
    --sizes) sizes=$2; sizes_gegeben=$2; shift ;;
    --base) base=$2; shift ;;
    --build-dir)
      build=$2
      konfiguration=(--preset bench -B "$2") bau=("$2" --target mirelund_cli mirelund_generator)
      shift ;;
    --work-dir) work=$2; shift ;;
    --main) anderes=$2; shift ;;
    *) echo "unknown option $1" >&2; exit 64 ;;
  esac
  shift
done

if [ ! -x "$build/mirelund" ] || [ ! -x "$build/mirelund_generator" ]; then
  cmake "${konfiguration[@]}" >/dev/null
  cmake --build "${bau[@]}" >/dev/null # mirelund_cli and mirelund_generator
fi
main=$(cd "$build" && pwd)/mirelund
[ -n "$anderes" ] && main=$(realpath "$anderes")
gen=$(cd "$build" && pwd)/mirelund_generator

if [ -z "$work" ]; then
  work=$(mktemp -d /tmp/mirelund-bench.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work"
# The shell itself keeps the C locale (decimal points); the main job runs
# with German regional settings where the machine has them.
export LC_ALL=C
jobloc=${BENCH_LOCALE:-}
if [ -z "$jobloc" ]; then
  if locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then jobloc=de_DE.UTF-8; else jobloc=C.UTF-8; fi
fi

zeit=/usr/bin/time
if [ "$modus" != smoke ] && ! [ -x "$zeit" ]; then
  echo "/usr/bin/time is missing: scripts/abhaengigkeiten.sh alle installs it" >&2
  exit 1
fi

# Runs the command once; prints "seconds kilobytes": the wall time from the
# shell's clock (microseconds), the peak memory from /usr/bin/time.
messe() {
  local out="$work/time.out" t0 t1
  t0=$EPOCHREALTIME
  LC_ALL=$jobloc "$zeit" -f '%M' -o "$out" "$@" >/dev/null
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $(cat "$out")"
}

# Runs the main job once and fails loudly unless it succeeded.
job() {
  local arbeit=$1 schluessel=$2
  rm -f "$work/ergebnis.txt"
  if ! LC_ALL=$jobloc "$main" --still "$arbeit" "$schluessel" "$work/ergebnis.txt" "Benchmark" >/dev/null; then
    echo "main job failed on $arbeit" >&2
    exit 1
  fi
  grep -q '^Messzeitraum:' "$work/ergebnis.txt" || { echo "incomplete report for $arbeit" >&2; exit 1; }
}

median() { sort -g | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "inf" }'; }

generiere() { # file key-table args...
  local a=$1 s=$2
  shift 2
  "$gen" "$@" "$a" "$s"
}

# Median wall time of the main job over $runs runs (after one warm-up).
job_median() {
  local a=$1 s=$2 t=()
  job "$a" "$s"
  for _ in $(seq "$runs"); do
    t+=("$(messe "$main" "$a" "$s" "$work/ergebnis.txt" Benchmark | cut -d' ' -f1)")
  done
  printf '%s\n' "${t[@]}" | median
}

case "$modus" in
smoke)
  generiere "$work/a.txt" "$work/s.txt" --bytes 2000000 --seed 7
  job "$work/a.txt" "$work/s.txt"
  generiere "$work/f.txt" "$work/fs.txt" --strecken 300 --feindlich
  job "$work/f.txt" "$work/fs.txt"
  # A file large enough to be read in parts at the same time gives the
  # report of one processor (taskset), all but the current time (line 12).
  if command -v taskset >/dev/null; then
    generiere "$work/g.txt" "$work/gs.txt" --bytes 40000000 --seed 11
    # (the same result name: it is part of the report)
    eine=$(taskset -cp $$ | sed 's/.*: *//; s/[-,].*//') # the first processor this shell may use
    LC_ALL=$jobloc taskset -c "$eine" "$main" "$work/g.txt" "$work/gs.txt" "$work/viele.txt" Benchmark >/dev/null
    mv "$work/viele.txt" "$work/einer.txt"
    LC_ALL=$jobloc "$main" "$work/g.txt" "$work/gs.txt" "$work/viele.txt" Benchmark >/dev/null
    if ! cmp -s <(sed 12d "$work/viele.txt") <(sed 12d "$work/einer.txt"); then
      echo "the report of several processors differs from that of one" >&2
      diff <(sed 12d "$work/viele.txt") <(sed 12d "$work/einer.txt") | head -20 >&2
      exit 1
    fi
    [ "$(wc -l < "$work/viele.txt")" -gt 100 ] || { echo "report too short" >&2; exit 1; }
  fi
  echo "benchmark smoke test: ok"
  ;;

speed)
  printf '%-12s %10s %10s %10s %8s %8s %12s %12s\n' size main_s wc_s cat_s main/wc main/cat main_peak_MiB limit_MiB
  for size in $sizes; do
    a="$work/arbeit-$size.txt" s="$work/schluessel-$size.txt"
    generiere "$a" "$s" --bytes "$size" --seed 1
    bytes=$(stat -c %s "$a")
    # warm-up: page cache, binaries
    job "$a" "$s"; wc -l "$a" >/dev/null; cat "$a" >/dev/null
    tm=() mm=() tw=() tc=()
    for _ in $(seq "$runs"); do
      job "$a" "$s" # checks the job before it is timed
      read -r t m < <(messe "$main" "$a" "$s" "$work/ergebnis.txt" Benchmark)
      tm+=("$t") mm+=("$m")
      read -r t _ < <(messe wc -l "$a"); tw+=("$t")
      read -r t _ < <(messe sh -c 'cat "$1" > /dev/null' sh "$a"); tc+=("$t")
    done
    m_main=$(printf '%s\n' "${tm[@]}" | median)
    m_wc=$(printf '%s\n' "${tw[@]}" | median)
    m_cat=$(printf '%s\n' "${tc[@]}" | median)
    m_mem=$(printf '%s\n' "${mm[@]}" | median)
    printf '%-12s %10s %10s %10s %8s %8s %12s %12s\n' "$bytes" "$m_main" "$m_wc" "$m_cat" \
      "$(ratio "$m_main" "$m_wc")" "$(ratio "$m_main" "$m_cat")" \
      "$(awk -v k="$m_mem" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$(awk -v b="$bytes" 'BEGIN { printf "%.1f", 1.2 * b / 1048576 + 32 }')"
    rm -f "$a" "$s"
  done
  ;;

pruefen)
  # the three alternately, so that the machine's moods fall on all alike
  printf '%-12s %10s %10s %10s %12s %12s %12s\n' size still_s count_s check_s count/still check/still check_MiB
  for size in $sizes; do
    a="$work/arbeit-$size.txt" s="$work/schluessel-$size.txt"
    generiere "$a" "$s" --bytes "$size" --seed 1
    bytes=$(stat -c %s "$a")
    job "$a" "$s"
    ts=() tz=() tp=() mp=()
    for _ in $(seq "$runs"); do
      # (each through a shell that keeps stderr, the line of the counting run, away)
      read -r t _ < <(messe sh -c '"$@" 2>/dev/null' sh "$main" --still "$a" "$s" "$work/ergebnis.txt" B); ts+=("$t")
      read -r t _ < <(messe sh -c '"$@" 2>/dev/null' sh "$main" "$a" "$s" "$work/ergebnis.txt" B); tz+=("$t")
      read -r t m < <(messe sh -c '"$1" --pruefen "$2" "$3" > /dev/null; [ $? -le 2 ]' sh "$main" "$a" "$s")
      tp+=("$t") mp+=("$m")
    done
    m_s=$(printf '%s\n' "${ts[@]}" | median)
    m_z=$(printf '%s\n' "${tz[@]}" | median)
    m_p=$(printf '%s\n' "${tp[@]}" | median)
    m_m=$(printf '%s\n' "${mp[@]}" | median)
    printf '%-12s %10s %10s %10s %12s %12s %12s\n' "$bytes" "$m_s" "$m_z" "$m_p" "$(ratio "$m_z" "$m_s")" \
      "$(ratio "$m_p" "$m_s")" "$(awk -v k="$m_m" 'BEGIN { printf "%.1f", k / 1024 }')"
    rm -f "$a" "$s"
  done
  ;;

json)
  # the two alternately, so that the machine's moods fall on both alike
  printf '%-12s %10s %10s %10s %14s %12s %12s\n' size report_s json_s json/report report_MiB json_MiB json_bytes
  for size in $sizes; do
    a="$work/arbeit-$size.txt" s="$work/schluessel-$size.txt"
    generiere "$a" "$s" --bytes "$size" --seed 1
    bytes=$(stat -c %s "$a")
    job "$a" "$s"
    LC_ALL=$jobloc "$main" --still --json "$a" "$s" "$work/ergebnis.json" B # warm-up, and a check that it works
    tb=() mb=() tj=() mj=()
    for _ in $(seq "$runs"); do
      read -r t m < <(messe "$main" --still "$a" "$s" "$work/ergebnis.txt" B); tb+=("$t") mb+=("$m")
      read -r t m < <(messe "$main" --still --json "$a" "$s" "$work/ergebnis.json" B); tj+=("$t") mj+=("$m")
    done
    m_b=$(printf '%s\n' "${tb[@]}" | median)
    m_j=$(printf '%s\n' "${tj[@]}" | median)
    printf '%-12s %10s %10s %10s %14s %12s %12s\n' "$bytes" "$m_b" "$m_j" "$(ratio "$m_j" "$m_b")" \
      "$(awk -v k="$(printf '%s\n' "${mb[@]}" | median)" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$(awk -v k="$(printf '%s\n' "${mj[@]}" | median)" 'BEGIN { printf "%.1f", k / 1024 }')" \
      "$(stat -c %s "$work/ergebnis.json")"
    rm -f "$a" "$s"
  done
  ;;

wine)
  # The DLLs' load host (tests/wine/last.c) makes one Headerdaten call and
  # prints its time, taken around the call (Wine's start is not in it), and
  # the process's peak working set.  Linux and the two DLLs alternately.
  quelle=$PWD
  for preset in windows-i686 windows-x86_64; do
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" --target mirelund_last >/dev/null
  done
  for a in "i686 build-win win32" "x86_64 build-win64 win64"; do
    read -r _ bau winearch <<<"$a"
    bau=$quelle/$bau
    (. "$quelle/tests/wine/umgebung.sh" && deutsch) >/dev/null
  done
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" TZ=UTC
  dll() { # arch folder winearch work key: "seconds peak_KiB"
    local zeile
    zeile=$(cd "$work" && WINEPREFIX=$quelle/$2/wineprefix WINEARCH=$3 LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
      wine "$quelle/$2/mirelund_last.exe" gross "$(basename "$4")" "$(basename "$5")" dll-ergebnis.txt B </dev/null | tr -d '\r')
    case "$zeile" in code=0\ *) ;; *) echo "the $1 DLL failed: $zeile" >&2; exit 1 ;; esac
    awk '{ for (i = 1; i <= NF; ++i) { split($i, kv, "="); w[kv[1]] = kv[2] } }
      END { printf "%s %d\n", w["seconds"], w["peak_working_set"] / 1024 }' <<<"$zeile"
  }
  printf '%-12s %10s %10s %10s %10s %10s %12s %12s %12s\n' size linux_s dll32_s dll64_s 32/linux 64/linux \
    linux_MiB dll32_MiB dll64_MiB
  for size in $sizes; do
    a="$work/arbeit-$size.txt" s="$work/schluessel-$size.txt"
    generiere "$a" "$s" --bytes "$size" --seed 1
    bytes=$(stat -c %s "$a")
    job "$a" "$s"
    dll i686 build-win win32 "$a" "$s" >/dev/null # warm-up
    dll x86_64 build-win64 win64 "$a" "$s" >/dev/null
    tl=() ml=() t32=() m32=() t64=() m64=()
    for _ in $(seq "$runs"); do
      read -r t m < <(messe "$main" --still "$a" "$s" "$work/ergebnis.txt" B); tl+=("$t") ml+=("$m")
      read -r t m < <(dll i686 build-win win32 "$a" "$s"); t32+=("$t") m32+=("$m")
      read -r t m < <(dll x86_64 build-win64 win64 "$a" "$s"); t64+=("$t") m64+=("$m")
    done
    m_l=$(printf '%s\n' "${tl[@]}" | median) m_32=$(printf '%s\n' "${t32[@]}" | median)
    m_64=$(printf '%s\n' "${t64[@]}" | median)
    mib() { awk -v k="$(printf '%s\n' "$@" | median)" 'BEGIN { printf "%.1f", k / 1024 }'; }
    printf '%-12s %10s %10s %10s %10s %10s %12s %12s %12s\n' "$bytes" "$m_l" "$m_32" "$m_64" \
      "$(ratio "$m_32" "$m_l")" "$(ratio "$m_64" "$m_l")" "$(mib "${ml[@]}")" "$(mib "${m32[@]}")" "$(mib "${m64[@]}")"
    rm -f "$a" "$s"
  done
  for p in "$quelle/build-win/wineprefix" "$quelle/build-win64/wineprefix"; do WINEPREFIX=$p wineserver -k 2>/dev/null || true; done
  ;;

scaling)
  # sections of one generated file at the base size
  generiere "$work/probe.txt" "$work/probe-s.txt" --bytes "$base" --seed 3
  n=$(grep -c '^VERSION' "$work/probe.txt" || true)
  rm -f "$work/probe.txt" "$work/probe-s.txt"
  printf '%-34s %10s %10s %10s\n' case 1x_s 8x_s 8x/1x
  paar() { # name, args for 1x, args for 8x
    local name=$1 a1=$2 a8=$3
    # shellcheck disable=SC2086
    generiere "$work/e1.txt" "$work/s1.txt" $a1
    # shellcheck disable=SC2086
    generiere "$work/e8.txt" "$work/s8.txt" $a8
    local t1 t8
    t1=$(job_median "$work/e1.txt" "$work/s1.txt")
    t8=$(job_median "$work/e8.txt" "$work/s8.txt")
    printf '%-34s %10s %10s %10s\n' "$name" "$t1" "$t8" "$(ratio "$t8" "$t1")"
    rm -f "$work"/e1.txt "$work"/e8.txt "$work"/s1.txt "$work"/s8.txt
  }
  paar "default ($n sections at 1x)" "--strecken $n --seed 3" "--strecken $((8 * n)) --seed 3"
  paar "12,500 -> 100,000 observers+work nrs" \
    "--strecken $n --beobachter 12500 --arbeitsnummern 12500 --seed 3" \
    "--strecken $((8 * n)) --beobachter 100000 --arbeitsnummern 100000 --seed 3"
  paar "adversarial" "--strecken $n --feindlich --seed 3" "--strecken $((8 * n)) --feindlich --seed 3"
  ;;
esac
