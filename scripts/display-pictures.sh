#!/usr/bin/env bash
# Renders the pictures of narvel's displays shown in README.md: the square example
# (examples/narvel-square) solved for problem 7, then MESH, TWODIM and TRIDIM, then ADAPT with
# its error map (the display answer IWS=1 from files/debug, the map's card from the terminal),
# each into a PostScript file (LASER=name) on the headless raster (the marker file T4014);
# Ghostscript turns each landscape page into a PNG of the 600 by 480 picture, kept in
# examples/narvel-square/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/examples/narvel-square
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j3 --target narvel >/dev/null
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
cp -r "$out"/. "$run"/
rm -f "$run"/*.png
cd "$run"
printf 'IWS=1\n' >>files/debug
printf '4.0\n7\nSOLVE\nMESH,LASER=mesh\nTWODIM,LASER=twodim\nTRIDIM,EYE=2,1,1.5,DIVISION=3,LASER=tridim\nADAPT\nLASER=diserr\nEND\n' | "$top/build/src/narvel/narvel" >/dev/null 2>&1
for name in mesh twodim tridim diserr; do
  # The raster's echo draws the 600 by 480 window as 108 by 86.4 points, turned by 90
  # degrees: turn it back and render it at one pixel per window unit.
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r400 -g600x480 \
     -dFIXEDMEDIA -sOutputFile="$out/$name.png" -c "750 -50 translate 90 rotate" -f "${name^^}"
done
echo "written: $out/mesh.png $out/twodim.png $out/tridim.png $out/diserr.png"
