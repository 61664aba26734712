"""Build script of the mirelund Python package (metadata in setup.cfg).

There is deliberately no pyproject.toml: with one, pip 23.0.1 (Debian 12)
always builds in an isolated environment and fetches setuptools from the
package index, so that a plain ``pip install ./python`` fails offline.
Without it pip takes setuptools as installed (see README.md).

With the environment variable MIRELUND_BIBLIOTHEK set to the built library
at build time (``MIRELUND_BIBLIOTHEK=build/libmirelund.so.1 pip install
./python``), a copy of the library goes into the package folder, where the
package finds it without the variable; the wheel is then marked as one for
this platform.
"""

import os
import shutil
import sys
from typing import List

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

BIBLIOTHEK = os.environ.get("MIRELUND_BIBLIOTHEK", "")


BEILAGEN = ("libmirelund.so.1", "mirelund.dll", "libmirelund.1.dylib")


def beilagename(pfad: str) -> str:
    """The name the package looks for beside itself (see mirelund/_bibliothek.py)."""
    if pfad.lower().endswith(".dll"):
        return "mirelund.dll"
    if pfad.endswith(".dylib"):
        return "libmirelund.1.dylib"
    return "libmirelund.so.1"


class BuildPyMitBibliothek(build_py):
    """build_py that also copies the library named by MIRELUND_BIBLIOTHEK."""

    def _beilage(self, name: str) -> str:
        return os.path.join(self.build_lib, "mirelund", name)

    def run(self) -> None:
        super().run()
        # a copy left in a reused build folder by an earlier build goes
        for name in BEILAGEN:
            if os.path.exists(self._beilage(name)):
                os.remove(self._beilage(name))
        if BIBLIOTHEK:
            if not os.path.isfile(BIBLIOTHEK):
                sys.exit(f"MIRELUND_BIBLIOTHEK={BIBLIOTHEK}: no such file")
            ziel = self._beilage(beilagename(BIBLIOTHEK))
            self.mkpath(os.path.dirname(ziel))
            shutil.copyfile(BIBLIOTHEK, ziel)  # follows the link libmirelund.so.1 -> .so.1.0.0
            shutil.copymode(BIBLIOTHEK, ziel)

    def get_outputs(self, include_bytecode: int = 1) -> List[str]:
        # "setup.py install" records these, and pip uninstalls what is recorded
        ausgaben: List[str] = super().get_outputs(include_bytecode)
        if BIBLIOTHEK:
            ausgaben.append(self._beilage(beilagename(BIBLIOTHEK)))
        return ausgaben


class Verteilung(Distribution):
    """With a copy of the library the package is no longer pure Python."""

    def has_ext_modules(self) -> bool:
        return bool(BIBLIOTHEK)


setup(cmdclass={"build_py": BuildPyMitBibliothek}, distclass=Verteilung)
