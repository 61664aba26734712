#!/usr/bin/env bash
# Peak memory and threads at full size: the hostile inputs of
# tests/robust/Grenzen_test.cpp (a 100 MB line, ten million lines, a million
# sections, a key table of a million lines, 100 MB values of ASCII and of the
# euro sign, ten thousand work numbers of 50 KB alike but for their ends, ...)
# through the command line,
# each in four modes, with a table of the figures; then the cap of threads
# (Nebenlaeufig.ObergrenzeDerThreads) on a file of 200 MB.  The Release build
# with the tests (preset tests, folder build), whose command line is the one
# users run.  This takes long and needs memory: it is not part of
# scripts/test.sh, whose ctest run has the same test at a part (mostly a tenth) of the size.
#
# Usage: scripts/grenzen.sh [GTEST_ARGUMENTS...]   e.g. --gtest_filter='*NackteVersionszeilen'
# A child that passes MIRELUND_GRENZEN_DECKEL_MIB (6144) of resident memory
# is killed and its row marked; set it higher on a machine with room.
set -uo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=de_DE.UTF-8 TZ=UTC MIRELUND_VOLLE_GROESSE=1
cmake --preset tests >/dev/null || exit 1
cmake --build --preset tests -j 8 --target mirelund_cli mirelund_grenzen mirelund_nebenlaeufig || exit 1

status=0
echo "== hostile inputs at full size (peak: ru_maxrss of the command line; bound: 2 x input + 64 MiB)"
build/mirelund_grenzen "$@" || status=1

echo "== Nebenlaeufig.ObergrenzeDerThreads on 200 MB"
start=$(date +%s%N)
build/mirelund_nebenlaeufig --gtest_filter=Nebenlaeufig.ObergrenzeDerThreads || status=1
ende=$(date +%s%N)
echo "wall time: $(( (ende - start) / 1000000 )) ms"
exit $status
