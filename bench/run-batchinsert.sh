#!/usr/bin/env bash
# Builds and runs the batch insert benchmark (goal: ratio at most 2), with TZ
# unset as the programs run at a workstation.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_batchinsert
env -u TZ "$BUILD/bench/bench_batchinsert" "$@"
