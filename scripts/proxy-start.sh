#!/usr/bin/env bash
# tinyproxy on loopback for the updater's tests: its configuration, log and pid in
# $BRX_PROXY_BASE, listening on $BRX_PROXY_PORT, taking requests from 127.0.0.1 only.
set -euo pipefail
BASE=${BRX_PROXY_BASE:-/tmp/brx-test/proxy}; PORT=${BRX_PROXY_PORT:-18888}
mkdir -p "$BASE/log"
if [ -f "$BASE/pid" ] && kill -0 "$(cat "$BASE/pid")" 2>/dev/null; then echo "proxy: already running"; exit 0; fi
RUN_AS=()
if [ "$(id -u)" = 0 ]; then
  # Started by root, tinyproxy drops to nobody, which must be able to write its log.
  chown nobody "$BASE/log"
  RUN_AS=("User nobody" "Group nogroup")
fi
{
  printf '%s\n' "${RUN_AS[@]}"
  cat <<CONF
Port $PORT
Listen 127.0.0.1
Allow 127.0.0.1
Timeout 600
MaxClients 50
LogLevel Info
LogFile "$BASE/log/tinyproxy.log"
CONF
} > "$BASE/tinyproxy.conf"
# -d: in the foreground, so the pid recorded is the proxy's own.
setsid nohup /usr/bin/tinyproxy -d -c "$BASE/tinyproxy.conf" > "$BASE/proxy.out" 2>&1 < /dev/null &
echo $! > "$BASE/pid"
for _ in $(seq 100); do
  /usr/bin/python3 -c "import socket; socket.create_connection(('127.0.0.1',$PORT),0.2)" 2>/dev/null && break
  sleep 0.1
done
kill -0 "$(cat "$BASE/pid")" 2>/dev/null || { echo "proxy: tinyproxy did not start:" >&2; cat "$BASE/proxy.out" >&2; exit 1; }
echo "proxy: tinyproxy on 127.0.0.1:$PORT"
