#!/usr/bin/env bash
# The winnings list on 100,000 winnings and 20,000 customers: from the timer's
# tick to the newest 501 rows shown, against sqlite3 running the same SELECT
# with LIMIT 501 to /dev/null (goal: ratio at most 1.5); then the same on a
# throw-away MariaDB against the mariadb client.
# Usage: bash bench/run-winnings.sh [winnings] [customers] [runs]
set -euo pipefail
unset TZ
cd "$(dirname "$0")/.."
ROOT=$PWD
BUILD=${BRX_BUILD_DIR:-build}
[ -f "$BUILD/build.ninja" ] || cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRX_WERROR=ON >/dev/null
cmake --build "$BUILD" --target bench_winnings_list brx_mkinstall >/dev/null
RUN_BASE=$(mktemp -d /tmp/brx-bench.XXXXXX)
chmod 755 "$RUN_BASE"
export BRX_MARIADB_BASE=$RUN_BASE/mariadb BRX_MARIADB_HOST=127.0.0.1
export BRX_MARIADB_PORT=$(/usr/bin/python3 "$ROOT/scripts/free-port.py")
export BRX_MARIADB_USER=brx BRX_MARIADB_PASSWORD=brx BRX_MARIADB_SOCKET=$RUN_BASE/mariadb/mysqld.sock
trap 'bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true; rm -rf "$RUN_BASE"' EXIT
bash scripts/mariadb-start.sh >/dev/null
export BRX_BUILD_DIR=$PWD/$BUILD
"$BUILD/bench/bench_winnings_list" "$PWD/installation/databases" "${1:-100000}" "${2:-20000}" "${3:-5}"
