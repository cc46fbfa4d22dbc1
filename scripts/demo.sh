#!/usr/bin/env bash
# Runs the headless host console on the sample scripts: the host's own demo, the platform started with
# the sample native gate (which makes platform commands host commands) and the sample platform module,
# then the platform started with the gate and the sample module, in a product whose platform commands
# carry the prefix "kr".
set -euo pipefail
build=${1:-build/dev}
if [ ! -x "$build/host/cadhost" ]; then
  echo "The cadhost console is not built in $build: build the preset first (make demo does)." >&2
  exit 1
fi
export KRS_MODULE_PATH="$PWD/$build/modules"
"$build/host/cadhost" --script samples/demo.scr
echo
"$build/host/cadhost" --platform SampleNativeGate.arx,PlatformSample.arx --script samples/platform.scr
echo
KRS_PLATFORM_PRODUCT=2 exec "$build/host/cadhost" --platform DIZEzovUded2013,PlatformSample.arx \
  --script samples/gate.scr samples/styles.dxf
