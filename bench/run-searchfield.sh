#!/usr/bin/env bash
# Builds and runs the search field benchmark (goal: ratio at most 2.5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_searchfield
"$BUILD/bench/bench_searchfield" "$@"
