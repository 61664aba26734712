"""Several calls at once, from threads, give what one call alone gives."""

from __future__ import annotations

import threading
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from typing import Any, Callable, Dict, List

import mirelund
from conftest import ohne_zeile12, schreibe

FAEDEN = 8
RUNDEN = 6


def test_gleichzeitige_laeufe_gleiche_ergebnisse(beispiel: Path) -> None:
    # a second, faulty work file, so that failures run beside successes
    schreibe(beispiel, "kaputt.txt", b"VERSION,14\r\nBEOB,01a1\r\nGENAU,1\r\n")

    def ohne_jetzt(d: Dict[str, Any]) -> Dict[str, Any]:
        del d["dateien"]["ergebnisdatei"]["datum"], d["dateien"]["ergebnisdatei"]["datum_text"]
        return d

    def fehler(lauf: Callable[[], object]) -> Any:
        try:
            lauf()
        except mirelund.Fehler as f:
            return (f.code, f.datei, f.zeile, f.schluessel, f.wert, str(f))
        raise AssertionError("no failure")

    def ohne_namen(z: List[bytes]) -> List[bytes]:
        assert z[10].startswith(b"  ergebnis")
        return z[:10] + z[11:]  # line 11 is the result file's name, which differs

    def datei(i: int) -> List[bytes]:
        mirelund.headerdaten("arbeit.txt", "schluessel.txt", f"ergebnis_{i}.txt", "Höhen")
        return ohne_namen(ohne_zeile12((beispiel / f"ergebnis_{i}.txt").read_bytes()))

    aufgaben: Dict[str, Callable[[int], Any]] = {
        "bericht": lambda i: ohne_namen(
            ohne_zeile12(mirelund.bericht("arbeit.txt", "schluessel.txt", "Höhen", "ergebnis").encode("cp1252"))
        ),
        "datei": lambda i: datei(i),
        "daten": lambda i: ohne_jetzt(mirelund.daten("arbeit.txt", "schluessel.txt", "Höhen")),
        "pruefen": lambda i: mirelund.pruefen("kaputt.txt", "schluessel.txt"),
        "fehler": lambda i: fehler(lambda: mirelund.bericht("kaputt.txt", "schluessel.txt")),
    }
    allein = {name: aufgabe(-1) for name, aufgabe in aufgaben.items()}
    assert allein["bericht"] == allein["datei"]
    assert allein["pruefen"] and allein["fehler"][0] == mirelund.FEHLER_INTEGER

    start = threading.Barrier(FAEDEN)

    def faden(k: int) -> List[Any]:
        start.wait()
        ergebnisse = []
        for r in range(RUNDEN):
            for name, aufgabe in aufgaben.items():
                ergebnisse.append((name, aufgabe(k * RUNDEN + r)))
        return ergebnisse

    with ThreadPoolExecutor(FAEDEN) as pool:
        alle = list(pool.map(faden, range(FAEDEN)))
    assert sum(len(e) for e in alle) == FAEDEN * RUNDEN * len(aufgaben)
    for ergebnisse in alle:
        for name, ergebnis in ergebnisse:
            assert ergebnis == allein[name], name
