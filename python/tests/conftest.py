"""Shared helpers of the tests of the mirelund package.

The tests run against the library that MIRELUND_BIBLIOTHEK names (the
CMake test passes the built one) and use the bundled sample in examples/
and the report cases in tests/faelle/ of the source tree.

Dates are German and file times UTC, as in the C++ tests: the library reads
the regional settings when it is loaded, which happens on first use, after
this file has set them.
"""

from __future__ import annotations

import calendar
import os
import re
import shutil
import sys
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Iterator, List, Optional

import pytest

os.environ["LC_ALL"] = "de_DE.UTF-8"
os.environ["TZ"] = "UTC"
time.tzset()

PAKETQUELLE = Path(__file__).resolve().parents[1]
QUELLE = PAKETQUELLE.parent
BEISPIELE = QUELLE / "examples"
FAELLE = QUELLE / "tests" / "faelle"

try:
    import mirelund  # noqa: F401  (the installed package)
except ImportError:  # run from the source tree without installing
    sys.path.insert(0, str(PAKETQUELLE / "src"))
    import mirelund  # noqa: F401

# the times the C++ tests give the input files: 21.06.2007 09:05:04 and 14:03:09
ZEIT_ARBEIT = calendar.timegm((2007, 6, 21, 9, 5, 4))
ZEIT_SCHLUESSEL = calendar.timegm((2007, 6, 21, 14, 3, 9))

ZEILE12 = re.compile(rb"  \d\d\.\d\d\.\d{4}( \d\d:\d\d:\d\d)?")


def zeilen(bericht: bytes) -> List[bytes]:
    """The lines of a report, split at CR LF (the line ends not kept)."""
    teile = bericht.split(b"\r\n")
    if teile and teile[-1] == b"":
        teile.pop()
    return teile


def ohne_zeile12(bericht: bytes, erwartet: bool = False) -> List[bytes]:
    """The lines of a report with line 12 (the current time) blanked.

    In a report the library made, line 12 must be a date and time; an
    expected report of tests/faelle has a placeholder there."""
    z = zeilen(bericht)
    assert len(z) >= 12, bericht[:200]
    if not erwartet:
        assert ZEILE12.fullmatch(z[11]), z[11]
    z[11] = b"<jetzt>"
    return z


@dataclass
class Fall:
    """A case folder of tests/faelle (see tests/Faelle_test.cpp)."""

    name: str
    ordner: Path

    def datei(self, name: str) -> Path:
        eigen = self.ordner / name
        return eigen if eigen.exists() else BEISPIELE / name

    @property
    def titel(self) -> bytes:
        t = self.ordner / "titel.txt"
        return t.read_bytes() if t.exists() else self.name.encode("ascii")

    @property
    def code(self) -> int:
        c = self.ordner / "code.txt"
        return int(c.read_text()) if c.exists() else 0

    @property
    def erwartet(self) -> Optional[bytes]:
        e = self.ordner / "erwartet.txt"
        return e.read_bytes() if e.exists() else None


def alle_faelle() -> List[Fall]:
    return [Fall(p.name, p) for p in sorted(FAELLE.iterdir()) if p.is_dir()]


def lege_an(ordner: Path, arbeit: Path, schluessel: Path) -> None:
    """Copies a work file and a key table as arbeit.txt and schluessel.txt and dates them."""
    shutil.copyfile(arbeit, ordner / "arbeit.txt")
    shutil.copyfile(schluessel, ordner / "schluessel.txt")
    os.utime(ordner / "arbeit.txt", (ZEIT_ARBEIT, ZEIT_ARBEIT))
    os.utime(ordner / "schluessel.txt", (ZEIT_SCHLUESSEL, ZEIT_SCHLUESSEL))


@pytest.fixture
def beispiel(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Iterator[Path]:
    """A fresh current folder with the bundled sample as arbeit.txt and schluessel.txt."""
    lege_an(tmp_path, BEISPIELE / "arbeit.txt", BEISPIELE / "schluessel.txt")
    monkeypatch.chdir(tmp_path)
    yield tmp_path


def schreibe(ordner: Path, name: str, inhalt: bytes) -> Path:
    """Writes a file and gives it the time of the work file."""
    pfad = ordner / name
    pfad.write_bytes(inhalt)
    os.utime(pfad, (ZEIT_ARBEIT, ZEIT_ARBEIT))
    return pfad
