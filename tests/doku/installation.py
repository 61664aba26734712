#!/usr/bin/env python3
"""The install commands of the Python package run as the documents write them.

From README.md and python/README.md the ```sh blocks with "pip install" are
taken, and their lines run one after the other in bash, offline, in a fresh
folder laid out as the source tree is where a reader types them: a copy of
python/ and the built library as build/libmirelund.so.1.  After each
"pip install" the package must be imported from the venv the commands made;
where the line names the library in MIRELUND_BIBLIOTHEK, the package must
hold a copy of it and find it without the variable, else it must hold none.

    installation.py --bibliothek LIBRARY --quelle SOURCE_FOLDER

Exit status 77: skipped, /usr/bin/python3 has no venv module.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

PYTHON = "/usr/bin/python3"
BLOCK = re.compile(r"^```sh\n(.*?)^```$", re.S | re.M)
# offline for certain: no settings of this machine, an index that refuses every connection
PIP = {"PIP_CONFIG_FILE": "/dev/null", "PIP_INDEX_URL": "http://127.0.0.1:9/simple", "PIP_RETRIES": "0",
       "PIP_TIMEOUT": "5", "PIP_DISABLE_PIP_VERSION_CHECK": "1", "PYTHONDONTWRITEBYTECODE": "1"}
ABFRAGE = "import mirelund, os; print(os.path.dirname(mirelund.__file__)); print(mirelund.bibliothekspfad()); " \
          "print(mirelund.version())"


def befehle(text):
    """The lines of the sh blocks that install the package, in order."""
    zeilen = []
    for block in BLOCK.findall(text):
        if "pip install" in block:
            zeilen += [z for z in block.splitlines() if z.strip()]
    return zeilen


def umgebung(**mehr):
    basis = {k: v for k, v in os.environ.items() if not k.startswith("PIP_") and k != "MIRELUND_BIBLIOTHEK"}
    return {**basis, **PIP, **mehr}


def pruefe_dokument(name, text, quelle, bibliothek):
    zeilen = befehle(text)
    if not any("MIRELUND_BIBLIOTHEK=" in z for z in zeilen) or not any("pip install" in z for z in zeilen):
        return [f"{name}: no install commands with and without a copy of the library found"]
    fehler = []
    with tempfile.TemporaryDirectory() as ordner:
        ordner = Path(ordner)
        shutil.copytree(quelle / "python", ordner / "python", ignore=shutil.ignore_patterns(
            "build", "*.egg-info", "__pycache__"))
        (ordner / "build").mkdir()
        shutil.copyfile(bibliothek, ordner / "build/libmirelund.so.1")
        for zeile in zeilen:
            lauf = subprocess.run(["bash", "-c", zeile], cwd=ordner, env=umgebung(), capture_output=True, text=True)
            if lauf.returncode != 0:
                fehler.append(f"{name}: '{zeile}' ended with {lauf.returncode}:\n{lauf.stdout}{lauf.stderr}")
                break
            if "pip install" not in zeile:
                continue
            mit_kopie = "MIRELUND_BIBLIOTHEK=" in zeile
            venv_python = ordner / "venv/bin/python"
            extra = {} if mit_kopie else {"MIRELUND_BIBLIOTHEK": str(bibliothek)}
            abfrage = subprocess.run([str(venv_python), "-c", ABFRAGE], cwd="/", env=umgebung(**extra),
                                     capture_output=True, text=True)
            if abfrage.returncode != 0:
                fehler.append(f"{name}: after '{zeile}' the package does not load: {abfrage.stderr}")
                continue
            paket, geladen, version = abfrage.stdout.splitlines()
            kopie = Path(paket) / "libmirelund.so.1"
            if not paket.startswith(str(ordner / "venv") + "/"):
                fehler.append(f"{name}: after '{zeile}' mirelund is imported from {paket}, not from the venv")
            if version != "1.0":
                fehler.append(f"{name}: after '{zeile}' the library says version {version!r}")
            if mit_kopie and geladen != str(kopie):
                fehler.append(f"{name}: after '{zeile}' the library is loaded from {geladen}, not from the copy {kopie}")
            if not mit_kopie and kopie.exists():
                fehler.append(f"{name}: after '{zeile}' the package holds a copy of the library unasked")
    return fehler


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--bibliothek", required=True)
    argumente.add_argument("--quelle", required=True)
    a = argumente.parse_args()
    quelle = Path(a.quelle).resolve()
    bibliothek = Path(a.bibliothek).resolve()
    if subprocess.run([PYTHON, "-c", "import venv, ensurepip"], capture_output=True).returncode != 0:
        print(f"SKIP: {PYTHON} has no venv module (python3-venv)")
        return 77
    fehler = []
    for name in ("README.md", "python/README.md"):
        fehler += pruefe_dokument(name, (quelle / name).read_text(encoding="utf-8"), quelle, bibliothek)
    for f in fehler:
        print("FAILED:", f)
    if not fehler:
        print("the install commands of README.md and python/README.md work as written")
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
