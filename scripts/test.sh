#!/usr/bin/env bash
# The test command: installs what the tests need, builds, starts the test servers,
# runs every test with CTest, stops the servers. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
bash scripts/install-deps.sh
bash scripts/build.sh
export BRX_MARIADB_HOST=127.0.0.1 BRX_MARIADB_PORT=${BRX_MARIADB_PORT:-13306}
export BRX_MARIADB_USER=brx BRX_MARIADB_PASSWORD=brx
export BRX_MARIADB_SOCKET=${BRX_MARIADB_BASE:-/tmp/brx-test/mariadb}/mysqld.sock
export BRX_SMTP_PORT=${BRX_SMTP_PORT:-12525} BRX_HTTP_PORT=${BRX_HTTP_PORT:-18080}
stop_servers() {
  # Quietly, so the output ends with CTest's summary.
  bash "$ROOT/scripts/http-stop.sh" >/dev/null 2>&1 || true
  bash "$ROOT/scripts/smtp-stop.sh" >/dev/null 2>&1 || true
  bash "$ROOT/scripts/mariadb-stop.sh" >/dev/null 2>&1 || true
}
trap stop_servers EXIT
bash scripts/mariadb-start.sh
bash scripts/smtp-start.sh
bash scripts/http-start.sh
cd "${BRX_BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout 600
