#!/usr/bin/env bash
# Builds the project and runs the whole test suite, on SQLite and on a
# PostgreSQL server that this script starts in a temporary folder and stops
# at the end. In CI (CI=true) a PostgreSQL that cannot start fails the run.
#
# Then two checking runs of the runtime kernel (runtime/ without ui/):
# - its test programs (tests/runtime, tests/db, tests/dw, both backends) built
#   with ASan and UBSan into $BUILD_DIR-asan; any report fails the run
#   (TICKETRY_SANITIZE=0 skips this);
# - every fuzz target for a fixed number of inputs (scripts/fuzz.sh;
#   TICKETRY_FUZZ=0 skips this).
# Arguments go to the main build's ctest.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR
SANITIZE="${TICKETRY_SANITIZE:-1}"
FUZZ="${TICKETRY_FUZZ:-1}"

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" -DTICKETRY_TESTS=ON
checked=("$BUILD_DIR")
if [ "$SANITIZE" = "1" ]; then
  BUILD_DIR="$BUILD_DIR-asan" "$ROOT/scripts/build.sh" -DTICKETRY_SANITIZE=ON -DTICKETRY_TESTS=ON
  checked+=("$BUILD_DIR-asan")
fi
# Every package the builds read must come from the install list, so a new
# machine gets it too.
"$ROOT/scripts/check-deps.sh" "${checked[@]}"

# shellcheck source=scripts/pg-server.sh
source "$ROOT/scripts/pg-server.sh"
if pg_server_start; then
  trap pg_server_stop EXIT
else
  if [ "${CI:-}" = "true" ] || [ "${TICKETRY_REQUIRE_PG:-}" = "1" ]; then
    echo "PostgreSQL could not be started: failing the run." >&2
    exit 1
  fi
  echo "PostgreSQL could not be started: the PostgreSQL tests will be skipped." >&2
fi

export QT_QPA_PLATFORM=offscreen
failed=0
(cd "$BUILD_DIR" && ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@") || failed=1
if [ "$SANITIZE" = "1" ]; then
  echo "== The runtime kernel's tests with ASan and UBSan ($BUILD_DIR-asan)"
  (cd "$BUILD_DIR-asan" && ctest --output-on-failure --parallel "$(nproc)" --timeout 900) || failed=1
fi
if [ "$FUZZ" = "1" ]; then
  echo "== Fuzz targets, ${FUZZ_RUNS:-20000} inputs each"
  "$ROOT/scripts/fuzz.sh" || failed=1
fi
exit "$failed"
