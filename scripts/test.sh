#!/usr/bin/env bash
# Builds and runs every test: on SQLite, and on a throwaway PostgreSQL server
# started here on 127.0.0.1 and stopped at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELVARINE_BUILD_DIR:-$root/build}"
"$root/scripts/deps.sh"
# Lower folders never include headers of higher ones (scripts/layers.txt).
python3 "$root/scripts/check_layers.py"
# The tree is as .clang-format makes it.
"$root/scripts/check_format.sh"
"$root/scripts/build.sh" -DPELVARINE_BUILD_TESTS=ON -DPELVARINE_BUILD_BENCH=ON

. "$root/scripts/pgserver.sh"
start_pg

cd "$build"
if ! QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600; then
  # The failed tests once more, alone, so that their output ends the log
  # (where a shortened log still shows it) and a failure that passes alone
  # stands out as one that depends on what ran beside it.
  echo "=== the failed tests again, one at a time ==="
  QT_QPA_PLATFORM=offscreen ctest --rerun-failed --output-on-failure --timeout 600 || true
  exit 1
fi
# PELVARINE_TEST_LOCALE=de_DE.UTF-8 runs the tests once more under that
# locale, as a person with a decimal comma runs the program: the embedded
# engine's half of the tests of both engines, and the others whole.
if [ -n "${PELVARINE_TEST_LOCALE:-}" ]; then
  echo "=== the embedded engine's tests under $PELVARINE_TEST_LOCALE ==="
  LC_ALL="$PELVARINE_TEST_LOCALE" QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure -j "$(nproc)" --timeout 600 -E '/PostgreSQL'
fi
