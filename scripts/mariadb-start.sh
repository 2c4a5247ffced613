#!/usr/bin/env bash
# A throw-away MariaDB for the tests: own data folder, unix socket and a loopback
# port, names folded to lower case, utf8mb4_unicode_ci. User brx/brx may do anything.
set -euo pipefail
BASE=${BRX_MARIADB_BASE:-/tmp/brx-test/mariadb}; PORT=${BRX_MARIADB_PORT:-13306}
CNF=$BASE/my.cnf; SOCK=$BASE/mysqld.sock
RUN_AS=$(id -un); [ "$RUN_AS" = root ] && id mysql >/dev/null 2>&1 && RUN_AS=mysql
# each server its own temporary folder: servers started together in one /tmp
# clash on their temporary tables' names
mkdir -p "$BASE/tmp"
if [ "$(id -u)" = 0 ]; then chown "$RUN_AS" "$BASE/tmp"; fi
cat > "$CNF" <<EOC
[client-server]
socket = $SOCK
port = $PORT
[mariadbd]
user = $RUN_AS
datadir = $BASE/data
pid-file = $BASE/mysqld.pid
tmpdir = $BASE/tmp
log-error = $BASE/mysqld.err
bind-address = 127.0.0.1
skip-name-resolve
skip-log-bin
lower_case_table_names = 1
character-set-server = utf8mb4
collation-server = utf8mb4_unicode_ci
innodb_buffer_pool_size = 64M
innodb_flush_log_at_trx_commit = 2
max_connections = 500
EOC
admin() { mariadb-admin --defaults-file="$CNF" -uroot --connect-timeout=1 "$@"; }
FRESH=0
if [ ! -d "$BASE/data/mysql" ]; then
  [ "$(id -u)" = 0 ] && chown -R "$RUN_AS" "$BASE"
  mariadb-install-db --defaults-file="$CNF" --skip-test-db > "$BASE/install-db.log" 2>&1 \
    || { cat "$BASE/install-db.log"; exit 1; }
  FRESH=1
fi
if admin ping >/dev/null 2>&1; then echo "mariadb: already running on port $PORT"; exit 0; fi
# a server of this folder still on its way out holds the port and the data's
# locks: the new one would fail on them
OLD=$(cat "$BASE/mysqld.pid" 2>/dev/null || true)
# (a process that has ended and is not yet reaped holds nothing: state Z)
running() { [ "$(cat "/proc/$1/comm" 2>/dev/null)" = mariadbd ] && ! grep -q ') Z ' "/proc/$1/stat" 2>/dev/null; }
if [ -n "$OLD" ] && running "$OLD"; then
  for _ in $(seq 600); do running "$OLD" || break; sleep 0.1; done
  running "$OLD" && { echo "mariadb: the previous server (pid $OLD) has not ended"; exit 1; }
fi
why() { echo "mariadb: the server did not start"; tail -n 20 "$BASE/mysqld.err" "$BASE/mysqld.out" 2>&1; }
setsid nohup mariadbd --defaults-file="$CNF" > "$BASE/mysqld.out" 2>&1 < /dev/null &
PID=$!
for _ in $(seq 300); do
  admin ping >/dev/null 2>&1 && break
  kill -0 $PID 2>/dev/null || { why; exit 1; }
  sleep 0.1
done
admin ping >/dev/null 2>&1 || { why; exit 1; }
if [ $FRESH = 1 ]; then
  mariadb --defaults-file="$CNF" -uroot <<'SQL'
CREATE USER brx@localhost IDENTIFIED BY 'brx'; GRANT ALL ON *.* TO brx@localhost WITH GRANT OPTION;
CREATE USER brx@'127.0.0.1' IDENTIFIED BY 'brx'; GRANT ALL ON *.* TO brx@'127.0.0.1' WITH GRANT OPTION;
SQL
fi
echo "mariadb: running, socket $SOCK, 127.0.0.1:$PORT"
