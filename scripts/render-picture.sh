#!/usr/bin/env bash
# Renders one PostScript picture of narvel (a LASER= file in the run's folder) or of bostra or
# quenby (a file print/<name>) as an upright PNG 600 pixels across:
#   scripts/render-picture.sh PS-FILE PNG-FILE
# Both programs write a landscape page, turned by 90 degrees in opposite senses; the first line
# of the file tells which program wrote it.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 PS-FILE PNG-FILE" >&2; exit 1; }
[ -f "$1" ] || { echo "$0: no file $1" >&2; exit 1; }
first=$(head -c 40 "$1")
case "$first" in
  '%!vizra'*)
    # bostra: the window (133 by 100 hundredths of its height) as 733 by 550 points from
    # (50, 50), turned clockwise: turn it back, 600 by 451 pixels.
    size=600x451 res=59 turn="[0 -1 1 0 -50 600] concat" ;;
  '%!PS-Adobe'*)
    # narvel: the 600 by 480 window as 720 by 576 points from (50, 750), turned
    # anticlockwise: turn it back, one pixel per window unit.
    size=600x480 res=60 turn="750 -50 translate 90 rotate" ;;
  *)
    echo "$0: $1 is not a picture of narvel, bostra or quenby" >&2; exit 1 ;;
esac
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r"$res" -g"$size" -dFIXEDMEDIA \
   -sOutputFile="$2" -c "$turn" -f "$1"
