#!/usr/bin/env bash
set -uo pipefail
BASE=${BRX_HTTP_BASE:-/tmp/brx-test/http}
[ -f "$BASE/pid" ] && kill "$(cat "$BASE/pid")" 2>/dev/null
rm -f "$BASE/pid"
echo "http: stopped"
