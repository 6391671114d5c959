#!/usr/bin/env bash
# Times the login of the built program on a virtual X server (tests/timing/
# login_time.cpp): from the press on 确定 to the login closed and to the main
# window painted, for each case given (default: an operator with a record of
# today's form, one with a record of the earlier form, the default operator),
# RUNS times each (default 5), and prints each case's medians in seconds.
# Build first with tests on (scripts/build.sh -DTICKETRY_TESTS=ON).
#
#   scripts/measure-login.sh [default|pbkdf2|none ...]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PROGRAM="${BUILD_DIR:-$ROOT/build}/bin/login_time"
RUNS="${RUNS:-5}"
[ -x "$PROGRAM" ] || { echo "measure-login: no $PROGRAM (build with -DTICKETRY_TESTS=ON)" >&2; exit 1; }
[ $# -gt 0 ] || set -- default pbkdf2 none

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for which in "$@"; do
  closed=(); painted=()
  for _ in $(seq "$RUNS"); do
    line="$(QT_QPA_PLATFORM=xcb xvfb-run -a -s '-screen 0 1280x1024x24' "$PROGRAM" "$which")"
    read -r _ _ _ c _ _ _ p <<<"$line"
    closed+=("$c"); painted+=("$p")
  done
  printf '%-8s login closed %s s, main window painted %s s (median of %s; closed: %s; painted: %s)\n' "$which" \
    "$(printf '%s\n' "${closed[@]}" | median)" "$(printf '%s\n' "${painted[@]}" | median)" "$RUNS" \
    "${closed[*]}" "${painted[*]}"
done
