"""The report through the package: in memory (bericht) and as a file
(headerdaten), against the expected reports of tests/faelle."""

from __future__ import annotations

from pathlib import Path

import pytest

import mirelund
from conftest import Fall, alle_faelle, lege_an, ohne_zeile12, zeilen

FAELLE = alle_faelle()
BERICHTE = [f for f in FAELLE if f.code == 0]
FEHLSCHLAEGE = [f for f in FAELLE if f.code != 0]


def test_es_gibt_faelle_beider_arten() -> None:
    assert len(BERICHTE) >= 10 and len(FEHLSCHLAEGE) >= 5


@pytest.fixture
def fall_ordner(request: pytest.FixtureRequest, tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> Fall:
    fall: Fall = request.param
    lege_an(tmp_path, fall.datei("arbeit.txt"), fall.datei("schluessel.txt"))
    monkeypatch.chdir(tmp_path)
    return fall


@pytest.mark.parametrize("fall_ordner", BERICHTE, ids=[f.name for f in BERICHTE], indirect=True)
def test_bericht_und_datei_wie_erwartet(fall_ordner: Fall, tmp_path: Path) -> None:
    fall = fall_ordner
    erwartet = fall.erwartet
    assert erwartet is not None

    text = mirelund.bericht("arbeit.txt", "schluessel.txt", fall.titel, "ergebnis.txt")
    assert isinstance(text, str)
    # the text is the file's, decoded, with its CR LF line ends
    assert text.endswith("\r\n")
    assert "\n" not in text.replace("\r\n", "")
    im_speicher = text.encode("cp1252")
    assert ohne_zeile12(im_speicher) == ohne_zeile12(erwartet, erwartet=True)
    assert len(im_speicher) - len(zeilen(im_speicher)[11]) == len(erwartet) - len(zeilen(erwartet)[11])

    mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", fall.titel)
    datei = (tmp_path / "ergebnis.txt").read_bytes()
    assert ohne_zeile12(datei) == ohne_zeile12(erwartet, erwartet=True)
    assert ohne_zeile12(datei) == ohne_zeile12(im_speicher)
    assert datei.endswith(b"\r\n")


@pytest.mark.parametrize("fall_ordner", FEHLSCHLAEGE, ids=[f.name for f in FEHLSCHLAEGE], indirect=True)
def test_fehlschlag_mit_code_und_ohne_datei(fall_ordner: Fall, tmp_path: Path) -> None:
    fall = fall_ordner
    with pytest.raises(mirelund.Fehler) as im_speicher:
        mirelund.bericht("arbeit.txt", "schluessel.txt", fall.titel, "ergebnis.txt")
    assert im_speicher.value.code == fall.code
    with pytest.raises(mirelund.Fehler) as datei:
        mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt", fall.titel)
    assert datei.value.code == fall.code
    assert str(datei.value) == str(im_speicher.value)
    assert sorted(p.name for p in tmp_path.iterdir()) == ["arbeit.txt", "schluessel.txt"]


def test_ergebnisname_nur_im_dateiblock(beispiel: Path) -> None:
    """bericht's ergebnisdatei is the name of line 11 and nothing is written under it."""
    text = mirelund.bericht("arbeit.txt", "schluessel.txt", "T", "irgendwo/bericht.txt")
    z = text.split("\r\n")
    assert z[9] == "Ergebnisdatei:"
    assert z[10] == "  irgendwo/bericht.txt"
    assert not (beispiel / "irgendwo").exists()
    leer = mirelund.bericht("arbeit.txt", "schluessel.txt")
    assert leer.split("\r\n")[1] == ""  # the title line stays empty
    assert leer.split("\r\n")[10].strip() == ""


def test_bericht_ersetzt_alte_datei_und_behaelt_sie_beim_fehlschlag(beispiel: Path) -> None:
    alt = b"alter Inhalt\r\n"
    (beispiel / "ergebnis.txt").write_bytes(alt)
    with pytest.raises(mirelund.Fehler):
        mirelund.headerdaten("fehlt.txt", "schluessel.txt", "ergebnis.txt")
    assert (beispiel / "ergebnis.txt").read_bytes() == alt
    mirelund.headerdaten("arbeit.txt", "schluessel.txt", "ergebnis.txt")
    assert (beispiel / "ergebnis.txt").read_bytes().startswith(b"=" * 70 + b"\r\n")


def test_json_datei_wie_daten(beispiel: Path) -> None:
    import json

    mirelund.json_datei("arbeit.txt", "schluessel.txt", "ergebnis.json", "Höhen")
    roh = (beispiel / "ergebnis.json").read_bytes()
    aus_datei = json.loads(roh.decode("utf-8"))
    im_speicher = mirelund.daten("arbeit.txt", "schluessel.txt", "Höhen", "ergebnis.json")
    # (the result file's date is the time each document was built)
    for d in (aus_datei, im_speicher):
        del d["dateien"]["ergebnisdatei"]["datum"], d["dateien"]["ergebnisdatei"]["datum_text"]
    assert aus_datei == im_speicher
    assert aus_datei["titel"] == "Höhen"
    assert "Höhen".encode("utf-8") in roh
