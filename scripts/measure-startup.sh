#!/usr/bin/env bash
# Times the program's start-up on a virtual X server: from the exec of
# bin/ticketry to the first paint of its first dialog (the login), on a
# SQLite database set up as an office's (tests/timing/startup_time.cpp; the
# probe it preloads ends the program there). RUNS starts (default 11) after
# one not counted; prints the median seconds to the login and of processor
# time by then, and every run's figures. Build first with tests on
# (scripts/build.sh -DTICKETRY_TESTS=ON). PLATFORM=offscreen times without an
# X server.
#
#   scripts/measure-startup.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="${BUILD_DIR:-$ROOT/build}/bin/startup_time"
RUNS="${RUNS:-11}"
[ -x "$PROGRAM" ] || { echo "measure-startup: no $PROGRAM (build with -DTICKETRY_TESTS=ON)" >&2; exit 1; }
if [ "${PLATFORM:-xcb}" = offscreen ]; then
  QT_QPA_PLATFORM=offscreen "$PROGRAM" "$RUNS"
else
  QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1366x768x24' "$PROGRAM" "$RUNS"
fi
