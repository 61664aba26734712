"""The JSON document through daten(): every entry against the text report
of the same input, rendered back into the report's lines."""

from __future__ import annotations

import datetime
from pathlib import Path
from typing import Any, Dict, List, Optional

import pytest

import mirelund
from conftest import alle_faelle, lege_an

# (heading, entries per line) of the blocks that wrap a list of values
LISTEN = {
    "Arbeitsnummer(n):": ("arbeitsnummern", 7),
    "Arbeitsbereich (TK25):": ("arbeitsbereiche", 11),
}


def bloecke(text: str) -> Dict[str, List[str]]:
    """The report's blocks below the file block: heading -> its lines."""
    z = text.split("\r\n")
    assert z[-1] == ""
    z = z[:-1]
    assert z[12] == "-" * 70 and z[-1] == "=" * 70
    ergebnis: Dict[str, List[str]] = {}
    aktuell: Optional[str] = None
    for zeile in z[13:-1]:
        if not zeile.startswith(" "):
            aktuell = zeile
            assert aktuell not in ergebnis, aktuell
            ergebnis[aktuell] = []
        else:
            assert aktuell is not None, zeile
            ergebnis[aktuell].append(zeile)
    return ergebnis


def umbrochen(werte: List[str], je_zeile: int) -> List[str]:
    return ["  " + "  ".join(werte[i : i + je_zeile]) for i in range(0, len(werte), je_zeile)]


def latte(l: Dict[str, Any]) -> str:
    return f"{l['typ']}, Nr.{l['nummer']}" + (" = Bolzenlatte" if l["bolzenlatte"] else "")


def gerendert(d: Dict[str, Any]) -> Dict[str, List[str]]:
    """The report's blocks, made from the JSON document as the document describes them."""
    r: Dict[str, List[str]] = {}
    for kopf, (schluessel, n) in LISTEN.items():
        r[kopf] = umbrochen(d[schluessel], n)
    t = d["temperatur"]
    r["Temperatur (Luft):"] = [f"  {t['tiefste_text']} bis {t['hoechste_text']} Grad Celsius"] if t else []
    r["Linien- Schleifennummer(n):"] = umbrochen([l["text"] for l in d["liniennummern"]], 7)
    r["Vermessungsstelle(n):"] = [f"  {v['stelle']}" for v in d["vermessungsstellen"]]
    r["Beobachter:"] = [f"  {b['code']} = {b['name']} / {b['stelle']}" for b in d["beobachter"]]
    r["Instrument(e):"] = [
        f"  {i['beobachter']['name']} : {i['code']} = {i['typ']}, Nr.{i['nummer']}" for i in d["instrumente"]
    ]
    paare: List[str] = []
    for p in d["lattenpaare"]:
        vorne = f"  {p['beobachter']['name']} : {p['code']} = "
        paare += [vorne + latte(p["latten"][0]), " " * len(vorne) + latte(p["latten"][1])]
    r["Lattenpaar(e):"] = paare
    r["Ablesefolge(n):"] = [f"  {a['beobachter']['name']} = {a['text']}" for a in d["ablesefolgen"]]
    r["Vorg. Messgenauigkeit(en):"] = [
        f"  {g['beobachter']['name']} = {g['bezeichnung']}" for g in d["messgenauigkeiten"]
    ]
    r["Messzeitraum:"] = [
        f"  {m['beobachter']['name']} = {m['von_text']} bis {m['bis_text']}" for m in d["messzeitraeume"]
    ]
    return r


def iso_aus_text(text: str) -> str:
    """'21.06.2007 09:05:04' (German dates of the tests) -> '2007-06-21T09:05:04'."""
    form = "%d.%m.%Y %H:%M:%S" if " " in text else "%d.%m.%Y"
    return datetime.datetime.strptime(text, form).strftime("%Y-%m-%dT%H:%M:%S")


def test_beispiel_starke_pruefungen(beispiel: Path) -> None:
    d = mirelund.daten("arbeit.txt", "schluessel.txt", "Höhen", "ergebnis.txt")
    text = mirelund.bericht("arbeit.txt", "schluessel.txt", "Höhen", "ergebnis.txt")
    z = text.split("\r\n")
    assert d["formatversion"] == 1
    assert d["titel"] == "Höhen" == z[1]
    assert d["dateien"]["arbeitsdatei"] == {
        "name": "arbeit.txt",
        "datum": "2007-06-21T09:05:04",
        "datum_text": "21.06.2007 09:05:04",
    }
    # (shown with the seconds rounded down to an even number)
    assert d["dateien"]["schluesseltabelle"]["datum"] == "2007-06-21T14:03:08"
    assert d["dateien"]["schluesseltabelle"]["datum_text"] == z[8].strip()
    assert d["dateien"]["ergebnisdatei"]["name"] == "ergebnis.txt"
    assert iso_aus_text(d["dateien"]["ergebnisdatei"]["datum_text"]) == d["dateien"]["ergebnisdatei"]["datum"]

    # the sample's two observers, in report order, with umlauts from Windows-1252
    assert [(b["code"], b["name"]) for b in d["beobachter"]] == [("0101", "Jürgen Köhler"), ("0102", "Anna Brandt")]
    assert d["arbeitsnummern"] == ["2007-014", "2007-015", "2007-016"]
    assert d["temperatur"]["tiefste"] == -3 and d["temperatur"]["hoechste"] == 17
    assert [l["text"] for l in d["liniennummern"]][:3] == ["(1)234a", "(1)234b", "(1)234c"]
    assert d["liniennummern"][0]["wert"] == "123401"
    assert [p["latten"][0]["bolzenlatte"] for p in d["lattenpaare"]] == [True, False, False, True, False]
    assert d["messzeitraeume"][0]["von"] == "2007-02-02" and d["messzeitraeume"][0]["bis"] == "2007-03-28"
    assert gerendert(d) == bloecke(text)


FAELLE = [f for f in alle_faelle() if f.code == 0]


@pytest.mark.parametrize("fall", FAELLE, ids=[f.name for f in FAELLE])
def test_jeder_eintrag_wie_im_bericht(fall: Any, tmp_path: Path, monkeypatch: pytest.MonkeyPatch) -> None:
    lege_an(tmp_path, fall.datei("arbeit.txt"), fall.datei("schluessel.txt"))
    monkeypatch.chdir(tmp_path)
    d = mirelund.daten("arbeit.txt", "schluessel.txt", fall.titel)
    text = mirelund.bericht("arbeit.txt", "schluessel.txt", fall.titel)
    assert d["titel"] == text.split("\r\n")[1]
    soll = bloecke(text)
    ist = gerendert(d)
    # a block the report leaves out has no entries in the document
    for kopf, zeilen in ist.items():
        assert zeilen == soll.get(kopf, []), kopf
    assert set(soll) <= set(ist)
    for m in d["messzeitraeume"]:
        for ende in ("von", "bis"):
            if m[ende] is not None:
                assert iso_aus_text(m[ende + "_text"])[:10] == m[ende]
