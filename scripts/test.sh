#!/usr/bin/env bash
# Builds the project and runs the whole test suite, on SQLite and on a
# PostgreSQL server that this script starts in a temporary folder and stops
# at the end. In CI (CI=true) a PostgreSQL that cannot start fails the run.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
export BUILD_DIR

"$ROOT/scripts/install-deps.sh"
"$ROOT/scripts/build.sh" -DTICKETRY_TESTS=ON
# Every package the build read must come from the install list, so a new
# machine gets it too.
"$ROOT/scripts/check-deps.sh" "$BUILD_DIR"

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
cd "$BUILD_DIR"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
