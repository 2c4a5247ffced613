#!/usr/bin/env bash
# Builds and runs the Schemora benchmark: whole runs in process (an up-to-date
# company with the installation's full reference structure, goal under 1 s;
# an empty company; 10, 50 and 200 synthetic tables), then the real program
# started on an up-to-date copy of the demo installation.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
REPS=${1:-5}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target schemora_bench Schemora brx_installation >/dev/null
"$BUILD/bench/schemora_bench" "$BUILD/installation" "$REPS"

# The program as the console starts it: process start, window, both stages.
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp -r "$BUILD/installation" "$WORK/sala"
export QT_QPA_PLATFORM=offscreen
"$WORK/sala/bin/Schemora" "$WORK/sala,DEMO" 2>/dev/null   # up to date from here on
best=""
for _ in $(seq "$REPS"); do
  start=$(date +%s%N)
  "$WORK/sala/bin/Schemora" "$WORK/sala,DEMO" 2>/dev/null
  ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "bin/Schemora process, demo company up to date: best of $REPS runs ${best} ms"
