#!/usr/bin/env bash
# Many workstations on one company: N processes, each the host object with its
# own connection, saving winnings through SalvaVincita into one company made by
# Fondaria and Schemora. MariaDB (a throw-away server started here) with N = 1,
# 10, 50 back to back and paced at 1 and 5 saves a second each (spread evenly);
# SQLite with N = 10 on one company file, back to back and at 1 a second each;
# then a three-node Galera cluster with a node killed (below). For each run:
# saves a second, p50/p99/max latency, errors, the winnings counted at the end
# against the saves reported done (lost or doubled rows show there), and the
# workstations' CPU time a save with the share of it spent waiting for the next
# due save (a paced workstation sleeps on a timer until then).
# Usage: bash bench/run-workstations.sh [seconds]   (default 60; BRX_BENCH_GALERA=0: no cluster;
#        BRX_BENCH_SINGLE=0: only the cluster)
set -euo pipefail
unset TZ
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BRX_BUILD_DIR:-build}
SECONDS_RUN=${1:-60}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}" --target bench_workstations Schemora brx_mkinstall brx_installation >/dev/null
BENCH=$ROOT/$BUILD/bench/bench_workstations
[ -x "$BENCH" ] || BENCH=$(find "$ROOT/$BUILD" -name bench_workstations -type f -perm -u+x | head -1)
RUN_BASE=$(mktemp -d /tmp/brx-bench.XXXXXX)
chmod 755 "$RUN_BASE"
export BRX_MARIADB_BASE=$RUN_BASE/mariadb BRX_MARIADB_HOST=127.0.0.1
export BRX_MARIADB_PORT=$(/usr/bin/python3 "$ROOT/scripts/free-port.py")
export BRX_MARIADB_USER=brx BRX_MARIADB_PASSWORD=brx BRX_MARIADB_SOCKET=$RUN_BASE/mariadb/mysqld.sock
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$RUN_BASE/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
trap 'bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true; rm -rf "$RUN_BASE"' EXIT
bash scripts/mariadb-start.sh >/dev/null

# An installation of its own (the build's pristine one with Schemora in bin/)
# and one company made in it by the creator.
hall() { # <folder> <engine> <company> [server parts]
  local folder=$1; shift
  cp -a "$BUILD/pristine-installation" "$folder"
  cp "$BUILD/installation/bin/Schemora" "$folder/bin/Schemora"
  "$BENCH" make "$folder" "$@"
}

# run <label> <folders> <company> <workstations> <per-second> [kill-pid kill-after-s]
# folders: one installation, or one per Galera node (comma-separated); the
# workstations are spread over them in turn, and counted on each one still up.
run() {
  local label=$1 folders=$2 company=$3 n=$4 rate=$5 victim=${6:-} after=${7:-0} out=$RUN_BASE/out.$RANDOM
  IFS=, read -r -a halls <<< "$folders"
  mkdir -p "$out"
  local before
  before=$("$BENCH" count "${halls[0]}" "$company" | cut -d' ' -f1)
  local start=$(( $(date +%s%3N) + 2000 + 60 * n ))
  local pids=()
  for i in $(seq 1 "$n"); do
    local hall=${halls[$(( (i - 1) % ${#halls[@]} ))]}
    "$BENCH" work "$hall" "$company" "$i" "$n" "$start" "$SECONDS_RUN" "$rate" "$out/$i" &
    pids+=($!)
  done
  if [ -n "$victim" ]; then
    sleep $(( (start - $(date +%s%3N)) / 1000 + after ))
    kill -KILL "$victim"
    echo "         node killed (SIGKILL) ${after} s into the run"
  fi
  local failed=0
  for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
  local counted=""
  for hall in "${halls[@]}"; do
    [ -n "$victim" ] && [ "$hall" = "${halls[-1]}" ] && continue
    counted="$counted $("$BENCH" count "$hall" "$company")"
  done
  /usr/bin/python3 - "$label" "$n" "$rate" "$SECONDS_RUN" "$before" "$counted" "$failed" "$out" <<'PY'
import os, sys
label, n, rate, secs, before, counted, failed, out = sys.argv[1:9]
counts = [int(x) for x in counted.split()]
done = errors = 0
cpu = waiting = 0
lat = []
first = ''
for name in os.listdir(out):
    lines = open(os.path.join(out, name)).read().split('\n')
    if len(lines) < 3:
        continue  # a workstation that failed to start (counted below)
    done += int(lines[0].split()[1]); errors += int(lines[1].split()[1])
    if not first and lines[2][6:].strip():
        first = lines[2][6:].strip()
    cpu += int(lines[3].split()[1]); waiting += int(lines[3].split()[2])
    lat += [int(x) for x in lines[4:] if x]
lat.sort()
pct = lambda p: lat[min(len(lat) - 1, int(p * len(lat)))] / 1000 if lat else 0
nodes = []
ok = True
for i in range(0, len(counts), 2):
    added, distinct = counts[i] - int(before), counts[i + 1] - int(before)
    nodes.append('%d' % added)
    # a save whose node died in flight may have been committed without its answer
    ok = ok and counts[i] == counts[i + 1] and done <= added <= done + errors
pace = 'back to back' if float(rate) == 0 else '%s/s each' % rate
print('%-8s N=%-3s %-13s %8.1f saves/s  p50 %7.1f ms  p99 %7.1f ms  max %7.1f ms  errors %d  rows %s / done %d'
      '  CPU %.2f ms a save (%.1f%% waiting)%s%s'
      % (label, n, pace, done / float(secs), pct(0.5), pct(0.99), (lat[-1] / 1000 if lat else 0), errors,
         ', '.join(nodes), done, cpu / 1000.0 / max(1, done + errors), 100.0 * waiting / max(1, cpu),
         '' if ok else '  MISMATCH (lost or doubled rows)',
         '' if int(failed) == 0 else '  (%s workstations failed to start)' % failed))
if first:
    print('         first error: ' + first)
PY
}

echo "workstations saving winnings for ${SECONDS_RUN} s each run; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${BRX_BENCH_SINGLE:-1}" != 0 ]; then
  hall "$RUN_BASE/maria" MySQL BENCHMDB 127.0.0.1 "$BRX_MARIADB_PORT" "$BRX_MARIADB_USER" "$BRX_MARIADB_PASSWORD"
  for n in 1 10 50; do
    for rate in 0 1 5; do
      run MariaDB "$RUN_BASE/maria" BENCHMDB "$n" "$rate"
    done
  done
  hall "$RUN_BASE/lite" "Ms Access" BENCHLITE
  run SQLite "$RUN_BASE/lite" BENCHLITE 10 0
  run SQLite "$RUN_BASE/lite" BENCHLITE 10 1
fi

# The same company on a three-node Galera cluster on loopback: a third of the
# workstations on each node (each hall's installation names its own node), and
# the third node killed with SIGKILL a third of the way into the run. Rows are
# counted on each surviving node. BRX_BENCH_GALERA=0 leaves it out.
source bench/galera-cluster.sh
if [ "${BRX_BENCH_GALERA:-1}" != 0 ]; then
  GALERA=$RUN_BASE/galera
  trap 'galera_stop; bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true; rm -rf "$RUN_BASE"' EXIT
  galera_cluster brx_bench
  hall "$RUN_BASE/galera0" MySQL BENCHGAL 127.0.0.1 "${P[0]}" brx brx
  halls="$RUN_BASE/galera0"
  for n in 1 2; do
    cp -a "$RUN_BASE/galera0" "$RUN_BASE/galera$n"
    sqlite3 "$RUN_BASE/galera$n/Parametri/Brixola.mdb" \
      "UPDATE aziende SET connessione = replace(connessione, 'Port=${P[0]}', 'Port=${P[$n]}') WHERE CodiceAzienda = 'BENCHGAL'"
    halls="$halls,$RUN_BASE/galera$n"
  done
  run Galera "$halls" BENCHGAL 12 5 "$(cat "$GALERA/node2/pid")" $(( SECONDS_RUN / 3 ))
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
