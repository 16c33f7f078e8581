#!/usr/bin/env bash
# Builds the program an example needs and runs one shipped example in a fresh directory under build/runs/:
#   scripts/run-example.sh [example-name]     (default: narvel-lshape)
# The example's files are copied there; answers.txt is fed to the program as terminal input.
# The PostScript pictures the run writes are rendered as PNG files beside them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-narvel-lshape}
src="$top/examples/$name"
[ -d "$src" ] || { echo "no example named $name in examples/"; exit 1; }
# Folders of pictures only (the README's figures) have nothing to run.
[ -f "$src/answers.txt" ] || { echo "examples/$name holds pictures only, not a run (no answers.txt)"; exit 1; }
"$top/scripts/setup.sh"
program=$(cat "$src/program" 2>/dev/null || echo bostra)
# Only the program is built (not the tests); its progress goes to a log file.
mkdir -p "$top/build"
log="$top/build/build-$program.log"
echo "building $program (progress in $log) ..."
FE2D_BUILD_LOG="$log" "$top/scripts/build.sh" "$top/build" --target "$program"
run="$top/build/runs/$name"
rm -rf "$run"
mkdir -p "$run"
cp -r "$src"/. "$run"/
mkdir -p "$run/decks" "$run/DECKS" "$run/data" "$run/files" "$run/print"
cd "$run"
touch .started
sleep 1
echo "=== $program in $run"
status=0
"$top/build/src/$program/$program" < answers.txt || status=$?
echo "=== exit status $status; files written:"
find . -newer .started -type f | sort
# narvel writes a picture as a PostScript file of the name given by LASER= on its card
# (upper case); each one is also rendered as a PNG of the 600 by 480 window.
pictures=()
for ps in $(find . -maxdepth 1 -newer .started -type f | sort); do
  head -c 2 "$ps" | grep -q '%!' || continue
  png="$(echo "${ps#./}" | tr '[:upper:]' '[:lower:]').png"
  "$top/scripts/render-picture.sh" "$ps" "$png" && pictures+=("$run/$png")
done
if [ ${#pictures[@]} -gt 0 ]; then
  echo "=== pictures:"
  printf '  %s\n' "${pictures[@]}"
fi
exit $status
