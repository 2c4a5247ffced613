#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder (AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a while on a copy of its seeds.
#   bash tests/fuzz/run-fuzz.sh [seconds per target, default 180] [target ...]
# A finding stops its target and leaves crash-*/leak-*/timeout-* files in
# build-fuzz/fuzz/<target>.findings/; the script then exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BRX_FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=${1:-180}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(connection_string translate paths val)
command -v clang++ >/dev/null || { echo "run-fuzz: clang++ is needed (apt-get install clang)"; exit 2; }
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}" --target fuzz
export QT_QPA_PLATFORM=offscreen
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${TARGETS[@]}"; do
  work="$BUILD/fuzz/$target"
  rm -rf "$work.corpus" "$work.findings"
  mkdir -p "$work.corpus" "$work.findings"
  cp tests/fuzz/corpus/"$target"/* "$work.corpus/"
  dict=()
  [ -f tests/fuzz/"$target".dict ] && dict=(-dict=tests/fuzz/"$target".dict)
  echo "== fuzz_$target: ${SECONDS_EACH} s"
  if ! "$BUILD/fuzz/fuzz_$target" "$work.corpus" "${dict[@]}" -max_total_time="$SECONDS_EACH" \
      -artifact_prefix="$work.findings/" -print_final_stats=1 2>"$work.log"; then
    echo "fuzz_$target found a fault: see $work.log and $work.findings/"
    status=1
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|Done )" "$work.log" || tail -3 "$work.log"
done
exit $status
