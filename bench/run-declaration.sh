#!/usr/bin/env bash
# The declaration print's preview: "Stampa Scheda Identificazione" on a company of
# 100,000 customers, from the click to the first page painted, against a bare Qt
# program showing QPrintPreviewDialog of the same page as ready HTML (goal: ratio
# at most 3). Both on one X display (Xvfb when there is none).
# Usage: bash bench/run-declaration.sh [customers] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_declaration bench_bare_preview brx_mkinstall >/dev/null
export BRX_BUILD_DIR=$PWD/$BUILD
command=("$BUILD/bench/bench_declaration" "$PWD/installation/databases" "$PWD/installation/files"
         "$PWD/$BUILD/bench/bench_bare_preview" "${1:-100000}" "${2:-5}")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}"
fi
exec "${command[@]}"
