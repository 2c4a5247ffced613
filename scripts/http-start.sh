#!/usr/bin/env bash
# The updater's test HTTP server on loopback (scripts/http_server.py), serving
# $BRX_HTTP_BASE/www; each test works in a folder of its own below it.
set -euo pipefail
BASE=${BRX_HTTP_BASE:-/tmp/brx-test/http}; PORT=${BRX_HTTP_PORT:-18080}
mkdir -p "$BASE/www"
if [ -f "$BASE/pid" ] && kill -0 "$(cat "$BASE/pid")" 2>/dev/null; then echo "http: already running"; exit 0; fi
setsid nohup /usr/bin/python3 "$(dirname "$0")/http_server.py" 127.0.0.1 "$PORT" "$BASE/www" \
  > "$BASE/server.log" 2>&1 < /dev/null &
echo $! > "$BASE/pid"
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$PORT),0.2)" 2>/dev/null && break
  sleep 0.1
done
echo "http: serving $BASE/www on 127.0.0.1:$PORT"
