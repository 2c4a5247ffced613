#!/usr/bin/env bash
# A local SMTP server on loopback that stores each received message as a file.
set -euo pipefail
BASE=${BRX_SMTP_BASE:-/tmp/brx-test/smtp}; PORT=${BRX_SMTP_PORT:-12525}
MAILDIR=${BRX_SMTP_MAILDIR:-$BASE/mail}
mkdir -p "$BASE" "$MAILDIR"
if [ -f "$BASE/pid" ] && kill -0 "$(cat "$BASE/pid")" 2>/dev/null; then echo "smtp: already running"; exit 0; fi
setsid nohup /usr/bin/python3 "$(dirname "$0")/smtp_server.py" 127.0.0.1 "$PORT" "$MAILDIR" \
  > "$BASE/server.log" 2>&1 < /dev/null &
echo $! > "$BASE/pid"
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$PORT),0.2)" 2>/dev/null && break
  sleep 0.1
done
echo "smtp: running on 127.0.0.1:$PORT, messages in $MAILDIR"
