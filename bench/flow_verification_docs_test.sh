#!/bin/sh
# flow_verification's check of the pages' blocks against what a run printed: the saved output of
# a run that printed a block's lines (and more between them) passes; with one figure printed
# otherwise it fails with status 1 and names the block and the line; a run no page shows has
# nothing to check.
bench=$1
top=$2
run="tube-advice"
fail=0
log=$(mktemp)
trap 'rm -f "$log" "$log.changed"' EXIT
# The block the pages show of the run, each line followed by another the run printed.
awk -v marker="<!-- bench: flow_verification $run -->" '
  $0 == marker { want = 1; next }
  want && /^```/ { if (inside) exit; inside = 1; next }
  inside && $0 != "..." { print; print "a line the page leaves out" }
' "$top/docs/performance.md" > "$log"
if [ ! -s "$log" ]; then
  echo "no block of flow_verification $run in docs/performance.md"
  exit 1
fi
# docs-check of the log $1: it must end with status $2 and print the line $3; $4 names the case.
expect() {
  out=$("$bench" docs-check "$1" $run 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || ! printf '%s\n' "$out" | grep -qF "$3"; then
    echo "docs-check $4: status $status, expected $2 and the line: $3"
    printf '%s\n' "$out"
    fail=1
  fi
}
expect "$log" 0 "every line of the 1 block showing \"flow_verification $run\" was printed" "of the block itself"
# The last figure of the block's last line printed otherwise.
last=$(grep -v "a line the page leaves out" "$log" | tail -1)
changed=$(printf '%s\n' "$last" | sed 's/\([0-9]\)\([^0-9]*\)$/9\2/;t;s/$//')
if [ "$changed" = "$last" ]; then changed=$(printf '%s\n' "$last" | sed 's/9\([^0-9]*\)$/1\1/'); fi
awk -v last="$last" -v changed="$changed" '$0 == last { print changed; next } { print }' "$log" > "$log.changed"
expect "$log.changed" 1 "shows a line the run did not print: $last" "with a figure printed otherwise"
# A run that no page shows.
out=$("$bench" docs-check "$log" tube 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  echo "docs-check of a run no page shows: status $status"
  printf '%s\n' "$out"
  fail=1
fi
exit $fail
