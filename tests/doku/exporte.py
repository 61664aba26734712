#!/usr/bin/env python3
"""The exports are declared once, in include/mirelund.h: the DLL's module
definition (src/export/mirelund.def), the Linux version script
(src/export/mirelund.map) and the declarations for host languages
(pascal/mirelund.pas, csharp/Mirelund.cs, with the same number of
parameters) must name exactly those functions, and the guide for Windows
(docs/windows.md) their ordinals.  The .def keeps
ordinals 1 to 4 as they have always been, gives every function an ordinal of
its own, and decorates each __stdcall name with the size of its arguments
(4 bytes each on 32-bit Windows: pointers, int and size_t).  Where the
README names ordinals ("`NAME` N", "ordinals N to M"), they are the .def's.

    exporte.py --quelle SOURCE_FOLDER
"""

import argparse
import fnmatch
import re
import sys
from pathlib import Path

FESTE_ORDINALE = {"Headerdaten": 1, "Info": 2, "Version": 3, "Pruefdaten": 4}


def aus_header(text):
    """{name: number of parameters} of the MIRELUND_API declarations."""
    funktionen = {}
    for m in re.finditer(r"MIRELUND_API[^;(]*MIRELUND_CALL\s+(\w+)\s*\(([^)]*)\)", text):
        parameter = m.group(2).strip()
        funktionen[m.group(1)] = 0 if parameter in ("", "void") else parameter.count(",") + 1
    return funktionen


def aus_pascal(text):
    """{name: number of parameters} of the external declarations of the unit."""
    funktionen = {}
    for m in re.finditer(r"(?:function|procedure)\s+(\w+)\s*(?:\(([^)]*)\))?[^;]*;[^;]*;\s*external\s+\w+\s+name\s+'(\w+)'",
                         text):
        if m.group(1) != m.group(3):
            funktionen[f"{m.group(1)} (imports {m.group(3)})"] = -1
            continue
        gruppen = [g for g in (m.group(2) or "").split(";") if g.strip()]
        funktionen[m.group(1)] = sum(g.split(":")[0].count(",") + 1 for g in gruppen)
    return funktionen


def aus_csharp(text):
    """{name: number of parameters} of the DllImport declarations of the class."""
    funktionen = {}
    for m in re.finditer(r"static\s+extern\s+[\w.]+\s+(\w+)\s*\(([^)]*)\)", text):
        parameter = m.group(2).strip()
        funktionen[m.group(1)] = 0 if parameter == "" else parameter.count(",") + 1
    return funktionen


def aus_anleitung(text):
    """{ordinal: name} of the table of ordinals in docs/windows.md."""
    ordinale = {}
    for m in re.finditer(r"^\| (\d+)(?: bis (\d+))? \| (`\w+`(?:, `\w+`)*) \|$", text, re.M):
        namen = re.findall(r"`(\w+)`", m.group(3))
        erstes = int(m.group(1))
        letztes = int(m.group(2) or erstes)
        if letztes - erstes + 1 != len(namen):
            ordinale[erstes] = f"{len(namen)} names for ordinals {erstes} to {letztes}"
            continue
        for i, name in enumerate(namen):
            ordinale[erstes + i] = name
    return ordinale


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--quelle", required=True)
    quelle = Path(argumente.parse_args().quelle)
    fehler = []

    header = aus_header((quelle / "include/mirelund.h").read_text(encoding="utf-8"))
    if len(header) < 5:
        fehler.append(f"too few declarations found in mirelund.h: {sorted(header)}")

    definitionen = {}
    ordinale = {}
    for zeile in (quelle / "src/export/mirelund.def").read_text(encoding="utf-8").splitlines():
        m = re.fullmatch(r"\s+(\w+)@(\d+) @(\d+)", zeile)
        if not m:
            continue
        name, groesse, ordinal = m.group(1), int(m.group(2)), int(m.group(3))
        definitionen[name] = groesse
        if ordinal in ordinale:
            fehler.append(f"ordinal {ordinal} given to {ordinale[ordinal]} and {name}")
        ordinale[ordinal] = name
    if set(definitionen) != set(header):
        fehler.append(f".def and header differ: only in .def {sorted(set(definitionen) - set(header))}, "
                      f"only in header {sorted(set(header) - set(definitionen))}")
    for name, anzahl in header.items():
        if name in definitionen and definitionen[name] != 4 * anzahl:
            fehler.append(f"{name}@{definitionen[name]} in .def, but {anzahl} parameters (@{4 * anzahl})")
    for name, ordinal in FESTE_ORDINALE.items():
        if ordinale.get(ordinal) != name:
            fehler.append(f"ordinal {ordinal} must stay {name}, is {ordinale.get(ordinal)}")

    karte = (quelle / "src/export/mirelund.map").read_text(encoding="utf-8")
    global_teil = karte.split("global:")[1].split("local:")[0]
    muster = [m.strip() for m in global_teil.split(";") if m.strip()]
    for name in header:
        if not any(fnmatch.fnmatchcase(name, m) for m in muster):
            fehler.append(f"{name} is not global in mirelund.map")
    for m in muster:
        if not any(fnmatch.fnmatchcase(name, m) for name in header):
            fehler.append(f"mirelund.map makes {m} global, which the header does not declare")

    readme = (quelle / "README.md").read_text(encoding="utf-8")
    nummer = {name: ordinal for ordinal, name in ordinale.items()}
    genannt = re.findall(r"`(\w+)` (\d+) to\s+`(\w+)` (\d+)", readme)
    for erster, von, letzter, bis in genannt:
        for name, ordinal in ((erster, von), (letzter, bis)):
            if nummer.get(name) != int(ordinal):
                fehler.append(f"README.md gives {name} ordinal {ordinal}, the .def {nummer.get(name)}")
    for von, bis in re.findall(r"ordinals (\d+) to (\d+)", readme):
        # a range is the fixed ordinals or runs to the last one
        if (int(von), int(bis)) != (1, len(FESTE_ORDINALE)) and int(bis) != max(ordinale):
            fehler.append(f"README.md names ordinals {von} to {bis}, the .def has 1 to {max(ordinale)}")
    if not genannt:
        fehler.append("README.md names no ordinals of the interface for hosts")

    for datei, lesen in (("pascal/mirelund.pas", aus_pascal), ("csharp/Mirelund.cs", aus_csharp)):
        deklariert = lesen((quelle / datei).read_text(encoding="utf-8"))
        if deklariert != header:
            fehler.append(f"{datei} declares {sorted(deklariert.items())},\nthe header {sorted(header.items())}")

    anleitung = aus_anleitung((quelle / "docs/windows.md").read_text(encoding="utf-8"))
    if anleitung != ordinale:
        fehler.append(f"docs/windows.md gives the ordinals {sorted(anleitung.items())},\n"
                      f"mirelund.def {sorted(ordinale.items())}")

    for f in fehler:
        print("FAILED:", f)
    if not fehler:
        print(f"{len(header)} functions alike in header, .def, .map, mirelund.pas and Mirelund.cs, "
              "their ordinals in docs/windows.md")
    return 1 if fehler else 0


if __name__ == "__main__":
    sys.exit(main())
