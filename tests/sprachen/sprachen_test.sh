#!/usr/bin/env bash
# The declarations for host languages against the library of the build: the
# Pascal unit (pascal/mirelund.pas, Free Pascal) or the C# class
# (csharp/Mirelund.cs, Mono) makes the calls of tests/sprachen/protokoll.c;
# protocol, report, report in memory and findings must be those of the C
# host, the report and the findings also those of the command line.  The
# language's example in docs/windows.md is built and run on the sample.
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

# the host of the language and the example of docs/windows.md, built against
# the unit or class of the source tree
bibliothek_ordner=$(dirname "$BIBLIOTHEK")
beispiel() { # the first block of the language in the guide
  awk -v anfang='```'"$1" '$0 == anfang { b = 1; next } b && $0 == "```" { exit } b' "$QUELLE/docs/windows.md"
}
baue() { # program source, name
  case $sprache in
    pascal)
      fpc -Mdelphi -vw -Sew -Fu"$QUELLE/pascal" -FU"$ARBEIT/bau" -FE"$ARBEIT/bau" -o"$ARBEIT/bau/$2" \
        -Fl"$bibliothek_ordner" -k-rpath="$bibliothek_ordner" "$1" >"$ARBEIT/bau/fpc.log" 2>&1 ||
        { cat "$ARBEIT/bau/fpc.log"; exit 1; }
      ;;
    csharp)
      mcs -codepage:utf8 -warn:4 -warnaserror -out:"$ARBEIT/bau/$2.exe" "$QUELLE/csharp/Mirelund.cs" "$1"
      # the library name "mirelund" of the DllImports mapped to this build's library
      printf '<configuration>\n  <dllmap dll="mirelund" target="%s"/>\n</configuration>\n' \
        "$bibliothek_ordner/libmirelund.so.1" >"$ARBEIT/bau/$2.exe.config"
      ;;
  esac
}
case $sprache in
  pascal)
    baue "$QUELLE/tests/sprachen/protokoll.pas" protokoll
    beispiel pascal >"$ARBEIT/bau/beispiel.pas"
    baue "$ARBEIT/bau/beispiel.pas" beispiel
    host=("$ARBEIT/bau/protokoll") beispiel=("$ARBEIT/bau/beispiel") titel="Linie 1234"
    ;;
  csharp)
    baue "$QUELLE/tests/sprachen/Protokoll.cs" Protokoll
    beispiel csharp >"$ARBEIT/bau/Beispiel.cs"
    baue "$ARBEIT/bau/Beispiel.cs" Beispiel
    host=(mono "$ARBEIT/bau/Protokoll.exe") beispiel=(mono "$ARBEIT/bau/Beispiel.exe") titel="Pr"$'\xfc'"fung Linie 1234"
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

# the guide's example on the sample
mkdir -p "$ARBEIT/beispiel"
cp -p "$QUELLE/examples/arbeit.txt" "$QUELLE/examples/schluessel.txt" "$ARBEIT/beispiel/"
(cd "$ARBEIT/beispiel" && "${beispiel[@]}" >ausgabe.txt) || { echo "FAILED: the guide's example exited with $?"; fehler=1; }
[ "$(head -1 "$ARBEIT/beispiel/ausgabe.txt")" = "mirelund 1.0 vom 21.06.2007 (Brenholt)" ] ||
  { echo "FAILED: the guide's example printed: $(head -3 "$ARBEIT/beispiel/ausgabe.txt")"; fehler=1; }
[ -f "$ARBEIT/beispiel/ergebnis.txt" ] && [ "$(LC_ALL=C sed -n 2p "$ARBEIT/beispiel/ergebnis.txt")" = "$titel"$'\r' ] ||
  { echo "FAILED: the guide's example wrote no report with the title $titel"; fehler=1; }

echo "$sprache: $(( ($(date +%s%N) - start) / 1000000 )) ms"
if [ "$fehler" != 0 ]; then
  echo "$sprache: FAILED"
  exit 1
fi
echo "$sprache: protocol, report, report in memory and findings the same as the C host's"
