#!/usr/bin/env bash
# Builds the tests of the shell, the users, the production plan, the lots and
# the smoke test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ (or $PELVARINE_SANITIZE_BUILD_DIR) and runs them on SQLite
# and on a throwaway PostgreSQL server: a use after free, a leak, an overflow
# or undefined behaviour fails the run. The one leak the program means to
# make, the embedded connection it leaves to the system at exit, is
# suppressed in scripts/lsan.supp.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PELVARINE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs="${PELVARINE_JOBS:-$(nproc)}"
targets=(shell_tests users_tests production_tests lots_tests smoke_tests)
"$root/scripts/deps.sh"

# The test programs list their tests while they are built, so the options
# hold for the build as for the run.
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer"
# The sanitizers' checks leave GCC's flow analysis guessing at values it
# sees set in the release build: such guesses are no faults here.
quiet="-Wno-maybe-uninitialized"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DCMAKE_CXX_FLAGS="$sanitize $quiet" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitize" -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" \
  -DPELVARINE_BUILD_TESTS=ON -DPELVARINE_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

. "$root/scripts/pgserver.sh"
start_pg

# Only the tests of the programs built here (the others are listed as not
# built).
cd "$build"
if ! ctest --output-on-failure -j "$jobs" --timeout 900 -E '_NOT_BUILT$'; then
  echo "=== the failed tests again, one at a time ==="
  ctest --rerun-failed --output-on-failure --timeout 900 || true
  exit 1
fi
