#!/usr/bin/env bash
# Renders the pictures of narvel's geometry model shown in docs/testing.md: the scripted calls
# of the picture tests (on a private Xvfb) write their PostScript files into a scratch folder,
# and Ghostscript turns each landscape page into docs/pictures/geometry-<name>.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$top/docs/pictures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$top" -B "$top/build" >/dev/null
cmake --build "$top/build" -j4 --target narvel_graphics_x_test >/dev/null
FE2D_EXAMPLE_DIR=$work "$top/build/tests/narvel/graphics/narvel_graphics_x_test" \
  --gtest_filter='PictureX.APlaneModelShowsItsCurvesInsideThePictureArea:SpaceX.OptionSevenDrawsEveryCurveAndTheBlockNumbers' \
  >/dev/null
for name in plane space; do
  # The page holds the 600 by 480 window as 720 by 576 points, turned by 90 degrees: turn it back.
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -dDEVICEWIDTHPOINTS=720 -dDEVICEHEIGHTPOINTS=576 \
     -dFIXEDMEDIA -sOutputFile="$out/geometry-$name.png" -c "750 -50 translate 90 rotate" -f "$work/$name.ps"
  echo "written: $out/geometry-$name.png"
done
