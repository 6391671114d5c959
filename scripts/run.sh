#!/usr/bin/env bash
# Builds and starts the application on the embedded database (created on the
# first run). Without a display it starts under a virtual X server.
#
#   scripts/run.sh [arguments]                    the application
#   scripts/run.sh vaultsetup [--dir <folder>]    the database setup tool, on
#                                                 the connect.ini of <folder>
#                                                 (else of build/bin)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM=ticketry
if [ "${1:-}" = vaultsetup ]; then
  PROGRAM=vaultsetup
  shift
fi
"$ROOT/scripts/install-deps.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}" "$ROOT/scripts/build.sh" -DTICKETRY_TESTS=OFF -DTICKETRY_BENCH=OFF
APP="${BUILD_DIR:-$ROOT/build}/bin/$PROGRAM"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server."
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
