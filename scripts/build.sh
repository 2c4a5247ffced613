#!/usr/bin/env bash
# Configures and builds into build/ (the ready installation is build/installation/).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}"
