#!/usr/bin/env bash
# Measures what CI costs on a small machine: a clean clone of a commit (HEAD
# by default) runs .ci/run pinned to two cores with the compiler cache off,
# as a new CI machine with the packages installed would.
#
#   scripts/ci-time.sh [commit]      CORES=0,1 by default (taskset's list)
#
# Prints .ci/run's per-step line ("== Time (s): install ..., build ...") and
# the whole run's wall, user and system time; the clone is removed after,
# the log stays in the temporary folder it names.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
COMMIT="${1:-HEAD}"
CORES="${CORES:-0,1}"
work="$(mktemp -d /tmp/ticketry-ci-time.XXXXXX)"
trap 'rm -rf "$work/src"' EXIT
git clone -q "$ROOT" "$work/src"
git -C "$work/src" checkout -q "$(git -C "$ROOT" rev-parse "$COMMIT")"
"$ROOT/scripts/install-deps.sh"
echo "Measuring $(git -C "$work/src" log --oneline -1) on cores $CORES (log: $work/ci.log)"
status=0
(cd "$work/src" && CCACHE_DISABLE=1 CI=true /usr/bin/time -f "== Whole run: %e s wall, %U s user, %S s system" \
   taskset -c "$CORES" .ci/run) >"$work/ci.log" 2>&1 || status=$?
grep -E '^== (Time|Whole)' "$work/ci.log" || tail -n 40 "$work/ci.log"
[ "$status" -eq 0 ] || { echo "The run failed (exit $status):"; grep -E 'FAILED|Failed|error' "$work/ci.log" | head -n 20; }
exit "$status"
