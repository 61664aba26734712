"""Failures: the Fehler exception with code, German message and place."""

from __future__ import annotations

import ctypes
import os
import pickle
import sys
from pathlib import Path
from typing import Any, Callable, Dict, List, Optional

import pytest

import mirelund
from conftest import BEISPIELE, FAELLE, QUELLE, lege_an, schreibe

# the code-22 cases of tests/faelle: (file, line, key, value) of the failure and
# its text, as the command line prints it ("mirelund: " and this)
INTEGERFAELLE = [
    ("fehler_beob_buchstaben", "arbeit.txt", 22, "BEOB", "01O1", "arbeit.txt:22: '01O1' ist kein gültiger Integerwert (BEOB)"),
    ("fehler_lattenpaar_buchstaben", "arbeit.txt", 20, "LATTEN", "05A1", "arbeit.txt:20: '05A1' ist kein gültiger Integerwert (LATTEN)"),
    ("fehler_lattennummer_buchstaben", "schluessel.txt", 18, "Lattennummer", "AB12",
     "schluessel.txt:18: 'AB12' ist kein gültiger Integerwert (Lattennummer)"),
    ("fehler_ohne_beob", "arbeit.txt", 15, "BEOB", None, "arbeit.txt:15: '' ist kein gültiger Integerwert (BEOB)"),
    ("fehler_ohne_genau", "arbeit.txt", 15, "GENAU", None, "arbeit.txt:15: '' ist kein gültiger Integerwert (GENAU)"),
    ("fehler_ohne_instr", "arbeit.txt", 15, "INSTR", None, "arbeit.txt:15: '' ist kein gültiger Integerwert (INSTR)"),
    ("fehler_ohne_ablfolge", "arbeit.txt", 15, "ABLFOLGE", None,
     "arbeit.txt:15: '' ist kein gültiger Integerwert (ABLFOLGE)"),
]

# every way of a run that fails
LAEUFE: Dict[str, Callable[[str, str, str], object]] = {
    "headerdaten": lambda a, s, e: mirelund.headerdaten(a, s, e, "T"),
    "json_datei": lambda a, s, e: mirelund.json_datei(a, s, e, "T"),
    "bericht": lambda a, s, e: mirelund.bericht(a, s, "T", e),
    "daten": lambda a, s, e: mirelund.daten(a, s, "T", e),
}


@pytest.mark.parametrize("lauf", LAEUFE)
@pytest.mark.parametrize("fall, datei, zeile, schluessel, wert, text", INTEGERFAELLE, ids=[f[0] for f in INTEGERFAELLE])
def test_code_ohne_zahl_mit_ort(
    fall: str,
    datei: str,
    zeile: int,
    schluessel: str,
    wert: Optional[str],
    text: str,
    lauf: str,
    tmp_path: Path,
    monkeypatch: pytest.MonkeyPatch,
) -> None:
    quelle = FAELLE / fall
    eigene = quelle / "schluessel.txt"
    lege_an(tmp_path, quelle / "arbeit.txt", eigene if eigene.exists() else BEISPIELE / "schluessel.txt")
    monkeypatch.chdir(tmp_path)
    with pytest.raises(mirelund.Fehler) as info:
        LAEUFE[lauf]("arbeit.txt", "schluessel.txt", "ergebnis.txt")
    f = info.value
    assert (f.code, f.datei, f.zeile, f.schluessel, f.wert) == (mirelund.FEHLER_INTEGER, datei, zeile, schluessel, wert)
    assert f.meldung == f"'{wert or ''}' ist kein gültiger Integerwert"
    assert str(f) == text
    assert not (tmp_path / "ergebnis.txt").exists()


@pytest.mark.parametrize("lauf", LAEUFE)
@pytest.mark.parametrize(
    "arbeit, schluessel, ergebnis, code, datei, meldung",
    [
        ("fehlt.txt", "schluessel.txt", "e.txt", 11, "fehlt.txt", "Arbeitsdatei fehlt.txt nicht gefunden"),
        ("arbeit.txt", "weg.txt", "e.txt", 12, "weg.txt", "Schlüsseltabelle weg.txt nicht gefunden"),
        # a folder is no file
        ("ordner", "schluessel.txt", "e.txt", 11, "ordner", "Arbeitsdatei ordner nicht gefunden"),
    ],
    ids=["arbeitsdatei_fehlt", "schluesseltabelle_fehlt", "ordner_statt_datei"],
)
def test_eingabe_fehlt(
    beispiel: Path, lauf: str, arbeit: str, schluessel: str, ergebnis: str, code: int, datei: str, meldung: str
) -> None:
    (beispiel / "ordner").mkdir()
    with pytest.raises(mirelund.Fehler) as info:
        LAEUFE[lauf](arbeit, schluessel, ergebnis)
    f = info.value
    assert (f.code, f.meldung, f.datei, f.zeile, f.schluessel, f.wert) == (code, meldung, datei, 0, None, None)
    assert str(f) == meldung  # the name is in the message already
    assert not (beispiel / ergebnis).exists()


@pytest.mark.parametrize("lauf", ["headerdaten", "json_datei"])
@pytest.mark.parametrize(
    "ergebnis, code, meldung",
    [
        ("", mirelund.KEIN_ERGEBNISNAME, "Kein Name für die Ergebnisdatei angegeben"),
        ("fehlt/e.txt", mirelund.FEHLER_ERSTELLEN, "Datei fehlt/e.txt kann nicht erstellt werden"),
        ("ordner", mirelund.FEHLER_ERSTELLEN, "Datei ordner kann nicht erstellt werden"),
    ],
    ids=["ohne_namen", "ordner_fehlt", "ordner_als_ergebnis"],
)
def test_ergebnisdatei_nicht_schreibbar(beispiel: Path, lauf: str, ergebnis: str, code: int, meldung: str) -> None:
    (beispiel / "ordner").mkdir()
    with pytest.raises(mirelund.Fehler) as info:
        LAEUFE[lauf]("arbeit.txt", "schluessel.txt", ergebnis)
    assert info.value.code == code
    assert info.value.meldung == meldung
    assert str(info.value) == meldung
    assert sorted(p.name for p in beispiel.iterdir()) == ["arbeit.txt", "ordner", "schluessel.txt"]


@pytest.mark.skipif(sys.platform == "win32", reason="names there are ANSI, never bytes that are no UTF-8")
def test_name_ohne_utf8_einmal(beispiel: Path) -> None:
    # a name of bytes that are no UTF-8: the message shows it once, as the library does
    name = b"arbeit\xe4.txt"
    with pytest.raises(mirelund.Fehler) as info:
        mirelund.headerdaten(name, "schluessel.txt", "e.txt", "T")
    f = info.value
    assert f.code == mirelund.KEINE_ARBEITSDATEI
    assert str(f) == "Arbeitsdatei arbeit\u00e4.txt nicht gefunden"
    assert f.datei == os.fsdecode(name)


def test_fehler_str_und_pickle() -> None:
    f = mirelund.Fehler(22, "'X' ist kein gültiger Integerwert", "arbeit.txt", 7, "GENAU", "x")
    assert str(f) == "arbeit.txt:7: 'X' ist kein gültiger Integerwert (GENAU)"
    assert isinstance(f, Exception)
    g = pickle.loads(pickle.dumps(f))
    assert (g.code, g.meldung, g.datei, g.zeile, g.schluessel, g.wert) == (22, f.meldung, "arbeit.txt", 7, "GENAU", "x")
    assert str(mirelund.Fehler(21, "Datei a.txt kann nicht geöffnet werden", "a.txt")) == (
        "Datei a.txt kann nicht geöffnet werden"
    )
    assert str(mirelund.Fehler(29, "Interner Fehler", "a.txt")) == "a.txt: Interner Fehler"
    assert mirelund.Fehler(24, "").bedeutung == "Ergebnisdatei kann nicht erstellt werden"


def test_rueckgabecodes_wie_im_kopf() -> None:
    """The constants have the values of mirelund.h."""
    import re

    kopf = (QUELLE / "include" / "mirelund.h").read_text(encoding="latin-1")
    werte = dict(re.findall(r"#define MIRELUND_([A-Z_]+) (\d+)\b", kopf))
    namen = [n for n in mirelund.__all__ if n.isupper()]
    assert len(namen) == 13
    for n in namen:
        assert getattr(mirelund, n) == int(werte[n]), n


def test_ergebnisobjekt_immer_freigegeben(beispiel: Path, monkeypatch: pytest.MonkeyPatch) -> None:
    """Every run releases its result object once, whether it succeeds, fails,
    or the package itself raises while reading it."""
    lib = mirelund._bibliothek.bibliothek().lib
    echt = lib.mirelund_freigeben
    freigegeben: List[int] = []

    def zaehle(zeiger: Any) -> None:
        freigegeben.append(ctypes.cast(zeiger, ctypes.c_void_p).value or 0)
        echt(zeiger)

    monkeypatch.setattr(lib, "mirelund_freigeben", zaehle)
    schreibe(beispiel, "kaputt.txt", b"VERSION,14\r\nGENAU,x\r\n")
    laeufe: List[Callable[[], object]] = [
        lambda: mirelund.bericht("arbeit.txt", "schluessel.txt"),
        lambda: mirelund.daten("arbeit.txt", "schluessel.txt"),
        lambda: mirelund.headerdaten("arbeit.txt", "schluessel.txt", "e.txt"),
        lambda: mirelund.pruefen("kaputt.txt", "schluessel.txt"),
        lambda: mirelund.bericht("fehlt.txt", "schluessel.txt"),
        lambda: mirelund.headerdaten("kaputt.txt", "schluessel.txt", "e.txt"),
        lambda: mirelund.pruefen("fehlt.txt", "schluessel.txt"),
    ]
    for i, lauf in enumerate(laeufe):
        try:
            lauf()
        except mirelund.Fehler:
            pass
        assert len(freigegeben) == i + 1 and freigegeben[-1] != 0, i
    # a finding that cannot be read: the package raises, the object is released all the same
    monkeypatch.setattr(lib, "mirelund_befund_lesen", lambda *a: 0)  # a finding that cannot be read
    with pytest.raises(mirelund.Fehler) as info:
        mirelund.pruefen("kaputt.txt", "schluessel.txt")
    assert info.value.code == mirelund.FEHLER_INTERN
    assert len(freigegeben) == len(laeufe) + 1 and freigegeben[-1] != 0


def test_bedeutungen_wie_in_der_readme() -> None:
    """The package's German meanings of the codes are the README's table."""
    import re

    readme = (QUELLE / "README.md").read_text(encoding="utf-8")
    tabelle = {int(c): t for c, t in re.findall(r"^\| (\d+) \| ([^|]+?) \|$", readme, flags=re.M)}
    assert {c: tabelle[c] for c in mirelund.BEDEUTUNG} == mirelund.BEDEUTUNG
