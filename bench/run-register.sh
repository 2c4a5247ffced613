#!/usr/bin/env bash
# The register print's "&PDF" for 10,000 winnings and 5,000 customers, against
# LibreOffice headless converting the same rows from CSV to PDF (goal: at most a
# quarter of LibreOffice's time). Installs libreoffice-calc-nogui when missing.
# Usage: bench/run-register.sh [winnings] [customers] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
if ! command -v soffice >/dev/null; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -q --no-install-recommends libreoffice-calc-nogui >/dev/null
fi
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_register brx_mkinstall
"$BUILD/bench/bench_register" installation/databases installation/files "$BUILD/tools/brx_mkinstall" \
  "$(command -v soffice)" "${1:-10000}" "${2:-5000}" "${3:-3}"
