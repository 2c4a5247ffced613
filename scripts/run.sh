#!/usr/bin/env bash
# The run command: installs what is missing, builds the programs and plug-ins
# (not the tests and benchmarks: scripts/test.sh builds those), lays out the
# ready demo installation and starts Varello on it. Varello shows windows: without a
# graphical session it stops at once, before the build.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: Varello needs a graphical session (DISPLAY is not set): run it from a desktop, or under Xvfb with: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
bash scripts/install-deps.sh
bash scripts/build.sh suite
exec build/installation/bin/Varello "$@"
