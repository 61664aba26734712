#!/usr/bin/env bash
# mirelund.dll under load, under Wine: builds the 32-bit DLL (--arch i686,
# the default: preset windows-i686, folder build-win) or the 64-bit one
# (--arch x86_64: preset windows-x86_64, folder build-win64) and its host
# program mirelund_last, uses the Wine prefix of tests/wine/run.sh for the
# architecture (made here if missing, German regional settings) and runs
#   1. a generated work file of about 300 MB through the DLL: code 0, the
#      same report as the Linux command line on the same files (all but
#      line 12, the time), and a peak working set of at most 0.3 x the
#      file + 64 MiB;
#   2. 8 host threads making 4 calls each at once, on a generated work file
#      of 40 MB (read in parts) and on the bundled sample: each report equal
#      to that of a call made alone.
# The Linux command line and the generator are those of the build folder
# given as $1 (default build, the folder of the preset tests).
# Usage: tests/wine/last.sh [--arch i686|x86_64] [LINUX_BUILD_FOLDER]
set -euo pipefail
cd "$(dirname "$0")/../.."
quelle=$PWD
arch=i686
case "${1:-}" in
  --arch) arch=${2:-}; shift 2 || shift ;;
  --arch=*) arch=${1#--arch=}; shift ;;
esac
case $arch in
  i686) preset=windows-i686 bau=build-win winearch=win32 ;;
  x86_64) preset=windows-x86_64 bau=build-win64 winearch=win64 ;;
  *) echo "usage: tests/wine/last.sh [--arch i686|x86_64] [LINUX_BUILD]" >&2; exit 2 ;;
esac
linux_build=${1:-build}
[ "${linux_build#/}" = "$linux_build" ] && linux_build=$quelle/$linux_build
cli=$linux_build/mirelund
generator=$linux_build/mirelund_generator
for p in "$cli" "$generator"; do
  [ -x "$p" ] || { echo "ERROR: $p is missing (cmake --preset tests && cmake --build --preset tests)"; exit 1; }
done

start=$(date +%s)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" >/dev/null
bau=$quelle/$bau
last=$bau/mirelund_last.exe
fehler=0

# Wine as tests/wine/run.sh sets it up: its prefix for the architecture,
# the German regional settings
. "$quelle/tests/wine/umgebung.sh"
arbeit=$(mktemp -d "${TMPDIR:-/tmp}/mirelund-last.XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$arbeit"' EXIT
deutsch

mib() { LC_ALL=C awk -v b="$1" 'BEGIN { printf "%.1f", b / 1048576 }'; }
wert() { sed -n "s/.*\<$1=\([0-9.]*\).*/\1/p" <<<"$2"; }

echo "== A large work file through the DLL"
gross=$arbeit/gross
mkdir "$gross"
"$generator" --bytes 300000000 --seed 5 "$gross/arbeit.txt" "$gross/schluessel.txt"
groesse=$(stat -c %s "$gross/arbeit.txt")
# the same names on both sides: the reports differ in line 12 only
zeit=()
[ -x /usr/bin/time ] && zeit=(/usr/bin/time -f '%e %M' -o linux.mass)
(cd "$gross" && "${zeit[@]}" "$cli" --still arbeit.txt schluessel.txt ergebnis.txt Last) ||
  { echo "ERROR: the Linux command line failed"; fehler=1; }
read -r linux_s linux_kib <"$gross/linux.mass" 2>/dev/null || linux_s=? linux_kib=0
mv "$gross/ergebnis.txt" "$gross/linux.txt" 2>/dev/null || true
zeile=$(cd "$gross" && wine "$last" gross arbeit.txt schluessel.txt ergebnis.txt Last </dev/null | tr -d '\r') || true
echo "$zeile"
code=$(wert code "$zeile")
spitze=$(wert peak_working_set "$zeile")
grenze=$(LC_ALL=C awk -v g="$groesse" 'BEGIN { printf "%d", 0.3 * g + 64 * 1048576 }')
echo "work file $(mib "$groesse") MiB; Linux $linux_s s, peak $(mib $((linux_kib * 1024))) MiB;"\
  "DLL $(wert seconds "$zeile") s, peak working set $(mib "${spitze:-0}") MiB (bound $(mib "$grenze") MiB)"
if [ "$code" != 0 ]; then
  echo "ERROR: the DLL gave code ${code:-none}"; fehler=1
elif ! cmp -s <(LC_ALL=C sed 12d "$gross/linux.txt") <(LC_ALL=C sed 12d "$gross/ergebnis.txt"); then
  echo "ERROR: the reports of Linux and the DLL differ"
  LC_ALL=C diff <(LC_ALL=C sed 12d "$gross/linux.txt") <(LC_ALL=C sed 12d "$gross/ergebnis.txt") | head -20 |
    iconv -c -f CP1252 -t UTF-8 || true
  fehler=1
else
  echo "the same report as Linux"
fi
if [ -z "$spitze" ] || [ "$spitze" -gt "$grenze" ]; then
  echo "ERROR: peak working set ${spitze:-unknown} bytes, more than $grenze"; fehler=1
fi
rm -rf "$gross"

echo "== Calls from several threads at once"
faeden=$arbeit/faeden
mkdir "$faeden"
"$generator" --bytes 40000000 --seed 11 "$faeden/arbeit.txt" "$faeden/schluessel.txt"
zugleich() { # work file, key table
  echo "-- $1 ($(mib "$(stat -c %s "$1")") MiB): 8 threads x 4 calls"
  (cd "$faeden" && wine "$last" faeden 8 4 "$(winpfad "$1")" "$(winpfad "$2")" </dev/null | tr -d '\r') || fehler=1
}
zugleich "$faeden/arbeit.txt" "$faeden/schluessel.txt"
zugleich "$quelle/examples/arbeit.txt" "$quelle/examples/schluessel.txt"

echo "Load tests under Wine: $(($(date +%s) - start)) s"
if [ "$fehler" != 0 ]; then
  echo "Load tests FAILED"
  exit 1
fi
echo "Load tests passed"
