#!/usr/bin/env bash
set -uo pipefail
BASE=${BRX_PROXY_BASE:-/tmp/brx-test/proxy}
[ -f "$BASE/pid" ] && kill "$(cat "$BASE/pid")" 2>/dev/null
rm -f "$BASE/pid"
echo "proxy: stopped"
