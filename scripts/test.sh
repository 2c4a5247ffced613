#!/usr/bin/env bash
# The test command: installs what the tests need, builds, starts the test servers,
# runs every test with CTest, stops the servers. Exits non-zero on any failure.
# Usage: bash scripts/test.sh [ctest arguments]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/install-deps.sh
bash scripts/build.sh
# Each run takes free loopback ports and a private folder for its servers, so two
# clones can run their tests side by side; ports or folders given outside are kept.
RUN_BASE=$(mktemp -d /tmp/brx-test.XXXXXX)
chmod 755 "$RUN_BASE"  # the server runs as mysql when started by root
free_port() { /usr/bin/python3 "$ROOT/scripts/free-port.py"; }
export BRX_MARIADB_BASE=${BRX_MARIADB_BASE:-$RUN_BASE/mariadb}
export BRX_SMTP_BASE=${BRX_SMTP_BASE:-$RUN_BASE/smtp} BRX_HTTP_BASE=${BRX_HTTP_BASE:-$RUN_BASE/http}
export BRX_PROXY_BASE=${BRX_PROXY_BASE:-$RUN_BASE/proxy}
export BRX_MARIADB_HOST=127.0.0.1 BRX_MARIADB_PORT=${BRX_MARIADB_PORT:-$(free_port)}
export BRX_MARIADB_USER=brx BRX_MARIADB_PASSWORD=brx
export BRX_MARIADB_SOCKET=$BRX_MARIADB_BASE/mysqld.sock
export BRX_SMTP_PORT=${BRX_SMTP_PORT:-$(free_port)} BRX_HTTP_PORT=${BRX_HTTP_PORT:-$(free_port)}
export BRX_PROXY_PORT=${BRX_PROXY_PORT:-$(free_port)}
# Where the SMTP server stores each message (.eml); tests find theirs by subject.
export BRX_SMTP_MAILDIR=${BRX_SMTP_MAILDIR:-$BRX_SMTP_BASE/mail}
stop_servers() {
  # Quietly, so the output ends with CTest's summary.
  bash "$ROOT/scripts/proxy-stop.sh" >/dev/null 2>&1 || true
  bash "$ROOT/scripts/http-stop.sh" >/dev/null 2>&1 || true
  bash "$ROOT/scripts/smtp-stop.sh" >/dev/null 2>&1 || true
  bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true
  rm -rf "$RUN_BASE"
}
trap stop_servers EXIT
bash scripts/mariadb-start.sh
bash scripts/smtp-start.sh
bash scripts/http-start.sh
bash scripts/proxy-start.sh
cd "${BRX_BUILD_DIR:-build}"
# Extra arguments go to CTest (e.g. -R Recordset to run a subset).
ctest --output-on-failure -j"${BRX_JOBS:-$(nproc)}" --timeout 600 "$@"
