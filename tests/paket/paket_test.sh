#!/usr/bin/env bash
# Tests of the installed package; one step per call:
#   paket_test.sh installieren|cmake_version|cmake_host|pkgconfig_host|python_host|handbuch
# The environment (set by tests/paket/CMakeLists.txt) names the tools and folders:
# CMAKE, CMAKE_GENERATOR, CC, PYTHON, QUELLE (source), BAU (build folder),
# KONFIGURATION, PREFIX (fresh install prefix), LIBDIR (relative to PREFIX),
# ARBEIT (scratch folder), MIRELUND_CLI (the command of the build folder,
# which writes the reference reports).
# Exit status 77: a tool the step needs is missing (the test is skipped).
set -euo pipefail

schritt=${1:?step}
BEISPIEL=$QUELLE/examples
# The hosts find the installed library only where a step says so.
unset LD_LIBRARY_PATH MIRELUND_BIBLIOTHEK
mkdir -p "$ARBEIT"
LIB=$PREFIX/$LIBDIR

fehler() { echo "FAILED: $*" >&2; exit 1; }
braucht() {
  for werkzeug in "$@"; do
    command -v "$werkzeug" >/dev/null 2>&1 || { echo "$werkzeug is missing: step skipped"; exit 77; }
  done
}

# A fresh folder with copies of the bundled sample (times kept, so that every
# copy shows the same file dates).
lauf_ordner() {
  rm -rf "$1"
  mkdir -p "$1"
  cp -p "$BEISPIEL/arbeit.txt" "$BEISPIEL/schluessel.txt" "$1/"
}

# The reference report: the command of the build folder on the same files
# with the same names.  $1: folder, then the arguments of the command.
referenz() {
  local ordner=$1; shift
  lauf_ordner "$ordner"
  (cd "$ordner" && "$MIRELUND_CLI" "$@") || fehler "reference run failed ($?)"
}

# Compares a host's report with the reference: every byte except line 12
# (the time at which the result file was written), which must be a date and
# time.  Guards that both are real reports.
vergleiche_bericht() {
  local bericht=$1 erwartet=$2
  [ -f "$bericht" ] || fehler "no result file $bericht"
  head -n 1 "$bericht" | grep -qx "$(printf '=%.0s' $(seq 70))"$'\r' \
    || fehler "$bericht does not begin with a line of 70 '='"
  grep -qa '^Arbeitsnummer(n):'$'\r''$' "$bericht" || fehler "$bericht holds no work numbers"
  sed -n 12p "$bericht" | grep -qaE '^  [0-9]{2}\.[0-9]{2}\.[0-9]{4}( [0-9]{2}:[0-9]{2}:[0-9]{2})?'$'\r''$' \
    || fehler "line 12 of $bericht is no date and time: $(sed -n 12p "$bericht" | cat -v)"
  if ! diff <(sed 12d "$bericht") <(sed 12d "$erwartet") >/dev/null; then
    diff <(sed 12d "$bericht" | cat -v) <(sed 12d "$erwartet" | cat -v) | head -20 >&2
    fehler "$bericht differs from the reference report"
  fi
}

# Runs a host and checks its exit status 0 and the lines it must print.
# $1: folder to run in, $2: file with the expected lines (grep -x each),
# then the command.
lauf_host() {
  local ordner=$1 zeilen=$2; shift 2
  local ausgabe rc=0
  ausgabe=$(cd "$ordner" && "$@") || rc=$?
  printf '%s\n' "$ausgabe"
  [ "$rc" -eq 0 ] || fehler "host ended with $rc"
  while IFS= read -r zeile; do
    grep -qxF -- "$zeile" <<<"$ausgabe" || fehler "host did not print: $zeile"
  done <"$zeilen"
}

case $schritt in

installieren)
  rm -rf "$PREFIX"
  "$CMAKE" --install "$BAU" --prefix "$PREFIX" ${KONFIGURATION:+--config "$KONFIGURATION"}
  # Exactly these files: no internal library, no internal header.
  erwartet=$(printf '%s\n' \
    "$LIBDIR/libmirelund.so" "$LIBDIR/libmirelund.so.1" "$LIBDIR/libmirelund.so.1.0.0" \
    "include/mirelund.h" "bin/mirelund" "share/man/man1/mirelund.1" "share/doc/mirelund/dateiformate.md" "share/doc/mirelund/headerdaten.schema.json" \
    "$LIBDIR/pkgconfig/mirelund.pc" \
    "$LIBDIR/cmake/mirelund/mirelundConfig.cmake" \
    "$LIBDIR/cmake/mirelund/mirelundConfigVersion.cmake" \
    "$LIBDIR/cmake/mirelund/mirelundTargets.cmake" \
    "$LIBDIR/cmake/mirelund/mirelundTargets-KONFIG.cmake" | sort)
  vorhanden=$(cd "$PREFIX" && find . \( -type f -o -type l \) | sed 's|^\./||' \
    | sed 's|mirelundTargets-[a-z]*\.cmake$|mirelundTargets-KONFIG.cmake|' | sort)
  [ "$vorhanden" = "$erwartet" ] || {
    diff <(echo "$erwartet") <(echo "$vorhanden") >&2 || true
    fehler "installed files differ (< expected, > installed)"
  }
  [ "$(readlink "$LIB/libmirelund.so")" = libmirelund.so.1 ] || fehler "libmirelund.so does not point to libmirelund.so.1"
  [ "$(readlink "$LIB/libmirelund.so.1")" = libmirelund.so.1.0.0 ] || fehler "libmirelund.so.1 does not point to libmirelund.so.1.0.0"
  braucht readelf nm
  soname=$(readelf -d "$LIB/libmirelund.so.1.0.0" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = libmirelund.so.1 ] || fehler "SONAME is '$soname'"
  if readelf -d "$LIB/libmirelund.so.1.0.0" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fehler "the installed library keeps a search path of the build folder"
  fi
  exporte=$(nm -D --defined-only "$LIB/libmirelund.so.1.0.0" | awk '$2 ~ /^[TDBR]$/ {print $3}' | sort | tr '\n' ' ')
  # exactly the functions the header declares
  erwartet=$(grep -oE 'MIRELUND_CALL +[A-Za-z_0-9]+\(' "$QUELLE/include/mirelund.h" | sed -E 's/MIRELUND_CALL +//; s/\(//' | sort | tr '\n' ' ')
  [ "$(wc -w <<<"$erwartet")" -eq 18 ] || fehler "the header's functions were not all found: $erwartet"
  [ "$exporte" = "$erwartet" ] || fehler "exports are: $exporte, the header declares: $erwartet"
  cmp "$QUELLE/include/mirelund.h" "$PREFIX/include/mirelund.h" || fehler "installed header differs"
  cmp "$BAU/man/mirelund.1" "$PREFIX/share/man/man1/mirelund.1" || fehler "installed manual page differs"
  grep -qF '"mirelund 1.0"' "$PREFIX/share/man/man1/mirelund.1" || fehler "the installed manual page has no version"
  [ -x "$PREFIX/bin/mirelund" ] || fehler "bin/mirelund is not executable"
  [ "$("$PREFIX/bin/mirelund" --version)" = "mirelund 1.0 (21.06.2007, Brenholt)" ] || fehler "installed command gives no version"
  ;;

cmake_version)
  # find_package by version: SameMajorVersion of 1.0.
  projekt=$ARBEIT/cmake_version
  rm -rf "$projekt"; mkdir -p "$projekt"
  cat >"$projekt/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(version_probe LANGUAGES NONE)
find_package(mirelund ${GEWUENSCHT} CONFIG QUIET)
if(TARGET mirelund::mirelund)
  get_target_property(inc mirelund::mirelund INTERFACE_INCLUDE_DIRECTORIES)
endif()
message(STATUS "ERGEBNIS found=${mirelund_FOUND} version=${mirelund_VERSION} include=${inc}")
EOF
  probe() { # $1: requested version, $2: expected line
    local zeile
    zeile=$("$CMAKE" -S "$projekt" -B "$projekt/bau-$1" -DGEWUENSCHT="$1" -DCMAKE_PREFIX_PATH="$PREFIX" \
      | sed -n 's/^-- ERGEBNIS //p')
    [ "$zeile" = "$2" ] || fehler "find_package(mirelund $1): '$zeile', expected '$2'"
  }
  probe ""  "found=1 version=1.0 include=$PREFIX/include"
  probe 1   "found=1 version=1.0 include=$PREFIX/include"
  probe 1.0 "found=1 version=1.0 include=$PREFIX/include"
  probe 1.1 "found=0 version= include="
  probe 2.0 "found=0 version= include="
  probe 0.9 "found=0 version= include="
  ;;

cmake_host)
  bau=$ARBEIT/cmake_host/bau
  rm -rf "$ARBEIT/cmake_host"
  "$CMAKE" -S "$BEISPIEL/c-cmake" -B "$bau" -G "$CMAKE_GENERATOR" -DCMAKE_C_COMPILER="$CC" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror -pedantic"
  "$CMAKE" --build "$bau"
  host=$bau/mirelund_host
  ldd "$host" | grep -F "$LIB/libmirelund.so.1" >/dev/null || fehler "the host does not use the installed library: $(ldd "$host")"
  printf '%s\n' "Version: 1.0" "Info: 1.0, 21.06.2007, Brenholt" "Headerdaten: 0" >"$ARBEIT/cmake_host/zeilen"

  # with the files named on the command line
  referenz "$ARBEIT/cmake_host/referenz" arbeit.txt schluessel.txt ergebnis.txt "Linie 1234"
  lauf_ordner "$ARBEIT/cmake_host/lauf"
  LD_LIBRARY_PATH=$LIB lauf_host "$ARBEIT/cmake_host/lauf" "$ARBEIT/cmake_host/zeilen" \
    "$host" arbeit.txt schluessel.txt ergebnis.txt "Linie 1234"
  vergleiche_bericht "$ARBEIT/cmake_host/lauf/ergebnis.txt" "$ARBEIT/cmake_host/referenz/ergebnis.txt"

  # without arguments: the bundled sample itself
  mkdir -p "$ARBEIT/cmake_host/vorgabe"
  (cd "$ARBEIT/cmake_host/vorgabe" && "$MIRELUND_CLI" "$BEISPIEL/c-cmake/../arbeit.txt" \
    "$BEISPIEL/c-cmake/../schluessel.txt" referenz.txt Beispielauswertung)
  LD_LIBRARY_PATH=$LIB lauf_host "$ARBEIT/cmake_host/vorgabe" "$ARBEIT/cmake_host/zeilen" "$host"
  sed -i 's/^  referenz\.txt\r$/  ergebnis.txt\r/' "$ARBEIT/cmake_host/vorgabe/referenz.txt"
  vergleiche_bericht "$ARBEIT/cmake_host/vorgabe/ergebnis.txt" "$ARBEIT/cmake_host/vorgabe/referenz.txt"
  ;;

api_host)
  # examples/c-api: the report, the JSON document and the findings in memory
  bau=$ARBEIT/api_host/bau
  rm -rf "$ARBEIT/api_host"
  "$CMAKE" -S "$BEISPIEL/c-api" -B "$bau" -G "$CMAKE_GENERATOR" -DCMAKE_C_COMPILER="$CC" \
    -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_FLAGS="-Wall -Wextra -Werror -pedantic"
  "$CMAKE" --build "$bau"
  host=$bau/mirelund_integration
  ldd "$host" | grep -F "$LIB/libmirelund.so.1" >/dev/null || fehler "the host does not use the installed library: $(ldd "$host")"
  export LD_LIBRARY_PATH=$LIB
  lauf=$ARBEIT/api_host/lauf

  # the report in memory is the command's report with an empty result name
  referenz "$ARBEIT/api_host/referenz" --still arbeit.txt schluessel.txt ergebnis.txt "Linie 1234"
  sed -i 's/^  ergebnis\.txt\r$/  \r/' "$ARBEIT/api_host/referenz/ergebnis.txt"
  lauf_ordner "$lauf"
  (cd "$lauf" && "$host" bericht arbeit.txt schluessel.txt "Linie 1234" >"$ARBEIT/api_host/bericht.txt") \
    || fehler "bericht ended with $?"
  vergleiche_bericht "$ARBEIT/api_host/bericht.txt" "$ARBEIT/api_host/referenz/ergebnis.txt"
  [ "$(ls "$lauf" | tr '\n' ' ')" = "arbeit.txt schluessel.txt " ] || fehler "the host wrote files: $(ls "$lauf")"

  # the JSON document
  (cd "$lauf" && "$host" json arbeit.txt schluessel.txt "H$(printf '\xf6')hen" >"$ARBEIT/api_host/daten.json") \
    || fehler "json ended with $?"
  "$PYTHON" - "$ARBEIT/api_host/daten.json" <<'PY' || fehler "the JSON document is not what the sample gives"
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
assert d["titel"] == "H\u00f6hen", d["titel"]
assert [b["code"] for b in d["beobachter"]] == ["0101", "0102"], d["beobachter"]
assert d["dateien"]["ergebnisdatei"]["name"] == ""
PY

  # the findings one by one, as --pruefen prints them; a failure with its place
  sed '7s/BEOB,0101/BEOB,01O1/' "$lauf/arbeit.txt" >"$lauf/falsch.txt"
  rc=0; (cd "$lauf" && LC_ALL=de_DE.UTF-8 "$host" pruefen falsch.txt schluessel.txt >"$ARBEIT/api_host/befunde") || rc=$?
  [ "$rc" -eq 2 ] || fehler "pruefen gave $rc"
  rc=0; (cd "$lauf" && LC_ALL=de_DE.UTF-8 "$MIRELUND_CLI" --pruefen falsch.txt schluessel.txt >"$ARBEIT/api_host/soll") || rc=$?
  [ "$rc" -eq 2 ] || fehler "--pruefen gave $rc"
  cmp "$ARBEIT/api_host/befunde" "$ARBEIT/api_host/soll" || fehler "the findings differ from --pruefen: $(diff "$ARBEIT/api_host/befunde" "$ARBEIT/api_host/soll")"
  rc=0; fehlertext=$(cd "$lauf" && "$host" bericht falsch.txt schluessel.txt 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 22 ] || fehler "a code that is no integer gave $rc"
  grep -qF "in falsch.txt, Zeile 7, Schl$(printf '\xc3\xbc')ssel BEOB, Wert '01O1'" <<<"$fehlertext" \
    || fehler "no place in: $fehlertext"
  ;;

pkgconfig_host)
  braucht pkg-config make
  export PKG_CONFIG_PATH=$LIB/pkgconfig
  [ "$(pkg-config --modversion mirelund)" = 1.0 ] || fehler "pkg-config version: $(pkg-config --modversion mirelund)"
  [ "$(pkg-config --variable=prefix mirelund)" = "$PREFIX" ] || fehler "pkg-config prefix: $(pkg-config --variable=prefix mirelund)"
  [ "$(pkg-config --variable=libdir mirelund)" = "$LIB" ] || fehler "pkg-config libdir: $(pkg-config --variable=libdir mirelund)"
  [ "$(pkg-config --variable=includedir mirelund)" = "$PREFIX/include" ] || fehler "pkg-config includedir: $(pkg-config --variable=includedir mirelund)"
  bau=$ARBEIT/pkgconfig_host/bau
  rm -rf "$ARBEIT/pkgconfig_host"; mkdir -p "$bau"
  make -C "$bau" -f "$BEISPIEL/c-pkgconfig/Makefile" CC="$CC" CFLAGS="-std=c99 -Wall -Wextra -Werror -pedantic"
  host=$bau/mirelund_host
  [ -x "$host" ] || fehler "make built no host"
  LD_LIBRARY_PATH=$LIB ldd "$host" | grep -F "$LIB/libmirelund.so.1" >/dev/null || fehler "the host does not use the installed library"
  # without a title: the host passes a null pointer, the title line stays empty
  printf '%s\n' "mirelund 1.0" "Headerdaten: 0 (report written)" >"$ARBEIT/pkgconfig_host/zeilen"
  referenz "$ARBEIT/pkgconfig_host/referenz" arbeit.txt schluessel.txt ergebnis.txt
  lauf_ordner "$ARBEIT/pkgconfig_host/lauf"
  LD_LIBRARY_PATH=$LIB lauf_host "$ARBEIT/pkgconfig_host/lauf" "$ARBEIT/pkgconfig_host/zeilen" \
    "$host" arbeit.txt schluessel.txt ergebnis.txt
  vergleiche_bericht "$ARBEIT/pkgconfig_host/lauf/ergebnis.txt" "$ARBEIT/pkgconfig_host/referenz/ergebnis.txt"
  [ "$(sed -n 2p "$ARBEIT/pkgconfig_host/lauf/ergebnis.txt")" = $'\r' ] || fehler "title line is not empty"
  ;;

python_host)
  [ -n "${PYTHON:-}" ] || { echo "no Python interpreter: step skipped"; exit 77; }
  host=("$PYTHON" "$BEISPIEL/python/mirelund_host.py")
  printf '%s\n' "Version: 1.0" "Info: 1.0, 21.06.2007, Brenholt" "Headerdaten: 0 (report written)" \
    >"$ARBEIT/zeilen_python"
  # File name and title with umlauts reach the library as Windows-1252 bytes.
  referenz "$ARBEIT/python_host/referenz" arbeit.txt schluessel.txt $'ergebnis_\xfc.txt' $'Pr\xfcfung \x80 1234'
  erwartet=$ARBEIT/python_host/referenz/$'ergebnis_\xfc.txt'

  # the library found by name through LD_LIBRARY_PATH
  lauf_ordner "$ARBEIT/python_host/name"
  LD_LIBRARY_PATH=$LIB lauf_host "$ARBEIT/python_host/name" "$ARBEIT/zeilen_python" \
    "${host[@]}" arbeit.txt schluessel.txt "ergebnis_ü.txt" "Prüfung € 1234"
  vergleiche_bericht "$ARBEIT/python_host/name/"$'ergebnis_\xfc.txt' "$erwartet"
  [ ! -e "$ARBEIT/python_host/name/ergebnis_ü.txt" ] || fehler "the file name was passed as UTF-8"

  # the library given by path, no search path
  lauf_ordner "$ARBEIT/python_host/pfad"
  lauf_host "$ARBEIT/python_host/pfad" "$ARBEIT/zeilen_python" \
    "${host[@]}" --bibliothek "$LIB/libmirelund.so.1" arbeit.txt schluessel.txt "ergebnis_ü.txt" "Prüfung € 1234"
  vergleiche_bericht "$ARBEIT/python_host/pfad/"$'ergebnis_\xfc.txt' "$erwartet"

  # the library given by the environment
  lauf_ordner "$ARBEIT/python_host/umgebung"
  MIRELUND_BIBLIOTHEK=$LIB/libmirelund.so.1 lauf_host "$ARBEIT/python_host/umgebung" \
    "$ARBEIT/zeilen_python" "${host[@]}" arbeit.txt schluessel.txt "ergebnis_ü.txt" "Prüfung € 1234"
  vergleiche_bericht "$ARBEIT/python_host/umgebung/"$'ergebnis_\xfc.txt' "$erwartet"

  # a missing work file: return code 11 as exit status, no result file
  lauf_ordner "$ARBEIT/python_host/fehlt"
  rc=0
  ausgabe=$(cd "$ARBEIT/python_host/fehlt" && LD_LIBRARY_PATH=$LIB "${host[@]}" fehlt.txt schluessel.txt ergebnis.txt) || rc=$?
  [ "$rc" -eq 11 ] || fehler "missing work file: exit status $rc"
  grep -qxF "Headerdaten: 11 (the work file does not exist)" <<<"$ausgabe" || fehler "missing work file: $ausgabe"
  [ ! -e "$ARBEIT/python_host/fehlt/ergebnis.txt" ] || fehler "a result file was written"
  ;;

handbuch)
  braucht groff man
  seite=$PREFIX/share/man/man1/mirelund.1
  for geraet in utf8 ascii; do
    warnungen=$(groff -man -T"$geraet" -ww -z "$seite" 2>&1)
    [ -z "$warnungen" ] || fehler "groff -T$geraet warns: $warnungen"
  done
  text=$(MANWIDTH=80 man --warnings -l "$seite" 2>"$ARBEIT/man_fehler") || fehler "man -l failed: $(cat "$ARBEIT/man_fehler")"
  [ ! -s "$ARBEIT/man_fehler" ] || fehler "man -l warns: $(cat "$ARBEIT/man_fehler")"
  for abschnitt in NAME ÜBERSICHT BESCHREIBUNG ARGUMENTE OPTIONEN EXIT-STATUS DIAGNOSE UMGEBUNG DATEIEN BEISPIELE; do
    grep -qx "$abschnitt" <<<"$text" || fehler "no section $abschnitt"
  done
  # Every return code of the header is listed under EXIT-STATUS with its
  # constant (the entry's text between them, maybe over two lines).
  status=$(sed -n '/^EXIT-STATUS$/,/^[A-Z]/p' <<<"$text" | tr -s ' \n' '  ')
  sed -n '/Return codes of Headerdaten/,/^$/p' "$QUELLE/include/mirelund.h" | grep -E '^#define MIRELUND_[A-Z_]+ +[0-9]+' | awk '{print $3, $2}' >"$ARBEIT/codes"
  [ -s "$ARBEIT/codes" ] || fehler "no return codes found in mirelund.h"
  while read -r code name; do
    grep -qE " $code [^()]*\($name\) " <<<"$status" || fehler "EXIT-STATUS lacks $code ($name)"
  done <"$ARBEIT/codes"
  # The messages of the command appear under DIAGNOSE as it prints them
  # (blanks squeezed, the file name shown as DATEI).
  diagnose=$(sed -n '/^DIAGNOSE$/,/^[A-Z]/p' <<<"$text" | tr -s ' ')
  lauf_ordner "$ARBEIT/meldungen"
  cli=$PREFIX/bin/mirelund
  meldung() { # $1: expected exit status, then the arguments
    local soll=$1 rc=0 m; shift
    m=$(cd "$ARBEIT/meldungen" && "$cli" "$@" 2>&1 >/dev/null) || rc=$?
    [ "$rc" -eq "$soll" ] || fehler "mirelund $*: exit status $rc, expected $soll"
    m=$(head -n 1 <<<"$m" | sed 's/^mirelund: //; s/fehlt\.txt/DATEI/; s|kein/ordner\.txt|DATEI|; s/-q$/OPTION/')
    grep -qF -- "$soll $m" <<<"$diagnose" || fehler "DIAGNOSE lacks '$soll $m'"
  }
  meldung 11 fehlt.txt schluessel.txt ergebnis.txt
  meldung 12 arbeit.txt fehlt.txt ergebnis.txt
  meldung 19 arbeit.txt schluessel.txt ""
  meldung 24 arbeit.txt schluessel.txt kein/ordner.txt
  meldung 64 -q
  ;;

*)
  fehler "unknown step $schritt"
  ;;
esac
echo "$schritt: ok"
