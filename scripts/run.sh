#!/usr/bin/env bash
# The run command: installs what is missing, builds, lays out the ready demo
# installation and starts Varello on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/installation/bin/Varello "$@"
