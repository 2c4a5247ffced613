#!/usr/bin/env bash
# Builds and runs the customer registry benchmark: FrmClienti opened on 100,000
# customers and stepped 1,000 rows, against the database layer doing the same
# reads without a form (goal: ratio at most 1.5).
# Usage: bash bench/run-customers.sh [rows] [runs] [steps]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_customers brx_mkinstall >/dev/null
export BRX_BUILD_DIR=$PWD/$BUILD QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
"$BUILD/bench/bench_customers" "${1:-100000}" "${2:-5}" "${3:-1000}" "$PWD/installation/databases"
