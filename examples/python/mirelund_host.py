#!/usr/bin/env python3
"""A Python host of the mirelund library, through ctypes.

    python3 mirelund_host.py [--bibliothek PFAD] ARBEITSDATEI SCHLUESSELTABELLE ERGEBNISDATEI [TITEL]

The library is taken from --bibliothek, else from the environment variable
MIRELUND_BIBLIOTHEK, else it is looked up by name (ctypes.util.find_library,
then the dynamic loader's search, which honours LD_LIBRARY_PATH).

The library works on byte strings in Windows-1252: file names and the title
are passed as Windows-1252 bytes, the texts it hands out are decoded from
Windows-1252.  The exit status is the return code of Headerdaten.
"""

import argparse
import ctypes
import ctypes.util
import os
import sys

ZEICHENSATZ = "cp1252"

# Return codes of Headerdaten (mirelund.h)
BEDEUTUNG = {
    0: "report written",
    11: "the work file does not exist",
    12: "the key table does not exist",
    19: "the result file name is empty",
    21: "an input file cannot be opened or read",
    22: "a code of the work file is no integer",
    23: "a file date can no longer be read",
    24: "the result file cannot be created",
    25: "writing the result file failed",
    26: "not enough memory",
    29: "other failure",
}


def lade_bibliothek(pfad=None):
    """Loads the library and declares the argument and result types."""
    pfad = pfad or os.environ.get("MIRELUND_BIBLIOTHEK")
    if not pfad:
        pfad = ctypes.util.find_library("mirelund")
    if not pfad:
        pfad = "mirelund.dll" if sys.platform == "win32" else "libmirelund.so.1"
    # 32-bit Windows builds use the standard calling convention (stdcall).
    lader = ctypes.WinDLL if sys.platform == "win32" else ctypes.CDLL
    lib = lader(pfad)

    lib.Version.argtypes = []
    lib.Version.restype = ctypes.c_char_p
    lib.Info.argtypes = [ctypes.POINTER(ctypes.c_char)] * 3
    lib.Info.restype = None
    lib.Headerdaten.argtypes = [ctypes.c_char_p] * 4
    lib.Headerdaten.restype = ctypes.c_int
    return lib


def als_cp1252(text):
    """A command-line text as Windows-1252 bytes.

    Bytes that were no valid text of the terminal (kept by Python as
    surrogate escapes) are passed on unchanged."""
    return text.encode(ZEICHENSATZ, errors="surrogateescape")


def main(argv=None):
    parser = argparse.ArgumentParser(description="Header data summary of a levelling work file.")
    parser.add_argument("--bibliothek", help="path of libmirelund.so (or mirelund.dll)")
    parser.add_argument("arbeitsdatei")
    parser.add_argument("schluesseltabelle")
    parser.add_argument("ergebnisdatei")
    parser.add_argument("titel", nargs="?", default="")
    args = parser.parse_args(argv)

    try:
        texte = [als_cp1252(t) for t in (args.arbeitsdatei, args.schluesseltabelle,
                                         args.ergebnisdatei, args.titel)]
    except UnicodeEncodeError as e:
        parser.error(f"{e.object!r} cannot be written in Windows-1252")
    try:
        lib = lade_bibliothek(args.bibliothek)
    except OSError as e:
        sys.exit(f"mirelund library not found ({e}); give --bibliothek or MIRELUND_BIBLIOTHEK")

    version = lib.Version().decode(ZEICHENSATZ)
    puffer = [ctypes.create_string_buffer(16) for _ in range(3)]
    lib.Info(*puffer)
    v, datum, herausgeber = (p.value.decode(ZEICHENSATZ) for p in puffer)
    print(f"Version: {version}")
    print(f"Info: {v}, {datum}, {herausgeber}")

    rc = lib.Headerdaten(*texte)
    print(f"Headerdaten: {rc} ({BEDEUTUNG.get(rc, 'unknown code')})")
    return rc


if __name__ == "__main__":
    sys.exit(main())
