#!/usr/bin/env bash
# Runs the headless host console on the sample script.
set -euo pipefail
build=${1:-build/dev}
if [ ! -x "$build/host/cadhost" ]; then
  echo "The cadhost console is not built yet: run 'make test' for the test suites." >&2
  exit 0
fi
export KRS_MODULE_PATH="$PWD/$build/modules"
exec "$build/host/cadhost" --script samples/demo.scr
