#!/usr/bin/env bash
# Runs scripts/test.sh (arguments and environment passed on) with every core
# busy, as on a shared CI machine: one busy loop per core ($BUSY_LOOPS
# overrides the count) for the whole run. The loops stop when the run ends,
# however it ends, and on their own when this script is gone. The exit
# status is scripts/test.sh's.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
LOOPS="${BUSY_LOOPS:-$(nproc)}"

loops=()
stop_loops() {
  if [ ${#loops[@]} -gt 0 ]; then
    kill "${loops[@]}" 2>/dev/null || true
    wait "${loops[@]}" 2>/dev/null || true
  fi
}
trap stop_loops EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

me=$$
for ((n = 0; n < LOOPS; n++)); do
  # Checks now and then that this script still runs.
  (while kill -0 "$me" 2>/dev/null; do for ((i = 0; i < 200000; i++)); do :; done; done) &
  loops+=($!)
done
echo "== $LOOPS busy loops running"
"$ROOT/scripts/test.sh" "$@"
