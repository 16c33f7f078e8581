#!/usr/bin/env bash
# Configures and builds: scripts/build.sh [build-dir] [cmake options...] [--target NAME...]
# With no --target, everything (the programs and their tests); Ninja when it is installed.
# FE2D_BUILD_LOG=file sends the build's progress to that file instead of the terminal.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$top/build}
shift || true
options=()
targets=()
while [ $# -gt 0 ]; do
  if [ "$1" = --target ]; then
    targets+=(--target "$2")
    shift 2
  else
    options+=("$1")
    shift
  fi
done
# Listing a test program's tests (after it is linked) loads OpenBLAS, whose thread pool would
# only slow the start-up; the tests themselves run with the same setting (ctest's environment).
export OPENBLAS_NUM_THREADS=${OPENBLAS_NUM_THREADS:-1}
# A build folder keeps the generator it was made with.
generator=()
if command -v ninja >/dev/null && [ ! -f "$dir/CMakeCache.txt" ]; then generator=(-G Ninja); fi
# Without debug information unless asked for: a test build never runs a debugger, and -g
# makes compiling and linking much slower.
run() {
  cmake -S "$top" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "${options[@]}" >/dev/null
  cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
}
if [ -n "${FE2D_BUILD_LOG:-}" ]; then
  if ! run > "$FE2D_BUILD_LOG" 2>&1; then
    tail -40 "$FE2D_BUILD_LOG"
    echo "the build failed; its log is $FE2D_BUILD_LOG"
    exit 1
  fi
else
  run
fi
