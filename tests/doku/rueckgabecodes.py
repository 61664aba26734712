#!/usr/bin/env python3
"""The return codes are listed alike everywhere a person reads them.

The command's --help prints the program's own table (the return codes of
the library and the command's 64); the README's table and the manual page's
EXIT-STATUS entries must list the same codes with the same texts, in the
same order, and the manual page must name each code's constant as
include/mirelund.h defines it.  The table of the guide for Windows
(docs/windows.md) lists the same codes with the same texts, and the
declarations for host languages (pascal/mirelund.pas, csharp/Mirelund.cs)
define every constant of the header with its value, and no other.
"""
import argparse
import os
import re
import subprocess
import sys

GROFF = {r"\(:a": "ä", r"\(:o": "ö", r"\(:u": "ü", r"\(:A": "Ä", r"\(:O": "Ö",
         r"\(:U": "Ü", r"\(ss": "ß", r"\-": "-", r"\%": "", r"\&": ""}


def groff_text(zeile):
    for escape, zeichen in GROFF.items():
        zeile = zeile.replace(escape, zeichen)
    return zeile


def aus_hilfe(cli):
    umgebung = dict(os.environ, LC_ALL="de_DE.UTF-8")
    lauf = subprocess.run([cli, "--help"], capture_output=True, env=umgebung, check=True)
    text = lauf.stdout.decode("utf-8")
    teil = text.split("Exit-Status", 1)
    if len(teil) != 2:
        sys.exit("--help has no Exit-Status list:\n" + text)
    return [(int(m.group(1)), m.group(2)) for m in re.finditer(r"^ *(\d+)  (.+)$", teil[1], re.M)]


def aus_readme(pfad):
    with open(pfad, encoding="utf-8") as f:
        text = f.read()
    zeilen = re.findall(r"^\| (\d+) \| (.+?) \|$", text, re.M)
    return [(int(code), bedeutung) for code, bedeutung in zeilen]


def aus_handbuch(pfad):
    """(code, text, constant or None) of each entry of EXIT-STATUS."""
    with open(pfad, encoding="utf-8") as f:
        zeilen = f.read().split("\n")
    try:
        anfang = zeilen.index(".SH EXIT-STATUS")
    except ValueError:
        sys.exit(pfad + " has no section EXIT-STATUS")
    eintraege = []
    i = anfang + 1
    while i < len(zeilen) and not zeilen[i].startswith(".SH "):
        if zeilen[i].startswith(".TP") and i + 2 < len(zeilen):
            m = re.fullmatch(r"\.B (\d+)", zeilen[i + 1])
            if m:
                konstante = re.fullmatch(r"\.RB \( (MIRELUND_[A-Z_]+) \)", zeilen[i + 3]) if i + 3 < len(zeilen) else None
                eintraege.append((int(m.group(1)), groff_text(zeilen[i + 2]),
                                  konstante.group(1) if konstante else None))
        i += 1
    return eintraege


def aus_header(pfad):
    with open(pfad, encoding="utf-8") as f:
        text = f.read()
    # the block of the return codes: from its comment to the next empty line
    anfang = text.index("/* Return codes of Headerdaten.")
    text = text[anfang:text.index("\n\n", anfang)]
    return {int(code): name for name, code in re.findall(r"^#define (MIRELUND_[A-Z_]+) +(\d+) +/\*", text, re.M)
            if "_VER_" not in name}


def aus_anleitung(pfad):
    """(code, text) of the table of the section Rückgabewerte of docs/windows.md."""
    with open(pfad, encoding="utf-8") as f:
        text = f.read()
    teil = re.split(r"^## ", text, flags=re.M)
    abschnitt = [t for t in teil if t.startswith("Rückgabewerte\n")]
    if len(abschnitt) != 1:
        sys.exit(pfad + " has no section Rückgabewerte")
    return [(int(code), bedeutung) for code, bedeutung in re.findall(r"^\| (\d+) \| (.+?) \|", abschnitt[0], re.M)]


def konstanten(text, muster):
    """{name: value} of the constants MIRELUND_..., numbers as int, texts as str."""
    return {name: int(wert) if wert.isdigit() else wert[1:-1] for name, wert in re.findall(muster, text, re.M)}


def main():
    argumente = argparse.ArgumentParser()
    argumente.add_argument("--cli", required=True)
    argumente.add_argument("--quelle", required=True)
    a = argumente.parse_args()

    hilfe = aus_hilfe(a.cli)
    readme = aus_readme(os.path.join(a.quelle, "README.md"))
    handbuch = aus_handbuch(os.path.join(a.quelle, "man", "mirelund.1.in"))
    header = aus_header(os.path.join(a.quelle, "include", "mirelund.h"))
    anleitung = aus_anleitung(os.path.join(a.quelle, "docs", "windows.md"))
    with open(os.path.join(a.quelle, "include", "mirelund.h"), encoding="utf-8") as f:
        c_konstanten = konstanten(f.read(), r'^#define (MIRELUND_[A-Z0-9_]+) +(\d+|"[^"\\]*")')
    sprachen = {}
    for datei, muster in (("pascal/mirelund.pas", r"^ *(MIRELUND_[A-Z0-9_]+) = (\d+|'[^']*');"),
                          ("csharp/Mirelund.cs", r'^ *public const (?:int|string) (MIRELUND_[A-Z0-9_]+) = (\d+|"[^"\\]*");')):
        with open(os.path.join(a.quelle, datei), encoding="utf-8") as f:
            sprachen[datei] = konstanten(f.read(), muster)

    fehler = []
    if len(hilfe) < 2:
        fehler.append("--help lists %d codes" % len(hilfe))
    if readme != hilfe:
        fehler.append("README.md lists %r,\n--help lists %r" % (readme, hilfe))
    if anleitung != hilfe:
        fehler.append("docs/windows.md lists %r,\n--help lists %r" % (anleitung, hilfe))
    if len(c_konstanten) < len(header) + 5:
        fehler.append("mirelund.h: only %r found" % sorted(c_konstanten))
    for datei, werte in sprachen.items():
        if werte != c_konstanten:
            fehler.append("%s defines %r,\nmirelund.h %r" % (datei, sorted(werte.items()), sorted(c_konstanten.items())))
    if [(c, t) for c, t, _ in handbuch] != hilfe:
        fehler.append("man/mirelund.1.in lists %r,\n--help lists %r" % ([(c, t) for c, t, _ in handbuch], hilfe))
    for code, _, konstante in handbuch:
        if header.get(code) != konstante:
            fehler.append("man/mirelund.1.in names %s for %d, mirelund.h %s" % (konstante, code, header.get(code)))
    codes_hilfe = {c for c, _ in hilfe}
    for code, name in sorted(header.items()):
        if code not in codes_hilfe:
            fehler.append("--help lacks %d (%s)" % (code, name))
    for f in fehler:
        print("FAILED:", f)
    if fehler:
        return 1
    print("%d codes alike in --help, README.md, man/mirelund.1.in, docs/windows.md and mirelund.h; "
          "%d constants alike in mirelund.h, mirelund.pas and Mirelund.cs" % (len(hilfe), len(c_konstanten)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
