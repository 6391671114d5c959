#!/usr/bin/env bash
# Builds and starts the application on the embedded database (created on the
# first run). Without a display it starts under a virtual X server.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}" "$ROOT/scripts/build.sh" -DTICKETRY_TESTS=OFF -DTICKETRY_BENCH=OFF
APP="${BUILD_DIR:-$ROOT/build}/bin/ticketry"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting under a virtual X server."
  exec xvfb-run -a "$APP" "$@"
fi
exec "$APP" "$@"
