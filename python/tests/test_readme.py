"""The examples of python/README.md and of the project's README (their
```python blocks with doctest prompts), run as doctests on the bundled
sample."""

from __future__ import annotations

import doctest
import re
from pathlib import Path

from conftest import PAKETQUELLE


def laufe(text: str, name: str, pfad: Path, mindestens: int) -> None:
    """Runs the doctest examples of a text; at least mindestens of them, all passing."""
    test = doctest.DocTestParser().get_doctest(text, {}, name, str(pfad), 0)
    assert len(test.examples) >= mindestens
    laeufer = doctest.DocTestRunner(optionflags=doctest.REPORT_NDIFF)
    laeufer.run(test)
    ergebnis = laeufer.summarize(verbose=False)
    assert ergebnis.attempted == len(test.examples)
    assert ergebnis.failed == 0


def python_bloecke(readme: str) -> list[str]:
    return re.findall(r"^```python\n(.*?)^```$", readme, flags=re.S | re.M)


def test_readme_beispiele(beispiel: Path) -> None:
    pfad = PAKETQUELLE / "README.md"
    bloecke = python_bloecke(pfad.read_text(encoding="utf-8"))
    assert len(bloecke) >= 6
    laufe("\n\n".join(bloecke), "README.md", pfad, 15)


def test_projekt_readme_beispiel(beispiel: Path) -> None:
    pfad = PAKETQUELLE.parent / "README.md"
    bloecke = [b for b in python_bloecke(pfad.read_text(encoding="utf-8")) if b.startswith(">>>")]
    assert len(bloecke) == 1, "the README's section on the package has one doctest block"
    laufe(bloecke[0], "README.md", pfad, 5)
