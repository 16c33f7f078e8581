#!/bin/sh
# narvel_solve_bench refuses, with a message and status 1 and before any case runs, a figure
# count that the mesh generator cannot take or that does not cut the square into whole cells.
bench=$1
fail=0
check() {
  expect=$1
  shift
  out=$("$bench" "$@" 2>&1)
  status=$?
  if [ "$status" -ne 1 ] || ! printf '%s\n' "$out" | grep -qF "$expect"; then
    echo "narvel_solve_bench $*: status $status, expected 1 and: $expect"
    printf '%s\n' "$out" | head -20
    fail=1
  fi
}
check "figures 4 makes 32 figures of triangles, more than the 20 the mesh generator takes" figures 4 only triangles 16 1
check "figures 5 makes 25 figures of squares, more than the 20 the mesh generator takes" figures 5 only squares 16 1
check "figures 3 does not cut n = 16 into whole cells" figures 3 only squares 16 1
check "figures 4 makes 32 figures of triangles" quick figures 4
exit $fail
