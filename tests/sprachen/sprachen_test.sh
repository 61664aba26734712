#!/usr/bin/env bash
# The declarations for host languages against the library of the build: the
# Pascal unit (pascal/mirelund.pas, Free Pascal) or the C# class
# (csharp/Mirelund.cs, Mono) makes the calls of tests/sprachen/protokoll.c;
# protocol, report, report in memory and findings must be those of the C
# host, the report and the findings also those of the command line.
# Usage: sprachen_test.sh pascal|csharp
# Environment: QUELLE (the source tree), ARBEIT (a folder of its own),
# BIBLIOTHEK (the shared library), PROTOKOLL_C (the C host), CLI (mirelund).
# Exit status 77 (skipped) where the language's compiler is not installed.
set -euo pipefail
sprache=$1
start=$(date +%s%N)

case $sprache in
  pascal) werkzeuge=(fpc) ;;
  csharp) werkzeuge=(mcs mono) ;;
  *) echo "usage: $0 pascal|csharp" >&2; exit 2 ;;
esac
for w in "${werkzeuge[@]}"; do
  if ! command -v "$w" >/dev/null; then
    echo "SKIPPED: $w is not installed (scripts/abhaengigkeiten.sh alle installs it)"
    exit 77
  fi
done

rm -rf "$ARBEIT"
mkdir -p "$ARBEIT/vorlage" "$ARBEIT/bau"
vorlage=$ARBEIT/vorlage
# the sample under a work file name with a u umlaut (Windows-1252 byte), and
# a copy with findings: a value that is no integer (with an umlaut) in line 7,
# an observer missing from the key table
cp -p "$QUELLE/examples/arbeit.txt" "$vorlage/arbeit_"$'\xfc'".txt"
cp -p "$QUELLE/examples/schluessel.txt" "$vorlage/schluessel.txt"
LC_ALL=C sed -e '7s/GENAU,1/GENAU,x'$'\xe4''/' -e 's/^BEOB,0102/BEOB,0209/' "$QUELLE/examples/arbeit.txt" \
  >"$vorlage/fehlerhaft.txt"

# the host of the language, built against the unit or class of the source tree
bibliothek_ordner=$(dirname "$BIBLIOTHEK")
case $sprache in
  pascal)
    host=("$ARBEIT/bau/protokoll")
    fpc -vw -Sew -Fu"$QUELLE/pascal" -FU"$ARBEIT/bau" -FE"$ARBEIT/bau" -Fl"$bibliothek_ordner" \
      -k-rpath="$bibliothek_ordner" "$QUELLE/tests/sprachen/protokoll.pas" >"$ARBEIT/bau/fpc.log" 2>&1 ||
      { cat "$ARBEIT/bau/fpc.log"; exit 1; }
    ;;
  csharp)
    host=(mono "$ARBEIT/bau/Protokoll.exe")
    mcs -codepage:utf8 -warn:4 -warnaserror -out:"$ARBEIT/bau/Protokoll.exe" \
      "$QUELLE/csharp/Mirelund.cs" "$QUELLE/tests/sprachen/Protokoll.cs"
    # the library name "mirelund" of the DllImports mapped to this build's library
    printf '<configuration>\n  <dllmap dll="mirelund" target="%s"/>\n</configuration>\n' \
      "$bibliothek_ordner/libmirelund.so.1" >"$ARBEIT/bau/Protokoll.exe.config"
    ;;
esac

fehler=0
lauf() { # folder, command...
  local ordner=$ARBEIT/$1
  shift
  cp -pr "$vorlage" "$ordner"
  (cd "$ordner" && "$@" >protokoll.txt) || { echo "FAILED: $* in $ordner exited with $?"; fehler=1; }
}
lauf c "$PROTOKOLL_C"
lauf "$sprache" "${host[@]}"

gleich() { # what, file 1, file 2[, sed script applied to both]
  if ! cmp -s <(LC_ALL=C sed "${4:-}" "$2") <(LC_ALL=C sed "${4:-}" "$3"); then
    echo "FAILED: $1 differs: $2 $3"
    diff <(LC_ALL=C sed "${4:-}" "$2" | iconv -f CP1252 -t UTF-8) <(LC_ALL=C sed "${4:-}" "$3" | iconv -f CP1252 -t UTF-8) |
      head -20 || true
    fehler=1
  fi
}
c=$ARBEIT/c s=$ARBEIT/$sprache
gleich "the protocol" "$c/protokoll.txt" "$s/protokoll.txt"
gleich "the report (but line 12)" "$c/bericht.txt" "$s/bericht.txt" 12d
gleich "the report in memory (but line 12)" "$c/erzeugt.txt" "$s/erzeugt.txt" 12d
gleich "the findings" "$c/befunde.txt" "$s/befunde.txt"

# what the C host got is what the calls promise, and what the command line gives
erwartet=("Version: 1.0" "Info: 1.0|21.06.2007|Brenholt" "Headerdaten: 0" "Headerdaten ohne Arbeitsdatei: 11"
  "Headerdaten ohne Schluesseltabelle: 12" "Headerdaten ohne Ergebnisname: 19" "Pruefdaten: 2"
  "Pruefdaten ohne Schluesseltabelle: 12" "erzeugen JSON: 0 "*" {" "schreiben ohne Arbeitsdatei: 11|"*"|fehlt.txt|0||"
  "erzeugen fehlerhaft: 22|"*"|fehlerhaft.txt|7|GENAU|X"$'\xe4' "pruefen: 2 3 "*)
hat_zeile() { # file, pattern: whether a line of the file matches, byte by byte
  local LC_ALL=C zeile
  while IFS= read -r zeile; do
    # shellcheck disable=SC2053
    [[ $zeile == $2 ]] && return 0
  done <"$1"
  return 1
}
for muster in "${erwartet[@]}"; do
  hat_zeile "$c/protokoll.txt" "$muster" || { echo "FAILED: the C host's protocol lacks: $muster"; fehler=1; }
done
[ "$(LC_ALL=C sed -n 2p "$c/bericht.txt")" = "Pr"$'\xfc'"fung Linie 1234"$'\r' ] ||
  { echo "FAILED: line 2 of the report is not the title"; fehler=1; }
cp -pr "$vorlage" "$ARBEIT/cli"
(cd "$ARBEIT/cli" && LC_ALL=C "$CLI" --still "arbeit_"$'\xfc'".txt" schluessel.txt bericht.txt "Pr"$'\xfc'"fung Linie 1234" &&
  { LC_ALL=C "$CLI" --pruefen fehlerhaft.txt schluessel.txt >pruefen.txt || [ $? = 2 ]; }) ||
  { echo "FAILED: the command line"; fehler=1; }
gleich "the report of the command line (but line 12)" "$c/bericht.txt" "$ARBEIT/cli/bericht.txt" 12d
gleich "the findings of --pruefen (but CR)" "$c/befunde.txt" "$ARBEIT/cli/pruefen.txt" 's/\r$//'

echo "$sprache: $(( ($(date +%s%N) - start) / 1000000 )) ms"
if [ "$fehler" != 0 ]; then
  echo "$sprache: FAILED"
  exit 1
fi
echo "$sprache: protocol, report, report in memory and findings the same as the C host's"
