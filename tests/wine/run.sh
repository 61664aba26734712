#!/usr/bin/env bash
# The tests of mirelund.dll under Wine, for the 32-bit DLL (--arch i686, the
# default: preset windows-i686, folder build-win, a 32-bit Wine prefix) or the
# 64-bit one (--arch x86_64: preset windows-x86_64, folder build-win64, a
# 64-bit Wine prefix).  Builds the DLL and its host programs for that
# architecture, makes a Wine prefix of its own with German regional settings
# and runs
#   1. the checks of the modules (PE32 or PE32+, exports and ordinals,
#      imported DLLs), the host's checks of the exports and every case of
#      tests/faelle,
#   2. the command line's texts, redirected (the ANSI code page) and in a
#      console (UTF-16), against those of the Linux build,
#   3. the date and time texts under other regional settings,
#   4. the same reports from the Linux build and the DLL on random inputs
#      (the Linux command line of the build folder given as LINUX_BUILD,
#      default build, the folder of the preset tests; skipped with a note when
#      it is missing).
# Usage: tests/wine/run.sh [--arch i686|x86_64] [LINUX_BUILD]
set -euo pipefail
cd "$(dirname "$0")/../.."
quelle=$PWD
arch=i686
case ${1:-} in
  --arch) arch=${2:-}; shift 2 || shift ;;
  --arch=*) arch=${1#--arch=}; shift ;;
esac
# preset, build folder, Wine's architecture, binutils' prefix, the format
# that objdump names and the PE magic of the modules
case $arch in
  i686) preset=windows-i686 bau=build-win winearch=win32 mingw=i686-w64-mingw32 format=pei-i386 magic='010b (PE32)' ;;
  x86_64) preset=windows-x86_64 bau=build-win64 winearch=win64 mingw=x86_64-w64-mingw32 format=pei-x86-64
    magic='020b (PE32+)' ;;
  *) echo "usage: tests/wine/run.sh [--arch i686|x86_64] [LINUX_BUILD]" >&2; exit 2 ;;
esac
linux_build=${1:-build}
[ "${linux_build#/}" = "$linux_build" ] && linux_build=$quelle/$linux_build

start=$(date +%s)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"

bau=$quelle/$bau
host=$bau/mirelund_host.exe
fehler=0

echo "== Modules ($arch): format, exports, ordinals, imported DLLs"
# the DLL and the two hosts: all of this architecture
for m in mirelund.dll mirelund_host.exe mirelund_verlinkt.exe; do
  f=$("$mingw-objdump" -f "$bau/$m" | sed -n 's/.*file format //p')
  p=$("$mingw-objdump" -p "$bau/$m" | sed -n 's/^Magic[[:space:]]*//p' | awk '{ $1 = $1; print }')
  if [ "$f" != "$format" ] || [ "$p" != "$magic" ]; then
    echo "ERROR: $m is $f, magic $p; expected $format, magic $magic"; fehler=1
  fi
done
modul=$("$mingw-objdump" -p "$bau/mirelund.dll")
grep -q '^Ordinal Base[[:space:]]*1$' <<<"$modul" || { echo "ERROR: ordinal base is not 1"; fehler=1; }
# the names by ordinal, less the base, in the table's order (by name): those
# of mirelund.def (Headerdaten 1, Info 2, Version 3, Pruefdaten 4, then the
# interface for hosts), nothing else
exporte=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$modul" | sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' | tr '\n' ' ')
erwartet=$(sed -n 's/^ *\([A-Za-z_0-9]*\)@[0-9]* @\([0-9]*\)$/\2 \1/p' "$quelle/src/export/mirelund.def" | awk '{print $1 - 1, $2}' | LC_ALL=C sort -k2 | tr '\n' ' ')
case "$erwartet" in "0 Headerdaten 1 Info 3 Pruefdaten 2 Version "*) ;; *) echo "ERROR: mirelund.def: $erwartet"; fehler=1 ;; esac
[ "$exporte" = "$erwartet" ] || { echo "ERROR: exports: $exporte, mirelund.def: $erwartet"; fehler=1; }
# only Windows' own DLLs: no runtime of the compiler
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$modul" | tr '[:upper:]' '[:lower:]' | sort -u | tr '\n' ' ')
for d in $dlls; do
  case $d in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) echo "ERROR: imported: $d"; fehler=1 ;;
  esac
done
echo "Format: $format, $magic; exports: $exporte; imported: $dlls; $(stat -c %s "$bau/mirelund.dll") bytes"

# Wine: its own prefix for the architecture, German settings by regional()
. "$quelle/tests/wine/umgebung.sh"
trap 'wineserver -k 2>/dev/null || true' EXIT

# The work number entries of a report, one a line, readable: Windows-1252
# as UTF-8, the control characters, the undefined bytes, the no-break space
# and the soft hyphen as <XX>.
arbeitsnummern() {
  LC_ALL=C awk '/^Arbeitsnummer\(n\):\r$/ { a = 1; next } /^Arbeitsbereich/ { a = 0 }
    a { sub(/\r$/, ""); sub(/^  /, ""); n = split($0, t, "  "); for (i = 1; i <= n; ++i) print t[i] }' "$1" |
    LC_ALL=C sed 's/\x01/<01>/g; s/\x7f/<7F>/g; s/\x81/<81>/g; s/\x8d/<8D>/g; s/\x8f/<8F>/g; s/\x90/<90>/g;
      s/\x9d/<9D>/g; s/\xa0/<A0>/g; s/\xad/<AD>/g' | iconv -f CP1252 -t UTF-8
}

beispiele=$(winpfad "$quelle/examples")

echo "== Exports, arguments, files and cases (German regional settings)"
deutsch
wine "$host" pruefe "$(winpfad "$quelle/tests/faelle")" "$beispiele" "$(winpfad "$quelle/tests/wine/erwartet")" \
  </dev/null || fehler=1
# A Windows report of a shared case differs from the shared one only in the
# order of entries of some lines: the same entries, nothing merged.
for windows in "$quelle"/tests/wine/erwartet/*.txt; do
  [ -e "$windows" ] || continue
  fall=$(basename "$windows" .txt)
  gemeinsam=$quelle/tests/faelle/$fall/erwartet.txt
  if [ ! -f "$gemeinsam" ]; then
    echo "ERROR: tests/wine/erwartet/$fall.txt belongs to no case"; fehler=1; continue
  fi
  echo "-- case $fall: under Windows in another order than in tests/faelle/$fall/erwartet.txt:"
  LC_ALL=C diff "$gemeinsam" "$windows" | iconv -c -f CP1252 -t UTF-8 || true
  if ! LC_ALL=C awk '
      function eintraege(z,   t, n, i, j, x) {
        n = split(z, t, "  ")
        for (i = 2; i <= n; ++i) for (j = i; j > 2 && t[j - 1] > t[j]; --j) { x = t[j]; t[j] = t[j - 1]; t[j - 1] = x }
        x = ""; for (i = 1; i <= n; ++i) x = x "|" t[i]; return x }
      NR == FNR { a[FNR] = $0; na = FNR; next }
      { nb = FNR; if (FNR != 12 && a[FNR] != $0 && eintraege(a[FNR]) != eintraege($0)) bad = 1 }
      END { exit bad || na != nb }' "$gemeinsam" "$windows"; then
    echo "ERROR: tests/wine/erwartet/$fall.txt does more than reorder; regenerate it and check it"
    fehler=1
  fi
done

wine "$bau/mirelund_verlinkt.exe" </dev/null || fehler=1

echo "== The command line's texts: a console in UTF-16, files and pipes in the ANSI code page"
# mirelund.exe against the Linux command line: redirected, the bytes of the
# Linux build in the C locale (Windows-1252, the ANSI code page of Wine under
# de_DE.UTF-8) with CR LF; in a console (a pseudo-terminal, which Wine makes
# a console of), what the Linux build shows on a UTF-8 terminal.
cli=$linux_build/mirelund
if [ ! -x "$cli" ]; then
  echo "NOTE: $cli is missing; the command line's texts are not compared"
else
  terminal=$bau/terminal terminal_start=$(date +%s%N)
  rm -rf "$terminal" && mkdir -p "$terminal"
  cp "$quelle/examples/schluessel.txt" "$terminal/"
  # an observer the key table lacks: a warning with an umlaut
  sed 's/^BEOB,0102/BEOB,0209/' "$quelle/examples/arbeit.txt" >"$terminal/arbeit.txt"
  konsole() { # the output of a command in a pseudo-terminal, without the console's control sequences and CRs
    { script -qec "stty cols 300 rows 50; $(printf '%q ' "$@")" /dev/null </dev/null || true; } |
      LC_ALL=C sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | tr -d '\r'
  }
  mit_crlf() { LC_ALL=C sed 's/$/\r/'; }
  vergleiche() { # what, expected file, file[, their character set]
    if ! cmp -s "$2" "$3"; then
      echo "ERROR: $1 differs from the Linux build's:"
      diff <(iconv -c -f "${4:-CP1252}" -t UTF-8 "$2") <(iconv -c -f "${4:-CP1252}" -t UTF-8 "$3") | head -10 || true
      fehler=1
    fi
  }
  (
    cd "$terminal"
    exe=$bau/mirelund.exe
    LC_ALL=C "$cli" --help | mit_crlf >linux.hilfe
    LC_ALL=C "$cli" --pruefen arbeit.txt schluessel.txt | mit_crlf >linux.pruefen || echo "$?" >linux.pruefen.code
    LC_ALL=C "$cli" arbeit.txt fehlt.txt x.txt 2>&1 | mit_crlf >linux.fehler || true
    wine "$exe" --help >windows.hilfe </dev/null
    { wine "$exe" --pruefen arbeit.txt schluessel.txt </dev/null || echo "$?" >windows.pruefen.code; } | cat >windows.pruefen
    wine "$exe" arbeit.txt fehlt.txt x.txt 2>windows.fehler </dev/null || true
    LC_ALL=de_DE.UTF-8 "$cli" --help >linux.hilfe.utf8
    LC_ALL=de_DE.UTF-8 "$cli" --pruefen arbeit.txt schluessel.txt >linux.pruefen.utf8 || true
    LC_ALL=de_DE.UTF-8 "$cli" arbeit.txt fehlt.txt x.txt 2>linux.fehler.utf8 || true
    konsole wine "$exe" --help >windows.hilfe.konsole
    konsole wine "$exe" --pruefen arbeit.txt schluessel.txt >windows.pruefen.konsole
    konsole wine "$exe" arbeit.txt fehlt.txt x.txt >windows.fehler.konsole
  )
  vergleiche "--help into a file" "$terminal/linux.hilfe" "$terminal/windows.hilfe"
  vergleiche "--pruefen into a pipe" "$terminal/linux.pruefen" "$terminal/windows.pruefen"
  vergleiche "the exit status of --pruefen" "$terminal/linux.pruefen.code" "$terminal/windows.pruefen.code"
  vergleiche "a message into a file" "$terminal/linux.fehler" "$terminal/windows.fehler"
  vergleiche "--help in a console" "$terminal/linux.hilfe.utf8" "$terminal/windows.hilfe.konsole" UTF-8
  vergleiche "--pruefen in a console" "$terminal/linux.pruefen.utf8" "$terminal/windows.pruefen.konsole" UTF-8
  vergleiche "a message in a console" "$terminal/linux.fehler.utf8" "$terminal/windows.fehler.konsole" UTF-8
  LC_ALL=C grep -q $'Schl\xfcsseltabelle' "$terminal/windows.fehler" ||
    { echo "ERROR: the message into a file has no Windows-1252 umlaut"; fehler=1; }
  echo "7 comparisons of the command line's texts: $(( ($(date +%s%N) - terminal_start) / 1000000 )) ms"
fi

echo "== Date and time under other regional settings"
datumsfall() {
  local soll6=$1 soll9=$2 mitternacht=$3
  shift 3
  regional "$@"
  echo "-- sShortDate=$1 sTime=$3 iTLZero=$4 iTime=$5 s1159=$6 s2359=$7 iTimePrefix=$8"
  wine "$host" datum "$beispiele" "$soll6" "$soll9" "$mitternacht" </dev/null || fehler=1
}
datumsfall "21/6/07 9.05.04 vorm." "21/6/07 2.03.08 nachm." "21/6/07" \
  d/M/yy h.mm.ss . 0 0 vorm. nachm. 0
datumsfall "Tag's 21.06.07 n. Chr. AM 09:05:04" "Tag's 21.06.07 n. Chr. PM 02:03:08" "Tag's 21.06.07 n. Chr." \
  "'Tag''s' dd.MM.yy g" "tt hh:mm:ss" : 1 0 AM PM 1
datumsfall "Donnerstag, 21. Juni 2007 09-05-04" "Donnerstag, 21. Juni 2007 14-03-08" "Donnerstag, 21. Juni 2007" \
  "dddd, d. MMMM yyyy" HH-mm-ss - 1 1 "" "" 0
datumsfall "2007-06-21 9:05:04" "2007-06-21 14:03:08" "2007-06-21" \
  "yyyy'-'MM'-'dd" H:mm:ss : 0 1 "" "" 0
regional dd.MM.yyyy HH:mm:ss : 1 1 "" "" 0

echo "== The same reports from Linux and Windows"
cli=$linux_build/mirelund
if [ ! -x "$cli" ]; then
  echo "NOTE: $cli is missing; comparison with Linux skipped"
else
  korpus=$bau/korpus
  rm -rf "$korpus"
  wine "$host" erzeuge "$(winpfad "$korpus")" 20070621 300 </dev/null
  # beside them the case "sortierung": the texts that the two comparisons
  # may order differently, with the sample's key table
  cp "$quelle/examples/schluessel.txt" "$korpus/sortierung/"
  # (the random cases have times of their own)
  touch -d '2007-06-21 09:05:04' "$korpus"/sortierung/arbeit.txt
  touch -d '2007-06-21 14:03:09' "$korpus"/sortierung/schluessel.txt
  for fall in "$korpus"/*/; do
    (cd "$fall" && { "$cli" arbeit.txt schluessel.txt ergebnis.txt "$(cat titel.txt)" >/dev/null 2>&1 && rc=0 || rc=$?
      echo "$rc" >linux.code; [ ! -f ergebnis.txt ] || mv ergebnis.txt linux.txt; })
  done
  wine "$host" korpus "$(winpfad "$korpus")" </dev/null
  gleich=0 verschieden=0 fehlgeschlagen=0
  for fall in "$korpus"/*/; do
    name=$(basename "$fall")
    lc=$(cat "$fall/linux.code") wc=$(tr -d '\r' <"$fall/windows.code")
    if [ "$lc" != "$wc" ]; then
      echo "ERROR $name: Linux $lc, Windows $wc"; verschieden=$((verschieden + 1)); continue
    fi
    [ "$lc" = 0 ] || fehlgeschlagen=$((fehlgeschlagen + 1))
    if [ "$lc" = 0 ]; then
      LC_ALL=C sed 12d "$fall/linux.txt" >"$fall/linux.ohne12"
      LC_ALL=C sed 12d "$fall/ergebnis.txt" >"$fall/windows.ohne12"
      if [ "$name" = sortierung ]; then
        # the two orders side by side must be the listed ones, and apart
        # from the work numbers the reports are the same
        { printf 'Linux (ICU)\tWindows (CompareStringA)\n'
          paste <(arbeitsnummern "$fall/linux.ohne12") <(arbeitsnummern "$fall/windows.ohne12"); } >"$fall/sortierung.txt"
        if ! cmp -s "$fall/sortierung.txt" "$quelle/tests/wine/sortierung.txt"; then
          echo "ERROR sortierung: orders other than those in tests/wine/sortierung.txt:"
          diff "$quelle/tests/wine/sortierung.txt" "$fall/sortierung.txt" || true
          verschieden=$((verschieden + 1)); continue
        fi
        for s in linux windows; do
          LC_ALL=C sed '/^Arbeitsnummer(n):/,/^Arbeitsbereich/{/^Arbeitsbereich/!d}' "$fall/$s.ohne12" >"$fall/$s.rest"
        done
        if ! cmp -s "$fall/linux.rest" "$fall/windows.rest"; then
          echo "ERROR sortierung: the reports differ outside the work numbers"
          verschieden=$((verschieden + 1)); continue
        fi
        gleich=$((gleich + 1)); continue
      fi
      if ! cmp -s "$fall/linux.ohne12" "$fall/windows.ohne12"; then
        echo "ERROR $name: the reports differ"
        LC_ALL=C diff "$fall/linux.ohne12" "$fall/windows.ohne12" | head -20 | iconv -c -f CP1252 -t UTF-8 || true
        verschieden=$((verschieden + 1)); continue
      fi
    elif [ -f "$fall/linux.txt" ] || [ -f "$fall/ergebnis.txt" ]; then
      echo "ERROR $name: a result file despite code $lc"; verschieden=$((verschieden + 1)); continue
    fi
    gleich=$((gleich + 1))
  done
  echo "$gleich cases the same ($fehlgeschlagen of them with the same error code, sortierung with the"\
    "listed differences), $verschieden different"
  [ "$verschieden" = 0 ] || fehler=1
fi

echo "Wine tests ($arch): $(( $(date +%s) - start )) s"
if [ "$fehler" != 0 ]; then
  echo "Wine tests ($arch) FAILED"
  exit 1
fi
echo "Wine tests ($arch) passed"
