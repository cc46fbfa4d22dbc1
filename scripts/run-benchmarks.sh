#!/usr/bin/env bash
# Runs every benchmark program of an optimised build for real (not the tiny smoke run of ctest).
set -euo pipefail
build=${1:-build/release}
shopt -s nullglob
for b in "$build"/bench/*_bench; do
  echo "== $(basename "$b")"
  KRS_MODULE_PATH="$PWD/$build/modules" "$b" --benchmark_counters_tabular=true
done
