#!/usr/bin/env python3
"""The format reference's list of common mistakes marks each one the check
finds, and each of those is a case of the check's tests: every row of the
table in section 6 of docs/dateiformate.md ends with "–" or names its cases
(Fall `Name`), and each name is a case of tests/Pruefen_test.cpp or
tests/Schreibfehler_test.cpp.

    fehlerbilder.py --quelle SOURCE_DIR
"""

import argparse
import pathlib
import re
import sys


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--quelle", required=True)
    quelle = pathlib.Path(p.parse_args().quelle)
    text = (quelle / "docs" / "dateiformate.md").read_text(encoding="utf-8")
    abschnitt = text[text.index("## 6 "):text.index("## 7 ")]
    faelle = set()
    for datei in ("tests/Pruefen_test.cpp", "tests/Schreibfehler_test.cpp"):
        faelle |= set(re.findall(r'^\s*\{"([A-Za-z0-9]+)",', (quelle / datei).read_text(encoding="latin-1"), re.M))
    fehler = []
    zeilen = [z for z in abschnitt.splitlines() if z.startswith("| ") and not z.startswith("| Beobachtung")]
    if len(zeilen) < 10:
        fehler.append("only %d rows in the table of section 6" % len(zeilen))
    gefunden = 0
    for z in zeilen:
        spalten = [s.strip() for s in z.strip("|").split(" | ")]
        if len(spalten) != 3:
            fehler.append("not three columns: " + z)
            continue
        pruefung = spalten[2]
        if pruefung == "–":
            continue
        fall = re.search(r"\(F(all|älle) ", pruefung)
        namen = re.findall(r"`([A-Za-z0-9]+)`", pruefung[fall.start():]) if fall else []
        if not pruefung.startswith("findet") or not namen:
            fehler.append("neither '–' nor 'findet ... (Fall `NAME`)': " + pruefung)
        for n in namen:
            gefunden += 1
            if n not in faelle:
                fehler.append("no test case %s (row: %s)" % (n, spalten[0]))
    for f in fehler:
        print(f)
    print("%d rows, %d test cases named, %d problems" % (len(zeilen), gefunden, len(fehler)))
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
