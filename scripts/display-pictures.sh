#!/usr/bin/env bash
# Renders the pictures of the flow example shown in docs/bostra.md: bostra runs the example's
# deck decks/gallery.com (the steps of the flow run, then the plots of its post-processing menu,
# each with LASER=<name>) in build/runs/bostra-flow-gallery, and scripts/render-picture.sh turns
# each PostScript file print/<name> into an upright PNG of 600 pixels across, written as
# examples/bostra-flow/<name>.png. Any picture missing or failing to render stops the script.
# PROGRAM=path runs a built bostra instead of building one; RUNS=folder puts the run's folder
# there instead of build/runs; OUT=folder writes the PNG files there instead (the tests do so).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
src=$top/examples/bostra-flow
out=${OUT:-$src}
names=(pressure mach vectors wall xyplot flowmesh)
if [ -n "${PROGRAM:-}" ]; then
  exe=$PROGRAM
else
  cmake -S "$top" -B "$top/build" >/dev/null
  cmake --build "$top/build" -j3 --target bostra >/dev/null
  exe=$top/build/src/bostra/bostra
fi
run=${RUNS:-$top/build/runs}/bostra-flow-gallery
rm -rf "$run"
mkdir -p "$run" "$out"
cp -r "$src"/. "$run"/
rm -f "$run"/*.png
mkdir -p "$run/decks" "$run/DECKS" "$run/data" "$run/print"
cd "$run"
status=0
# The project's name is all the terminal says: the pause after each curve of DRPLOT finds the
# end of the input and goes on.
echo gallery | "$exe" >gallery.log 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "bostra ended with status $status; its output is in $run/gallery.log" >&2
  exit 1
fi
for name in "${names[@]}"; do
  [ -s "print/$name" ] || { echo "print/$name was not written (see $run/gallery.log)" >&2; exit 1; }
  "$top/scripts/render-picture.sh" "print/$name" "$out/$name.png"
done
for name in "${names[@]}"; do echo "written: $out/$name.png"; done
