"""What the doc checks share: a folder with the bundled sample, and the
commands of a document's example run as written.

A block of commands is a list of shell lines, run one after the other in
the folder.  A line that calls mirelund (after variables like LC_ALL=... in
front) may be followed by "echo $?  # N", its exit status (without one, 0 is
expected); a run that does not end with 0 must leave every file of the folder
as it was.  Every other command (ln, iconv, ...) must end with 0.  Comment
lines right after a command ("# TEXT") are lines it prints, on standard
output or, for mirelund, on standard error.
"""

import calendar
import contextlib
import os
import re
import shlex
import shutil
import subprocess
import tempfile
from pathlib import Path

# the sample's dates as the documents show them
DATEN = {"arbeit.txt": (2007, 6, 21, 9, 5, 4), "schluessel.txt": (2007, 6, 21, 14, 3, 9)}
UMGEBUNG = {"LC_ALL": "de_DE.UTF-8", "TZ": "UTC"}
STATUS = re.compile(r"echo \$\?\s+#\s*(\d+)\b.*")
GEDRUCKT = re.compile(r"#\s?(.*)")
ZUWEISUNG = re.compile(r"[A-Z_][A-Z0-9_]*=.*")


@contextlib.contextmanager
def beispielordner(quelle, unter=""):
    """A fresh folder with examples/arbeit.txt and examples/schluessel.txt of
    the source tree at their documented dates, in the subfolder unter."""
    with tempfile.TemporaryDirectory() as ordner:
        ordner = Path(ordner)
        ziel = ordner / unter
        ziel.mkdir(parents=True, exist_ok=True)
        for name, zeit in DATEN.items():
            shutil.copy(Path(quelle) / "examples" / name, ziel / name)
            t = calendar.timegm(zeit + (0, 0, 0))
            os.utime(ziel / name, (t, t))
        yield ordner


def dateien(ordner):
    return {p.name: p.read_bytes() for p in ordner.iterdir() if p.is_file()}


def als_text(inhalt):
    """A report (Windows-1252, CR LF) or a JSON document (UTF-8) as lines."""
    if inhalt.startswith(b"=" * 70):
        return inhalt.decode("cp1252").split("\r\n")
    return inhalt.decode("utf-8", "replace").splitlines()


class Laeufe:
    """Runs blocks of commands one after the other in one folder."""

    def __init__(self, cli, ordner, name):
        self.cli = os.path.abspath(cli)
        self.ordner = ordner
        self.name = name
        self.fehler = []
        self.status = []  # the exit status of every run checked
        self.ergebnis = None  # the result file of the last run

    def block(self, zeilen):
        zeilen = [z.strip() for z in zeilen]
        for i, zeile in enumerate(zeilen):
            woerter = shlex.split(zeile, comments=True)
            if not woerter or STATUS.fullmatch(zeile):
                continue
            erwartet, gedruckt = 0, []
            for folgende in zeilen[i + 1:]:
                if m := STATUS.fullmatch(folgende):
                    erwartet = int(m.group(1))
                elif m := GEDRUCKT.fullmatch(folgende):
                    gedruckt.append(m.group(1))
                else:
                    break
            variablen = {}
            while woerter and ZUWEISUNG.fullmatch(woerter[0]):
                name, wert = woerter.pop(0).split("=", 1)
                variablen[name] = wert
            if woerter and woerter[0] == "mirelund":
                self.lauf(zeile, woerter[1:], variablen, erwartet, gedruckt)
            else:
                self.befehl(zeile, gedruckt)

    def befehl(self, zeile, gedruckt):
        lauf = subprocess.run(["bash", "-c", zeile], cwd=self.ordner, env={**os.environ, **UMGEBUNG},
                              capture_output=True)
        if lauf.returncode != 0:
            self.fehler.append(f"{self.name}: '{zeile}' ended with {lauf.returncode}: {lauf.stderr!r}")
        self.gedruckt(zeile, lauf.stdout, gedruckt)

    def lauf(self, zeile, argumente, variablen, erwartet, gedruckt):
        vorher = dateien(self.ordner)
        umgebung = {**os.environ, **UMGEBUNG, **variablen}
        lauf = subprocess.run([self.cli] + argumente, cwd=self.ordner, env=umgebung, capture_output=True)
        self.status.append(lauf.returncode)
        if lauf.returncode != erwartet:
            self.fehler.append(f"{self.name}: '{zeile}' ended with {lauf.returncode}, the text says {erwartet}: "
                               f"{lauf.stderr.decode('utf-8', 'replace')!r}")
        if lauf.returncode != 0 and dateien(self.ordner) != vorher:
            self.fehler.append(f"{self.name}: '{zeile}' ended with {lauf.returncode} and changed the folder")
        self.gedruckt(zeile, lauf.stdout + lauf.stderr, gedruckt)
        dateinamen = [a for a in argumente if not a.startswith("-")]
        self.ergebnis = self.ordner / dateinamen[2] if len(dateinamen) >= 3 else None

    def gedruckt(self, zeile, ausgabe, erwartet):
        """Each line of erwartet must be a line of the output."""
        zeilen = ausgabe.decode("utf-8", "replace").splitlines()
        for text in erwartet:
            if text not in zeilen:
                self.fehler.append(f"{self.name}: '{zeile}' does not print {text!r}, but {zeilen[:20]!r}")

    def ausgabe(self, zeilen):
        """Each line must be a line of the last run's result file."""
        if self.ergebnis is None or not self.ergebnis.is_file():
            self.fehler.append(f"{self.name}: lines of a result file, but no run before them wrote one")
            return
        vorhanden = set(als_text(self.ergebnis.read_bytes()))
        for zeile in zeilen:
            if zeile not in vorhanden:
                self.fehler.append(f"{self.name}: {self.ergebnis.name} has no line {zeile!r}")
