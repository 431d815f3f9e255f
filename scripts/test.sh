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

pgbin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
[ -x "$pgbin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; exit 1; }
pgdir="$(mktemp -d /tmp/pelvarine-pg.XXXXXX)"
port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
as_pg=()
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$pgdir"
  as_pg=(runuser -u postgres --)
fi
stop_pg() {
  "${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$pgdir"
}
trap stop_pg EXIT
"${as_pg[@]}" "$pgbin/initdb" -D "$pgdir/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >"$pgdir/initdb.log" 2>&1 \
  || { cat "$pgdir/initdb.log" >&2; exit 1; }
"${as_pg[@]}" "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/server.log" -w -t 60 \
  -o "-c listen_addresses=127.0.0.1 -p $port -k $pgdir -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
  start >/dev/null || { cat "$pgdir/server.log" >&2; exit 1; }
export PELVARINE_TEST_PG="host=127.0.0.1 port=$port user=postgres"
# For the tests that stop and start a server of their own.
export PELVARINE_TEST_PGBIN="$pgbin"
if [ "$(id -u)" -eq 0 ]; then export PELVARINE_TEST_PG_RUNAS=postgres; fi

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
