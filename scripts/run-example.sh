#!/usr/bin/env bash
# Builds the program an example needs and runs one shipped example in a fresh directory under build/runs/:
#   scripts/run-example.sh [example-name]     (default: narvel-lshape)
# The example's files are copied there; answers.txt is fed to the program as terminal input,
# or, for an example of several runs, its session.sh runs there with the program in $PROGRAM.
# The PostScript pictures the run writes are rendered as PNG files beside them.
# PROGRAM=path runs a built program instead of installing and building (the tests do so);
# RUNS=folder puts the run's folder there instead of build/runs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-narvel-lshape}
src="$top/examples/$name"
[ -d "$src" ] || { echo "no example named $name in examples/"; exit 1; }
[ -f "$src/answers.txt" ] || [ -f "$src/session.sh" ] ||
  { echo "examples/$name has nothing to run (no answers.txt, no session.sh)"; exit 1; }
program=$(cat "$src/program" 2>/dev/null || echo bostra)
if [ -n "${PROGRAM:-}" ]; then
  exe=$PROGRAM
else
  "$top/scripts/setup.sh"
  # Only the program is built (not the tests); its progress goes to a log file.
  mkdir -p "$top/build"
  log="$top/build/build-$program.log"
  echo "building $program (progress in $log) ..."
  FE2D_BUILD_LOG="$log" "$top/scripts/build.sh" "$top/build" --target "$program"
  exe=$top/build/src/$program/$program
fi
run="${RUNS:-$top/build/runs}/$name"
rm -rf "$run"
mkdir -p "$run"
cp -r "$src"/. "$run"/
mkdir -p "$run/decks" "$run/DECKS" "$run/data" "$run/files" "$run/print"
cd "$run"
touch .started
sleep 1
echo "=== $program in $run"
status=0
if [ -f session.sh ]; then
  PROGRAM=$exe bash session.sh || status=$?
else
  "$exe" < answers.txt || status=$?
fi
echo "=== exit status $status; files written:"
find . -newer .started -type f | sort
# A picture is a PostScript file of the name given by LASER= on its card: narvel writes it in
# the run's folder (the name in upper case), bostra and quenby in print/. Each one is also
# rendered as a PNG beside it (print/NAME as NAME.png in the run's folder).
pictures=()
for ps in $(find . ./print -maxdepth 1 -newer .started -type f | sort); do
  head -c 2 "$ps" | grep -q '%!' || continue
  png="$(basename "$ps" | tr '[:upper:]' '[:lower:]').png"
  "$top/scripts/render-picture.sh" "$ps" "$png" && pictures+=("$run/$png")
done
if [ ${#pictures[@]} -gt 0 ]; then
  echo "=== pictures:"
  printf '  %s\n' "${pictures[@]}"
fi
exit $status
