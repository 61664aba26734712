"""mirelund for Python: the header data report of levelling work files.

A thin ctypes layer over the C interface of ``libmirelund`` (``mirelund.h``);
no compiled extension.  The functions:

- :func:`headerdaten` writes the text report into a file, :func:`json_datei`
  the JSON document;
- :func:`bericht` gives the text report as ``str``, :func:`daten` the JSON
  document as Python data;
- :func:`pruefen` checks a work file and a key table and gives the findings.

A failure raises :class:`Fehler` with the return code, the German message and
the place.  The library is found as described in ``mirelund._bibliothek``
(first of all through the environment variable ``MIRELUND_BIBLIOTHEK``) and
loaded on first use.
"""

from __future__ import annotations

import ctypes
import dataclasses
import json
from typing import Any, Dict, List, Optional, Tuple

from . import _bibliothek
from ._zeichen import Name, Titel, cp1252_text, name_bytes, name_text, titel_bytes

__version__ = "1.0"

__all__ = [
    "Befund",
    "Fehler",
    "bericht",
    "bibliothekspfad",
    "daten",
    "headerdaten",
    "info",
    "json_datei",
    "pruefen",
    "version",
    "OK",
    "KEINE_ARBEITSDATEI",
    "KEINE_SCHLUESSEL",
    "KEIN_ERGEBNISNAME",
    "FEHLER_OEFFNEN",
    "FEHLER_INTEGER",
    "FEHLER_DATUM",
    "FEHLER_ERSTELLEN",
    "FEHLER_SCHREIBEN",
    "FEHLER_SPEICHER",
    "FEHLER_INTERN",
    "FORM_BERICHT",
    "FORM_JSON",
]

# Return codes (mirelund.h, without the prefix MIRELUND_)
OK = 0
KEINE_ARBEITSDATEI = 11
KEINE_SCHLUESSEL = 12
KEIN_ERGEBNISNAME = 19
FEHLER_OEFFNEN = 21
FEHLER_INTEGER = 22
FEHLER_DATUM = 23
FEHLER_ERSTELLEN = 24
FEHLER_SCHREIBEN = 25
FEHLER_SPEICHER = 26
FEHLER_INTERN = 29

# What a run gives
FORM_BERICHT = 1
FORM_JSON = 2

_WARNUNG = 1
_FEHLER = 2

#: The German meaning of each return code, as the command's --help shows it;
#: the message of a failure falls back on it where the library gives none.
BEDEUTUNG: Dict[int, str] = {
    OK: "Bericht geschrieben",
    KEINE_ARBEITSDATEI: "Arbeitsdatei nicht vorhanden",
    KEINE_SCHLUESSEL: "Schlüsseltabelle nicht vorhanden",
    KEIN_ERGEBNISNAME: "Name der Ergebnisdatei leer",
    FEHLER_OEFFNEN: "Eingabedatei kann nicht geöffnet oder gelesen werden",
    FEHLER_INTEGER: "Code ist kein gültiger Integerwert",
    FEHLER_DATUM: "Dateidatum nicht mehr lesbar",
    FEHLER_ERSTELLEN: "Ergebnisdatei kann nicht erstellt werden",
    FEHLER_SCHREIBEN: "Schreibfehler beim Speichern",
    FEHLER_SPEICHER: "Zu wenig Arbeitsspeicher",
    FEHLER_INTERN: "Sonstiger Fehler",
}


class Fehler(Exception):
    """A run of the library failed.

    Attributes: ``code`` (the return code, e.g. 22), ``meldung`` (the
    library's German message), and the place as far as the library knows
    it: ``datei`` (the file's name), ``zeile`` (from 1; 0 where none is
    known), ``schluessel`` and ``wert`` (for a code that is no integer: the
    key it stands under and the value as it stands in the file); ``None``
    where unknown.

    ``str()`` gives the message with the place in front, as the command line
    prints it: ``arbeit.txt:7: 'X' ist kein gültiger Integerwert (GENAU)``.
    """

    code: int
    meldung: str
    datei: Optional[str]
    zeile: int
    schluessel: Optional[str]
    wert: Optional[str]
    # the file's name as the library's message shows it, where that differs
    _datei_in_meldung: Optional[str] = None

    def __init__(
        self,
        code: int,
        meldung: str,
        datei: Optional[str] = None,
        zeile: int = 0,
        schluessel: Optional[str] = None,
        wert: Optional[str] = None,
    ) -> None:
        super().__init__(code, meldung, datei, zeile, schluessel, wert)
        self.code = code
        self.meldung = meldung
        self.datei = datei
        self.zeile = zeile
        self.schluessel = schluessel
        self.wert = wert

    def __str__(self) -> str:
        text = self.meldung
        if self.schluessel and f"({self.schluessel})" not in text:
            text += f" ({self.schluessel})"
        if self.datei and self.zeile:
            return f"{self.datei}:{self.zeile}: {text}"
        # (a name that is no UTF-8 stands in the message as the library shows it)
        gezeigt = self._datei_in_meldung
        if self.datei and self.datei not in text and not (gezeigt and gezeigt in text):
            return f"{self.datei}: {text}"
        return text

    @property
    def bedeutung(self) -> str:
        """The German meaning of the code (the table of the command's --help)."""
        return BEDEUTUNG.get(self.code, f"Unbekannter Code {self.code}")


_BEFUNDFELDER = ("datei", "zeile", "schwere", "text", "schluessel", "wert")


@dataclasses.dataclass(frozen=True)
class Befund:
    """One finding of :func:`pruefen`.

    ``datei`` is the file's name as passed, ``zeile`` counts from 1 (0: about
    the file as a whole), ``schwere`` is ``"fehler"`` or ``"warnung"``,
    ``text`` the German text; ``schluessel`` and ``wert`` name a code that is
    no integer (else ``None``).  Items can be read as attributes or by name,
    ``befund.zeile`` or ``befund["zeile"]``.  ``str()`` gives the line that
    ``mirelund --pruefen`` prints.
    """

    datei: str
    zeile: int
    schwere: str
    text: str
    schluessel: Optional[str] = None
    wert: Optional[str] = None

    def __getitem__(self, name: str) -> Any:
        if name not in _BEFUNDFELDER:
            raise KeyError(name)
        return getattr(self, name)

    def keys(self) -> Tuple[str, ...]:
        """The names of the items, as a mapping has them (so dict(befund) works)."""
        return _BEFUNDFELDER

    def __str__(self) -> str:
        ort = f"{self.datei}:{self.zeile}" if self.zeile else self.datei
        return f"{ort}: {self.schwere}: {self.text}"


def _lib() -> ctypes.CDLL:
    return _bibliothek.bibliothek().lib


def bibliothekspfad() -> str:
    """The path (or, found by the loader's search, the name) the library was loaded from."""
    return _bibliothek.bibliothek().name


def version() -> str:
    """The library's version text (``Version()``, e.g. ``"1.0"``)."""
    text: bytes = _lib().Version()
    return cp1252_text(text)


def info() -> Tuple[str, str, str]:
    """Version, release date and issuer of the library (``Info()``)."""
    puffer = [ctypes.create_string_buffer(32) for _ in range(3)]
    _lib().Info(*puffer)
    v, d, h = (cp1252_text(p.value) for p in puffer)
    return v, d, h


def _leer_ist_none(daten: Optional[bytes]) -> Optional[str]:
    return cp1252_text(daten) if daten else None


def _fehler(lib: ctypes.CDLL, code: int, ergebnis: Any) -> Fehler:
    """The Fehler of a failed run, read from its result object (may be NULL)."""
    if not ergebnis:
        return Fehler(code, BEDEUTUNG.get(code, f"Unbekannter Code {code}"))
    meldung_utf8: Optional[bytes] = lib.mirelund_meldung_utf8(ergebnis)
    meldung = meldung_utf8.decode("utf-8", errors="replace") if meldung_utf8 else ""
    datei: Optional[bytes] = lib.mirelund_fehlerdatei(ergebnis)
    f = Fehler(
        code,
        meldung or BEDEUTUNG.get(code, f"Unbekannter Code {code}"),
        datei=name_text(datei) if datei else None,
        zeile=int(lib.mirelund_fehlerzeile(ergebnis)),
        schluessel=_leer_ist_none(lib.mirelund_fehlerschluessel(ergebnis)),
        wert=_leer_ist_none(lib.mirelund_fehlerwert(ergebnis)),
    )
    if datei:
        # the message's UTF-8 names a file as the library reads names: UTF-8 where the
        # bytes are, else Windows-1252
        try:
            f._datei_in_meldung = datei.decode("utf-8")
        except UnicodeDecodeError:
            f._datei_in_meldung = cp1252_text(datei)
    return f


class _Lauf:
    """A result object of one run, released when the with block is left."""

    def __init__(self) -> None:
        self.lib = _lib()
        self.zeiger = _bibliothek.ErgebnisZeiger()

    def __enter__(self) -> "_Lauf":
        return self

    def __exit__(self, *_: object) -> None:
        if self.zeiger:
            self.lib.mirelund_freigeben(self.zeiger)
        self.zeiger = _bibliothek.ErgebnisZeiger()

    @property
    def ausgang(self) -> Any:
        """The argument for the run function's last parameter."""
        return ctypes.byref(self.zeiger)


def _argumente(
    arbeitsdatei: Name, schluesseltabelle: Name, ergebnisdatei: Name, titel: Titel
) -> Tuple[bytes, bytes, bytes, bytes]:
    return (
        name_bytes(arbeitsdatei, "Der Name der Arbeitsdatei"),
        name_bytes(schluesseltabelle, "Der Name der Schlüsseltabelle"),
        name_bytes(ergebnisdatei, "Der Name der Ergebnisdatei"),
        titel_bytes(titel),
    )


def _schreiben(
    arbeitsdatei: Name, schluesseltabelle: Name, ergebnisdatei: Name, titel: Titel, form: int
) -> None:
    argumente = _argumente(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel)
    with _Lauf() as lauf:
        code = lauf.lib.mirelund_schreiben(*argumente, form, lauf.ausgang)
        if code != OK:
            raise _fehler(lauf.lib, code, lauf.zeiger)


def _erzeugen(
    arbeitsdatei: Name, schluesseltabelle: Name, ergebnisdatei: Name, titel: Titel, form: int
) -> bytes:
    argumente = _argumente(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel)
    with _Lauf() as lauf:
        code = lauf.lib.mirelund_erzeugen(*argumente, form, lauf.ausgang)
        if code != OK:
            raise _fehler(lauf.lib, code, lauf.zeiger)
        laenge = ctypes.c_size_t(0)
        text = lauf.lib.mirelund_text(lauf.zeiger, ctypes.byref(laenge))
        if not text:
            raise Fehler(FEHLER_INTERN, "Interner Fehler: die Bibliothek gibt keinen Text")
        return ctypes.string_at(text, laenge.value)


def headerdaten(
    arbeitsdatei: Name, schluesseltabelle: Name, ergebnisdatei: Name, titel: Titel = ""
) -> None:
    """Writes the text report into ``ergebnisdatei`` (as ``Headerdaten`` does).

    The result file is replaced only when the whole report has been written;
    on a failure it keeps its old bytes.  Raises :class:`Fehler`.
    """
    _schreiben(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel, FORM_BERICHT)


def json_datei(
    arbeitsdatei: Name, schluesseltabelle: Name, ergebnisdatei: Name, titel: Titel = ""
) -> None:
    """Writes the JSON document (UTF-8) into ``ergebnisdatei``, as :func:`headerdaten` the report."""
    _schreiben(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel, FORM_JSON)


def bericht(
    arbeitsdatei: Name, schluesseltabelle: Name, titel: Titel = "", ergebnisdatei: Name = ""
) -> str:
    """The text report in memory; no file is written.

    The text is exactly what :func:`headerdaten` would write, decoded from
    Windows-1252, and keeps its line ends: every line, the last one too,
    ends with ``"\\r\\n"``.  To save it unchanged, write it with
    ``open(name, "w", encoding="cp1252", newline="")`` (or encode it and
    write bytes).  ``ergebnisdatei`` is only the name the report's file
    block shows.  Raises :class:`Fehler`.
    """
    return cp1252_text(_erzeugen(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel, FORM_BERICHT))


def daten(
    arbeitsdatei: Name, schluesseltabelle: Name, titel: Titel = "", ergebnisdatei: Name = ""
) -> Dict[str, Any]:
    """The header data as Python data (the JSON document, through ``json.loads``).

    ``ergebnisdatei`` is only the name the document's ``"dateien"`` gives.
    Raises :class:`Fehler`.
    """
    dokument: Dict[str, Any] = json.loads(
        _erzeugen(arbeitsdatei, schluesseltabelle, ergebnisdatei, titel, FORM_JSON).decode("utf-8")
    )
    return dokument


def _befund(lib: ctypes.CDLL, zeiger: Any, index: int) -> Befund:
    b = _bibliothek.BefundStruktur()
    b.groesse = ctypes.sizeof(_bibliothek.BefundStruktur)
    if not lib.mirelund_befund_lesen(zeiger, index, ctypes.byref(b)):
        raise Fehler(FEHLER_INTERN, f"Interner Fehler: Befund {index} fehlt")
    text = b.text_utf8.decode("utf-8", errors="replace") if b.text_utf8 else ""
    return Befund(
        datei=name_text(b.datei or b""),
        zeile=int(b.zeile),
        schwere="fehler" if b.schwere == _FEHLER else "warnung",
        text=text,
        schluessel=_leer_ist_none(b.schluessel),
        wert=_leer_ist_none(b.wert),
    )


def pruefen(arbeitsdatei: Name, schluesseltabelle: Name) -> List[Befund]:
    """Checks a work file and a key table, as ``mirelund --pruefen`` does.

    Gives every finding, ordered by file and line (an empty list where there
    is none).  Findings are no failure; :class:`Fehler` is raised where the
    check itself cannot run (a file missing or unreadable, and so on).
    """
    arbeit = name_bytes(arbeitsdatei, "Der Name der Arbeitsdatei")
    schluessel = name_bytes(schluesseltabelle, "Der Name der Schlüsseltabelle")
    with _Lauf() as lauf:
        code = lauf.lib.mirelund_pruefen(arbeit, schluessel, lauf.ausgang)
        if code not in (0, 1, 2):
            raise _fehler(lauf.lib, code, lauf.zeiger)
        anzahl = int(lauf.lib.mirelund_befunde(lauf.zeiger))
        return [_befund(lauf.lib, lauf.zeiger, i) for i in range(anzahl)]
