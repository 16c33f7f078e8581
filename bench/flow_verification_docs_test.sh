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
out=$("$bench" docs-check "$log" $run 2>&1)
status=$?
if [ "$status" -ne 0 ] || ! printf '%s\n' "$out" | grep -qF "every line of the 1 block showing \"flow_verification $run\" was printed"; then
  echo "docs-check of the block itself: status $status"
  printf '%s\n' "$out"
  fail=1
fi
# The last figure of the block's last line printed otherwise.
last=$(grep -v "a line the page leaves out" "$log" | tail -1)
changed=$(printf '%s\n' "$last" | sed 's/\([0-9]\)\([^0-9]*\)$/9\2/;t;s/$//')
if [ "$changed" = "$last" ]; then changed=$(printf '%s\n' "$last" | sed 's/9\([^0-9]*\)$/1\1/'); fi
awk -v last="$last" -v changed="$changed" '$0 == last { print changed; next } { print }' "$log" > "$log.changed"
out=$("$bench" docs-check "$log.changed" $run 2>&1)
status=$?
if [ "$status" -ne 1 ] || ! printf '%s\n' "$out" | grep -qF "shows a line the run did not print: $last"; then
  echo "docs-check with a figure printed otherwise: status $status, expected 1 and the line: $last"
  printf '%s\n' "$out"
  fail=1
fi
# A run that no page shows.
out=$("$bench" docs-check "$log" tube 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  echo "docs-check of a run no page shows: status $status"
  printf '%s\n' "$out"
  fail=1
fi
exit $fail
