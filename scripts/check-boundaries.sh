#!/usr/bin/env bash
# Fails when the system's code crosses a boundary (docs/architecture.md):
#   1. includes: every #include of core/, gate/ and the stand-ins against the package table
#      scripts/boundaries.txt; system code never includes a control header or a stand-in's internals;
#   2. link graph: a configure of the whole tree, whose last step (cmake/KrsBoundaries.cmake) fails when
#      a target of the system links a control target, a test target or an outside library.
# `make test` runs it before the builds. Usage: scripts/check-boundaries.sh [build folder for step 2]
set -uo pipefail
cd "$(dirname "$0")/.."
status=0
python3 scripts/check_includes.py scripts/boundaries.txt || status=1
build=${1:-build/boundaries}
if ! log=$(cmake -S . -B "$build" -G Ninja -DKRS_BENCH=OFF 2>&1); then
  if printf '%s\n' "$log" | grep -q 'Boundary check'; then
    printf '%s\n' "$log" | sed -n '/Boundary check/,/architecture.md/p' >&2
  else
    printf '%s\n' "$log" >&2
  fi
  status=1
fi
if [ $status -eq 0 ]; then
  echo "check-boundaries: includes and link graph within bounds"
fi
exit $status
