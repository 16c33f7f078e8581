#!/usr/bin/env bash
# Renders one of narvel's PostScript pictures (a LASER= file) as a PNG of the 600 by 480 window:
#   scripts/render-picture.sh PS-FILE PNG-FILE
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PS-FILE PNG-FILE" >&2; exit 1; }
# The file draws the 600 by 480 window as 108 by 86.4 points, turned by 90 degrees (a landscape
# page): turn it back and render it at one pixel per window unit.
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r400 -g600x480 \
   -dFIXEDMEDIA -sOutputFile="$2" -c "750 -50 translate 90 rotate" -f "$1"
