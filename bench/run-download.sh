#!/usr/bin/env bash
# A 512 MB file from the test HTTP server into one folder, straight: the updater's
# download against curl, side by side, median of 3 runs each. The download is
# timed to its completion test with the test's tick at 10 ms (the wizard's tick of
# a second adds up to a second to every file) and, once, at the wizard's second.
# The signature check of the file is timed apart. Goal: at least 0.8 times curl's
# throughput.
# Usage: bash bench/run-download.sh [megabytes] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BRX_BUILD_DIR:-build}
MB=${1:-512}
REPS=${2:-3}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target download_bench updatesign >/dev/null

WORK=$(mktemp -d)
PORT=$(/usr/bin/python3 scripts/free-port.py)
SERVER_PID=
cleanup() { [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null; rm -rf "$WORK"; }
trap cleanup EXIT
mkdir -p "$WORK/www/varello" "$WORK/down" "$WORK/key"
head -c "${MB}M" /dev/urandom > "$WORK/www/varello/grande.zip"
/usr/bin/python3 scripts/http_server.py 127.0.0.1 "$PORT" "$WORK/www" > "$WORK/server.log" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$PORT),0.2)" 2>/dev/null && break
  sleep 0.1
done
URL="http://127.0.0.1:$PORT/varello/grande.zip"
cat "$WORK/www/varello/grande.zip" > /dev/null   # both read it from the page cache

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# CPU (user + system, ms) and peak memory (MB) of the last run, from GNU time
usage() { awk '{ printf "%d %d\n", ($1 + $2) * 1000, $3 / 1024 }' "$WORK/time"; }
run_curl() {
  rm -f "$WORK/down/curl.zip"
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S %M" -o "$WORK/time" curl -s -o "$WORK/down/curl.zip" "$URL"
  echo $(( ($(date +%s%N) - start) / 1000000 )) $(usage)
}
run_ours() {
  rm -f "$WORK/down/ours.zip.part"
  ms=$(/usr/bin/time -f "%U %S %M" -o "$WORK/time" \
    "$BUILD/bench/download_bench" fetch "127.0.0.1:$PORT" /varello/grande.zip "$WORK/down/ours.zip.part" "$1")
  echo "$ms" $(usage)
}
curl_ms=(); ours_ms=(); curl_cpu=(); ours_cpu=(); curl_mem=(); ours_mem=()
for _ in $(seq "$REPS"); do
  read -r ms cpu mem < <(run_curl); curl_ms+=("$ms"); curl_cpu+=("$cpu"); curl_mem+=("$mem")
  read -r ms cpu mem < <(run_ours 10); ours_ms+=("$ms"); ours_cpu+=("$cpu"); ours_mem+=("$mem")
done
curl_med=$(printf '%s\n' "${curl_ms[@]}" | median)
ours_med=$(printf '%s\n' "${ours_ms[@]}" | median)
cmp -s "$WORK/down/ours.zip.part" "$WORK/www/varello/grande.zip" || { echo "the download differs from the file" >&2; exit 1; }
read -r wizard_tick _ _ < <(run_ours 1000)

key=$("$BUILD/tools/updatesign" keygen "$WORK/key")
"$BUILD/tools/updatesign" sign "$WORK/key/private.pem" "$WORK/down/ours.zip.part"
verify_ms=$("$BUILD/bench/download_bench" verify "$WORK/down/ours.zip.part" "$key")

echo "curl:                 ${curl_ms[*]} ms, median ${curl_med} ms ($(( MB * 1000 / curl_med )) MB/s)"
echo "updater download:     ${ours_ms[*]} ms, median ${ours_med} ms ($(( MB * 1000 / ours_med )) MB/s)"
echo "CPU (user + system):  curl ${curl_cpu[*]} ms, updater ${ours_cpu[*]} ms; median ratio $(awk -v c="$(printf '%s\n' "${curl_cpu[@]}" | median)" -v o="$(printf '%s\n' "${ours_cpu[@]}" | median)" 'BEGIN { printf "%.2f", o / (c > 0 ? c : 1) }')"
echo "peak memory:          curl ${curl_mem[*]} MB, updater ${ours_mem[*]} MB"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "with the wizard's one-second tick: ${wizard_tick} ms"
echo "signature check of the ${MB} MB file: ${verify_ms} ms"
awk -v c="$curl_med" -v o="$ours_med" 'BEGIN { printf "throughput ratio %.2f of curl (goal at least 0.8)\n", c / o }'
