#!/usr/bin/env bash
# The Python package installed as its users install it, offline, into a fresh
# virtual environment; run by the CMake tests of python/CMakeLists.txt.
#
#   pip_test.sh pytest|pip|pip_ohne_systempakete
#
# Environment: PYTHON (Debian's interpreter, /usr/bin/python3), QUELLE (the
# source tree), ARBEIT (a folder of this test's own, made afresh),
# BIBLIOTHEK (the built libmirelund.so.1).  Exit status 77: skipped, because
# the interpreter, its venv module or pytest is missing.
set -euo pipefail

schritt=${1:?usage: pip_test.sh pytest|pip|pip_ohne_systempakete}
: "${PYTHON:?}" "${QUELLE:?}" "${ARBEIT:?}" "${BIBLIOTHEK:?}"

fehler() { echo "FAIL: $*" >&2; exit 1; }
ueberspringen() { echo "SKIP: $*"; exit 77; }

[ -x "$PYTHON" ] || ueberspringen "$PYTHON not found"
"$PYTHON" -c "import venv, ensurepip" 2>/dev/null || ueberspringen "$PYTHON has no venv module (python3-venv)"

# Offline for certain: no pip settings of this machine, no configuration
# files, and an index that refuses every connection, so that any look at it
# fails at once.
while read -r name; do unset "$name"; done < <(env | sed -n 's/^\(PIP_[A-Za-z0-9_]*\)=.*/\1/p')
export PIP_CONFIG_FILE=/dev/null PIP_INDEX_URL=http://127.0.0.1:9/simple PIP_RETRIES=0 PIP_TIMEOUT=5
export PIP_DISABLE_PIP_VERSION_CHECK=1 PYTHONDONTWRITEBYTECODE=1
unset MIRELUND_BIBLIOTHEK

rm -rf "$ARBEIT"
mkdir -p "$ARBEIT/quelle"
# a copy of the package, so that the build leaves nothing in the source tree
cp -r "$QUELLE/python" "$ARBEIT/quelle/python"
rm -rf "$ARBEIT/quelle/python/build" "$ARBEIT/quelle/python/src/"*.egg-info
cd "$ARBEIT/quelle"
venv=$ARBEIT/venv
tests=$QUELLE/python/tests

# where the venv's interpreter finds the package (not in the source tree)
paketordner() { (cd / && "$venv/bin/python" -c 'import mirelund, os; print(os.path.dirname(mirelund.__file__))'); }

pruefe_installiert() {
  local ordner
  ordner=$(paketordner)
  case "$ordner" in "$venv"/*) ;; *) fehler "mirelund imported from $ordner, not from the venv" ;; esac
  [ -f "$ordner/py.typed" ] || fehler "py.typed is not installed"
}

mit_pytest() {
  "$venv/bin/python" -c "import pytest" 2>/dev/null || ueberspringen "pytest missing (python3-pytest)"
}

pytest_lauf() {
  "$venv/bin/python" -m pytest -p no:cacheprovider --basetemp "$ARBEIT/pytest" -rxXs "$@"
}

case "$schritt" in
pytest)
  "$PYTHON" -m venv --system-site-packages "$venv"
  mit_pytest
  "$venv/bin/pip" install --no-build-isolation --no-index ./python
  pruefe_installiert
  [ ! -e "$(paketordner)/libmirelund.so.1" ] || fehler "a library was copied into the package unasked"
  MIRELUND_BIBLIOTHEK=$BIBLIOTHEK pytest_lauf "$tests"
  ;;

pip)
  # the plain form, with the library copied into the package at build time
  "$PYTHON" -m venv --system-site-packages "$venv"
  mit_pytest
  MIRELUND_BIBLIOTHEK=$BIBLIOTHEK "$venv/bin/pip" install ./python 2>&1 | tee "$ARBEIT/pip.log"
  grep -q "^Successfully installed mirelund-" "$ARBEIT/pip.log" || fehler "pip install ./python did not install"
  pruefe_installiert
  ordner=$(paketordner)
  cmp "$BIBLIOTHEK" "$ordner/libmirelund.so.1" || fehler "no copy of the library in $ordner"
  if "$venv/bin/python" -c "import wheel" 2>/dev/null; then
    wheel=$(ls -d "$ordner"/../mirelund-*.dist-info)/WHEEL
    grep -qx "Root-Is-Purelib: false" "$wheel" || fehler "the wheel with the library is marked pure: $(cat "$wheel")"
    ! grep -q "^Tag: py3-none-any" "$wheel" || fehler "the wheel with the library has no platform tag"
  else
    # without python3-wheel pip 23.0 installs with "setup.py install", no wheel
    grep -q "setup.py install" "$ARBEIT/pip.log" || fehler "no wheel package, and yet no setup.py install"
  fi
  # found beside the package, without the variable
  gefunden=$(cd "$ARBEIT" && "$venv/bin/python" -c 'import mirelund; print(mirelund.bibliothekspfad(), mirelund.version())')
  [ "$gefunden" = "$ordner/libmirelund.so.1 1.0" ] || fehler "library found as: $gefunden"
  # the README's examples and the reports, with that copy
  pytest_lauf "$tests/test_readme.py" "$tests/test_bericht.py"
  # installed again without the variable, the copy is gone
  "$venv/bin/pip" install ./python >"$ARBEIT/pip2.log" 2>&1 || { cat "$ARBEIT/pip2.log"; fehler "second install"; }
  [ ! -e "$(paketordner)/libmirelund.so.1" ] || fehler "the copy stayed after an install without MIRELUND_BIBLIOTHEK"
  ;;

pip_ohne_systempakete)
  # the plain form in a venv that has pip and setuptools but no wheel:
  # pip 23.0 falls back to "setup.py install"
  "$PYTHON" -m venv "$venv"
  "$venv/bin/pip" install ./python 2>&1 | tee "$ARBEIT/pip.log"
  grep -q "^Successfully installed mirelund-" "$ARBEIT/pip.log" || fehler "pip install ./python did not install"
  pruefe_installiert
  mkdir "$ARBEIT/beispiel"
  cp "$QUELLE/examples/arbeit.txt" "$QUELLE/examples/schluessel.txt" "$ARBEIT/beispiel/"
  cd "$ARBEIT/beispiel"
  MIRELUND_BIBLIOTHEK=$BIBLIOTHEK "$venv/bin/python" - <<'PY'
import mirelund
d = mirelund.daten("arbeit.txt", "schluessel.txt", "Höhen")
assert [b["name"] for b in d["beobachter"]] == ["Jürgen Köhler", "Anna Brandt"], d["beobachter"]
assert mirelund.bericht("arbeit.txt", "schluessel.txt", "Höhen").split("\r\n")[1] == "Höhen"
assert mirelund.pruefen("arbeit.txt", "schluessel.txt") == []
try:
    mirelund.bericht("fehlt.txt", "schluessel.txt")
    raise SystemExit("no failure")
except mirelund.Fehler as f:
    assert (f.code, f.datei, str(f)) == (11, "fehlt.txt", "Arbeitsdatei fehlt.txt nicht gefunden"), f
print("ok", mirelund.version())
PY
  ;;

*) fehler "unknown step $schritt" ;;
esac
echo "python.$schritt: ok"
