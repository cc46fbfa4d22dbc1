#!/usr/bin/env bash
# The CPU time of a cold build of what `make test` builds (docs/benchmarks.md, "Build time"): each CI
# preset configured and built afresh with the compiler cache off, its user and system CPU seconds and
# its wall time printed per preset and in total. The tests are not run.
#   scripts/build-cpu-time.sh [JOBS] [PRESET...]     (default: 4 jobs; asan m32 release-core fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-4}
shift || true
presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(asan m32 release-core fuzz)
export CCACHE_DISABLE=1
times=$(mktemp)
trap 'rm -f "$times"' EXIT
for preset in "${presets[@]}"; do
  rm -rf "build/$preset"
  extra=()
  [ "$preset" = fuzz ] && extra=(-DKRS_FUZZ_SECONDS=3)
  /usr/bin/time -a -o "$times" -f "$preset %U %S %e" cmake --preset "$preset" "${extra[@]}" >/dev/null
  /usr/bin/time -a -o "$times" -f "$preset %U %S %e" cmake --build --preset "$preset" -j "$jobs" >/dev/null
done
awk '{ u[$1] += $2; s[$1] += $3; w[$1] += $4; U += $2; S += $3; W += $4; if (!($1 in seen)) { seen[$1]; order[n++] = $1 } }
  END {
    printf "%-14s %9s %9s %9s %9s\n", "preset", "user min", "sys min", "CPU min", "wall min"
    for (i = 0; i < n; i++) { p = order[i]; printf "%-14s %9.1f %9.1f %9.1f %9.1f\n", p, u[p] / 60, s[p] / 60, (u[p] + s[p]) / 60, w[p] / 60 }
    printf "%-14s %9.1f %9.1f %9.1f %9.1f\n", "total", U / 60, S / 60, (U + S) / 60, W / 60
    printf "-j2 wall on 2 free cores: about %.0f min\n", (U + S) / 120
  }' "$times"
