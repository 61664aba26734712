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
#   2. the C example of docs/windows.md, built as the guide says and run on
#      the sample,
#   3. the command line's texts, redirected (the ANSI code page) and in a
#      console (UTF-16), against those of the Linux build, and its
#      arguments in UTF-16 (title and file names in Windows-1252),
#   4. the date and time texts under other regional settings,
#   5. the same reports from the Linux build and the DLL on random inputs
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

echo "== The guide's C example (docs/windows.md), built as the guide says, on the sample"
# the first C block of the guide and its MinGW command for 32 bit (for 64
# bit with the compiler and the folder of that width), in a folder laid out
# like the package, warnings as errors
wirt=$bau/wirt wirt_start=$(date +%s%N)
case $arch in i686) ordner=x86 ;; x86_64) ordner=x64 ;; esac
rm -rf "$wirt" && mkdir -p "$wirt/$ordner"
awk '$0 == "```c" { b = 1; next } b && $0 == "```" { exit } b' "$quelle/docs/windows.md" >"$wirt/wirt.c"
befehl=$(sed -n 's/^\(i686-w64-mingw32-gcc .*\)$/\1/p' "$quelle/docs/windows.md" | head -1)
if ! grep -q Headerdaten "$wirt/wirt.c" || [ -z "$befehl" ]; then
  echo "ERROR: docs/windows.md has no C example or no MinGW command"; fehler=1
fi
befehl=${befehl//i686-w64-mingw32/$mingw}
befehl=${befehl//x86\\/$ordner/}
read -ra befehl <<<"$befehl"
cp "$quelle/include/mirelund.h" "$wirt/"
cp "$bau/src/export/libmirelund.dll.a" "$wirt/$ordner/"
cp "$quelle/examples/arbeit.txt" "$quelle/examples/schluessel.txt" "$wirt/"
touch -d '2007-06-21 09:05:04' "$wirt/arbeit.txt"
touch -d '2007-06-21 14:03:08' "$wirt/schluessel.txt"
if (cd "$wirt" && "${befehl[@]}" -Wall -Wextra -Werror); then
  cp "$bau/mirelund.dll" "$wirt/" # beside the program, as the guide advises
  rc=0
  (cd "$wirt" && wine wirt.exe >ausgabe.txt </dev/null) || rc=$?
  [ "$rc" = 0 ] || { echo "ERROR: the guide's C example exited with $rc"; fehler=1; }
  # its line: version, date and issuer, as the header defines them
  makro() { sed -n 's/^#define MIRELUND_'"$1"' "\(.*\)".*/\1/p' "$quelle/include/mirelund.h"; }
  printf 'mirelund %s vom %s (%s)\r\n' "$(makro VERSION)" "$(makro RELEASE_DATE)" "$(makro ISSUER)" >"$wirt/erwartet.txt"
  cmp -s "$wirt/erwartet.txt" "$wirt/ausgabe.txt" ||
    { echo "ERROR: the guide's C example printed:"; cat "$wirt/ausgabe.txt"; fehler=1; }
  if [ -x "$linux_build/mirelund" ]; then
    LC_ALL=C sed 12d "$wirt/ergebnis.txt" >"$wirt/windows.ohne12" || fehler=1
    (cd "$wirt" && "$linux_build/mirelund" arbeit.txt schluessel.txt ergebnis.txt "Linie 1234") || fehler=1
    LC_ALL=C sed 12d "$wirt/ergebnis.txt" >"$wirt/linux.ohne12"
    cmp -s "$wirt/linux.ohne12" "$wirt/windows.ohne12" ||
      { echo "ERROR: the guide's C example wrote another report than the Linux build"; fehler=1; }
  else
    [ -s "$wirt/ergebnis.txt" ] || { echo "ERROR: the guide's C example wrote no report"; fehler=1; }
  fi
else
  echo "ERROR: the guide's C example does not build with: ${befehl[*]} -Wall -Wextra -Werror"; fehler=1
fi
echo "The guide's C example built ($ordner) and run: $(( ($(date +%s%N) - wirt_start) / 1000000 )) ms"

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

echo "== Arguments in UTF-16: title and file names in Windows-1252, what it lacks refused"
# Wine gives the arguments (UTF-8 here) to mirelund.exe in UTF-16; in the
# ANSI code page they would have a "best fit" letter or '?' instead.
argumente=$bau/argumente argumente_start=$(date +%s%N)
rm -rf "$argumente" && mkdir -p "$argumente"
for name in arbeit.txt arbeit_ä.txt arbeit_a.txt arbeit_→.txt; do
  cp "$quelle/examples/arbeit.txt" "$argumente/$name"
done
cp "$quelle/examples/schluessel.txt" "$argumente/"
touch -d '2007-06-21 09:05:04' "$argumente"/arbeit*.txt
touch -d '2007-06-21 14:03:08' "$argumente"/schluessel.txt
(
  cd "$argumente"
  exe=$bau/mirelund.exe
  # exit status, expected file or -, expected message (Windows-1252) or -, arguments
  fall() {
    local rc=0 code=$1 datei=$2 meldung=$3
    shift 3
    rm -f ergebnis*.txt
    wine "$exe" "$@" >ausgabe 2>meldung </dev/null || rc=$?
    if [ "$rc" != "$code" ]; then
      echo "ERROR: mirelund.exe $*: exit status $rc, expected $code"; iconv -c -f CP1252 -t UTF-8 meldung; return 1
    fi
    if [ "$datei" = - ]; then
      ! ls ergebnis*.txt >/dev/null 2>&1 || { echo "ERROR: mirelund.exe $*: a result file despite $rc"; return 1; }
    else
      [ -f "$datei" ] || { echo "ERROR: mirelund.exe $*: no $datei"; return 1; }
    fi
    if [ "$meldung" != - ] && ! LC_ALL=C grep -qF "$meldung" meldung; then
      echo "ERROR: mirelund.exe $*: the message is not '$(iconv -f CP1252 -t UTF-8 <<<"$meldung")':"
      iconv -c -f CP1252 -t UTF-8 meldung; return 1
    fi
  }
  f=0
  titel="Prüfung Linie 1234"
  fall 0 ergebnis.txt - arbeit.txt schluessel.txt ergebnis.txt "$titel" || f=1
  LC_ALL=C grep -qx $'Pr\xfcfung Linie 1234\r' ergebnis.txt || { echo "ERROR: the title is not Windows-1252"; f=1; }
  if [ -x "$cli" ]; then
    # the same report as the Linux build with the title from a UTF-8 terminal
    LC_ALL=C sed 12d ergebnis.txt >windows.ohne12
    LC_ALL=de_DE.UTF-8 "$cli" arbeit.txt schluessel.txt ergebnis.txt "$titel"
    LC_ALL=C sed 12d ergebnis.txt >linux.ohne12
    cmp -s linux.ohne12 windows.ohne12 || { echo "ERROR: the report with a title in UTF-16 is not the Linux one"; f=1; }
    # the message for a title that Windows-1252 lacks: the Linux build's
    LC_ALL=de_DE.UTF-8 "$cli" arbeit.txt schluessel.txt ergebnis.txt "Prüfung →" 2>linux.meldung && f=1
    titelmeldung=$(iconv -f UTF-8 -t CP1252 linux.meldung)$'\r'
  else
    echo "NOTE: $cli is missing; the title's report and message are not compared with Linux"
    titelmeldung=$'Der Titel enth\xe4lt ab Byte 10 ein Zeichen, das es in Windows-1252 nicht gibt'
  fi
  fall 65 - "$titelmeldung" arbeit.txt schluessel.txt ergebnis.txt "Prüfung →" || f=1
  # names with an umlaut: read and written
  fall 0 ergebnis_ä.txt - arbeit_ä.txt schluessel.txt ergebnis_ä.txt "$titel" || f=1
  LC_ALL=C grep -qx $'  arbeit_\xe4.txt\r' ergebnis_ä.txt && LC_ALL=C grep -qx $'  ergebnis_\xe4.txt\r' ergebnis_ä.txt ||
    { echo "ERROR: the report does not name arbeit_ä.txt and ergebnis_ä.txt in Windows-1252"; f=1; }
  # names with a character Windows-1252 lacks: refused, even where a "best
  # fit" file (arbeit_a.txt for arbeit_ā.txt) is there
  namensfehler=$': der Name enth\xe4lt ein Zeichen, das es in Windows-1252 nicht gibt (hier ?)'
  fall 64 - "Arbeitsdatei arbeit_?.txt$namensfehler" arbeit_→.txt schluessel.txt ergebnis.txt || f=1
  fall 64 - "Arbeitsdatei arbeit_?.txt$namensfehler" arbeit_ā.txt schluessel.txt ergebnis.txt "$titel" || f=1
  fall 64 - "Ergebnisdatei ergebnis_?.txt$namensfehler" arbeit.txt schluessel.txt ergebnis_→.txt || f=1
  fall 64 - $'Schl\xfcsseltabelle schl\xfcssel?.txt'"$namensfehler" --pruefen arbeit.txt schlüssel→.txt || f=1
  exit "$f"
) || fehler=1
echo "7 runs with arguments in UTF-16: $(( ($(date +%s%N) - argumente_start) / 1000000 )) ms"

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
