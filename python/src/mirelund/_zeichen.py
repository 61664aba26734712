"""Conversions between Python texts and the bytes the library takes and gives.

The library works on NUL-terminated single-byte texts in Windows-1252.
Python's own ``cp1252`` codec leaves the five bytes 0x81, 0x8D, 0x8F, 0x90
and 0x9D undefined; the library (like Windows itself) maps them to the C1
control characters of the same value.  The table below does the same, so
that every byte of a report decodes and every decoded text encodes back to
the same bytes.

File names follow the operating system instead: on POSIX ``os.fsencode`` /
``os.fsdecode``, so that a ``str`` names the file that Python's own ``open``
would open; on Windows the ANSI code page, which is what the DLL's
single-byte names are taken in.
"""

from __future__ import annotations

import codecs
import os
import sys
from typing import Union

#: A file name as the public functions take it.
Name = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]

#: A title as the public functions take it.
Titel = Union[str, bytes]

_HOLES = (0x81, 0x8D, 0x8F, 0x90, 0x9D)


def _tabelle() -> str:
    zeichen = []
    for b in range(256):
        if b in _HOLES:
            zeichen.append(chr(b))
        else:
            zeichen.append(bytes([b]).decode("cp1252"))
    return "".join(zeichen)


_DECODING_TABLE = _tabelle()
_ENCODING_TABLE = codecs.charmap_build(_DECODING_TABLE)


def cp1252_text(daten: bytes) -> str:
    """Decodes Windows-1252 bytes; every byte has its character."""
    # (a str of 256 characters is a decoding table; the stubs know only mappings)
    return codecs.charmap_decode(daten, "strict", _DECODING_TABLE)[0]  # type: ignore[arg-type]


def cp1252_bytes(text: str, was: str) -> bytes:
    """Encodes a text to Windows-1252.

    ``was`` names the text in the German message of the ``ValueError``
    raised for a character that Windows-1252 lacks (its position counts
    from 1).
    """
    try:
        return codecs.charmap_encode(text, "strict", _ENCODING_TABLE)[0]
    except UnicodeEncodeError as e:
        zeichen = text[e.start]
        raise ValueError(
            f"{was} lässt sich nicht in Windows-1252 darstellen: das Zeichen "
            f"{zeichen!r} (U+{ord(zeichen):04X}) an Stelle {e.start + 1} gibt es dort nicht"
        ) from None


def _ohne_nul(daten: bytes, was: str) -> bytes:
    stelle = daten.find(b"\0")
    if stelle >= 0:
        raise ValueError(f"{was} enthält ein NUL-Zeichen an Stelle {stelle + 1}")
    return daten


def titel_bytes(titel: Titel) -> bytes:
    """The title for the library: ``str`` as Windows-1252, ``bytes`` unchanged."""
    if isinstance(titel, bytes):
        return _ohne_nul(titel, "Der Titel")
    if isinstance(titel, str):
        return _ohne_nul(cp1252_bytes(titel, "Der Titel"), "Der Titel")
    raise TypeError(f"Der Titel muss str oder bytes sein, nicht {type(titel).__name__}")


def name_bytes(name: Name, was: str) -> bytes:
    """A file name for the library.

    ``str``, ``bytes`` and ``os.PathLike`` are taken; a ``str`` is encoded as
    the operating system encodes file names (see the module's docstring).
    """
    if not isinstance(name, (str, bytes, os.PathLike)):
        raise TypeError(
            f"{was} muss str, bytes oder os.PathLike sein, nicht {type(name).__name__}"
        )
    pfad = os.fspath(name)
    if isinstance(pfad, str):
        if sys.platform == "win32":
            try:
                daten = pfad.encode("mbcs")
            except UnicodeEncodeError as e:
                zeichen = pfad[e.start]
                raise ValueError(
                    f"{was} lässt sich nicht in der ANSI-Codepage darstellen: das Zeichen "
                    f"{zeichen!r} (U+{ord(zeichen):04X}) an Stelle {e.start + 1} gibt es dort nicht"
                ) from None
        else:
            daten = os.fsencode(pfad)
    else:
        daten = pfad
    return _ohne_nul(daten, was)


def name_text(daten: bytes) -> str:
    """A file name the library hands back, as ``str`` (the reverse of name_bytes)."""
    if sys.platform == "win32":
        return daten.decode("mbcs", errors="replace")
    return os.fsdecode(daten)
