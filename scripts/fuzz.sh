#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, ASan, UBSan) into
# the kernel's checking build, $BUILD_DIR-check (build-check/, shared with the
# sanitized tests of scripts/test.sh), and runs them.
#
#   scripts/fuzz.sh                     every target for FUZZ_RUNS inputs (default
#                                       20000) from its seed corpus: the CI check
#   scripts/fuzz.sh <target> [seconds]  one target for a time (default 600 s); what
#                                       it learns stays in build-check/corpus/<target>
#   scripts/fuzz.sh --list              the targets
#
# A failing input is written to build-check/crashes/<target>-...; replay it with
# build-check/bin/fuzz_<target> <file>.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
FUZZ_DIR="$BUILD_DIR-check"
RUNS="${FUZZ_RUNS:-20000}"
SEED="${FUZZ_SEED:-1}"

targets() { for f in "$ROOT"/fuzz/*.cpp; do basename "$f" .cpp; done; }

if [ "${1:-}" = "--list" ]; then
  targets
  exit 0
fi
if [ $# -gt 0 ] && [ ! -f "$ROOT/fuzz/$1.cpp" ]; then
  echo "unknown fuzz target '$1'; one of: $(targets | tr '\n' ' ')" >&2
  exit 2
fi

"$ROOT/scripts/install-deps.sh"
BUILD_DIR="$FUZZ_DIR" BUILD_TARGETS=fuzz_targets CXX=clang++ "$ROOT/scripts/build.sh" -DTICKETRY_FUZZ=ON
mkdir -p "$FUZZ_DIR/crashes"
# Leaks count as failures (libFuzzer's default), with no suppressions.
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
common=(-timeout=20 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1)
# The options of one target: fuzz/<target>.dict holds the words of its input
# language, when it has them.
options_of() {
  options=("${common[@]}")
  [ -f "$ROOT/fuzz/$1.dict" ] && options+=("-dict=$ROOT/fuzz/$1.dict")
  true
}

if [ $# -gt 0 ]; then
  target="$1"
  seconds="${2:-600}"
  mkdir -p "$FUZZ_DIR/corpus/$target"
  options_of "$target"
  exec "$FUZZ_DIR/bin/fuzz_$target" "${options[@]}" -max_total_time="$seconds" \
    -artifact_prefix="$FUZZ_DIR/crashes/$target-" "$FUZZ_DIR/corpus/$target" "$ROOT/fuzz/corpus/$target"
fi

# Every target for a fixed number of inputs, as many at once as JOBS says
# (default: the usable cores); new inputs go to a scratch folder, never into
# the seed corpus.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
run_one() {
  local target="$1" options
  options_of "$target"
  mkdir -p "$scratch/$target"
  if "$FUZZ_DIR/bin/fuzz_$target" "${options[@]}" -runs="$RUNS" -seed="$SEED" \
       -artifact_prefix="$FUZZ_DIR/crashes/$target-" "$scratch/$target" "$ROOT/fuzz/corpus/$target" \
       >"$scratch/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch/$target.log" || echo done)"
  else
    echo "fuzz_$target: FAILED" >&2
    tail -n 60 "$scratch/$target.log" >&2
    return 1
  fi
}
failed=0
running=0
for target in $(targets); do
  run_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "${JOBS:-$(nproc)}" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
