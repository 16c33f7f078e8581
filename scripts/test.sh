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
# ctest starts first the tests that took longest in its last run in that build folder; a fresh
# folder has no such record, so it gets one from tests/slow-tests.txt. Otherwise a test of a
# minute may start last and keep every other job waiting for it.
seed_costs() {
  local record=$1/Testing/Temporary/CTestCostData.txt
  [ -f "$record" ] && return 0
  mkdir -p "$(dirname "$record")"
  { grep -v '^#' "$top/tests/slow-tests.txt" | awk 'NF == 2 { print $1, 1, $2 }'; echo ---; } > "$record"
}
normal_tests() {
  seed_costs "$top/build"
  ctest --test-dir "$top/build" --output-on-failure -j "$jobs" --timeout 600
}
san_tests() {
  seed_costs "$top/build-san"
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$top/build-san" --output-on-failure -j "$jobs" --timeout 900
}
start=$SECONDS
stage setup "$top/scripts/setup.sh"
stage build "$top/scripts/build.sh" "$top/build"
stage tests normal_tests
# The code under test at -O1 (its tests then run three to five times faster, for the same
# checks; the test sources stay at -O0), and line tables only: the sanitizers' reports name
# file and line, and full debug information makes this build about a third slower.
stage "sanitizer build" "$top/scripts/build.sh" "$top/build-san" -DCMAKE_BUILD_TYPE=Debug -DFE2D_SANITIZE=ON \
  "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
stage "sanitizer tests" san_tests
echo "all tests passed ($jobs jobs, $((SECONDS - start)) s):"
printf '  %s\n' "${summary[@]}"
