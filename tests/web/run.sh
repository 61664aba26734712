#!/usr/bin/env bash
# The page in a real browser: builds it (scripts/web.sh) and runs
# tests/web/seite.py in headless Chromium against the command line of the
# given build folder (default build).  The screenshot and the files of any
# failing case go to build-wasm/seitentest.
# Usage: tests/web/run.sh [LINUX_BUILD] [options of seite.py]
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=${1:-build}
shift || true
scripts/web.sh
# Debian's Python, which has Selenium (python3-selenium)
/usr/bin/python3 tests/web/seite.py --seite build-web/index.html --cli "$linux_build/mirelund" \
  --artefakte build-wasm/seitentest "$@"
