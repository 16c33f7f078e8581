#!/bin/sh
# A benchmark's check of the pages' blocks against what a run printed (bench_docs.hpp), on the
# saved output of a run that a page shows: a log holding a block's lines (and more between
# them) passes; with one figure printed otherwise it fails with status 1 and names the block
# and the line; a run no page shows has nothing to check.
#   docs_check_test.sh BENCH TOP [ARGS]   (BENCH the built benchmark, TOP the sources' top
#                                          folder, ARGS the arguments of the run a page shows)
bench=$1
top=$2
shift 2
args="$*"
program=$(basename "$bench")
run=$program${args:+ $args}
fail=0
log=$(mktemp)
trap 'rm -f "$log" "$log.changed"' EXIT
# The blocks the pages show of the run, each line followed by another the run printed.
for page in "$top/README.md" "$top"/docs/*.md; do
  awk -v marker="<!-- bench: $run -->" '
    $0 == marker { want = 1; next }
    want && /^```/ { if (inside) { want = 0; inside = 0; next } inside = 1; next }
    inside && $0 != "..." { print; print "a line the page leaves out" }
    !inside { want = want && $0 == marker }
  ' "$page"
done > "$log"
if [ ! -s "$log" ]; then
  echo "no block of $run in the pages"
  exit 1
fi
blocks=$(cat "$top/README.md" "$top"/docs/*.md | grep -cxF "<!-- bench: $run -->")
# docs-check of the log $1: it must end with status $2 and print the line $3; $4 names the case.
expect() {
  out=$("$bench" docs-check "$1" $args 2>&1)
  status=$?
  if [ "$status" -ne "$2" ] || ! printf '%s\n' "$out" | grep -qF "$3"; then
    echo "docs-check $4: status $status, expected $2 and the line: $3"
    printf '%s\n' "$out"
    fail=1
  fi
}
if [ "$blocks" -gt 1 ]; then shown="the $blocks blocks"; else shown="the 1 block"; fi
expect "$log" 0 "every line of $shown showing \"$run\" was printed" "of the blocks themselves"
# The last figure of the block's last line printed otherwise.
last=$(grep -v "a line the page leaves out" "$log" | tail -1)
changed=$(printf '%s\n' "$last" | sed 's/\([0-9]\)\([^0-9]*\)$/9\2/;t;s/$//')
if [ "$changed" = "$last" ]; then changed=$(printf '%s\n' "$last" | sed 's/9\([^0-9]*\)$/1\1/'); fi
awk -v last="$last" -v changed="$changed" '$0 == last { print changed; next } { print }' "$log" > "$log.changed"
expect "$log.changed" 1 "shows a line the run did not print: $last" "with a figure printed otherwise"
# A run that no page shows.
out=$("$bench" docs-check "$log" no-page-shows-this-run 2>&1)
status=$?
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  echo "docs-check of a run no page shows: status $status"
  printf '%s\n' "$out"
  fail=1
fi
exit $fail
