"""The check through pruefen(): file, line, severity and text of each finding
(cases as in tests/Pruefen_test.cpp), against Pruefdaten's file of the same
findings."""

from __future__ import annotations

import dataclasses
from pathlib import Path
from typing import List, NamedTuple, Optional, Tuple

import pytest

import mirelund
from conftest import BEISPIELE, schreibe

SCHLUESSEL = (BEISPIELE / "schluessel.txt").read_bytes()
# the sample's key table without the end line of its last list
OHNE_LETZTES_ENDE = SCHLUESSEL[: SCHLUESSEL.rindex(b" -99")]


def strecke(aenderung: bytes = b"") -> bytes:
    """A section of the sample's codes; the lines given follow it (from line 8)
    and replace its values of their keys (a line left empty stays)."""
    basis = [
        b"VERSION,14",
        b"ARB_NR,2007-014",
        b"DATUM,15032007",
        b"INSTR,0011,LATTEN,0501,LA_STAND,1",
        b"BEOB,0101,GENAU,1,ABLFOLGE,1",
        b"LU_TEMP,8",
        b"P_ANF,3546001,P_END,3546002",
    ]
    neu = {t for z in aenderung.splitlines() for t in z.split(b",")[0::2][: len(z.split(b",")) // 2]}
    zeilen = []
    for z in basis:
        t = z.split(b",")
        paare = [t[i : i + 2] for i in range(0, len(t), 2)]
        zeilen.append(b",".join(b",".join(p) for p in paare if not (len(p) == 2 and p[0] in neu)))
    return b"".join(z + b"\r\n" for z in zeilen) + aenderung


class Fall(NamedTuple):
    name: str
    arbeit: bytes
    schluessel: bytes
    orte: List[Tuple[str, int, str]]  # (datei, zeile, schwere) of each finding, in order
    text: str = ""  # a part of the first finding's text
    schluessel_wert: Optional[Tuple[str, Optional[str]]] = None  # the first finding's key and value


FAELLE = [
    Fall("sauber", strecke() + strecke(), SCHLUESSEL, []),
    Fall(
        "code_keine_zahl",
        strecke(b"GENAU,X\r\n") + strecke(b"BEOB,01A1\r\n"),
        SCHLUESSEL,
        [("arbeit.txt", 8, "fehler"), ("arbeit.txt", 16, "fehler")],
        "GENAU 'X' ist keine ganze Zahl",
        ("GENAU", "X"),
    ),
    Fall(
        "beobachter_fehlt",
        b"VERSION,14\r\nINSTR,0011\r\n",
        SCHLUESSEL,
        [("arbeit.txt", 1, "fehler")] + [("arbeit.txt", 1, "warnung")] * 3,
        "BEOB fehlt",
        ("BEOB", None),  # the run fails on its empty value
    ),
    Fall("keine_strecke", b"* nur ein Kommentar\r\n", SCHLUESSEL, [("arbeit.txt", 0, "fehler")], "keine Strecke"),
    Fall(
        "unbekannter_beobachter",
        strecke(b"BEOB,0209\r\n"),
        SCHLUESSEL,
        [("arbeit.txt", 8, "warnung")],
        "BEOB 0209 fehlt in der Schlüsseltabelle",
    ),
    Fall(
        "zeilenenden_wie_im_editor",
        b"* a\r\n* b\n* c\r" + strecke(b"BEOB,0209\n"),
        SCHLUESSEL,
        [("arbeit.txt", 11, "warnung")],
    ),
    Fall(
        "listenende_fehlt",
        strecke(),
        OHNE_LETZTES_ENDE,
        [("schluessel.txt", 0, "warnung")],
        "nur 16 von 17 Listenenden",
    ),
]


@pytest.mark.parametrize("fall", FAELLE, ids=[f.name for f in FAELLE])
def test_befunde_mit_datei_zeile_und_schwere(
    fall: Fall, tmp_path: Path, monkeypatch: pytest.MonkeyPatch
) -> None:
    schreibe(tmp_path, "arbeit.txt", fall.arbeit)
    schreibe(tmp_path, "schluessel.txt", fall.schluessel)
    monkeypatch.chdir(tmp_path)

    befunde = mirelund.pruefen("arbeit.txt", "schluessel.txt")
    assert [(b.datei, b.zeile, b.schwere) for b in befunde] == fall.orte, [str(b) for b in befunde]
    # item access gives the same as the attributes
    assert [(b["datei"], b["zeile"], b["schwere"]) for b in befunde] == fall.orte
    if fall.text:
        assert fall.text in befunde[0].text
    if fall.schluessel_wert:
        assert (befunde[0].schluessel, befunde[0].wert) == fall.schluessel_wert
    for b in befunde:
        assert isinstance(b.text, str) and b.text
        if b.schwere == "warnung":  # (a code that is no integer is an error)
            assert b.schluessel is None and b.wert is None

    # the same findings, line for line, as Pruefdaten writes them (Windows-1252, CR LF)
    lib = mirelund._bibliothek.bibliothek().lib
    status = lib.Pruefdaten(b"arbeit.txt", b"schluessel.txt", b"befunde.txt")
    schwersten = max((2 if b.schwere == "fehler" else 1 for b in befunde), default=0)
    assert status == schwersten
    geschrieben = (tmp_path / "befunde.txt").read_bytes()
    assert geschrieben == b"".join(str(b).encode("cp1252") + b"\r\n" for b in befunde)


def test_wert_wie_der_lauf_ihn_liest(tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> None:
    # the reader takes every value of the work file upper-cased; finding,
    # failure and message name the value so, as the run's message does
    schreibe(tmp_path, "arbeit.txt", strecke(b"GENAU,x\r\n"))
    schreibe(tmp_path, "schluessel.txt", SCHLUESSEL)
    monkeypatch.chdir(tmp_path)
    assert [(b.schluessel, b.wert) for b in mirelund.pruefen("arbeit.txt", "schluessel.txt")] == [("GENAU", "X")]
    with pytest.raises(mirelund.Fehler) as f:
        mirelund.bericht("arbeit.txt", "schluessel.txt")
    assert (f.value.schluessel, f.value.wert) == ("GENAU", "X")
    assert f.value.meldung == "'X' ist kein g\u00fcltiger Integerwert"


def test_befund_ist_unveraenderlich_und_hat_nur_seine_felder() -> None:
    b = mirelund.Befund("arbeit.txt", 7, "fehler", "Text", "GENAU", "x")
    with pytest.raises(dataclasses.FrozenInstanceError):
        b.zeile = 8  # type: ignore[misc]
    with pytest.raises(KeyError):
        b["groesse"]
    assert dict(b) == {
        "datei": "arbeit.txt",
        "zeile": 7,
        "schwere": "fehler",
        "text": "Text",
        "schluessel": "GENAU",
        "wert": "x",
    }
    assert str(b) == "arbeit.txt:7: fehler: Text"
    assert str(mirelund.Befund("s.txt", 0, "warnung", "T")) == "s.txt: warnung: T"


@pytest.mark.parametrize(
    "arbeit, schluessel, code, datei",
    [
        ("fehlt.txt", "schluessel.txt", mirelund.KEINE_ARBEITSDATEI, "fehlt.txt"),
        ("arbeit.txt", "fehlt.txt", mirelund.KEINE_SCHLUESSEL, "fehlt.txt"),
    ],
)
def test_pruefen_ohne_datei_wirft(beispiel: Path, arbeit: str, schluessel: str, code: int, datei: str) -> None:
    with pytest.raises(mirelund.Fehler) as fehler:
        mirelund.pruefen(arbeit, schluessel)
    assert fehler.value.code == code
    assert fehler.value.datei == datei
    assert "fehlt.txt nicht gefunden" in fehler.value.meldung


def test_beispiel_ohne_befund(beispiel: Path) -> None:
    assert mirelund.pruefen("arbeit.txt", "schluessel.txt") == []
