#!/usr/bin/env bash
# Builds mirelund (the preset release, folder build-release), runs it on the
# bundled sample and shows the report; then installs it into a prefix whose
# bin folder is on the PATH, so that "mirelund" can be called by name:
#
#   scripts/beispiel.sh          as root /usr/local, else ~/.local if ~/.local/bin
#                                is on the PATH, else nothing is installed and the
#                                full path of the built program is printed
#   scripts/beispiel.sh PREFIX   into PREFIX (bin/mirelund, lib/, include/, share/man/, ...)
#   scripts/beispiel.sh -        build and run only, install nothing
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/abhaengigkeiten.sh basis
cmake --preset release >/dev/null
cmake --build --preset release
./build-release/mirelund examples/arbeit.txt examples/schluessel.txt build-release/ergebnis.txt "Beispielauswertung"
echo "Report in build-release/ergebnis.txt:"
iconv -f WINDOWS-1252 -t UTF-8 build-release/ergebnis.txt | tr -d '\r'

auf_dem_pfad() { case ":$PATH:" in *":$1:"*) return 0 ;; esac; return 1; }

praefix=${1:-}
grund="as asked"
if [ -z "$praefix" ]; then
  if [ "$(id -u)" -eq 0 ]; then
    grund="neither /usr/local/bin nor ~/.local/bin is on the PATH"
  else
    grund="not root, and ~/.local/bin is not on the PATH"
  fi
  if [ "$(id -u)" -eq 0 ] && auf_dem_pfad /usr/local/bin; then
    praefix=/usr/local
  elif [ -n "${HOME:-}" ] && auf_dem_pfad "$HOME/.local/bin"; then
    praefix=$HOME/.local
  else
    praefix=-
  fi
fi

echo
if [ "$praefix" = - ]; then
  programm=$PWD/build-release/mirelund
  echo "mirelund is built but not installed ($grund)."
  echo "Call it by its full path:"
  echo "  $programm ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]"
  echo "or put its folder on the PATH to call it as mirelund:"
  echo "  export PATH=\"$PWD/build-release:\$PATH\""
  echo "(or install it: scripts/beispiel.sh PREFIX, e.g. scripts/beispiel.sh ~/.local)"
  exit 0
fi

praefix=$(realpath -m "$praefix")
cmake --install build-release --prefix "$praefix" >/dev/null
if [ "$(id -u)" -eq 0 ] && command -v ldconfig >/dev/null; then
  ldconfig # hosts find the new libmirelund.so.1 in the prefix's lib folder
fi
programm=$praefix/bin/mirelund
echo "Installed into $praefix: $programm, the library, its header, the manual page (man mirelund)."
echo "(The files are listed in build-release/install_manifest.txt; xargs rm < build-release/install_manifest.txt removes them.)"
gefunden=$(command -v mirelund || true)
if [ "$gefunden" = "$programm" ]; then
  echo "Call it as:"
  echo "  mirelund ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]"
  echo "  mirelund --pruefen ARBEITSDATEI SCHLUESSELTABELLE"
elif [ -n "$gefunden" ]; then
  echo "Note: the PATH finds another mirelund first, $gefunden. Call this one as:"
  echo "  $programm ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]"
else
  echo "$praefix/bin is not on the PATH. Call it as:"
  echo "  $programm ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]"
  echo "or put the folder on the PATH: export PATH=\"$praefix/bin:\$PATH\""
fi
