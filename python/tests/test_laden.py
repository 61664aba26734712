"""Finding and loading the library: the order of the places, each place for
real (in a fresh interpreter with a copy of the package), failures, and
loading once on first use."""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys
import sysconfig
from pathlib import Path
from typing import Dict, List, Optional

import pytest

import mirelund
from mirelund import _bibliothek
from conftest import QUELLE

BIBLIOTHEK = os.environ.get("MIRELUND_BIBLIOTHEK", "")
MULTIARCH = sysconfig.get_config_var("MULTIARCH") or "x86_64-linux-gnu"

nur_linux = pytest.mark.skipif(sys.platform != "linux", reason="loads copies of the Linux library")
mit_bibliothek = pytest.mark.skipif(not os.path.isfile(BIBLIOTHEK), reason="MIRELUND_BIBLIOTHEK names no file")


def namen(liste: List[_bibliothek.Kandidat]) -> List[str]:
    return [k.name for k in liste]


def test_umgebungsvariable_allein() -> None:
    liste = _bibliothek.kandidaten({"MIRELUND_BIBLIOTHEK": "/x/lib.so"}, "/paket", "/venv", MULTIARCH, "linux")
    assert liste == [_bibliothek.Kandidat("umgebung", "/x/lib.so")]


@pytest.mark.parametrize("umgebung", [{}, {"MIRELUND_BIBLIOTHEK": ""}], ids=["ohne", "leer"])
def test_reihenfolge_linux(umgebung: Dict[str, str]) -> None:
    liste = _bibliothek.kandidaten(umgebung, "/paket", "/venv", MULTIARCH, "linux")
    n = namen(liste)
    arten = [k.art for k in liste]
    # the package folder first, the loader's search last
    assert n[:2] == ["/paket/libmirelund.so.1", "/paket/libmirelund.so"]
    assert arten[-2:] == ["finde", "suche"] and n[-1] == "libmirelund.so.1"
    assert set(arten[2:-2]) == {"prefix"}
    # sys.prefix (lib, lib64, multiarch), then /usr/local, then /usr
    erwartet = [
        "/venv/lib/libmirelund.so.1",
        "/venv/lib64/libmirelund.so.1",
        f"/venv/lib/{MULTIARCH}/libmirelund.so.1",
        "/usr/local/lib/libmirelund.so.1",
        "/usr/lib/libmirelund.so.1",
        f"/usr/lib/{MULTIARCH}/libmirelund.so.1",
    ]
    stellen = [n.index(p) for p in erwartet]
    assert stellen == sorted(stellen)
    assert len(n) == len(set(n))


def test_reihenfolge_prefix_usr_einmal() -> None:
    n = namen(_bibliothek.kandidaten({}, "/paket", "/usr", MULTIARCH, "linux"))
    assert len(n) == len(set(n))
    assert n.index("/usr/local/lib/libmirelund.so.1") > n.index(f"/usr/lib/{MULTIARCH}/libmirelund.so.1")


def test_reihenfolge_windows() -> None:
    liste = _bibliothek.kandidaten({}, r"C:\paket", r"C:\Python", None, "win32")
    assert [k.art for k in liste] == ["paket", "finde", "suche"]
    assert liste[0].name.endswith("mirelund.dll") and liste[-1].name == "mirelund.dll"


# ---- for real, in a fresh interpreter -------------------------------------------

SKRIPT = """
import sys
{vorher}
import mirelund
print(mirelund.__file__)
try:
    print(mirelund.version())
    print(mirelund.bibliothekspfad())
except OSError as e:
    print("OSError", e)
    sys.exit(3)
geladen = [z.split()[-1] for z in open("/proc/self/maps") if "libmirelund" in z]
print(geladen[0])
"""


class Welt:
    """A copy of the package (without a library beside it) and places for libraries."""

    def __init__(self, wurzel: Path) -> None:
        self.wurzel = wurzel
        self.paket = wurzel / "paket" / "mirelund"
        self.paket.mkdir(parents=True)
        quelle = Path(mirelund.__file__).parent
        for datei in quelle.iterdir():
            if datei.suffix == ".py" or datei.name == "py.typed":
                shutil.copyfile(datei, self.paket / datei.name)
        self.prefix = wurzel / "prefix"
        self.prefix.mkdir()

    def lege(self, ordner: Path, name: str = "libmirelund.so.1") -> Path:
        ordner.mkdir(parents=True, exist_ok=True)
        ziel = ordner / name
        shutil.copyfile(BIBLIOTHEK, ziel)
        return ziel

    def starte(self, umgebung: Optional[Dict[str, str]] = None, vorher: str = "") -> "subprocess.CompletedProcess[str]":
        env = {k: v for k, v in os.environ.items() if k not in ("MIRELUND_BIBLIOTHEK", "LD_LIBRARY_PATH")}
        env["PYTHONPATH"] = str(self.paket.parent)
        env.update(umgebung or {})
        vorher = f"sys.prefix = {str(self.prefix)!r}\n" + vorher
        lauf = subprocess.run(
            [sys.executable, "-c", SKRIPT.format(vorher=vorher)],
            env=env,
            cwd=self.wurzel,
            capture_output=True,
            text=True,
            timeout=120,
        )
        assert lauf.stdout.splitlines()[0] == str(self.paket / "__init__.py"), lauf.stdout + lauf.stderr
        return lauf


@pytest.fixture
def welt(tmp_path: Path) -> Welt:
    return Welt(tmp_path)


def system_hat_bibliothek() -> bool:
    for basis in ("/usr/local", "/usr"):
        for unter in ("lib", "lib64", f"lib/{MULTIARCH}"):
            if any(Path(basis, unter, n).exists() for n in ("libmirelund.so.1", "libmirelund.so")):
                return True
    return False


@nur_linux
@mit_bibliothek
@pytest.mark.parametrize(
    "ort",
    ["umgebung", "paket", "prefix_lib", "prefix_multiarch", "ladersuche"],
)
def test_gefunden_wird_der_erste_ort(welt: Welt, ort: str) -> None:
    """A library at each place from the one asked for on: the first one is loaded."""
    if ort == "ladersuche" and system_hat_bibliothek():
        pytest.skip("a library installed in /usr/local or /usr comes before the loader's search")
    orte = ["umgebung", "paket", "prefix_lib", "prefix_multiarch", "ladersuche"]
    dateien = {
        "umgebung": welt.lege(welt.wurzel / "umgebung"),
        "paket": welt.lege(welt.paket),
        "prefix_lib": welt.lege(welt.prefix / "lib"),
        "prefix_multiarch": welt.lege(welt.prefix / "lib" / MULTIARCH),
        "ladersuche": welt.lege(welt.wurzel / "ld"),
    }
    for frueher in orte[: orte.index(ort)]:
        if frueher != "umgebung":
            dateien[frueher].unlink()
    umgebung = {"LD_LIBRARY_PATH": str(welt.wurzel / "ld")}
    if ort == "umgebung":
        umgebung["MIRELUND_BIBLIOTHEK"] = str(dateien["umgebung"])
    lauf = welt.starte(umgebung)
    assert lauf.returncode == 0, lauf.stdout + lauf.stderr
    _, version, name, geladen = lauf.stdout.splitlines()
    assert version == "1.0"
    assert os.path.realpath(geladen) == os.path.realpath(dateien[ort])
    assert name == ("libmirelund.so.1" if ort == "ladersuche" else str(dateien[ort]))


@nur_linux
@mit_bibliothek
def test_falscher_pfad_in_der_umgebung(welt: Welt) -> None:
    """A wrong MIRELUND_BIBLIOTHEK is an OSError, even with a library beside the package."""
    welt.lege(welt.paket)
    falsch = str(welt.wurzel / "gibt_es_nicht.so")
    lauf = welt.starte({"MIRELUND_BIBLIOTHEK": falsch})
    assert lauf.returncode == 3, lauf.stdout + lauf.stderr
    meldung = lauf.stdout.splitlines()[1]
    assert meldung.startswith("OSError ")
    assert f"MIRELUND_BIBLIOTHEK={falsch}" in meldung


@nur_linux
@mit_bibliothek
def test_keine_bibliothek_an_keinem_ort(welt: Welt) -> None:
    if system_hat_bibliothek():
        pytest.skip("a library is installed in /usr/local or /usr")
    lauf = welt.starte({"LD_LIBRARY_PATH": ""})
    assert lauf.returncode == 3, lauf.stdout + lauf.stderr
    meldung = lauf.stdout.splitlines()[1]
    for versucht in (str(welt.paket / "libmirelund.so.1"), str(welt.prefix / "lib" / "libmirelund.so.1"),
                     "/usr/lib/libmirelund.so.1", "libmirelund.so.1", "MIRELUND_BIBLIOTHEK"):
        assert versucht in meldung, versucht


@nur_linux
@mit_bibliothek
def test_spaet_und_einmal_geladen(welt: Welt) -> None:
    """import loads nothing; many threads at once load the library once; a
    failed load is tried again on the next call."""
    vorher = """
import os, threading
from mirelund import _bibliothek
import mirelund
assert not [z for z in open("/proc/self/maps") if "libmirelund" in z]
richtig = os.environ.pop("MIRELUND_BIBLIOTHEK")
os.environ["MIRELUND_BIBLIOTHEK"] = richtig + ".nicht_da"
try:
    mirelund.version()
    raise SystemExit("no OSError")
except OSError:
    pass
os.environ["MIRELUND_BIBLIOTHEK"] = richtig
aufrufe = []
echt = _bibliothek.lade
def zaehle():
    aufrufe.append(1)
    return echt()
_bibliothek.lade = zaehle
start = threading.Barrier(16)
def lauf():
    start.wait()
    mirelund.version()
threads = [threading.Thread(target=lauf) for _ in range(16)]
for t in threads: t.start()
for t in threads: t.join()
assert len(aufrufe) == 1, aufrufe
"""
    datei = welt.lege(welt.wurzel / "umgebung")
    lauf = welt.starte({"MIRELUND_BIBLIOTHEK": str(datei)}, vorher)
    assert lauf.returncode == 0, lauf.stdout + lauf.stderr
    assert lauf.stdout.splitlines()[2] == str(datei)


def test_version_wie_im_kopf() -> None:
    kopf = (QUELLE / "include" / "mirelund.h").read_text(encoding="latin-1")
    version = re.search(r'#define MIRELUND_VERSION "([^"]+)"', kopf)
    datum = re.search(r'#define MIRELUND_RELEASE_DATE "([^"]+)"', kopf)
    herausgeber = re.search(r'#define MIRELUND_ISSUER "([^"]+)"', kopf)
    assert version and datum and herausgeber
    assert mirelund.version() == version.group(1)
    assert mirelund.__version__ == version.group(1)
    assert mirelund.info() == (version.group(1), datum.group(1), herausgeber.group(1))


@mit_bibliothek
def test_umgebungsvariable_gewinnt_in_diesem_lauf() -> None:
    """The tests themselves run against the library MIRELUND_BIBLIOTHEK names."""
    assert mirelund.bibliothekspfad() == BIBLIOTHEK
