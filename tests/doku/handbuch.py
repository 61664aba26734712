#!/usr/bin/env python3
"""The manual page says what the program does.

- Its examples (section BEISPIELE) run as written in a folder with the
  bundled sample, as tests/doku/laeufe.py describes: the blocks of commands
  (between .RS and .RE) with the exit status each "echo $?" line names, and
  the lines of a block outside .RS as lines of the report just written.  They
  must show a title converted from UTF-8 (0), a title Windows-1252 cannot
  show (65) and a file that is no report kept as it is (66).
- The library's functions named under lib/libmirelund.so.1 are exactly those
  that include/mirelund.h declares.

    handbuch.py --cli MIRELUND --quelle SOURCE_FOLDER
"""

import argparse
import re
import sys
from pathlib import Path

from exporte import aus_header
from laeufe import Laeufe, beispielordner

ZEICHEN = {r"\(:a": "ä", r"\(:o": "ö", r"\(:u": "ü", r"\(:A": "Ä", r"\(:O": "Ö", r"\(:U": "Ü",
           r"\(ss": "ß", r"\(->": "→", r"\(aq": "'", r"\er": "\\r", r"\-": "-", r"\%": "", r"\&": ""}
# the statuses the examples must show: the title converted, refused, the guard of the result file
GEZEIGT = {0, 65, 66}


def roff_text(zeile):
    for escape, zeichen in ZEICHEN.items():
        zeile = zeile.replace(escape, zeichen)
    return zeile


def abschnitt(zeilen, titel):
    anfang = zeilen.index(".SH " + titel) + 1
    ende = next((i for i in range(anfang, len(zeilen)) if zeilen[i].startswith(".SH ")), len(zeilen))
    return zeilen[anfang:ende]


def beispiele(zeilen):
    """[(commands?, lines)] of the .nf blocks of BEISPIELE, in order."""
    bloecke, eingerueckt, block = [], False, None
    for zeile in abschnitt(zeilen, "BEISPIELE"):
        if zeile.startswith(".RS"):
            eingerueckt = True
        elif zeile.startswith(".RE"):
            eingerueckt = False
        elif zeile == ".nf":
            block = []
        elif zeile == ".fi":
            bloecke.append((eingerueckt, block))
            block = None
        elif block is not None and not zeile.startswith('.\\"'):
            block.append(roff_text(zeile))
    return bloecke


def funktionen(zeilen):
    """The function names of the entry of lib/libmirelund.so.1 in DATEIEN."""
    teil = abschnitt(zeilen, "DATEIEN")
    anfang = teil.index(".I lib/libmirelund.so.1") + 1
    ende = next(i for i in range(anfang, len(teil)) if teil[i].startswith(".TP"))
    namen = set()
    for zeile in teil[anfang:ende]:
        if m := re.fullmatch(r"\.BR? (\w+)(?: .*)?", zeile):
            namen.add(m.group(1))
    return namen


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--cli", required=True)
    argumente.add_argument("--quelle", required=True)
    a = argumente.parse_args()
    quelle = Path(a.quelle)
    zeilen = (quelle / "man/mirelund.1.in").read_text(encoding="utf-8").split("\n")

    with beispielordner(quelle) as ordner:
        laeufe = Laeufe(a.cli, ordner, "man/mirelund.1.in")
        for befehle, block in beispiele(zeilen):
            if befehle:
                laeufe.block(block)
            else:
                laeufe.ausgabe(block)
    fehler = laeufe.fehler
    if not GEZEIGT <= set(laeufe.status):
        fehler.append(f"the examples show the statuses {sorted(set(laeufe.status))}, not all of {sorted(GEZEIGT)}")

    header = set(aus_header((quelle / "include/mirelund.h").read_text(encoding="utf-8")))
    genannt = funktionen(zeilen)
    if genannt != header:
        fehler.append(f"the manual page names the functions {sorted(genannt)}, mirelund.h declares {sorted(header)}")

    for f in fehler:
        print("FAILED:", f)
    if not fehler:
        print(f"{len(laeufe.status)} examples of the manual page run, {len(header)} functions named")
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
