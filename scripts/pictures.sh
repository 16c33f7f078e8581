#!/usr/bin/env bash
# Makes the pictures of README.md and docs/ again from the shipped examples: narvel runs each
# example headless (the marker file T4014), writes its pictures as PostScript files (LASER=name
# on the picture's card), and scripts/render-picture.sh renders each as a PNG of the 600 by 480
# window.
#   scripts/pictures.sh [output folder, default docs/pictures]
# NARVEL=path uses a built narvel instead of building one; ONLY=prefix makes only the pictures
# of one example (lshape, square, refine or scatter).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/docs/pictures}" && cd "${1:-$top/docs/pictures}" && pwd)
if [ -z "${NARVEL:-}" ]; then
  cmake -S "$top" -B "$top/build" -G Ninja >/dev/null
  cmake --build "$top/build" -j3 --target narvel >/dev/null
  NARVEL=$top/build/src/narvel/narvel
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# picture EXAMPLE PREFIX ANSWERS [DEBUG-LINES]: runs the example with these terminal answers
# (the example's own answers.txt when empty) and renders every picture as PREFIX-name.png.
picture() {
  local example=$1 prefix=$2 answers=$3 debug=${4:-}
  [ -z "${ONLY:-}" ] || [ "$ONLY" = "$prefix" ] || return 0
  local run="$work/$prefix"
  mkdir -p "$run"
  cp -r "$top/examples/$example"/. "$run"/
  rm -f "$run"/*.png
  touch "$run/T4014"
  [ -n "$debug" ] && printf '%s\n' "$debug" >>"$run/files/debug"
  [ -n "$answers" ] && printf '%s' "$answers" >"$run/answers.txt"
  (cd "$run" && "$NARVEL" <answers.txt >stdout.txt 2>stderr.txt) ||
    { echo "narvel failed on $example (see $run)" >&2; trap - EXIT; exit 1; }
  local ps
  for ps in "$run"/*; do
    [ -f "$ps" ] && head -c 2 "$ps" | grep -q '%!' || continue
    local name
    name=$(basename "$ps" | tr '[:upper:]' '[:lower:]')
    "$top/scripts/render-picture.sh" "$ps" "$out/$prefix-$name.png"
    echo "$out/$prefix-$name.png"
  done
}

# The default example as it ships: solved, adapted once, solved again.
picture narvel-lshape lshape ""
# The square: mesh, contour map and surface of Re E1 of problem 7, then ADAPT's error map.
picture narvel-square square $'4.0\n7\nSOLVE\nMESH,LASER=mesh\nTWODIM,LASER=twodim\nTRIDIM,EYE=2,1,1.5,DIVISION=3,LASER=tridim\nADAPT\nLASER=diserr\nEND\n' "IWS=1"
# The square refined and enriched through REFINE's menu, as it ships.
picture narvel-refine refine ""
# The scattering cylinder, as it ships: Re E1 of the computed field and of the exact scattered field.
picture narvel-scatter scatter ""
