#!/usr/bin/env bash
# Builds and runs the recordset benchmark (goal: ratio at most 1.5). TZ is
# cleared, as on the usual desktop, so the figure is the user's.
set -euo pipefail
unset TZ
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_recordset
"$BUILD/bench/bench_recordset" "$@"
