#!/usr/bin/env bash
# Builds the project and runs the whole test suite, on SQLite and on a
# PostgreSQL server that this script starts in a temporary folder and stops
# at the end. In CI (CI=true) a PostgreSQL that cannot start fails the run.
#
# Then two checking runs of the runtime kernel (runtime/ without ui/), from
# one build with clang, ASan, UBSan and libFuzzer's coverage in
# $BUILD_DIR-check:
# - its test programs (tests/runtime, tests/db, tests/dw, both backends); any
#   report fails the run (TICKETRY_SANITIZE=0 skips this);
# - every fuzz target for a fixed number of inputs (scripts/fuzz.sh;
#   TICKETRY_FUZZ=0 skips this).
# Arguments go to the main build's ctest. JOBS sets how many jobs run at
# once, in each build, each ctest run and the fuzz runs (default: the usable
# cores).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
JOBS="${JOBS:-$(nproc)}"
export JOBS
SANITIZE="${TICKETRY_SANITIZE:-1}"
FUZZ="${TICKETRY_FUZZ:-1}"

# Where the time goes: each step's wall time, printed as one line at the end
# (also after a failure), e.g. "== Time (s): install 0, build 512, ...".
times=()
step_start=$SECONDS
run_start=$SECONDS
timed() { times+=("$1 $((SECONDS - step_start))"); step_start=$SECONDS; }
report_times() {
  local IFS=,
  echo "== Time (s):${times[*]/#/ }, total $((SECONDS - run_start)) on $(nproc) cores, $JOBS jobs"
}
trap report_times EXIT

"$ROOT/scripts/install-deps.sh"
timed install
"$ROOT/scripts/build.sh" -DTICKETRY_TESTS=ON -DTICKETRY_WERROR=ON
timed build
checked=("$BUILD_DIR")
if [ "$SANITIZE" = "1" ] || [ "$FUZZ" = "1" ]; then
  BUILD_DIR="$BUILD_DIR-check" CXX=clang++ "$ROOT/scripts/build.sh" \
    -DTICKETRY_SANITIZE=ON -DTICKETRY_FUZZ=ON -DTICKETRY_TESTS=ON -DTICKETRY_WERROR=ON
  checked+=("$BUILD_DIR-check")
  timed check-build
fi
# Every package the builds read must come from the install list, so a new
# machine gets it too.
"$ROOT/scripts/check-deps.sh" "${checked[@]}"

# shellcheck source=scripts/pg-server.sh
source "$ROOT/scripts/pg-server.sh"
if pg_server_start; then
  trap 'pg_server_stop; report_times' EXIT
else
  if [ "${CI:-}" = "true" ] || [ "${TICKETRY_REQUIRE_PG:-}" = "1" ]; then
    echo "PostgreSQL could not be started: failing the run." >&2
    exit 1
  fi
  echo "PostgreSQL could not be started: the PostgreSQL tests will be skipped." >&2
fi

export QT_QPA_PLATFORM=offscreen
failed=0
timed check-deps+pg
# The time-out only ends a program that hangs: 15 minutes, far past what the
# slowest takes with every core busy.
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$JOBS" --timeout 900 "$@") || failed=1
timed tests
if [ "$SANITIZE" = "1" ]; then
  echo "== The runtime kernel's tests with ASan and UBSan ($BUILD_DIR-check)"
  (cd "$BUILD_DIR-check" && ctest --output-on-failure --parallel "$JOBS" --timeout 900) || failed=1
  timed asan-tests
fi
if [ "$FUZZ" = "1" ]; then
  echo "== Fuzz targets, ${FUZZ_RUNS:-20000} inputs each"
  "$ROOT/scripts/fuzz.sh" || failed=1
  timed fuzz
fi
exit "$failed"
