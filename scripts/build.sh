#!/usr/bin/env bash
# Configures and builds into build/ (the ready installation is build/installation/).
# Without arguments it builds everything (tests and benchmarks too); arguments
# name the targets to build instead (the run command builds "suite").
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}" "${targets[@]}"
