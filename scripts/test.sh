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
# The test programs reach ctest in batches (FE2D_TEST_BATCHES): each batch is one run of a
# program over some of its tests, instead of one run per test, whose start-up cost as much as
# the median test. After the run every test that the batches name must have run: each batch
# names its tests in its --gtest_filter and leaves GoogleTest's report of the tests it ran.
run_tests() {
  local dir=$1
  shift
  rm -rf "$dir/Testing/gtest"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
  local listed ran
  listed=$(ctest --test-dir "$dir" --show-only=json-v1 | grep -o -- '"--gtest_filter=[^"]*' |
             sed 's/^"--gtest_filter=//' | tr ':' '\n' | wc -l)
  ran=$(cat "$dir"/Testing/gtest/*.xml | grep -c '<testcase .*status="run"' || true)
  if [ "$ran" -ne "$listed" ]; then
    echo "only $ran of the $listed tests that the batches name ran"
    return 1
  fi
  echo "$ran tests ran, in $(ls "$dir"/Testing/gtest/*.xml | wc -l) batches"
}
normal_tests() {
  run_tests "$top/build" --timeout 600
}
# Leak detection is on, with the suppressions of tests/lsan-suppressions.txt (each names a
# single allocation; ctest's environment of the sanitizer build names the same file).
san_tests() {
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$top/tests/lsan-suppressions.txt:print_suppressions=0" \
    UBSAN_OPTIONS=print_stacktrace=1 run_tests "$top/build-san" --timeout 900
}
start=$SECONDS
stage setup "$top/scripts/setup.sh"
stage build "$top/scripts/build.sh" "$top/build" -DFE2D_TEST_BATCHES=ON
stage tests normal_tests
# The code under test at -O1 (its tests then run three to five times faster, for the same
# checks; the test sources stay at -O0), and line tables only: the sanitizers' reports name
# file and line, and full debug information makes this build about a third slower.
stage "sanitizer build" "$top/scripts/build.sh" "$top/build-san" -DCMAKE_BUILD_TYPE=Debug -DFE2D_SANITIZE=ON \
  -DFE2D_TEST_BATCHES=ON "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1"
stage "sanitizer tests" san_tests
echo "all tests passed ($jobs jobs, $((SECONDS - start)) s):"
printf '  %s\n' "${summary[@]}"
