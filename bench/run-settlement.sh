#!/usr/bin/env bash
# Saves whose answer was lost, settled as a hall runs them. Eight workstations
# (each a process with the host object's own connection; the company's
# connection gives up on a silent server after 2 s) save winnings as operators
# do: each entry with its mark and three attachments, a failed Save made again.
# Meanwhile:
#   restart: the one MariaDB server stops answering for 3 s, is killed and is
#            started again on the same data (other workstations come back to
#            small session ids); the workstations save back to back, so that
#            saves are in flight, commits among them, when it stops;
#   galera:  a three-node Galera cluster stands behind one round-robin address
#            (tests/support/mariadb_proxy.py), and one node, at random, stops
#            answering for 3 to 8 s.
# After each run the answers are held against what is stored (bench_workstations audit).
# Usage: bash bench/run-settlement.sh [seconds] [restart runs] [galera runs]   (default 20 3 10)
set -euo pipefail
unset TZ
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BRX_BUILD_DIR:-build}
SECONDS_RUN=${1:-20}
RESTARTS=${2:-3}
GALERA_RUNS=${3:-10}
WORKSTATIONS=8
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"${BRX_JOBS:-$(nproc)}" --target bench_workstations Schemora brx_mkinstall brx_installation >/dev/null
BENCH=$ROOT/$BUILD/bench/bench_workstations
[ -x "$BENCH" ] || BENCH=$(find "$ROOT/$BUILD" -name bench_workstations -type f -perm -u+x | head -1)
RUN_BASE=$(mktemp -d /tmp/brx-settle.XXXXXX)
chmod 755 "$RUN_BASE"
export BRX_MARIADB_BASE=$RUN_BASE/mariadb BRX_MARIADB_HOST=127.0.0.1
export BRX_MARIADB_PORT=$(/usr/bin/python3 "$ROOT/scripts/free-port.py")
export BRX_MARIADB_USER=brx BRX_MARIADB_PASSWORD=brx BRX_MARIADB_SOCKET=$RUN_BASE/mariadb/mysqld.sock
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$RUN_BASE/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"
GALERA=$RUN_BASE/galera
source bench/galera-cluster.sh
PROXY=""
cleanup() {
  [ -n "$PROXY" ] && kill "$PROXY" 2>/dev/null || true
  [ -d "$GALERA" ] && galera_stop
  bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true
  rm -rf "$RUN_BASE"
}
trap cleanup EXIT

# An installation of its own with one company made in it by the creator, whose
# connection gives up on a silent server after 2 s.
hall() { # <folder> <company> <host> <port>
  cp -a "$BUILD/pristine-installation" "$1"
  cp "$BUILD/installation/bin/Schemora" "$1/bin/Schemora"
  "$BENCH" make "$1" MySQL "$2" "$3" "$4" brx brx
  sqlite3 "$1/Parametri/Brixola.mdb" \
    "UPDATE aziende SET connessione2 = coalesce(connessione2, '') || ';ReadTimeout=2;WriteTimeout=2;' WHERE CodiceAzienda = '$2'"
}

# The KILL statements the servers have run (each server counts from its start).
kills() { # <my.cnf> ...
  local sum=0 cnf n
  for cnf in "$@"; do
    n=$(mariadb --defaults-file="$cnf" -uroot -N -e "SHOW GLOBAL STATUS LIKE 'Com_kill'" 2>/dev/null | cut -f2)
    sum=$(( sum + ${n:-0} ))
  done
  echo "$sum"
}

# operators <label> <folder> <company> <pause-ms> <my.cnf list> <fault...>: the
# workstations' run with the fault beside it, then the audit and the KILLs run
# meanwhile (the settlements' own: they end nothing else).
operators() {
  local label=$1 folder=$2 company=$3 pause=$4 servers=$5 out=$RUN_BASE/out.$RANDOM pids=() before
  shift 5
  # shellcheck disable=SC2086
  before=$(kills $servers)
  [ "$1" = restart_fault ] && before=0 # the restarted server counts from its new start
  mkdir -p "$out"
  for i in $(seq 1 $WORKSTATIONS); do
    "$BENCH" operate "$folder" "$company" "$i" "$SECONDS_RUN" "$out/$i" "$pause" &
    pids+=($!)
  done
  local said
  said=$("$@")
  for p in "${pids[@]}"; do wait "$p" || true; done
  # shellcheck disable=SC2086
  echo "$label ($said): $("$BENCH" audit "$folder" "$company" "$out"/*) KILLs $(( $(kills $servers) - before ))"
}

server_pid() { cat "$BRX_MARIADB_BASE/mysqld.pid"; }
restart_fault() {
  sleep 5
  local pid
  pid=$(server_pid)
  kill -STOP "$pid"; sleep 3; kill -KILL "$pid"
  bash scripts/mariadb-start.sh >/dev/null
  echo "silent 3 s at 5 s, killed, started again; KILLs counted from the new start"
}

galera_synced() {
  for _ in $(seq 600); do
    local all=1
    for n in 0 1 2; do
      [ "$(mariadb --defaults-file="$GALERA/node$n/my.cnf" -uroot -N -e \
        "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2)" = Synced ] || all=0
    done
    [ $all = 1 ] && return 0
    sleep 0.2
  done
  echo "the cluster is not synced again" >&2
  return 1
}
galera_fault() {
  local at=$(( 4 + RANDOM % 5 )) node=$(( RANDOM % 3 )) silent=$(( 3 + RANDOM % 6 ))
  sleep "$at"
  kill -STOP "$(cat "$GALERA/node$node/pid")"; sleep "$silent"; kill -CONT "$(cat "$GALERA/node$node/pid")"
  galera_synced
  echo "node$node silent ${silent} s at ${at} s"
}

echo "operators saving winnings, ${SECONDS_RUN} s a run, ${WORKSTATIONS} workstations; load average: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$RESTARTS" -gt 0 ]; then
  bash scripts/mariadb-start.sh >/dev/null
  hall "$RUN_BASE/maria" SETTLE 127.0.0.1 "$BRX_MARIADB_PORT"
  for r in $(seq 1 "$RESTARTS"); do
    operators "restart $r" "$RUN_BASE/maria" SETTLE 0 "$BRX_MARIADB_BASE/my.cnf" restart_fault
  done
fi
if [ "$GALERA_RUNS" -gt 0 ]; then
  galera_cluster brx_settle
  PORT=$(/usr/bin/python3 "$ROOT/scripts/free-port.py")
  /usr/bin/python3 tests/support/mariadb_proxy.py --port "$PORT" \
    --backend "127.0.0.1:${P[0]}" --backend "127.0.0.1:${P[1]}" --backend "127.0.0.1:${P[2]}" > "$RUN_BASE/proxy.out" &
  PROXY=$!
  sleep 0.5
  # made on one node (the creator's and Schemora's own connections meeting on two
  # nodes would conflict), then named by the round-robin address
  hall "$RUN_BASE/galera-hall" SETTLEGAL 127.0.0.1 "${P[0]}"
  sqlite3 "$RUN_BASE/galera-hall/Parametri/Brixola.mdb" \
    "UPDATE aziende SET connessione = replace(connessione, 'Port=${P[0]}', 'Port=$PORT') WHERE CodiceAzienda = 'SETTLEGAL'"
  for r in $(seq 1 "$GALERA_RUNS"); do
    operators "galera $r" "$RUN_BASE/galera-hall" SETTLEGAL 200 \
      "$GALERA/node0/my.cnf $GALERA/node1/my.cnf $GALERA/node2/my.cnf" galera_fault
  done
fi
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
