#!/usr/bin/env bash
# Runs one test program with TMPDIR and HOME on a disk of its own of 1 MB (a
# tmpfs in a user and mount namespace of the program's own, as the tests'
# small disks are made: tests/support/smalldisk.h), so its fixtures start
# and its later writes meet a full disk. The program's output goes to
# stdout; its status is the program's.
#
#   scripts/on-full-disk.sh build/bin/db_tests [--gtest_filter=...]
#
# SIZE (default 1m) sets the room; the tests run are GTEST_FILTER's (default
# -TestRun.*: the program's own runs of itself on a small disk left out), or
# those of a --gtest_filter given after the program. Run it on PostgreSQL in the shell that
# started the server (scripts/pg-server.sh) with TICKETRY_TEST_BACKEND=postgres.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <test program> [its arguments]" >&2; exit 2; }
program="$(realpath "$1")"
shift
place="$(mktemp -d "${TMPDIR:-/tmp}/full-disk.XXXXXX")"
trap 'rmdir "$place" 2>/dev/null || true' EXIT
status=0
unshare --user --map-current-user --mount sh -c '
  place="$1"; size="$2"; shift 2
  mount -t tmpfs -o "size=$size,mode=0700,nosuid,nodev" tmpfs "$place" || exit 97
  TMPDIR="$place" HOME="$place" exec "$@"' sh "$place" "${SIZE:-1m}" "$program" \
  --gtest_filter="${GTEST_FILTER:--TestRun.*}" "$@" || status=$?
exit "$status"
