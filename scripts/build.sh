#!/usr/bin/env bash
# Configures and builds the project into build/ (or $BUILD_DIR). Arguments go
# to the configuration (-D...); BUILD_TARGETS (names, blank-separated) builds
# only those targets.
#
# The compiler of a new build folder is $CXX, else clang++ when installed
# (scripts/install-deps.sh installs it, with the lld linker): a clean build
# with clang takes about half the CPU time of one with g++, whose precompiled
# headers cost much system time to load. `CXX=g++ scripts/build.sh` builds
# with g++; an existing build folder keeps the compiler it was made with.
# JOBS sets how many compile jobs run at once (default: the usable cores).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
  export CXX=clang++
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
targets=()
for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" --parallel "${JOBS:-$(nproc)}" "${targets[@]}"
