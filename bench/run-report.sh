#!/usr/bin/env bash
# Builds and runs the report benchmarks, each pair side by side:
#  - torreport rendering 20,000 rows to PDF against a bare Qt program printing the
#    same HTML through QTextDocument to QPdfWriter (goal: ratio at most 2);
#  - CopiaRecordset of 100,000 customers (27 columns) against sqlite3 running
#    ATTACH + INSERT ... SELECT (goal: ratio at most 1.5), and the same row by row.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_report bench_copia
echo "== torreport against QTextDocument::print"
"$BUILD/bench/bench_report" "$BUILD/installation/bin/torreport" "$BUILD/bench/bench_bare_pdf" "${1:-20000}"
echo "== CopiaRecordset against sqlite3"
"$BUILD/bench/bench_copia" "${2:-100000}"
