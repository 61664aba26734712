"""File names (str, bytes, os.PathLike) and titles (str as Windows-1252, bytes
unchanged) as the package hands them to the library."""

from __future__ import annotations

import os
import shutil
from pathlib import Path
from typing import Any, Callable, Dict, List

import pytest

import mirelund
from conftest import ohne_zeile12, zeilen

FORMEN: Dict[str, Callable[[str], Any]] = {
    "str": lambda n: n,
    "bytes": lambda n: n.encode("ascii"),
    "Path": Path,
}


@pytest.mark.parametrize("form", FORMEN)
def test_namen_als_str_bytes_und_path(beispiel: Path, form: str) -> None:
    mache = FORMEN[form]
    text = mirelund.bericht(mache("arbeit.txt"), mache("schluessel.txt"), "T", mache("ergebnis.txt"))
    mirelund.headerdaten(mache("arbeit.txt"), mache("schluessel.txt"), mache("ergebnis.txt"), "T")
    referenz = mirelund.bericht("arbeit.txt", "schluessel.txt", "T", "ergebnis.txt")
    assert ohne_zeile12(text.encode("cp1252")) == ohne_zeile12(referenz.encode("cp1252"))
    datei = (beispiel / "ergebnis.txt").read_bytes()
    assert ohne_zeile12(datei) == ohne_zeile12(referenz.encode("cp1252"))
    assert zeilen(datei)[4] == b"  arbeit.txt"
    assert mirelund.daten(mache("arbeit.txt"), mache("schluessel.txt"))["dateien"]["arbeitsdatei"]["name"] == "arbeit.txt"
    assert mirelund.pruefen(mache("arbeit.txt"), mache("schluessel.txt")) == []
    with pytest.raises(mirelund.Fehler) as f:
        mirelund.pruefen(mache("fehlt.txt"), mache("schluessel.txt"))
    assert f.value.datei == "fehlt.txt"


@pytest.mark.skipif(os.name != "posix", reason="file names as bytes of the file system")
def test_str_name_wie_das_dateisystem_ihn_kodiert(beispiel: Path) -> None:
    """A str name is encoded as os.fsencode does, so it names the file Python's open names."""
    name = "prüfung.txt"
    shutil.copyfile(beispiel / "arbeit.txt", beispiel / name)
    text = mirelund.bericht(name, "schluessel.txt")
    roh = os.fsencode(name)
    assert text.split("\r\n")[4] == "  " + roh.decode("cp1252")
    # and a name in bytes is taken as it is
    mirelund.headerdaten("arbeit.txt", "schluessel.txt", b"ergebnis_\xfc.txt")
    assert b"ergebnis_\xfc.txt" in os.listdir(os.fsencode(beispiel))
    # a name handed back comes as the str it was
    with pytest.raises(mirelund.Fehler) as f:
        mirelund.bericht("fehlt_ä.txt", "schluessel.txt")
    assert f.value.datei == "fehlt_ä.txt"
    assert str(f.value) == "Arbeitsdatei fehlt_ä.txt nicht gefunden"


@pytest.mark.parametrize(
    "titel, zeile2",
    [
        ("Höhen", b"H\xf6hen"),
        ("Prüfung € 1234", b"Pr\xfcfung \x80 1234"),
        (b"H\xf6hen", b"H\xf6hen"),
        (b"H\xc3\xb6hen", b"H\xc3\xb6hen"),  # bytes stay as they are, UTF-8 too
        ("", b""),
    ],
    ids=["str_umlaut", "str_euro", "bytes_cp1252", "bytes_utf8", "leer"],
)
def test_titel_in_windows_1252(beispiel: Path, titel: Any, zeile2: bytes) -> None:
    mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel)
    assert zeilen((beispiel / "ergebnis.txt").read_bytes())[1] == zeile2
    assert mirelund.bericht("arbeit.txt", "schluessel.txt", titel).split("\r\n")[1] == zeile2.decode("cp1252")
    assert mirelund.daten("arbeit.txt", "schluessel.txt", titel)["titel"] == zeile2.decode("cp1252")


def test_undefinierte_bytes_wie_in_der_bibliothek(beispiel: Path) -> None:
    """0x81 and its kin (no character in Python's cp1252) are the C1 controls, as in the library."""
    roh = b"\x81\x8d\x8f\x90\x9d"
    assert mirelund.daten("arbeit.txt", "schluessel.txt", roh)["titel"] == "\x81\x8d\x8f\x90\x9d"
    assert mirelund.bericht("arbeit.txt", "schluessel.txt", roh).split("\r\n")[1] == "\x81\x8d\x8f\x90\x9d"
    mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", "\x81\x8d\x8f\x90\x9d")
    assert zeilen((beispiel / "ergebnis.txt").read_bytes())[1] == roh


@pytest.mark.parametrize(
    "titel, zeichen, stelle",
    [("Linie √2", "√", 7), ("łódź", "ł", 1), ("Höhen 😀", "😀", 7)],
    ids=["wurzel", "am_anfang", "ausserhalb_bmp"],
)
def test_titel_ohne_windows_1252_zeichen(beispiel: Path, titel: str, zeichen: str, stelle: int) -> None:
    laeufe: List[Callable[[], object]] = [
        lambda: mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", titel),
        lambda: mirelund.bericht("arbeit.txt", "schluessel.txt", titel),
    ]
    for lauf in laeufe:
        with pytest.raises(ValueError) as info:
            lauf()
        meldung = str(info.value)
        assert "Windows-1252" in meldung
        assert repr(zeichen) in meldung and f"U+{ord(zeichen):04X}" in meldung
        assert f"an Stelle {stelle} " in meldung
    assert not (beispiel / "ergebnis.txt").exists()


FALSCHE_ARGUMENTE: List[Any] = [
    ("name_int", TypeError, lambda: mirelund.bericht(5, "schluessel.txt")),  # type: ignore[arg-type]
    ("name_none", TypeError, lambda: mirelund.headerdaten("arbeit.txt", None, "e.txt")),  # type: ignore[arg-type]
    ("titel_none", TypeError, lambda: mirelund.bericht("arbeit.txt", "schluessel.txt", None)),  # type: ignore[arg-type]
    ("titel_liste", TypeError, lambda: mirelund.daten("arbeit.txt", "schluessel.txt", ["T"])),  # type: ignore[arg-type]
    ("pruefen_int", TypeError, lambda: mirelund.pruefen("arbeit.txt", 3)),  # type: ignore[arg-type]
    ("name_mit_nul", ValueError, lambda: mirelund.bericht("arbeit.txt\0x", "schluessel.txt")),
    ("titel_mit_nul", ValueError, lambda: mirelund.headerdaten("arbeit.txt", "schluessel.txt", "e.txt", b"a\0b")),
]


@pytest.mark.parametrize("fall, art, lauf", FALSCHE_ARGUMENTE, ids=[f[0] for f in FALSCHE_ARGUMENTE])
def test_falsche_argumente(beispiel: Path, fall: str, art: type, lauf: Any) -> None:
    info: pytest.ExceptionInfo[BaseException]
    with pytest.raises(art) as info:
        lauf()
    assert type(info.value) is art
    assert any(w in str(info.value) for w in ("muss", "NUL-Zeichen")), str(info.value)
    assert sorted(p.name for p in beispiel.iterdir()) == ["arbeit.txt", "schluessel.txt"]
