#!/usr/bin/env bash
# Reading the update list, scanning the installation and comparing, warm, on
# made-up installations of 5,000 and 20,000 files. Goal: under 1 s for 5,000.
# Usage: bash bench/run-comparison.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
REPS=${1:-5}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target comparison_bench >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for files in 5000 20000; do
  "$BUILD/bench/comparison_bench" "$WORK/inst$files" "$files" "$REPS"
done
