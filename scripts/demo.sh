#!/usr/bin/env bash
# Runs the headless host console on the sample script.
set -euo pipefail
build=${1:-build/dev}
if [ ! -x "$build/host/cadhost" ]; then
  echo "The cadhost console is not built in $build: build the preset first (make demo does)." >&2
  exit 1
fi
export KRS_MODULE_PATH="$PWD/$build/modules"
exec "$build/host/cadhost" --script samples/demo.scr
