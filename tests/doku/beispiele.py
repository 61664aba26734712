#!/usr/bin/env python3
"""The examples of the documents are real (README.md, CONTRIBUTING.md and
docs/*.md):

- a code block after "<!-- aus: FILE -->" stands in FILE word for word;
- each line of a block after "<!-- ausgabe: mirelund ARGS -->" is a line of
  what the command prints or writes with ARGS, run in a folder with the
  bundled sample under examples/ (the work file dated 21.06.2007 09:05:04,
  the key table 14:03:09, German settings); a line "  ..." stands for lines
  left out;
- the commands of a block after "<!-- befehle -->" run as written, one block
  after the other in one folder with the bundled sample (arbeit.txt,
  schluessel.txt), with the exit statuses and messages their comments give
  (tests/doku/laeufe.py);
- the first entry of CHANGELOG.md is the version of the program, and the
  README quotes what --version prints.

    beispiele.py --cli MIRELUND --quelle SOURCE_FOLDER
"""

import argparse
import os
import re
import subprocess
import sys
from pathlib import Path

from laeufe import UMGEBUNG, Laeufe, beispielordner

BLOCK = re.compile(r"<!-- (aus|ausgabe|befehle)(?:: ([^\n]+?))? -->\n```[a-z]*\n(.*?)^```$", re.S | re.M)


def ausgabe(cli, quelle, ziel, inhalt):
    """The failures of a block of output lines of the command ziel."""
    befehl = ziel.split()
    if befehl[0] != "mirelund":
        return [f"'ausgabe: {ziel}' is no run of mirelund"]
    fehler = []
    with beispielordner(quelle, "examples") as ordner:
        lauf = subprocess.run([cli] + befehl[1:], cwd=ordner, env=dict(os.environ, **UMGEBUNG), capture_output=True)
        text = lauf.stdout
        for datei in ordner.iterdir():
            if datei.is_file():
                text += datei.read_bytes()
        zeilen = set(text.decode("utf-8", "replace").splitlines())
    if lauf.returncode != 0:
        fehler.append(f"'{ziel}' ended with {lauf.returncode}: {lauf.stderr!r}")
    for zeile in inhalt.splitlines():
        if zeile.strip() != "..." and zeile not in zeilen:
            fehler.append(f"'{ziel}' gives no line {zeile!r}")
    return fehler


def versionen(cli, quelle):
    """The failures of the version the documents name."""
    ausgabe = subprocess.run([cli, "--version"], capture_output=True, text=True, check=True).stdout.strip()
    version = ausgabe.split()[1]
    fehler = []
    eintrag = re.search(r"^## (\S+)", (quelle / "CHANGELOG.md").read_text(encoding="utf-8"), re.M)
    if not eintrag or eintrag.group(1) != version:
        fehler.append(f"the first entry of CHANGELOG.md is {eintrag and eintrag.group(1)}, the program is {version}")
    if f"`--version` prints `{ausgabe}`" not in (quelle / "README.md").read_text(encoding="utf-8"):
        fehler.append(f"README.md does not quote --version as it prints: {ausgabe}")
    return fehler


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--cli", required=True)
    argumente.add_argument("--quelle", required=True)
    a = argumente.parse_args()
    a.cli = os.path.abspath(a.cli)
    quelle = Path(a.quelle)
    fehler = versionen(a.cli, quelle)
    anzahl = 0
    for dokument in [quelle / "README.md", quelle / "CONTRIBUTING.md"] + sorted((quelle / "docs").glob("*.md")):
        if not dokument.is_file():
            continue
        name = str(dokument.relative_to(quelle))
        bloecke = BLOCK.findall(dokument.read_text(encoding="utf-8"))
        anzahl += len(bloecke)
        if name == "README.md" and len(bloecke) < 3:
            fehler.append(f"only {len(bloecke)} marked blocks found in README.md")
        with beispielordner(quelle) as ordner:
            laeufe = Laeufe(a.cli, ordner, name)
            for art, ziel, inhalt in bloecke:
                if art == "aus":
                    if inhalt not in (quelle / ziel).read_text(encoding="utf-8"):
                        fehler.append(f"{name}: the block marked 'aus: {ziel}' is not in {ziel} as it stands")
                elif art == "ausgabe":
                    fehler += [f"{name}: {f}" for f in ausgabe(a.cli, quelle, ziel, inhalt)]
                else:
                    laeufe.block(inhalt.splitlines())
        fehler += laeufe.fehler
    for f in fehler:
        print("FAILED:", f)
    if not fehler:
        print(f"{anzahl} examples of the documents checked")
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
