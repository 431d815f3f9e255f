#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded databases on first
# start (with a first administrator whose password is shown once) and runs
# the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELVARINE_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" -DPELVARINE_BUILD_TESTS=OFF -DPELVARINE_BUILD_BENCH=OFF
data="${XDG_DATA_HOME:-$HOME/.local/share}/pelvarine"
if [ ! -f "$data/pelvarine.ini" ]; then
  echo "First start: creating the databases in $data"
  "$build/app/pelvarine-setup" --folder "$data"
fi
exec "$build/app/pelvarine" "$data/pelvarine.ini"
