#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. Says how long each stage took.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
summary=()
# stage NAME command...: runs the command and reports its wall-clock and CPU time.
stage() {
  local name=$1
  shift
  local TIMEFORMAT="%0R s (CPU %0U s user + %0S s system)"
  local took t0=$SECONDS
  if ! { took=$( { time "$@" 1>&3 2>&4; } 2>&1 ); } 3>&1 4>&2; then
    echo "=== $name FAILED after $((SECONDS - t0)) s"
    exit 1
  fi
  echo "=== $name: $took"
  summary+=("$(printf '%-17s %s' "$name" "$took")")
}
san_tests() {
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-san" --output-on-failure -j "$jobs" --timeout 900
}
start=$SECONDS
stage setup "$top/scripts/setup.sh"
stage build "$top/scripts/build.sh" "$top/build"
stage tests ctest --test-dir "$top/build" --output-on-failure -j "$jobs" --timeout 600
# The code under test at -O1 (its tests then run three to five times faster, for the same
# checks; the test sources stay at -O0), and line tables only: the sanitizers' reports name
# file and line, and full debug information makes this build about a third slower.
stage "sanitizer build" "$top/scripts/build.sh" "$top/build-san" -DCMAKE_BUILD_TYPE=Debug -DFE2D_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
stage "sanitizer tests" san_tests
echo "all tests passed ($jobs jobs, $((SECONDS - start)) s):"
printf '  %s\n' "${summary[@]}"
