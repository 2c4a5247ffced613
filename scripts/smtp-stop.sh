#!/usr/bin/env bash
set -uo pipefail
BASE=${BRX_SMTP_BASE:-/tmp/brx-test/smtp}
[ -f "$BASE/pid" ] && kill "$(cat "$BASE/pid")" 2>/dev/null
rm -f "$BASE/pid"
echo "smtp: stopped"
