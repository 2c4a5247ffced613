#!/usr/bin/env bash
# What a timer wake-up costs a paced process on this machine, against the memory it
# keeps resident (a workstation keeps about 30 MB: Qt, the engines' clients and
# their libraries), the processes waking beside it and the time asleep: 5 and 1
# wake-ups a second each, each followed by 0.8 ms of work, as run-workstations.sh's
# paced workstations.
# Usage: bash bench/run-wakecost.sh [seconds]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
SECONDS_RUN=${1:-10}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}" --target bench_wakecost >/dev/null
echo "timer wake-ups, ${SECONDS_RUN} s a run; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for rate in 5 1; do
  echo "${rate} a second each:"
  for processes in 1 50; do
    for mb in 0 30; do
      "$BUILD/bench/bench_wakecost" "$processes" "$mb" "$SECONDS_RUN" "$rate"
    done
  done
done
