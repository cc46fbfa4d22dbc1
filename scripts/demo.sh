#!/usr/bin/env bash
# Runs the console commands of README.md, each under a heading: `scripts/demo.sh build/dev` (make demo)
# runs every command of a ``` block that starts build/dev/host/cadhost, `scripts/demo.sh build/m32`
# (make demo32) those of the 32-bit console. A line that ends in "\" goes on with the next. A second
# folder runs the same commands with the console of another build (the tests do, with theirs). Run
# from the top of the checkout, after the build made what the commands use; fails when a command fails.
set -euo pipefail
shown=${1:-build/dev}
build=${2:-$shown}
if [ ! -x "$build/host/cadhost" ]; then
  echo "The cadhost console is not built in $build: build the preset first (make demo does)." >&2
  exit 1
fi
mapfile -t commands < <(awk -v console="$shown/host/cadhost" '
  /^```/ { inside = !inside; next }
  !inside { next }
  {
    line = $0
    sub(/^[ ]+/, "", line)
    if (command != "") line = command " " line
    if (line ~ /\\$/) { sub(/[ ]*\\$/, "", line); command = line; next }
    command = ""
    if (index(line, console) > 0) print line
  }' README.md)
if [ ${#commands[@]} -eq 0 ]; then
  echo "README.md shows no command of $shown/host/cadhost." >&2
  exit 1
fi
for command in "${commands[@]}"; do
  printf '\n==== %s\n\n' "$command"
  # Standard input is empty: a command without --script ends at once rather than wait for a terminal.
  bash -c "${command//$shown\/host\/cadhost/$build/host/cadhost}" </dev/null
done
printf '\n==== %d commands of README.md ran.\n' "${#commands[@]}"
