"""Finding, loading and declaring the mirelund shared library.

The library is looked up once, on first use, in this order:

1. the environment variable ``MIRELUND_BIBLIOTHEK`` (a path; when it is set
   and not empty, nothing else is tried);
2. a copy inside the package folder (``mirelund/libmirelund.so.1``,
   ``mirelund/mirelund.dll``);
3. the installed prefix: ``sys.prefix`` with ``lib``, ``lib64`` and the
   multiarch folder (``lib/x86_64-linux-gnu``), then ``/usr/local`` and
   ``/usr`` in the same way (not on Windows);
4. ``ctypes.util.find_library("mirelund")`` and the dynamic loader's own
   search for ``libmirelund.so.1`` (``mirelund.dll``), which honours
   ``LD_LIBRARY_PATH`` (``PATH``).

A failed lookup raises ``OSError`` naming every place tried; it is repeated
on the next call, so that a host may set the variable and try again.
"""

from __future__ import annotations

import ctypes
import ctypes.util
import os
import sys
import sysconfig
import threading
from typing import Callable, List, Mapping, NamedTuple, Optional, Tuple

UMGEBUNGSVARIABLE = "MIRELUND_BIBLIOTHEK"


class Ergebnis(ctypes.Structure):
    """The opaque result object (mirelund_ergebnis); only pointers to it are used."""


class BefundStruktur(ctypes.Structure):
    """struct mirelund_befund of mirelund.h, member for member."""

    _fields_ = [
        ("groesse", ctypes.c_size_t),
        ("datei", ctypes.c_char_p),
        ("zeile", ctypes.c_uint64),
        ("schwere", ctypes.c_int),
        ("text", ctypes.c_char_p),
        ("text_utf8", ctypes.c_char_p),
        ("schluessel", ctypes.c_char_p),
        ("wert", ctypes.c_char_p),
    ]


ErgebnisZeiger = ctypes.POINTER(Ergebnis)

# name: (restype, argtypes) of every function of mirelund.h
_c_char_p = ctypes.c_char_p
_FUNKTIONEN: Mapping[str, Tuple[object, List[object]]] = {
    "Version": (_c_char_p, []),
    "Info": (None, [_c_char_p, _c_char_p, _c_char_p]),
    "Headerdaten": (ctypes.c_int, [_c_char_p, _c_char_p, _c_char_p, _c_char_p]),
    "Pruefdaten": (ctypes.c_int, [_c_char_p, _c_char_p, _c_char_p]),
    "mirelund_erzeugen": (
        ctypes.c_int,
        [_c_char_p, _c_char_p, _c_char_p, _c_char_p, ctypes.c_int, ctypes.POINTER(ErgebnisZeiger)],
    ),
    "mirelund_schreiben": (
        ctypes.c_int,
        [_c_char_p, _c_char_p, _c_char_p, _c_char_p, ctypes.c_int, ctypes.POINTER(ErgebnisZeiger)],
    ),
    "mirelund_pruefen": (ctypes.c_int, [_c_char_p, _c_char_p, ctypes.POINTER(ErgebnisZeiger)]),
    "mirelund_freigeben": (None, [ErgebnisZeiger]),
    "mirelund_code": (ctypes.c_int, [ErgebnisZeiger]),
    # POINTER(c_char), not c_char_p: the text is read with its length
    "mirelund_text": (ctypes.POINTER(ctypes.c_char), [ErgebnisZeiger, ctypes.POINTER(ctypes.c_size_t)]),
    "mirelund_meldung": (_c_char_p, [ErgebnisZeiger]),
    "mirelund_meldung_utf8": (_c_char_p, [ErgebnisZeiger]),
    "mirelund_fehlerdatei": (_c_char_p, [ErgebnisZeiger]),
    "mirelund_fehlerzeile": (ctypes.c_uint64, [ErgebnisZeiger]),
    "mirelund_fehlerschluessel": (_c_char_p, [ErgebnisZeiger]),
    "mirelund_fehlerwert": (_c_char_p, [ErgebnisZeiger]),
    "mirelund_befunde": (ctypes.c_size_t, [ErgebnisZeiger]),
    "mirelund_befund_lesen": (ctypes.c_int, [ErgebnisZeiger, ctypes.c_size_t, ctypes.POINTER(BefundStruktur)]),
}


class Kandidat(NamedTuple):
    """One place the library is looked for.

    ``art`` is ``"umgebung"``, ``"paket"``, ``"prefix"``, ``"finde"`` or
    ``"suche"``; ``name`` is a path, for ``"finde"`` the name asked of
    ``ctypes.util.find_library`` (only when that place is reached), for
    ``"suche"`` the name handed to the dynamic loader.
    """

    art: str
    name: str


def dateinamen(plattform: str) -> Tuple[str, ...]:
    """The file names of the library on a platform (``sys.platform``)."""
    if plattform == "win32":
        return ("mirelund.dll",)
    if plattform == "darwin":
        return ("libmirelund.1.dylib", "libmirelund.dylib")
    return ("libmirelund.so.1", "libmirelund.so")


def kandidaten(
    umgebung: Mapping[str, str],
    paketordner: str,
    prefix: str,
    multiarch: Optional[str],
    plattform: str,
) -> List[Kandidat]:
    """The places to try, in order (see the module's docstring)."""
    wert = umgebung.get(UMGEBUNGSVARIABLE, "")
    if wert:
        return [Kandidat("umgebung", wert)]
    namen = dateinamen(plattform)
    liste = [Kandidat("paket", os.path.join(paketordner, n)) for n in namen]
    if plattform != "win32":
        unterordner = ["lib", "lib64"] + ([os.path.join("lib", multiarch)] if multiarch else [])
        for basis in (prefix, "/usr/local", "/usr"):
            for unter in unterordner:
                for n in namen:
                    liste.append(Kandidat("prefix", os.path.join(basis, unter, n)))
    liste.append(Kandidat("finde", "mirelund"))
    liste.append(Kandidat("suche", namen[0]))
    # the same place twice (sys.prefix is /usr, say) is tried once
    einmal: List[Kandidat] = []
    for k in liste:
        if k not in einmal:
            einmal.append(k)
    return einmal


def _lader() -> Callable[[str], ctypes.CDLL]:
    # The 32-bit DLL uses the standard calling convention (stdcall), the
    # 64-bit one the only convention Windows x64 has.
    if sys.platform == "win32" and ctypes.sizeof(ctypes.c_void_p) == 4:
        windll: Callable[[str], ctypes.CDLL] = getattr(ctypes, "WinDLL")
        return windll
    return ctypes.CDLL


def _deklariere(lib: ctypes.CDLL) -> None:
    """Sets restype and argtypes of every function; AttributeError where one is missing."""
    for name, (restype, argtypes) in _FUNKTIONEN.items():
        funktion = getattr(lib, name)
        funktion.restype = restype
        funktion.argtypes = argtypes


class Geladen(NamedTuple):
    """The loaded library and the name it was loaded by."""

    lib: ctypes.CDLL
    name: str


def _versuche(name: str) -> Tuple[Optional[ctypes.CDLL], str]:
    try:
        lib = _lader()(name)
    except OSError as e:
        return None, str(e)
    try:
        _deklariere(lib)
    except AttributeError as e:
        return None, f"keine passende Bibliothek ({e})"
    return lib, ""


def lade() -> Geladen:
    """Looks the library up and loads it (not cached; see bibliothek())."""
    liste = kandidaten(
        os.environ,
        os.path.dirname(os.path.abspath(__file__)),
        sys.prefix,
        sysconfig.get_config_var("MULTIARCH") or None,
        sys.platform,
    )
    versucht: List[str] = []
    for k in liste:
        if k.art == "finde":
            gefunden = ctypes.util.find_library(k.name)
            if not gefunden:
                versucht.append(f"find_library({k.name!r}) (nichts gefunden)")
                continue
            k = Kandidat("finde", gefunden)
        if k.art in ("paket", "prefix") and not os.path.exists(k.name):
            versucht.append(f"{k.name} (fehlt)")
            continue
        lib, grund = _versuche(k.name)
        if lib is not None:
            return Geladen(lib, k.name)
        if k.art == "umgebung":
            raise OSError(
                f"Die Bibliothek mirelund aus {UMGEBUNGSVARIABLE}={k.name} lässt sich nicht laden: {grund}"
            )
        versucht.append(f"{k.name} ({grund})")
    raise OSError(
        "Die Bibliothek mirelund lässt sich nicht laden. Versucht: "
        + ", ".join(versucht)
        + f". Setzen Sie {UMGEBUNGSVARIABLE} auf ihren Pfad."
    )


_sperre = threading.Lock()
_geladen: Optional[Geladen] = None


def bibliothek() -> Geladen:
    """The library, loaded on the first call and then kept (thread-safe)."""
    global _geladen
    geladen = _geladen
    if geladen is None:
        with _sperre:
            if _geladen is None:
                _geladen = lade()
            geladen = _geladen
    return geladen
