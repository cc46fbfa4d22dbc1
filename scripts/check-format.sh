#!/usr/bin/env bash
# Fails when a tracked C++ file differs from the project's .clang-format style.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format not installed: style not checked" >&2; exit 0; }
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
