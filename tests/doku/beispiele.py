#!/usr/bin/env python3
"""The README's examples are real: a code block after
"<!-- aus: FILE -->" stands in FILE word for word, and each line of a block
after "<!-- ausgabe: mirelund ARGS -->" is a line of what the command prints
or writes with ARGS, run in a folder with the bundled sample under
examples/ (the work file dated 21.06.2007 09:05:04, the key table 14:03:09,
German settings); a line "  ..." stands for lines left out.

    beispiele.py --cli MIRELUND --quelle SOURCE_FOLDER
"""

import argparse
import calendar
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

BLOCK = re.compile(r"<!-- (aus|ausgabe): (.+?) -->\n```[a-z]*\n(.*?)^```$", re.S | re.M)


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--cli", required=True)
    argumente.add_argument("--quelle", required=True)
    a = argumente.parse_args()
    quelle = Path(a.quelle)
    readme = (quelle / "README.md").read_text(encoding="utf-8")
    fehler = []
    bloecke = BLOCK.findall(readme)
    for art, ziel, inhalt in bloecke:
        if art == "aus":
            if inhalt not in (quelle / ziel).read_text(encoding="utf-8"):
                fehler.append(f"the block marked 'aus: {ziel}' is not in {ziel} as it stands")
            continue
        befehl = ziel.split()
        if befehl[0] != "mirelund":
            fehler.append(f"'ausgabe: {ziel}' is no run of mirelund")
            continue
        with tempfile.TemporaryDirectory() as ordner:
            ordner = Path(ordner)
            (ordner / "examples").mkdir()
            for name, zeit in (("arbeit.txt", (2007, 6, 21, 9, 5, 4)), ("schluessel.txt", (2007, 6, 21, 14, 3, 9))):
                shutil.copy(quelle / "examples" / name, ordner / "examples" / name)
                t = calendar.timegm(zeit + (0, 0, 0))
                os.utime(ordner / "examples" / name, (t, t))
            umgebung = dict(os.environ, LC_ALL="de_DE.UTF-8", TZ="UTC")
            lauf = subprocess.run([a.cli] + befehl[1:], cwd=ordner, env=umgebung, capture_output=True)
            ausgabe = lauf.stdout
            for datei in ordner.iterdir():
                if datei.is_file():
                    ausgabe += datei.read_bytes()
            zeilen = set(ausgabe.decode("utf-8", "replace").splitlines())
        if lauf.returncode != 0:
            fehler.append(f"'{ziel}' ended with {lauf.returncode}: {lauf.stderr!r}")
        for zeile in inhalt.splitlines():
            if zeile.strip() != "..." and zeile not in zeilen:
                fehler.append(f"'{ziel}' gives no line {zeile!r}")
    if len(bloecke) < 2:
        fehler.append(f"only {len(bloecke)} marked blocks found in README.md")
    for f in fehler:
        print("FAILED:", f)
    if not fehler:
        print(f"{len(bloecke)} examples of README.md checked")
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
