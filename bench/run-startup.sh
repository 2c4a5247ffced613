#!/usr/bin/env bash
# Start-up benchmark: Varello from process start to the splash's step 4 on the
# demo installation, against a bare Qt widgets program opening one window, in
# alternating rounds on one X display (Xvfb when there is none).
# Usage: bench/run-startup.sh [rounds]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
BRX_BUILD_DIR=$BUILD bash scripts/build.sh >/dev/null
command=("$BUILD/bench/bench_startup" "$BUILD/installation/bin/Varello" "$BUILD/bench/bench_bare_window" "${1:-10}")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "${command[@]}"
fi
exec "${command[@]}"
