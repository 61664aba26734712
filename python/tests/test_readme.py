"""The examples of python/README.md (its ```python blocks), run as doctests
on the bundled sample."""

from __future__ import annotations

import doctest
import re
from pathlib import Path

from conftest import PAKETQUELLE


def test_readme_beispiele(beispiel: Path) -> None:
    readme = (PAKETQUELLE / "README.md").read_text(encoding="utf-8")
    bloecke = re.findall(r"^```python\n(.*?)^```$", readme, flags=re.S | re.M)
    assert len(bloecke) >= 6
    test = doctest.DocTestParser().get_doctest("\n\n".join(bloecke), {}, "README.md", str(PAKETQUELLE / "README.md"), 0)
    assert len(test.examples) >= 15
    laeufer = doctest.DocTestRunner(optionflags=doctest.REPORT_NDIFF)
    laeufer.run(test)
    ergebnis = laeufer.summarize(verbose=False)
    assert ergebnis.attempted == len(test.examples)
    assert ergebnis.failed == 0
