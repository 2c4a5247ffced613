#!/usr/bin/env bash
# Clean stop of the test MariaDB; --purge also removes its data folder.
set -uo pipefail
BASE=${BRX_MARIADB_BASE:-/tmp/brx-test/mariadb}; CNF=$BASE/my.cnf
[ -f "$CNF" ] || exit 0
PID=$(cat "$BASE/mysqld.pid" 2>/dev/null || true)
if [ -n "$PID" ] && kill -0 "$PID" 2>/dev/null; then
  mariadb-admin --defaults-file="$CNF" -uroot shutdown 2>/dev/null || kill -TERM "$PID"
  for _ in $(seq 300); do kill -0 "$PID" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$PID" 2>/dev/null; then
    echo "mariadb: hung, killing"
    kill -KILL "$PID"
    # until it has ended it holds the port and the data's locks (ended: gone, or a zombie)
    for _ in $(seq 300); do grep -qv ') Z ' "/proc/$PID/stat" 2>/dev/null || break; sleep 0.1; done
  fi
fi
[ "${1:-}" = --purge ] && rm -rf "$BASE"
echo "mariadb: stopped"
