#!/usr/bin/env bash
# A local HTTP server on loopback serving a folder (the updater's test server).
set -euo pipefail
BASE=${BRX_HTTP_BASE:-/tmp/brx-test/http}; PORT=${BRX_HTTP_PORT:-18080}
mkdir -p "$BASE/www"
if [ -f "$BASE/pid" ] && kill -0 "$(cat "$BASE/pid")" 2>/dev/null; then echo "http: already running"; exit 0; fi
setsid nohup /usr/bin/python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$BASE/www" \
  > "$BASE/server.log" 2>&1 < /dev/null &
echo $! > "$BASE/pid"
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$PORT),0.2)" 2>/dev/null && break
  sleep 0.1
done
echo "http: serving $BASE/www on 127.0.0.1:$PORT"
